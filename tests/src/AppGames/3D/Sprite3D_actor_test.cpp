// The 3D actor's share of the actor contract: joining its owner when ready (units, collision
// layers, the ray's mask, the dead-actor listeners), the full state dictionary and its
// round trip with the owner, references and checks, the animation names over action and the
// 3D map's directions, melee combat with its period, death through the die animation and
// the release, and the reference box.
#include <gtest/gtest.h>

#include "engine/anim/AnimationPlayer.h"
#include "engine/core/Clock.h"
#include "engine/io/ResourceLoader.h"
#include "engine/scene/PackedScene.h"
#include "engine/spatial/Area3D.h"
#include "engine/tilemap/TileMap.h"
#include "src/AppGames/3D/Sprite3D.h"
#include "tests/src/AppGames/3D/Sprite3DFixture.h"

using namespace mx;

// A side of the 3D tests: its place among the players gives its collision bit; enmity by names.
class Sprite3DPlayerDouble : public Node3D {
    MX_CLASS(Sprite3DPlayerDouble, Node3D)
public:
    Array playersEnemyNames, unitsAtCommand;
    int64_t node_index = 0, collision_layer = 0, collision_mask = 0, gamePoints = 0;
    bool cpu = true;
    std::vector<String> attackedBy;
    void _ready() {
        node_index = get_index();
        collision_layer = collision_mask = 1 | (int64_t(1) << (node_index + 1));
    }
    bool isEnemyOf(Node* p) const { return p && p != this && playersEnemyNames.has(p->get_name()); }
    bool isAlliedOf(Node* p) const { return p && (p == this || !isEnemyOf(p)); }
    void isAttackedBy(Node* enemy, Vector3) { attackedBy.push_back(enemy ? enemy->get_name() : String("null")); }
};
MX_REGISTER_CLASS(Sprite3DPlayerDouble)
void Sprite3DPlayerDouble::_bind(ClassBinder<Sprite3DPlayerDouble>& b) {
    b.property("playersEnemyNames", &Sprite3DPlayerDouble::playersEnemyNames);
    b.property("unitsAtCommand", &Sprite3DPlayerDouble::unitsAtCommand);
    b.property("node_index", &Sprite3DPlayerDouble::node_index);
    b.property("collision_layer", &Sprite3DPlayerDouble::collision_layer);
    b.property("collision_mask", &Sprite3DPlayerDouble::collision_mask);
    b.property("gamePoints", &Sprite3DPlayerDouble::gamePoints);
    b.property("cpu", &Sprite3DPlayerDouble::cpu);
    b.method("isEnemyOf", &Sprite3DPlayerDouble::isEnemyOf);
    b.method("isAlliedOf", &Sprite3DPlayerDouble::isAlliedOf);
    b.method("isAttackedBy", &Sprite3DPlayerDouble::isAttackedBy);
    b.ready(&Sprite3DPlayerDouble::_ready);
}

// The running game's session: the dead-actor listeners, told of a released actor.
class Sprite3DGameDouble : public Node {
    MX_CLASS(Sprite3DGameDouble, Node)
public:
    Array spriteDeadListeners;
    std::vector<String> informed;
    void spriteDeadListenersInform(Node* sprite) {
        informed.push_back(sprite->get_name());
        for (const Variant& l : spriteDeadListeners.duplicate())
            if (Object* o = l.to_object()) o->call("spriteIsDead", Variant(sprite));
    }
};
MX_REGISTER_CLASS(Sprite3DGameDouble)
void Sprite3DGameDouble::_bind(ClassBinder<Sprite3DGameDouble>& b) {
    b.property("spriteDeadListeners", &Sprite3DGameDouble::spriteDeadListeners);
    b.method("spriteDeadListenersInform", &Sprite3DGameDouble::spriteDeadListenersInform);
}

