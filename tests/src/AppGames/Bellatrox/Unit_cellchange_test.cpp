// The unit's cell change and contacts: capture of cities and plain cells with the trace line
// and the building's flag, allied cities and supply, slowing cells at the start, walked into
// and in a later turn, occupancy in turns held per unit (swaps, a unit entering as another
// leaves, a dead one), none in real time, the grid marker, the selected unit's overlay,
// contacts with units, projectiles and unmapped obstacles, and the moves back.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/canvas/Node2D.h"
#include "engine/canvas/Sprite2D.h"
#include "engine/physics2d/RayCast2D.h"
#include "engine/tilemap/TileMap.h"
#include "src/AppGames/Bellatrox/Unit.h"
#include "src/AppGames/Player.h"
#include "src/lib/AI/Lib_AI_Astar.h"
#include "tests/src/AppGames/Bellatrox/WarMapFixture.h"

using mx::Node;
using mx::String;
using mx::Variant;
using mx::Vector2;

// The session as the cell change reads it: the turn counter and the mixed mode.
class CellSessionDouble : public mx::Node {
    MX_CLASS(CellSessionDouble, mx::Node)
public:
    mx::Array spriteDeadListeners;
    int64_t turnNumber = 0;
    bool mixedMode = false;
    bool lifeDayLastTick_hasMoved = false;
};
MX_REGISTER_CLASS(CellSessionDouble)
void CellSessionDouble::_bind(mx::ClassBinder<CellSessionDouble>& b) {
    b.property("spriteDeadListeners", &CellSessionDouble::spriteDeadListeners);
    b.property("turnNumber", &CellSessionDouble::turnNumber);
    b.property("mixedMode", &CellSessionDouble::mixedMode);
    b.property("lifeDayLastTick_hasMoved", &CellSessionDouble::lifeDayLastTick_hasMoved);
}

// A projectile as a unit's contact reads it.
class ProjectileDouble : public mx::Node2D {
    MX_CLASS(ProjectileDouble, mx::Node2D)
public:
    Variant sprite_owner;
    bool onCollision_CauseDamage = true;
    int64_t damagePoints = 4;
    String getType() const { return "Bullet"; }
};
MX_REGISTER_CLASS(ProjectileDouble)
void ProjectileDouble::_bind(mx::ClassBinder<ProjectileDouble>& b) {
    b.property("sprite_owner", &ProjectileDouble::sprite_owner);
    b.property("onCollision_CauseDamage", &ProjectileDouble::onCollision_CauseDamage);
    b.property("damagePoints", &ProjectileDouble::damagePoints);
    b.method("getType", &ProjectileDouble::getType);
}

