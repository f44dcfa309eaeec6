// The actor's combat on the demo map: the damage rule, the attack period at two
// difficulty levels, firing actors, damage and life, death without a hit, release with the
// listeners told, and weak references to a node freed mid-fight.
#include <gtest/gtest.h>

#include "engine/anim/AnimationPlayer.h"
#include "engine/core/Clock.h"
#include "tests/src/AppGames/SpriteFixture.h"

using mx::Array;
using mx::String;
using mx::Variant;
using mx::Vector2;
using sprite_test::SpriteTest;

// A projectile that records how it was fired.
class BulletDouble : public mx::Node2D {
    // The members below are bound by name further down, so code that knows the projectile as a
    // plain node can reach them through get() and calls by name.
    MX_CLASS(BulletDouble, mx::Node2D)
public:
    bool collide_single_unit_only = false;
    std::vector<String> shots;
    String getType() const { return "Bullet"; }
    void fire(mx::Node* owner, mx::Node* unit, Vector2 dest) {
        // One string holds shooter, target and destination, for example "R>E@" followed by the
        // position. A null target is written as "null" instead of being dereferenced.
        shots.push_back(owner->get_name() + ">" + (unit ? unit->get_name() : String("null")) + "@" + mx::str(Variant(dest)));
    }
    // A shot along a facing has no "@" part, as in "R>(1, 0)", so a test can tell from the string
    // alone which of the two calls was made.
    void fireDirection(mx::Node* owner, Vector2 dir) { shots.push_back(owner->get_name() + ">" + mx::str(Variant(dir))); }
};
MX_REGISTER_CLASS(BulletDouble)
void BulletDouble::_bind(mx::ClassBinder<BulletDouble>& b) {
    // The firing test reads this property back through get() by this exact string, so the bound
    // name and the one used there have to stay equal.
    b.property("collide_single_unit_only", &BulletDouble::collide_single_unit_only);
    b.method("getType", &BulletDouble::getType);
    b.method("fire", &BulletDouble::fire);
    b.method("fireDirection", &BulletDouble::fireDirection);
}

namespace {

constexpr const char* BULLET = "tests/src/AppGames/fixtures/BulletDouble";

// Collects shots child by child, and within one projectile in firing order. The last entry is
// therefore the last shot of the last projectile in the container, which the firing test relies on
// when it takes back(). Children of another class are skipped.
std::vector<String> all_shots(mx::Node* bullets) {
    std::vector<String> out;
    for (int i = 0; i < bullets->get_child_count(); ++i)
        if (auto* b = dynamic_cast<BulletDouble*>(bullets->get_child(i)))
            out.insert(out.end(), b->shots.begin(), b->shots.end());
    return out;
}

TEST_F(SpriteTest, TheDamageRuleTakesAttackLessDefenceAndScoresIt) {
    Sprite* a = actor(sprite_test::FIGHTER, "A", Vector2(10, 1), "P1");
    Sprite* e = actor(sprite_test::FIGHTER, "E", Vector2(11, 1), "P2");
    struct Case {
        int attack, defence, life_after, points_after;
    };
    // The same two actors go through all rows, so life and points add up. 10 against 10 deals 0;
    // 15 against 10 deals 5, giving life 95 and 5 points; 3 against 10 counts as 0, not as -7, so
    // nothing is healed and no points are lost.
    const Case cases[] = {{10, 10, 100, 0}, {15, 10, 95, 5}, {3, 10, 95, 5}};
    for (const Case& c : cases) {
        a->attackPoints = c.attack;
        e->defendPoints = c.defence;
        testing::internal::CaptureStdout();
        // Calls the damage step directly, so neither distance nor attack period plays a part in
        // the numbers.
        a->actionAttack_DamageLogic(e, false);
        String out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(e->lifePoints, c.life_after) << c.attack;
        EXPECT_EQ(player("P1")->gamePoints, c.points_after) << c.attack;
        // Checked for every row: the attacker remembers its target even when the blow deals 0.
        EXPECT_EQ(a->lastAttackedSprite.to_object(), e);
        // The message, the victim's memory of its attacker, the report to the other player and the
        // "damage" action are checked in the one row that takes life.
        if (c.attack == 15) {
            EXPECT_NE(out.find("A has attacked E inflicting damage of 5"), String::npos) << out;
            EXPECT_EQ(e->lastAttackedBySprite.to_object(), a);
            EXPECT_EQ(player("P2")->attackedBy, (std::vector<String>{"P1"}));
            EXPECT_EQ(e->actionInProgress, Variant("damage"));
        }
    }
    // setDamage: a negative amount changes nothing; on a dead actor only the count grows.
    const int64_t before = e->lastDamage;
    e->setDamage(-5);
    EXPECT_EQ(e->lifePoints, 95);
    EXPECT_EQ(e->lastDamage, before);
    testing::internal::CaptureStdout();
    // Sets life to 0 directly, with no blow involved. The death still prints its line, writes
    // lifeDays as 0 and takes the actor off the session's list of death listeners.
    e->setLifePoints(0);
    String out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("E died"), String::npos);
    EXPECT_EQ(e->data_dict["lifeDays"], Variant(0));
    EXPECT_FALSE(session()->spriteDeadListeners.has(Variant(e)));
    e->setDamage(4);
    EXPECT_EQ(e->lifePoints, 0);
    EXPECT_EQ(e->lastDamage, before + 4);
    // Dead without a hit: no die animation, still on the map, inactive.
    frames(70);
    // 70 frames are enough for a fighter killed by a hit to play its die animation and be
    // released, so being in the container after that long shows that no release was started.
    EXPECT_EQ(e->get_parent(), units());
    EXPECT_NE(e->actionInProgress, Variant("die"));
}