namespace {

using sprite3d_test::STAND_Y;

// An animation of a given length that changes nothing.
Ref<Animation> still(double length, bool loop) {
    auto a = std::make_shared<Animation>();
    a->set_length(length);
    a->set_loop(loop);
    return a;
}

class Sprite3DActorTest : public sprite3d_test::Sprite3DTest {
protected:
    void SetUp() override {
        Sprite3DTest::SetUp();
        Node* players = test::add_node<Node3D>(world(), "Players");
        p1_ = test::add_node<Sprite3DPlayerDouble>(players, "P1");
        p2_ = test::add_node<Sprite3DPlayerDouble>(players, "P2");
        p1_->playersEnemyNames.push_back("P2");
        p2_->playersEnemyNames.push_back("P1");
        session_ = test::add_node<Sprite3DGameDouble>(world(), "GameSession");
        get_global_var()->setTreeNodes();
    }
    // An actor of an owner (by name, looked up when ready), optionally with an animation
    // player holding one-shot animations of 0.25 s for every action and direction part, and
    // a damage area.
    Sprite3D* owned(const char* name, Vector3 at, const char* owner, bool animated = false, bool damage_area = false,
                    double turn = 0) {
        auto* s = new Sprite3D();
        s->set_name(name);
        s->ownerPlayerName = owner;
        auto* shape = new CollisionShape3D();
        shape->set_extents(Vector3(0.5, 0.5, 0.5));
        s->add_child(shape);
        auto* ray = new RayCast3D();
        ray->set_cast_to(Vector3(0, 0, -3));
        s->add_child(ray);
        if (animated) {
            auto* p = new AnimationPlayer();
            p->set_name("AnimationPlayer");
            for (const char* base : {"Idle", "Default", "Move", "Attack", "Attack2", "Damage", "Die", "Sleep", "Jump"})
                for (const char* dir : {"Up", "Down", "Left", "Right"})
                    p->add_animation(String(base) + "_" + dir, still(0.25, String(base) == "Idle" || String(base) == "Move" ||
                                                                              String(base) == "Default"));
            s->add_child(p);
        }
        if (damage_area) {
            auto* area = new CollisionObject3D();
            area->set_name("DamageArea");
            s->add_child(area);
        }
        s->set_translation(at);
        s->set_rotation_degrees(Vector3(0, turn, 0));
        units_->add_child(s);
        frames(3);
        return s;
    }
    Sprite3DPlayerDouble* p1_ = nullptr;
    Sprite3DPlayerDouble* p2_ = nullptr;
    Sprite3DGameDouble* session_ = nullptr;
};

TEST_F(Sprite3DActorTest, JoinsItsOwnerWhenReady) {
    struct Case {
        bool area, inherit;
        uint32_t body_layer, area_layer;
    };
    // P1's bits are 0 and 1 (3); a damage area keeps only the player bit.
    for (Case c : {Case{false, true, 3, 0}, Case{false, false, 1, 0}, Case{true, true, 1, 2}, Case{true, false, 1, 0}}) {
        auto* s = new Sprite3D();
        s->set_name("Hero");
        s->ownerPlayerName = "P1";
        s->collisionInheritFromPlayer = c.inherit;
        auto* ray = new RayCast3D();
        s->add_child(ray);
        CollisionObject3D* area = nullptr;
        if (c.area) {
            area = new CollisionObject3D();
            area->set_name("DamageArea");
            s->add_child(area);
        }
        s->set_translation(Vector3(5, STAND_Y, 5));
        units_->add_child(s);
        EXPECT_EQ(s->getOwnerPlayer(), p1_);
        EXPECT_TRUE(p1_->unitsAtCommand.has(Variant(s)));
        EXPECT_EQ(s->get_collision_layer(), c.body_layer) << c.area << c.inherit;
        if (area) {
            EXPECT_EQ(area->get_collision_layer(), c.area_layer) << c.inherit;
        }
        // The ray sees P2's actors (bit 2) and not the world; its own side's bit as it was.
        EXPECT_EQ(ray->get_collision_mask(), 4u);
        EXPECT_TRUE(session_->spriteDeadListeners.has(Variant(s)));
        EXPECT_EQ(s->data_dict["ownerPlayerName"], Variant("P1"));
        p1_->unitsAtCommand.clear();
        session_->spriteDeadListeners.clear();
        s->free();
    }
}

TEST_F(Sprite3DActorTest, StateDictionaryRoundTripWithEveryKey) {
    Sprite3D* enemy = owned("Enemy", Vector3(20, STAND_Y, 20), "P2");
    Sprite3D* a = owned("A", Vector3(9, STAND_Y, 9), "P1", false, false, 30);
    a->attackPoints = 7;
    a->defendPoints = 3;
    a->attack2Points = 2;
    a->setDifficultyLevel(2);
    a->setSpriteToAttack(Variant(enemy));
    a->lastAttackedBySprite = Variant(enemy);
    a->setTargetPos(Vector3(4, STAND_Y, 6));
    a->actionInProgress = "walk";
    a->setDirectionStr("SO");
    const Dictionary s = a->get_state().duplicate(false);
    std::vector<String> keys;
    for (const Variant& k : s.keys()) keys.push_back(k.to_string());
    EXPECT_EQ(keys, (std::vector<String>{
                        "filename", "name", "type", "parent", "attackPoints", "defendPoints", "attack2Points",
                        "ownerPlayerName", "clock_bornTime_ms", "speed", "jump", "pos_x", "pos_y", "pos_z", "vel_x",
                        "vel_y", "vel_z", "dir_x", "dir_y", "dir_z", "rotation", "difficulty_level", "actionInProgress",
                        "lifePoints", "visible", "fkTargetPos_x", "fkTargetPos_y", "fkTargetPos_z", "pos_last_x",
                        "pos_last_y", "pos_last_z", "fkSpriteToAttack", "lastAttackedSprite", "lastAttackedBySprite",
                        "fkSpriteToFollow", "objectBag"}));
    EXPECT_EQ(s["fkSpriteToAttack"], Variant("Enemy"));
    EXPECT_EQ(s["fkTargetPos_z"].to_real(), 6);
    EXPECT_EQ(s["ownerPlayerName"], Variant("P1"));

    // Another actor of no owner takes all of it: the same dictionary but for its name.
    Sprite3D* b = owned("B", Vector3(3, STAND_Y, 3), "");
    b->set_state(s);
    EXPECT_EQ(b->getOwnerPlayer(), p1_);
    EXPECT_TRUE(p1_->unitsAtCommand.has(Variant(b)));
    EXPECT_EQ(b->fkSpriteToAttack, Variant(enemy));
    EXPECT_EQ(b->lastAttackedBySprite, Variant(enemy));
    EXPECT_EQ(b->timeDelay_lastActionAttack_ms, 500);
    EXPECT_EQ(b->fkTargetPos, Variant(Vector3(4, STAND_Y, 6)));
    EXPECT_EQ(b->getDirectionStr(), "SO");  // as stored, not turned toward the target
    Dictionary back = b->get_state().duplicate(false);
    for (const Variant& k : s.keys()) {
        if (k == Variant("name")) continue;
        const Variant &want = s[k], &got = back[k];
        if (want.is_num()) EXPECT_NEAR(got.to_real(), want.to_real(), 1e-4) << k.to_string();
        else if (want.get_type() == Variant::VECTOR3) EXPECT_NEAR((got.to_vector3() - want.to_vector3()).length(), 0, 1e-4);
        else EXPECT_EQ(got, want) << k.to_string();
    }

    // Values of the wrong kind are refused, each with a line, and the actor keeps its own.
    Dictionary bad;
    bad["rotation"] = 45;   // the 2D actor's form
    bad["pos_z"] = "far";
    bad["fkTargetPos_z"] = Vector3();
    testing::internal::CaptureStdout();
    b->set_state(bad);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("key \"rotation\" holds 45, not a 3D vector"), std::string::npos) << out;
    EXPECT_NE(out.find("key \"pos_z\" holds far, not a number"), std::string::npos);
    EXPECT_NE(out.find("key \"fkTargetPos_z\""), std::string::npos);
    EXPECT_NEAR((b->get_rotation_degrees() - Vector3(0, 30, 0)).length(), 0, 1e-4);
    EXPECT_NEAR(b->getPosition().z, s["pos_z"].to_real(), 1e-4);

