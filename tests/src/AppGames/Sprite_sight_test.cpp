// The actor's sight on the demo scenario's map with the sample actor scenes: what the sight
// area's events put into the lists and whom they tell, in which order; the rules of the
// lists (repeats, the dead, projectiles, cells, forgetting); and the finders with their
// tie rules.
#include <gtest/gtest.h>

#include "engine/physics2d/Area2D.h"
#include "engine/physics2d/CollisionShape2D.h"
#include "engine/physics2d/Shape2D.h"
#include "src/AppGames/MapCell.h"
#include "tests/src/AppGames/SpriteFixture.h"

using mx::Node;
using mx::String;
using mx::Variant;
using mx::Vector2;

namespace {
// The notices of one test, in the order they were given.
std::vector<String> notices;
String nm(Node* n) { return n ? n->get_name() : String("null"); }
}  // namespace

// The session and the sides of the sight tests: they log the notices they get.
class SightSessionDouble : public ActorSessionDouble {
    MX_CLASS(SightSessionDouble, ActorSessionDouble)
public:
    void _on_LookAround_In(Node* s, Node* o) { notices.push_back("session in " + nm(s) + " " + nm(o)); }
    void _on_LookAround_Out(Node* s, Node* o) { notices.push_back("session out " + nm(s) + " " + nm(o)); }
};
MX_REGISTER_CLASS(SightSessionDouble)
void SightSessionDouble::_bind(mx::ClassBinder<SightSessionDouble>& b) {
    b.method("_on_LookAround_In", &SightSessionDouble::_on_LookAround_In);
    b.method("_on_LookAround_Out", &SightSessionDouble::_on_LookAround_Out);
}

class SightPlayerDouble : public ActorPlayerDouble {
    MX_CLASS(SightPlayerDouble, ActorPlayerDouble)
public:
    void _on_unit_LookAround_In(Node* s, Node* o) {
        notices.push_back(get_name() + " in " + nm(s) + " " + nm(o));
    }
    void _on_unit_LookAround_Out(Node* s, Node* o) {
        notices.push_back(get_name() + " out " + nm(s) + " " + nm(o));
    }
};
MX_REGISTER_CLASS(SightPlayerDouble)
void SightPlayerDouble::_bind(mx::ClassBinder<SightPlayerDouble>& b) {
    b.method("_on_unit_LookAround_In", &SightPlayerDouble::_on_unit_LookAround_In);
    b.method("_on_unit_LookAround_Out", &SightPlayerDouble::_on_unit_LookAround_Out);
}

// A small thing on the world layer of a given kind ("Bullet", or one the actor does not
// know); it logs the actor events it is connected to.
class SightThingDouble : public mx::Area2D {
    MX_CLASS(SightThingDouble, mx::Area2D)
public:
    String kind = "Bullet";
    String getType() const { return kind; }
    void heard_in(Node* o, const String& who) { notices.push_back(who + " event in " + nm(o)); }
    void heard_out(Node* o, const String& who) { notices.push_back(who + " event out " + nm(o)); }
};
MX_REGISTER_CLASS(SightThingDouble)
void SightThingDouble::_bind(mx::ClassBinder<SightThingDouble>& b) {
    b.method("getType", &SightThingDouble::getType);
    b.method("heard_in", &SightThingDouble::heard_in);
    b.method("heard_out", &SightThingDouble::heard_out);
}