namespace {

using war_test::count_of;
using war_test::printed;

class UnitCellChangeTest : public war_test::WarMapQueriesTest {
protected:
    void begin() {
        start_war();
        session = new CellSessionDouble();
        session->set_name("CellSession");
        scene->get_node("World")->add_child(session);
        gv->gameSession = session;
    }
    Unit* unit_at(const char* name, int r, int c, const char* side = "ROMAN", bool cpu = true) {
        Node* made = nullptr;
        Node* owner = side ? player(side) : nullptr;
        if (auto* p = dynamic_cast<Player*>(owner)) p->cpu = cpu;
        printed([&] { made = war->buildMapSingleUnit(name, "Soldier_ROMAN", owner, r, c, Variant()); });
        auto* u = dynamic_cast<Unit*>(made);
        EXPECT_NE(u, nullptr) << name;
        if (u) printed([&] { u->initGameScenario(Variant()); });
        return u;
    }
    static void go(Unit* u, MapCell* cell) { printed([&] { u->setPosition(cell->getPositionCenter()); }); }
    bool blocked(int r, int c) const { return !war->AI_Astar->is_reachable(c, r); }
    int64_t marks(int r, int c) const {
        return std::count(war->obstaclesDynamic.begin(), war->obstaclesDynamic.end(), Variant(Vector2(c, r)));
    }
    static bool traced(Unit* u, const String& line) {
        for (const Variant& v : u->debugTrace)
            if (v.to_string() == line) return true;
        return false;
    }
    CellSessionDouble* session = nullptr;
};

TEST_F(UnitCellChangeTest, CaptureOfCitiesAndPlainCellsAlliedCitiesAndSupply) {
    begin();
    Node* rome = player("ROMAN");
    Node* gaul = player("CELTIC");
    Node* etruria = player("ETRUSCAN");
    dynamic_cast<Player*>(rome)->playersAllied.push_back(Variant(etruria));
    MapCell* alesia = place("Alesia", "StrategicCELTIC", 1, 5);
    MapCell* veii = place("Veii", "StrategicROMAN", 4, 5);
    alesia->setPlayerOwnerOfTheCell(gaul);
    veii->setPlayerOwnerOfTheCell(etruria);
    Node* building = buildings()->get_node("Alesia");
    if (!building) {
        building = new mx::Node2D();
        building->set_name("Alesia");
        buildings()->add_child(building);
    }
    Node* flag = building->get_node("Flag");
    if (!flag) {
        flag = new mx::Sprite2D();
        flag->set_name("Flag");
        building->add_child(flag);
    }
    Unit* legio = unit_at("Legio", 2, 3);
    Unit* second = unit_at("Secunda", 2, 4);
    Unit* nobody = unit_at("Nemo", 0, 7, nullptr);
    legio->useOutOfSupplyLogic = true;
    // An enemy city: captured, traced, its building flies the new owner's flag.
    go(legio, alesia);
    EXPECT_EQ(alesia->getPlayerOwnerOfTheCell(), rome);
    EXPECT_TRUE(traced(legio, "Legio has conquered " + alesia->toString()));
    ASSERT_FALSE(WarMap::flagTextureOf(rome).is_nil());
    EXPECT_EQ(flag->get("texture").to_object(), WarMap::flagTextureOf(rome).to_object());
    EXPECT_TRUE(legio->isNearFriendCity);
    // The next unit of the same side changes nothing.
    go(second, alesia);
    EXPECT_FALSE(traced(second, "Secunda has conquered " + alesia->toString()));
    EXPECT_EQ(alesia->getPlayerOwnerOfTheCell(), rome);
    // An allied city: kept by its owner, the unit near a friendly city with its supply there.
    legio->isNearFriendCity = false;
    go(legio, veii);
    EXPECT_EQ(veii->getPlayerOwnerOfTheCell(), etruria);
    EXPECT_TRUE(legio->isNearFriendCity);
    EXPECT_EQ(legio->nearSupplyLoc.to_object(), veii);
    // Plain cells: taken by a unit with an owner, never by one without.
    go(legio, at(3, 3));
    EXPECT_EQ(at(3, 3)->getPlayerOwnerOfTheCell(), rome);
    go(nobody, at(0, 6));
    EXPECT_EQ(at(0, 6)->getPlayerOwnerOfTheCell(), nullptr);
    EXPECT_FALSE(nobody->isNearFriendCity);
}

TEST_F(UnitCellChangeTest, SlowingCellAtTheStartWalkedIntoAndInALaterTurn) {
    begin();
    struct Case {
        const char* name;
        int64_t default_points;
        int64_t turn;
        bool walked;
        int64_t points;
    } cases[] = {
        {"Primus", 1, 0, false, 1},  // placed at the start: keeps one point for the first turn
        {"Secundus", 1, 0, true, 0},  // walked in, the step already paid: down to 0
        {"Tertius", 1, 2, false, 0},  // created in a later turn
        {"Statua", 0, 0, false, 0},   // a static unit
        {"Quintus", 2, 0, false, 1},
    };
    int col = 0;
    for (const auto& k : cases) {
        MapCell* forest = place(("Silva" + std::to_string(col)).c_str(), "Forest", 4, col);
        ASSERT_EQ(forest->getMoveVelocityAddedPoints(), -1);
        Unit* u = unit_at(k.name, 3, col);
        session->turnNumber = k.turn;
        u->moveDistancePointsDefault = k.default_points;
        if (k.walked) {
            u->moveDistancePoints = k.default_points - 1;
            go(u, forest);
        } else {
            u->set_position(forest->getPositionCenter());
            printed([&] { u->initGameScenario(Variant()); });
        }
        EXPECT_EQ(u->moveDistancePoints, k.points) << k.name;
        ++col;
    }
    // Real time spends no points, on a slowing cell neither.
    gv->realtimeMode = true;
    Unit* fast = unit_at("Celer", 1, 6);
    fast->moveDistancePoints = 3;
    go(fast, place("SilvaCeler", "Forest", 1, 7));
    EXPECT_EQ(fast->moveDistancePoints, 3);
    gv->realtimeMode = false;
    // A bonus cell marks the unit and is remembered.
    Unit* u = unit_at("Sextus", 0, 0);
    MapCell* tower = place("Turris", "PlusDefend", 0, 1);
    ASSERT_TRUE(tower->isAddedPointCell());
    go(u, tower);
    EXPECT_TRUE(u->isInAddedPointLoc);
    EXPECT_TRUE(u->isNearAddedPointLoc);
    EXPECT_EQ(u->nearAddedPointLoc.to_object(), tower);
    go(u, at(0, 2));
    EXPECT_FALSE(u->isInAddedPointLoc);
    EXPECT_EQ(u->nearAddedPointLoc.to_object(), tower);
}

TEST_F(UnitCellChangeTest, OccupancyInTurnsIsHeldPerUnitAndNoneInRealTime) {
    begin();
    auto* grid = dynamic_cast<mx::TileMap*>(gv->mapGrid.get());
    ASSERT_NE(grid, nullptr);
    Unit* u = unit_at("Legio", 2, 2);
    EXPECT_TRUE(blocked(2, 2));
    EXPECT_EQ(u->moveTurnSteps, 0);  // the first placement counts no step
    // From A to B: B marked, A released and unmarked, one step.
    u->cell_player_color_type_index = 1;
    grid->set_cell(2, 2, 1);
    go(u, at(2, 3));
    EXPECT_TRUE(blocked(2, 3));
    EXPECT_FALSE(blocked(2, 2));
    EXPECT_EQ(marks(2, 3), 1);
    EXPECT_EQ(marks(2, 2), 0);
    EXPECT_EQ(grid->get_cell(2, 2), -1);
    EXPECT_EQ(grid->get_cell(3, 2), 1);
    EXPECT_EQ(u->moveTurnSteps, 1);
    // A swap keeps both cells blocked, each marked once.
    Unit* a = unit_at("A", 0, 0);
    Unit* b = unit_at("B", 0, 1);
    a->swapUnitPos(b);
    EXPECT_EQ(a->getLoc(), at(0, 1));
    EXPECT_EQ(b->getLoc(), at(0, 0));
    EXPECT_TRUE(blocked(0, 0));
    EXPECT_TRUE(blocked(0, 1));
    EXPECT_EQ(marks(0, 0), 1);
    EXPECT_EQ(marks(0, 1), 1);
    // A unit entering as another leaves keeps the cell blocked until the last one goes.
    Unit* c = unit_at("C", 5, 0);
    Unit* d = unit_at("D", 5, 1);
    go(c, at(5, 1));
    go(d, at(5, 2));
    EXPECT_TRUE(blocked(5, 1));
    EXPECT_FALSE(blocked(5, 0));
    go(c, at(5, 3));
    EXPECT_FALSE(blocked(5, 1));
    // A dead unit holds nothing for the living.
    Unit* e = unit_at("E", 3, 6);
    Unit* f = unit_at("F", 3, 7);
    go(f, at(3, 6));
    e->lifePoints = 0;
    go(f, at(4, 7));
    EXPECT_FALSE(blocked(3, 6));
    EXPECT_EQ(marks(3, 6), 0);
    // The selected unit's local overlay is shown when it changes cell in turns.
    auto* overlay = new mx::Node2D();
    overlay->set_name("UnitOverlay");
    scene->get_node("World")->add_child(overlay);
    overlay->set_visible(false);
    gv->current_unit_tileMap = overlay;
    go(a, at(1, 1));
    EXPECT_FALSE(overlay->is_visible()) << "not the selected unit";
    war->userSelectedUnit = a;
    go(a, at(1, 2));
    EXPECT_TRUE(overlay->is_visible());
    // Real time, and the mixed mode: nothing marked, no step counted.
    for (bool mixed : {false, true}) {
        gv->realtimeMode = true;
        session->mixedMode = mixed;
        Unit* r = unit_at(mixed ? "Mixtus" : "Celer", 1, mixed ? 6 : 4);
        go(r, at(1, mixed ? 7 : 5));
        EXPECT_FALSE(blocked(1, mixed ? 6 : 4)) << mixed;
        EXPECT_FALSE(blocked(1, mixed ? 7 : 5)) << mixed;
        EXPECT_EQ(r->moveTurnSteps, 0) << mixed;
    }
    overlay->set_visible(false);
    go(a, at(1, 1));
    EXPECT_FALSE(overlay->is_visible()) << "real time leaves it as it is";
}

TEST_F(UnitCellChangeTest, PathStepCollisionCostsAComputerUnitTwoPointsAndAHumanOne) {
    begin();
    struct Case {
        bool cpu;
        int64_t points;
    } cases[] = {{true, 1}, {false, 2}};
    int row = 1;
    for (const auto& k : cases) {
        Unit* mover = unit_at(k.cpu ? "Machina" : "Homo", row, 2, "ROMAN", k.cpu);
        Unit* blocker = unit_at(k.cpu ? "MurusA" : "MurusB", row, 3, "ROMAN", k.cpu);
        mover->setTargetLoc(Variant(at(row, 4)));
        mover->moveDistancePoints = 3;
        mover->fkTargetListLoc = Variant(mx::Array{Variant(at(row, 3)), Variant(at(row, 4))});
        bool collided = false;
        for (int i = 0; i < 60 && !collided; ++i) collided = !mover->approachTargetLoc_followPath(1.0 / 60);
        ASSERT_TRUE(collided) << k.cpu;
        EXPECT_EQ(mover->moveDistancePoints, k.points) << k.cpu;
        EXPECT_EQ(mover->get_position(), at(row, 2)->getPositionCenter()) << "moved back";
        EXPECT_TRUE(mover->fkTargetListLoc.is_nil());
        EXPECT_EQ(mover->fkTargetLoc.to_object(), at(row, 4)) << "the target stays for a new plan";
        EXPECT_EQ(blocker->getLoc(), at(row, 3));
        row += 2;
    }
}

TEST_F(UnitCellChangeTest, TouchedUnitsEnemiesFollowersAndMovesBack) {
    begin();
    Unit* leader = unit_at("Dux", 4, 2);
    Unit* follower = unit_at("Comes", 4, 3);
    Unit* friend_ = unit_at("Amicus", 5, 4);
    Unit* enemy = unit_at("Hostis", 2, 2, "CELTIC");
    dynamic_cast<Player*>(player("ROMAN"))->playersEnemy.push_back(Variant(player("CELTIC")));
    leader->attackPoints = 3;
    follower->setUnitToFollow(Variant(leader));
    // The touched unit follows the mover: they trade places.
    const Vector2 theirs = follower->get_position();
    const String out = printed([&] { leader->handleCollision(follower, theirs); });
    EXPECT_EQ(count_of(out, "Dux:Colliding with Comes that is following me, swap position."), 1) << out;
    EXPECT_EQ(leader->get_position(), theirs);
    EXPECT_EQ(follower->getLoc(), at(4, 2));
    EXPECT_TRUE(blocked(4, 2));
    EXPECT_TRUE(blocked(4, 3));
    // Any other friend: the mover goes back to its cell's centre.
    leader->set_position(at(4, 3)->getPositionCenter() + Vector2(20, 0));
    leader->handleCollision(friend_, at(4, 4)->getPositionCenter());
    EXPECT_EQ(leader->get_position(), at(4, 3)->getPositionCenter());
    // An enemy becomes the unit to attack.
    leader->handleCollision(enemy, enemy->get_position());
    EXPECT_EQ(leader->fkUnitToAttack.to_object(), enemy);
    // With no previous cell the unit returns to its present cell's centre.
    Unit* fresh = unit_at("Novus", 0, 5);
    fresh->loc_last = fresh->loc_last_last = Variant();
    fresh->set_position(at(0, 5)->getPositionCenter() + Vector2(10, 10));
    fresh->moveBackUnit(at(0, 5));
    EXPECT_EQ(fresh->get_position(), at(0, 5)->getPositionCenter());
    fresh->loc_last = fresh->loc_last_last = Variant();
    fresh->set_position(at(0, 5)->getPositionCenter() + Vector2(10, 10));
    fresh->swapUnit(at(0, 5), enemy);
    EXPECT_EQ(enemy->get_position(), at(0, 5)->getPositionCenter());
    // Real time: nothing moves back.
    gv->realtimeMode = true;
    const Vector2 off = at(4, 3)->getPositionCenter() + Vector2(5, 0);
    leader->set_position(off);
    leader->moveBackUnit(at(4, 4));
    EXPECT_EQ(leader->get_position(), off);
}

TEST_F(UnitCellChangeTest, RealTimeBumpsKeepAnOffsetMakeRoomOrSwapInFront) {
    begin();
    gv->realtimeMode = true;
    Unit* leader = unit_at("Dux", 2, 3);
    Unit* near = unit_at("Proximus", 2, 2);
    Unit* other = unit_at("Alter", 4, 3);
    Unit* ahead = unit_at("Antecessor", 2, 4);
    for (Unit* u : {near, other, ahead}) u->setUnitToFollow(Variant(leader));
    // A follower bumping into its leader stops and keeps its present offset.
    near->setTargetLoc(Variant(at(2, 5)));
    near->handleCollision(leader, leader->get_position());
    EXPECT_TRUE(near->fkTargetLoc.is_nil());
    EXPECT_EQ(near->fkUnitToFollowRowOffset, 0);
    EXPECT_EQ(near->fkUnitToFollowColOffset, -1);
    // Two followers of one leader: the one bumping into an idle one stops.
    other->setTargetLoc(Variant(at(0, 0)));
    other->handleCollision(near, near->get_position());
    EXPECT_TRUE(other->fkTargetLoc.is_nil());
    // The leader meeting a follower in front of it: the two trade their exact places.
    // The actor's ray sees only the other sides' units: here it is made to see its own.
    leader->setDirectionStr("E");
    dynamic_cast<mx::RayCast2D*>(leader->node_rayCast.get())->set_collision_mask(ahead->get_collision_layer());
    printed([&] { tree()->step_frames(1); });  // the bodies in the physics space for the ray
    const Vector2 mine = leader->get_position(), theirs = ahead->get_position();
    leader->handleCollision(ahead, theirs);
    EXPECT_EQ(leader->get_position(), theirs);
    EXPECT_EQ(ahead->get_position(), mine);
    // Nothing else happens in real time: the friend behind is left alone.
    leader->handleCollision(near, near->get_position());
    EXPECT_EQ(leader->get_position(), theirs);
}

TEST_F(UnitCellChangeTest, ProjectilesWithAndWithoutShooterAndTheDead) {
    begin();
    Unit* target = unit_at("Scutum", 2, 2);
    Unit* shooter = unit_at("Funditor", 2, 5, "CELTIC");
    auto* bullet = new ProjectileDouble();
    bullet->set_name("Glans");
    scene->get_node("World")->add_child(bullet);
    // No shooter: the projectile's own damage points through the actor's rules.
    target->lifePoints = 20;
    printed([&] { target->handleCollision(bullet, target->get_position()); });
    EXPECT_EQ(target->lifePoints, 16);
    // A shooter whose last attacked unit this is: its attack lands.
    bullet->sprite_owner = Variant(shooter);
    shooter->lastAttackedUnit = Variant(target);
    shooter->attackPoints = 5;
    printed([&] { target->handleCollision(bullet, target->get_position()); });
    EXPECT_TRUE(shooter->lifeDayLastTick_hasAttacked_DamageEffect);
    // The target, a unit that can fight, turns on its attacker; it drops it for what follows.
    EXPECT_EQ(target->fkUnitToAttack.to_object(), shooter);
    target->fkUnitToAttack = mx::Variant();
    // A unit that died this turn: only the landed mark.
    shooter->lifeDayLastTick_hasAttacked_DamageEffect = false;
    target->lifeDayLastTick_hasDied = true;
    const int64_t life = target->lifePoints;
    printed([&] { target->handleCollision(bullet, target->get_position()); });
    EXPECT_TRUE(shooter->lifeDayLastTick_hasAttacked_DamageEffect);
    EXPECT_EQ(target->lifePoints, life);
    // A shooter freed since it fired: nothing at all.
    target->lifeDayLastTick_hasDied = false;
    shooter->get_parent()->remove_child(shooter);
    shooter->free();
    printed([&] { target->handleCollision(bullet, target->get_position()); });
    EXPECT_EQ(target->lifePoints, life);
    // A dead unit touched: nothing.
    Unit* corpse = unit_at("Cadaver", 3, 2);
    corpse->lifePoints = 0;
    target->moveDistancePoints = 2;
    target->handleCollision(corpse, corpse->get_position());
    EXPECT_EQ(target->moveDistancePoints, 2) << "not even a point";
    EXPECT_TRUE(target->fkUnitToAttack.is_nil());
    EXPECT_EQ(target->getLoc(), at(2, 2));
}

TEST_F(UnitCellChangeTest, UnmappedObstacleLearnedOnceAndNeverDiagonally) {
    begin();
    Unit* u = unit_at("Legio", 2, 3);
    auto* wall = new mx::Node2D();
    wall->set_name("Murus");
    scene->get_node("World")->add_child(wall);
    u->setTargetLoc(Variant(at(2, 6)));
    u->handleCollision(wall, at(2, 4)->getPositionCenter());
    EXPECT_FALSE(at(2, 4)->isAccessible());
    EXPECT_EQ(std::count(war->obstacles.begin(), war->obstacles.end(), Variant(Vector2(4, 2))), 1);
    EXPECT_EQ(u->get_position(), at(2, 3)->getPositionCenter());
    EXPECT_EQ(u->fkTargetLoc.to_object(), at(2, 6)) << "the target stays, planned anew";
    EXPECT_TRUE(u->fkTargetListLoc.is_nil());
    u->handleCollision(wall, at(2, 4)->getPositionCenter());
    EXPECT_EQ(std::count(war->obstacles.begin(), war->obstacles.end(), Variant(Vector2(4, 2))), 1);
    u->handleCollision(wall, at(3, 4)->getPositionCenter());
    EXPECT_TRUE(at(3, 4)->isAccessible());
    // A later plan goes around the learned cell.
    for (const Variant& c : u->findPathMap(at(2, 6)).to_array()) EXPECT_NE(c.to_object(), at(2, 4));
}

}  // namespace