    // No owner and no life: the actor leaves nobody's list and dies.
    Dictionary end;
    end["ownerPlayerName"] = Variant();
    end["lifePoints"] = 0;
    testing::internal::CaptureStdout();
    b->set_state(end);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("B died"), std::string::npos);
    EXPECT_EQ(b->getOwnerPlayer(), nullptr);
    EXPECT_FALSE(p1_->unitsAtCommand.has(Variant(b)));
    EXPECT_FALSE(b->isAliveUnit());
    EXPECT_EQ(b->data_dict["lifeDays"], Variant(0));
}

// A load restores actors one after another: a reference to an actor made later in the same
// load is kept by name and found once that actor exists; one nobody answers is dropped at
// the actor's next frame.
TEST_F(Sprite3DActorTest, ReferencesToActorsOfTheSameLoadMadeLater) {
    Sprite3D* b = owned("B", Vector3(3, STAND_Y, 3), "P1");
    Dictionary s = b->get_state().duplicate(false);
    s["fkSpriteToAttack"] = "Later";
    s["lastAttackedBySprite"] = "Nobody";
    b->set_state(s);
    EXPECT_TRUE(b->fkSpriteToAttack.is_nil());
    EXPECT_EQ(b->get_state()["fkSpriteToAttack"], Variant("Later"));  // the state still names it
    auto* later = new Sprite3D();
    later->set_name("Later");
    later->ownerPlayerName = "P2";
    units_->add_child(later);
    EXPECT_EQ(b->get_state()["fkSpriteToAttack"], Variant("Later"));
    EXPECT_EQ(b->fkSpriteToAttack, Variant(later));
    EXPECT_EQ(b->get_state()["lastAttackedBySprite"], Variant("Nobody"));
    frames(1);
    EXPECT_TRUE(b->lastAttackedBySprite.is_nil());
    EXPECT_TRUE(b->get_state()["lastAttackedBySprite"].is_nil());
    EXPECT_EQ(b->fkSpriteToAttack, Variant(later));
}