namespace {

using sprite_test::FIGHTER;
using sprite_test::WALKER;
constexpr const char* COIN = "src/AppGames/ObjectCoin";

class SightTest : public sprite_test::SpriteTest {
protected:
    const char* scene_path() const override { return "tests/src/AppGames/fixtures/SightTest"; }
    void SetUp() override {
        notices.clear();
        SpriteTest::SetUp();
        listener = new SightThingDouble();
        listener->set_name("Listener");
        listener->set_monitoring(false);
        listener->set_collision_layer(0);
        scene->add_child(listener);
    }
    // Logs the actor's own sight events as "<name> event in|out <node>".
    void listen(Sprite* s) {
        s->connect("_on_LookAround_In", listener, "heard_in", mx::Array{Variant(s->get_name())});
        s->connect("_on_LookAround_Out", listener, "heard_out", mx::Array{Variant(s->get_name())});
    }
    SightThingDouble* thing(const String& name, const String& kind, Vector2 pos) {
        auto* t = new SightThingDouble();
        t->set_name(name);
        t->kind = kind;
        t->set_position(pos);
        auto* shape = new mx::CollisionShape2D();
        mx::Ref<mx::CircleShape2D> circle(new mx::CircleShape2D());
        circle->set_radius(8);
        shape->set_shape(circle);
        t->add_child(shape);
        scene->get_node("World/Objects")->add_child(t);
        return t;
    }
    // An item of a template, ready in the items container.
    Node* item(const char* tmpl, const String& name, Vector2 pos) {
        auto packed = mx::ResourceLoader::load_as<mx::PackedScene>(tmpl);
        EXPECT_TRUE(packed);
        auto* n = dynamic_cast<mx::Node2D*>(packed->instance());
        EXPECT_NE(n, nullptr);
        n->set_name(name);
        n->set_position(pos);
        scene->get_node("World/Objects")->add_child(n);
        return n;
    }
    // The notices that name a node, in order.
    static std::vector<String> about(const String& who) {
        std::vector<String> out;
        for (const String& n : notices)
            if (n.size() >= who.size() && n.compare(n.size() - who.size(), who.size(), who) == 0) out.push_back(n);
        return out;
    }
    static std::vector<String> names(const mx::Array& list) {
        std::vector<String> out;
        for (const Variant& v : list) out.push_back(nm(dynamic_cast<Node*>(v.to_object())));
        return out;
    }
    SightThingDouble* listener = nullptr;
};

using V = std::vector<String>;

// ---- the sight area's events ---------------------------------------------------------------------

TEST_F(SightTest, SpottingAnotherSideTellsBothOwnersThenTheSessionThenListenersAndLosingItOnlyTheOwn) {
    Sprite* a = actor(FIGHTER, "A", Vector2(12, 2), "P1");
    listen(a);
    frames(2);
    EXPECT_TRUE(a->aroundSprites.empty());
    notices.clear();
    Sprite* b = actor(FIGHTER, "B", Vector2(14, 2), "P2");  // two cells away, in sight of each other
    frames(2);
    EXPECT_EQ(names(a->aroundSprites), V{"B"});
    EXPECT_EQ(names(b->aroundSprites), V{"A"});
    EXPECT_EQ(about("A B"), (V{"P1 in A B", "P2 in A B", "session in A B"}));
    EXPECT_EQ(about("B A"), (V{"P2 in B A", "P1 in B A", "session in B A"}));
    // The actor's own event comes after the three calls.
    auto at = [](const String& s) { return std::find(notices.begin(), notices.end(), s) - notices.begin(); };
    EXPECT_GT(at("A event in B"), at("session in A B"));
    notices.clear();
    b->setPosition(centre(14, 8));  // six cells away: out of each other's sight
    frames(2);
    EXPECT_TRUE(a->aroundSprites.empty());
    EXPECT_EQ(about("A B"), (V{"P1 out A B", "session out A B"}));
    EXPECT_EQ(at("A event out B"), 2);
    // Its own body and its own sight never count; the lists are not saved.
    EXPECT_FALSE(b->aroundSprites.has(Variant(b)));
    EXPECT_FALSE(a->get_state().has("aroundSprites"));
}

TEST_F(SightTest, ItemsAndCellsComeInBulletsOnlyGoOutAndOtherKindsAreReported) {
    Sprite* a = actor(FIGHTER, "A", Vector2(12, 2), "P1");
    listen(a);
    frames(2);
    notices.clear();
    item(COIN, "Apple", centre(13, 2));
    thing("Arrow", "Bullet", centre(12, 3));
    thing("Crate", "Crate", centre(11, 2));
    item(COIN, "Rotten", centre(12, 1))->set("isAlive", false);
    String out = frames(2);
    EXPECT_EQ(names(a->aroundObjects), V{"Apple"});
    EXPECT_EQ(about(" Arrow"), V{});
    EXPECT_EQ(about(" Rotten"), V{});
    EXPECT_EQ(about("A Crate"), (V{"P1 in A Crate", "session in A Crate"}));
    EXPECT_NE(out.find("WARNING: A actionLookAround_In() node Crate of unhandled type Crate"), String::npos) << out;
    notices.clear();
    a->setPosition(centre(12, 8));
    frames(2);
    EXPECT_TRUE(a->aroundObjects.empty());
    EXPECT_EQ(about("A Arrow"), (V{"P1 out A Arrow", "session out A Arrow"}));
    EXPECT_EQ(about("A Rotten"), V{});
    EXPECT_EQ(about("A Apple"), (V{"P1 out A Apple", "session out A Apple"}));

    // A building's contact area stands for its cell, which stays in the list out of sight:
    // the granary came into sight here, the camp comes next.
    auto* granary = map->getMapCellFromName("Granary_Map");
    auto* camp = map->getMapCellFromName("Camp_Map");
    ASSERT_TRUE(granary && camp);
    EXPECT_EQ(names(a->aroundNamedCells), V{"Granary_Map"});
    a->setPosition(centre(2, 5));
    frames(2);
    a->setPosition(centre(12, 2));
    frames(2);
    EXPECT_EQ(names(a->aroundNamedCells), (V{"Granary_Map", "Camp_Map"}));
    EXPECT_EQ(a->actionLookAround_FindNamedCells(-1, Variant()), granary);
    camp->set("categoryDesc", "Army");
    EXPECT_EQ(a->actionLookAround_FindNamedCells(-1, Variant("Army")), camp);
}

TEST_F(SightTest, RepeatsAreNotListedTwiceButToldAgainAndTheDeadAreIgnored) {
    Sprite* a = actor(WALKER, "A", Vector2(1, 5), "P1");  // a walker has no sight area of its own
    Sprite* b = actor(WALKER, "B", Vector2(10, 1), "P2");
    Sprite* c = actor(WALKER, "C", Vector2(10, 7), "P2");
    listen(a);
    frames(1);
    notices.clear();
    a->actionLookAround_In(b);
    a->actionLookAround_In(c);
    a->actionLookAround_In(b);
    a->actionLookAround_In(a);
    EXPECT_EQ(names(a->aroundSprites), (V{"B", "C"}));
    EXPECT_EQ(about("A B").size(), 6u);
    EXPECT_EQ(about("event in B").size(), 2u);

    // Dying in sight: gone through the dead-actor notice, without an exit notice; a dead
    // actor coming in or going out raises nothing.
    notices.clear();
    c->setLifePoints(0);
    session()->spriteDeadListenersInform(c);
    EXPECT_EQ(names(a->aroundSprites), V{"B"});
    a->actionLookAround_Out(c);
    a->actionLookAround_In(c);
    EXPECT_EQ(about(" C"), V{});
    EXPECT_EQ(names(a->aroundSprites), V{"B"});
}

TEST_F(SightTest, ForgettingOnExitDecidesWhetherTheEnemyAndTheAttackTargetStay) {
    struct Case {
        bool forget;
        V left;
        bool still_target;
    } cases[] = {{true, {}, false}, {false, {"B"}, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.forget);
        Sprite* a = actor(WALKER, "A" + std::to_string(k.forget), Vector2(1, 5), "P1");
        Sprite* b = actor(WALKER, "B", Vector2(10, 1), "P2");
        a->onLookAroundOut_forget = k.forget;
        a->actionLookAround_In(b);
        EXPECT_EQ(a->actionLookAround_FindSpriteEnemy(), b);
        EXPECT_TRUE(a->isBusyBecauseAttacking());
        a->actionLookAround_Out(b);
        EXPECT_EQ(names(a->aroundSprites), k.left);
        EXPECT_EQ(a->isBusyBecauseAttacking(), k.still_target);
        EXPECT_EQ(a->actionLookAround_FindSprite(-1, Variant()), k.forget ? nullptr : b);
        units()->remove_child(a);
        units()->remove_child(b);
        a->free();
        b->free();
    }
}

// ---- finders -------------------------------------------------------------------------------------

TEST_F(SightTest, FindersPickTheNearestMatchAndTiesGoToTheLaterArrival) {
    Sprite* a = actor(WALKER, "A", Vector2(4, 4), "P1");
    // Two cells left and right of A (a tie), one nearer above, one farther below.
    Sprite* left = actor(FIGHTER, "Left", Vector2(2, 4), "P2");
    Sprite* right = actor(FIGHTER, "Right", Vector2(6, 4), "P2");
    Sprite* near = actor(WALKER, "Near", Vector2(4, 3), "P1");
    Sprite* far = actor(WALKER, "Far", Vector2(4, 8));
    far->category = 2;
    for (Sprite* s : {left, right, near, far}) a->actionLookAround_In(s);
    struct Case {
        int64_t category;
        Variant desc;
        const char* found;
    } cases[] = {
        {-1, Variant(), "Near"},          // anything: the nearest
        {-1, Variant("Army"), "Right"},   // a tie: the later arrival
        {1, Variant("Civil"), "Near"},
        {2, Variant(), "Far"},
        {2, Variant("Army"), "null"},
        {3, Variant(), "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desc.to_string() + " " + std::to_string(c.category));
        EXPECT_EQ(nm(a->actionLookAround_FindSprite(c.category, c.desc)), c.found);
    }
    // The dead are never found.
    near->lifePoints = 0;
    EXPECT_EQ(nm(a->actionLookAround_FindSprite(1, Variant("Civil"))), "null");
    // The nearest enemy, also on a tie the later one, becomes the attack target.
    EXPECT_EQ(a->actionLookAround_FindSpriteEnemy(), right);
    EXPECT_EQ(a->fkSpriteToAttack.to_object(), right);
    EXPECT_GT(a->getDirectionVector().x, 0);  // turned toward it
    // With no enemy left in sight the target is cleared.
    a->actionLookAround_Out(left);
    a->actionLookAround_Out(right);
    EXPECT_EQ(a->actionLookAround_FindSpriteEnemy(), nullptr);
    EXPECT_FALSE(a->isBusyBecauseAttacking());
    // An actor without owner has no enemies.
    Sprite* loner = actor(WALKER, "Loner", Vector2(5, 4));
    loner->actionLookAround_In(left);
    EXPECT_EQ(loner->actionLookAround_FindSpriteEnemy(), nullptr);
}

TEST_F(SightTest, ByDescriptionActorsComeFirstThenItemsThenCellsAndByNameTheWholeScene) {
    Sprite* a = actor(WALKER, "A", Vector2(12, 2), "P1");
    auto* cell = dynamic_cast<MapCell*>(map->getMapCellFromName("Camp_Map"));
    ASSERT_NE(cell, nullptr);
    cell->categoryDesc = "Food";
    Node* basket = item(COIN, "Basket", centre(12, 8));
    basket->set("categoryDesc", "Food");
    basket->set("category", 7);
    a->actionLookAround_In(cell);
    a->actionLookAround_In(basket);
    // The cell is nearer, but an item comes before any cell.
    EXPECT_EQ(a->actionLookAround_FindCategoryDescr(Variant("Food")), basket);
    EXPECT_EQ(a->actionLookAround_FindObject(7, Variant()), basket);
    EXPECT_EQ(a->actionLookAround_FindObject(1, Variant()), nullptr);
    Sprite* cook = actor(WALKER, "Cook", Vector2(15, 8));
    cook->categoryDesc = "Food";
    a->actionLookAround_In(cook);
    EXPECT_EQ(a->actionLookAround_FindCategoryDescr(Variant("Food")), cook);
    EXPECT_EQ(a->actionLookAround_FindCategoryDescr(Variant("Gold")), nullptr);
    EXPECT_EQ(a->actionLookAround_FindName("Camp_Map"), cell);
    EXPECT_EQ(a->actionLookAround_FindName("Nowhere"), nullptr);
    // By name through the scripts' call path too.
    EXPECT_EQ(a->call("actionLookAround_FindSprite", -1, Variant()).to_object(), cook);
}

}  // namespace