TEST_F(SpriteTest, AMeleeActorApproachesThenStrikesOncePerPeriod) {
    for (int level : {0, 3}) {
        // Integer division puts the pair for level 0 on row 1 and the pair for level 3 on row 2,
        // so the two fights have separate lanes.
        Sprite* a = actor(sprite_test::FIGHTER, "A" + std::to_string(level), Vector2(9, 1 + level / 3), "P1");
        Sprite* e = actor(sprite_test::FIGHTER, "E" + std::to_string(level), Vector2(12, 1 + level / 3), "P2");
        a->setDifficultyLevel(level);
        // At 10 life a strike, the target outlasts the four seconds by far and the count is not
        // cut short by its death.
        e->lifePoints = 10000;
        a->setSpriteToAttack(Variant(e));
        int64_t last_approach = -1;
        std::vector<int64_t> strikes;
        int64_t life = e->lifePoints;
        // Steps one frame at a time and takes a change of life as a strike, so the recorded times
        // are exact to about one frame.
        for (int i = 0; i < 60 * 4; ++i) {
            frames(1);
            if (a->actionInProgress == Variant("walk")) last_approach = mx::Clock::system_time_msecs();
            if (e->lifePoints != life) {
                strikes.push_back(mx::Clock::system_time_msecs());
                life = e->lifePoints;
            }
        }
        const int64_t period = level == 0 ? 1000 : 333;
        ASSERT_GE(strikes.size(), 2u) << level;
        // The 20 ms of slack cover a little more than one frame of 1/60 s, the error that sampling
        // after each frame can bring in.
        EXPECT_GT(strikes[0] - last_approach, period - 20) << level;  // one period after the last approach step
        for (size_t k = 1; k < strikes.size(); ++k) EXPECT_GT(strikes[k] - strikes[k - 1], period) << level;
        // Upper bound for four seconds: 4000 / 1000 + 1 = 5 strikes at level 0, and 4000 / 333 + 1
        // = 13 at level 3.
        EXPECT_LE(strikes.size(), size_t(4000 / period) + 1);
        // The total also shows that no recorded change hides two strikes: four strikes must leave
        // exactly 9960.
        EXPECT_EQ(life, 10000 - int64_t(strikes.size()) * 10);  // 15 against 5
        // Ends this fight before the next level's pair is set up, since both actors stay on the
        // map.
        a->setSpriteToAttack(Variant());
    }
}

TEST_F(SpriteTest, AFiringActorFiresOncePerPeriodFromWhereItStands) {
    Sprite* r = actor(sprite_test::ARCHER, "R", Vector2(9, 1), "P1");
    Sprite* e = actor(sprite_test::FIGHTER, "E", Vector2(13, 1), "P2");
    // Giving the archer a projectile scene is what turns it into a firing actor here; no
    // projectile is carried in its bag.
    r->setBulletTypeScene(BULLET);
    EXPECT_TRUE(r->isFiringSprite);
    gv->realtimeMode = false;
    r->setSpriteToAttack(Variant(e));
    const Vector2 here = r->getPosition();
    frames(60 * 3);
    EXPECT_EQ(r->getPosition(), here);  // it never walks toward its target
    std::vector<String> shots = all_shots(gv->bulletsNodeContainer.get());
    EXPECT_EQ(shots.size(), 3u);
    // The target stands still, so its position now equals the one at the time of the shot.
    EXPECT_EQ(shots[0], "R>E@" + mx::str(Variant(e->getPosition())));
    EXPECT_NE(r->last_fired_bullet_time_ms, -1);
    for (int i = 0; i < gv->bulletsNodeContainer->get_child_count(); ++i)
        EXPECT_TRUE(gv->bulletsNodeContainer->get_child(i)->get("collide_single_unit_only").to_bool());
    // Shots made from the scene leave the current carried projectile unset.
    EXPECT_TRUE(r->bulletObj.is_nil());
    EXPECT_EQ(e->lifePoints, 100);  // damage comes from the projectiles

    // Its melee swing fires along the facing and damages nobody.
    r->setSpriteToAttack(Variant());
    // Stands in the next cell on the side the archer is turned to, so the swing finds somebody to
    // hit.
    Sprite* n = actor(sprite_test::FIGHTER, "N", Vector2(10, 1), "P2");
    r->setDirectionVector(Vector2(1, 0));
    frames(40);
    EXPECT_TRUE(r->actionAttack(0));
    // The swing does pick N as its target, so the full life checked next is not the result of a
    // miss.
    EXPECT_EQ(r->lastAttackedSprite.to_object(), n);
    EXPECT_EQ(n->lifePoints, 100);
    EXPECT_EQ(all_shots(gv->bulletsNodeContainer.get()).back(), "R>(1, 0)");
}