TEST_F(Sprite3DActorTest, AnimationNamesByActionAndFacing) {
    struct Case {
        Variant action;
        const char* facing;
        bool eight, two;
        const char* played;
    };
    // The facing lies in the ground plane: north and south play "_Down", east "_Right", west "_Left".
    const Case cases[] = {
        {Variant(), "N", true, false, "Default_Down"},   {Variant(""), "N", true, false, "Idle_Down"},
        {Variant(""), "SE", true, false, "Idle_Right"},  {Variant("walk"), "S", true, false, "Move_Down"},
        {Variant("walk"), "NE", true, false, "Move_Right"}, {Variant("walk"), "O", true, false, "Move_Left"},
        {Variant("fight"), "E", true, false, "Attack_Right"}, {Variant("fight2"), "NO", true, false, "Attack2_Left"},
        {Variant("jump"), "N", true, false, "Jump_Down"},  {Variant("sleep"), "SO", true, false, "Sleep_Left"},
        {Variant("damage"), "S", true, false, "Damage_Down"},
        // Left and right only: at north and south an idle actor faces left, others right.
        {Variant(""), "N", false, true, "Default_Left"}, {Variant("fight"), "S", false, true, "Attack_Right"},
        {Variant("walk"), "E", false, true, "Move_Right"},
    };
    Sprite3D* s = owned("Anim", Vector3(9, STAND_Y, 9), "P1", true);
    auto* p = dynamic_cast<AnimationPlayer*>(s->get_node("AnimationPlayer"));
    ASSERT_TRUE(p);
    s->gravity_disabled = true;  // it stays idle between the cases
    for (const Case& c : cases) {
        p->play("Default_Up");
        s->anim_8_dir = c.eight;
        s->anim_2_dir = c.two;
        s->setDirectionStr(c.facing);
        s->actionInProgress = c.action;
        s->_updateAnimatedSprite();
        EXPECT_EQ(p->get_assigned_animation(), c.played) << str(c.action) << " " << c.facing;
        EXPECT_EQ(s->anim_is_looping, c.action.is_nil() || c.action == Variant("") || c.action == Variant("walk"));
    }
    // An action of no branch plays nothing.
    p->play("Default_Up");
    s->actionInProgress = "dance";
    s->_updateAnimatedSprite();
    EXPECT_EQ(p->get_assigned_animation(), "Default_Up");
    EXPECT_FALSE(s->disabled);
}