TEST_F(SpriteTest, ACarriedProjectileIsUsedUpAndTheActorThenFightsHandToHand) {
    Sprite* r = actor(sprite_test::ARCHER, "R", Vector2(9, 1), "P1");
    auto* arrow = new BulletDouble();
    arrow->set_name("Arrow");
    gv->objectsNodeContainer->add_child(arrow);
    r->actionPickupObject(arrow);
    // The arrow has to be in the bag and also be the current projectile; picking it up and making
    // it current are separate steps here.
    r->setBulletObj(Variant(arrow));
    EXPECT_TRUE(r->isFiringSprite);
    std::vector<String> used;
    r->connect_fn("_on_UseObject", nullptr, [&](const Array& a) { used.push_back(a[0].to_object()->get("name").to_string()); });
    Sprite* e = actor(sprite_test::FIGHTER, "E", Vector2(13, 1), "P2");
    r->actionFireToSprite(e);
    EXPECT_EQ(arrow->shots, (std::vector<String>{"R>E@" + mx::str(Variant(e->getPosition()))}));
    EXPECT_EQ(used, (std::vector<String>{"Arrow"}));
    // One shot uses the arrow up: it leaves the bag, is reported as used, and the actor stops
    // counting as a firing one.
    EXPECT_TRUE(r->objectBag.empty());
    EXPECT_FALSE(r->isFiringSprite);
}

TEST_F(SpriteTest, AttacksWhileTheirAnimationPlays) {
    Sprite* a = actor(sprite_test::FIGHTER, "A", Vector2(9, 1), "P1");
    auto* p = dynamic_cast<mx::AnimationPlayer*>(a->node_animationPlayer.get());
    // Looping keeps both attacks from ending by themselves, so the calls below surely meet an
    // attack that is still playing.
    for (const char* n : {"Attack_Right", "Attack2_Right"}) p->get_animation(n)->set_loop(true);
    a->actionInProgress = "fight2";
    a->_updateAnimatedSprite();
    EXPECT_FALSE(a->actionAttack2(0));  // its own looping second attack: refused
    a->actionInProgress = "fight";
    a->_updateAnimatedSprite();
    EXPECT_TRUE(a->actionAttack(0));  // its own looping attack: waits, true
    EXPECT_EQ(a->actionInProgress, Variant("fight"));

    // A hit on a war unit (kind "Unit") does no damage here.
    Sprite* u = actor(sprite_test::FIGHTER, "U", Vector2(10, 1), "P2");
    u->type = "Unit";
    // Drops the "fight" left from the step above, so that this call is a new attack and not the
    // waiting case.
    a->actionInProgress = Variant();
    a->setDirectionVector(Vector2(1, 0));
    EXPECT_TRUE(a->actionAttack(0));
    EXPECT_EQ(u->lifePoints, 100);
}

TEST_F(SpriteTest, ReferencesToAFreedNodeReadAsNone) {
    Sprite* a = actor(sprite_test::FIGHTER, "A", Vector2(9, 1), "P1");
    Sprite* e = actor(sprite_test::FIGHTER, "E", Vector2(12, 1), "P2");
    a->setSpriteToAttack(Variant(e));
    a->setSpriteToFollow(Variant(e));
    a->lastAttackedBySprite = Variant(e);
    a->last_collider = Variant(e);
    frames(20);  // mid-approach
    // The node leaves its parent before it is freed, without passing through death, so nobody
    // clears the references that A holds to it.
    e->get_parent()->remove_child(e);
    e->free();  // freed behind the listeners' back
    EXPECT_EQ(a->fkSpriteToAttack.to_object(), nullptr);
    // Lets A run with the dead target still stored; it has to give up the attack by itself.
    frames(5);
    EXPECT_FALSE(a->isBusyBecauseAttacking());
    EXPECT_EQ(a->lastAttackedBySprite.to_object(), nullptr);
    // The saved state also gives nil, so a save made now carries no trace of the freed actor.
    EXPECT_EQ(a->get_state()["fkSpriteToAttack"], Variant());
    EXPECT_EQ(a->get_state()["lastAttackedBySprite"], Variant());

    // spriteIsDead with the actor itself clears nothing of others and raises nothing.
    int events = 0;
    a->connect_fn("_on_SpriteIsDead", nullptr, [&](const Array&) { ++events; });
    a->spriteIsDead(a);
    EXPECT_EQ(events, 0);
}

}  // namespace