TEST_F(Sprite3DActorTest, MeleeOncePerPeriodThenDeathAndRelease) {
    // Two units apart on the x axis, within the 3-unit ray.
    Sprite3D* a = owned("A", Vector3(5, STAND_Y, 9), "P1");
    Sprite3D* e = owned("E", Vector3(7, STAND_Y, 9), "P2", true);
    a->attackPoints = 30;
    e->defendPoints = 5;
    e->lifePoints = 50;
    a->setSpriteToAttack(Variant(e));
    EXPECT_EQ(a->getDirectionStr(), "E");
    std::vector<int64_t> strikes;
    int64_t life = e->lifePoints;
    String out = frames(60 * 3, [&] {
        if (e->lifePoints != life) {
            strikes.push_back(Clock::system_time_msecs());
            life = e->lifePoints;
        }
    });
    ASSERT_EQ(strikes.size(), 2u);  // 25 a strike against 50
    EXPECT_GT(strikes[1] - strikes[0], 1000);
    EXPECT_EQ(p1_->gamePoints, 50);
    EXPECT_EQ(p2_->attackedBy, (std::vector<String>{"P1", "P1"}));
    EXPECT_NE(out.find("A has attacked E inflicting damage of 25"), std::string::npos);
    // The second strike killed it: the die animation plays, then the release tells everyone.
    EXPECT_NE(out.find("E died"), std::string::npos);
    EXPECT_NE(out.find("E:_updateAnimatedSprite(STATE_ACTION_DIE)"), std::string::npos);
    EXPECT_NE(out.find("Sprite E called mem_free()!!!"), std::string::npos);
    EXPECT_EQ(session_->informed, std::vector<String>{"E"});
    EXPECT_EQ(e->get_parent(), nullptr);
    EXPECT_FALSE(e->is_visible());
    EXPECT_TRUE(a->fkSpriteToAttack.is_nil());
    EXPECT_TRUE(a->lastAttackedSprite.is_nil());
    EXPECT_FALSE(session_->spriteDeadListeners.has(Variant(e)));
    // Freed ten seconds later.
    ObjectID id = e->get_instance_id();
    out = frames(60 * 11);
    EXPECT_EQ(ObjectDB::get_instance(id), nullptr);
    EXPECT_NE(out.find("Sprite E freed"), std::string::npos);
}

// The release frees the sight area, the ray and the labels at once; the body goes after
// the collector's wait.
TEST_F(Sprite3DActorTest, TheReleaseFreesTheSightAreaRayAndLabels) {
    auto* s = new Sprite3D();
    s->set_name("R");
    auto* ray = new RayCast3D();
    s->add_child(ray);
    auto* area = new Area3D();
    area->set_name("LookAroundArea");
    s->add_child(area);
    for (const char* n : {"Label", "LabelSpeak", "LabelDamage"}) test::add_node<Node3D>(s, n);
    units_->add_child(s);
    frames(1);
    std::vector<WeakRef<Node>> parts{WeakRef<Node>(ray), WeakRef<Node>(area)};
    for (const char* n : {"Label", "LabelSpeak", "LabelDamage"}) parts.emplace_back(s->get_node(n));
    s->mem_free();
    frames(2);
    for (auto& part : parts) EXPECT_EQ(part.get(), nullptr);
    WeakRef<Node> body(s);
    EXPECT_NE(body.get(), nullptr);
    frames(60 * 11);
    EXPECT_EQ(body.get(), nullptr);
}

TEST_F(Sprite3DActorTest, DeathWithoutReleaseKeepsTheBodyWithoutCollisions) {
    Sprite3D* e = owned("E", Vector3(7, STAND_Y, 9), "P2", true);
    e->freeMemAfterDeath = false;
    e->setDamage(500);
    e->_updateAnimatedSpriteDamage();
    frames(30);
    EXPECT_EQ(e->get_parent(), units_);
    EXPECT_TRUE(e->disabled);
    auto* shape = dynamic_cast<CollisionShape3D*>(e->get_child(0));
    ASSERT_TRUE(shape);
    EXPECT_TRUE(shape->is_disabled());
    EXPECT_TRUE(session_->informed.empty());
}

TEST_F(Sprite3DActorTest, InsideTheReferenceBoxInItsOwnAxes) {
    Sprite3D* plain = owned("Plain", Vector3(3, STAND_Y, 3), "P1");
    EXPECT_FALSE(plain->is_inside_bounds(plain->getPosition()));  // no reference box
    auto* t = new Sprite3D();
    t->set_name("Boxed");
    auto* box = new CollisionShape3D();
    box->set_name("ReferenceRect");
    box->set_extents(Vector3(0.25, 0.5, 1));  // long along its own z, which is world x once turned
    box->set_disabled(true);
    t->add_child(box);
    t->gravity_disabled = true;
    t->set_translation(Vector3(9, STAND_Y, 9));
    t->set_rotation_degrees(Vector3(0, 90, 0));
    units_->add_child(t);
    EXPECT_TRUE(t->is_inside_bounds(Vector3(9.9, STAND_Y, 9)));
    EXPECT_FALSE(t->is_inside_bounds(Vector3(9, STAND_Y, 9.9)));
    EXPECT_TRUE(t->is_inside_bounds(Vector3(9.2, STAND_Y + 0.4, 9.2)));
    EXPECT_FALSE(t->is_inside_bounds(Vector3(9, STAND_Y + 0.6, 9)));
}

}  // namespace

namespace {

TEST_F(Sprite3DActorTest, CarriedItemsDropAlongTheGroundAndVehiclesSeatTheirPassengers) {
    Sprite3D* s = owned("Carrier", Vector3(9, STAND_Y, 9), "P1");
    std::vector<Node3D*> items;
    for (int i = 0; i < 20; ++i) {
        auto* item = test::add_node<Node3D>(units_, "Item" + std::to_string(i));
        EXPECT_TRUE(s->actionPickupObject(item));
        EXPECT_EQ(item->get_parent(), nullptr);
        items.push_back(item);
    }
    EXPECT_FALSE(s->actionPickupObject(items[0]));  // already carried
    EXPECT_EQ(s->get_state()["objectBag"].to_array().size(), 20);
    const Vector3 here = s->getPosition();
    for (Node3D* item : items) {
        EXPECT_TRUE(s->actionDropObject(item));
        const Vector3 d = item->get_translation() - here;
        EXPECT_EQ(d.y, 0);
        EXPECT_GE(d.x, -150);
        EXPECT_LT(d.x, 150);
        EXPECT_GE(d.z, -150);
        EXPECT_LT(d.z, 150);
        item->free();
    }
    EXPECT_TRUE(s->objectBag.empty());

    // Boarding: the passenger sits at the holder's origin, hidden and without collisions;
    // leaving puts it back among the units 200 units along x from the vehicle.
    auto* car = new Sprite3D();
    car->set_name("Car");
    car->isVehicle = true;
    auto* seats = new Node3D();
    seats->set_name("VehiclePassengers");
    seats->set_translation(Vector3(0, 1, 0));
    car->add_child(seats);
    car->set_translation(Vector3(20, STAND_Y, 9));
    units_->add_child(car);
    testing::internal::CaptureStdout();
    s->actionInteractSprite(car);
    EXPECT_EQ(s->get_parent(), seats);
    EXPECT_EQ(s->get_translation(), Vector3());
    EXPECT_FALSE(s->is_visible());
    EXPECT_TRUE(s->disabled);
    car->actionInteractSprite(s);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Carrier boards vehicle Car"), std::string::npos);
    EXPECT_NE(out.find("Car leaves passenger Carrier"), std::string::npos);
    EXPECT_EQ(s->get_parent(), units_);
    EXPECT_NEAR((s->getPosition() - (car->getPosition() + Vector3(200, 0, 0))).length(), 0, 1e-4);
    EXPECT_TRUE(s->is_visible());
    EXPECT_FALSE(s->disabled);
}

}  // namespace

// An item of the 3D tests: a kind and a category description, as items give them.
class Sprite3DItemDouble : public Node3D {
    MX_CLASS(Sprite3DItemDouble, Node3D)
public:
    String getType() const { return "Object"; }
    String categoryDesc = "Coin";
};
MX_REGISTER_CLASS(Sprite3DItemDouble)
void Sprite3DItemDouble::_bind(ClassBinder<Sprite3DItemDouble>& b) {
    b.method("getType", &Sprite3DItemDouble::getType);
    b.property("categoryDesc", &Sprite3DItemDouble::categoryDesc);
}

namespace {

TEST_F(Sprite3DActorTest, SightListsAndTheNearestEnemyIn3D) {
    Sprite3D* guard = owned("Guard", Vector3(3, STAND_Y, 3), "P1");
    Sprite3D* near_enemy = owned("Near", Vector3(3, STAND_Y, 9), "P2");
    Sprite3D* far_enemy = owned("Far", Vector3(9, STAND_Y, 3.5), "P2");
    Sprite3D* friend_ = owned("Friend", Vector3(3, STAND_Y, 4), "P1");
    auto* coin = test::add_node<Sprite3DItemDouble>(units_, "Coin");
    coin->set_translation(Vector3(5, 1, 5));
    for (Node* n : std::initializer_list<Node*>{near_enemy, far_enemy, friend_, coin, guard})
        guard->actionLookAround_In(n);
    EXPECT_EQ(guard->aroundSprites.size(), 3);  // not itself
    EXPECT_EQ(guard->aroundObjects.size(), 1);
    // Nearest by the full 3D distance: 6 units along z beat 6.02 along x and z.
    EXPECT_EQ(guard->actionLookAround_FindSpriteEnemy(), near_enemy);
    EXPECT_EQ(guard->fkSpriteToAttack, Variant(near_enemy));
    EXPECT_EQ(guard->actionLookAround_FindCategoryDescr("Coin"), coin);
    EXPECT_EQ(guard->actionLookAround_FindSprite(-1, Variant()), friend_);
    // Out of sight: forgotten, and no longer the one to attack.
    guard->actionLookAround_Out(near_enemy);
    EXPECT_FALSE(guard->aroundSprites.has(Variant(near_enemy)));
    EXPECT_TRUE(guard->fkSpriteToAttack.is_nil());
    EXPECT_EQ(guard->actionLookAround_FindSpriteEnemy(), far_enemy);
}

// The sight area of the actor's template, wired to its four handlers as its scene does.
TEST_F(Sprite3DActorTest, AnActorWalkingIntoTheSightAreaIsNoticedAndLostWhenItLeaves) {
    Sprite3D* guard = owned("Guard", Vector3(3, STAND_Y, 3), "P1");
    auto packed = ResourceLoader::load_as<PackedScene>("src/AppGames/3D/Sprite3DLookAroundArea");
    ASSERT_TRUE(packed);
    Node* sight = packed->instance();
    ASSERT_NE(dynamic_cast<Area3D*>(sight), nullptr);
    guard->add_child(sight);
    for (const char* sig : {"area_entered", "area_exited", "body_entered", "body_exited"})
        sight->connect(sig, guard, String("_on_LookAroundArea_") + sig);
    std::vector<String> notices;
    for (const char* sig : {"_on_LookAround_In", "_on_LookAround_Out"})
        guard->connect_fn(sig, guard, [&notices, sig](const Array& a) {
            notices.push_back(String(sig) + " " + static_cast<Node*>(a[0].to_object())->get_name());
        });
    Sprite3D* walker = owned("Walker", Vector3(20, STAND_Y, 3), "P2");
    frames(2);
    EXPECT_TRUE(guard->aroundSprites.empty());

    // Walking toward the guard: noticed once it touches the sphere of 8 units, not before.
    int frames_walked = 0;
    while (!guard->aroundSprites.has(Variant(walker)) && frames_walked < 120) {
        frames(1, [&] { walker->actionMoveLeft(1.0 / 60); });
        ++frames_walked;
    }
    EXPECT_TRUE(guard->aroundSprites.has(Variant(walker)));
    EXPECT_NEAR(walker->getPosition().x - 3, 8.5, 0.2);
    EXPECT_EQ(notices, std::vector<String>{"_on_LookAround_In Walker"});
    EXPECT_EQ(guard->actionLookAround_FindSpriteEnemy(), walker);

    // Walking away: lost again.
    frames(30, [&] { walker->actionMoveRight(1.0 / 60); });
    EXPECT_FALSE(guard->aroundSprites.has(Variant(walker)));
    EXPECT_EQ(notices.back(), "_on_LookAround_Out Walker");
    EXPECT_TRUE(guard->fkSpriteToAttack.is_nil());
}

}  // namespace

namespace {

TEST_F(Sprite3DActorTest, AWallCellToHideInTintsTheWallsForAPlayersActor) {
    auto* walls = test::add_node<TileMap>(map_->get_parent(), "TileMap_Wall");
    auto* editor = test::add_node<TileMap>(walls, "TileMap_Editor");
    editor->set_cell(3, 1, 5);  // x and y of the 3D cell (3, 1, 7)
    map_->cell_type_editor_hide_on_enter = 5;
    get_global_var()->setTreeNodes();
    Sprite3D* s = owned("Walker", Vector3(3, STAND_Y, 3), "P1");
    // A computer's actor leaves the walls as they are.
    s->setPosition(Vector3(7, STAND_Y, 15));
    EXPECT_EQ(walls->get_modulate(), Color(1, 1, 1, 1));
    p1_->cpu = false;
    s->setPosition(Vector3(3, STAND_Y, 3));
    s->setPosition(Vector3(7, STAND_Y, 15));
    EXPECT_NEAR(walls->get_modulate().a, 127.0 / 255.0, 1e-6);
    s->setPosition(Vector3(9, STAND_Y, 15));
    EXPECT_EQ(walls->get_modulate(), Color(1, 1, 1, 1));
}

}  // namespace
