// The war march demo's own steps, run without drawing, in turns and in real time: the legion
// goes around the guards' occupied cells and takes Alesia (owner and flag), the leader
// crosses the forest with his companion beside him, and in turns the cells held in the path
// engines are exactly the living units' cells.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

#include "engine/scene/SceneTree.h"
#include "scenes/Demo/WarUnitsDemoSession.h"
#include "src/AppGames/Bellatrox/Unit.h"
#include "src/AppGames/Bellatrox/WarMap.h"
#include "src/AppGames/MapCell.h"
#include "src/global_var.h"
#include "src/lib/AI/Lib_AI_Astar.h"
#include "tests/support/GameTree.h"

namespace {

using Cell = std::pair<int64_t, int64_t>;

struct MarchRun {
    bool loaded = false;
    std::map<std::string, Cell> at;                     // each unit's cell at the end
    std::map<std::string, std::set<Cell>> walked;       // every cell each unit stood on
    std::map<std::string, int64_t> arrived_turn, points;
    std::string city_owner;
    bool city_flag_roman = false;
    int blocked_without_unit = 0, unit_cell_free = 0;  // turn-mode occupancy mismatches
    size_t dynamic_marks = 0;
};

Cell cell_of(Unit* u) {
    MapCell* c = u->getLoc();
    return {c->row.to_int(), c->col.to_int()};
}

MarchRun run_march(const char* scene_path) {
    MarchRun r;
    auto tree = std::make_unique<mx::SceneTree>();
    global_var* g = mx::test::add_global_var(*tree);
    testing::internal::CaptureStdout();
    mx::Node* scene = mx::test::add_scene(*tree, scene_path);
    if (!scene) {
        testing::internal::GetCapturedStdout();
        return r;
    }
    tree->step_frames(1);
    auto* war = dynamic_cast<WarMap*>(g->map.get());
    auto* session = dynamic_cast<WarUnitsDemoSession*>(g->gameSession.get());
    mx::Node* box = g->unitArmyNodeContainer.get();
    if (!war || !session || !box) {
        testing::internal::GetCapturedStdout();
        return r;
    }
    r.loaded = true;
    auto units = [&] {
        std::vector<Unit*> list;
        for (int i = 0; i < box->get_child_count(); ++i)
            if (auto* u = dynamic_cast<Unit*>(box->get_child(i))) list.push_back(u);
        return list;
    };
    for (int frame = 0; frame < 2400; ++frame) {
        tree->step_frames(1);
        bool marching = false;
        for (Unit* u : units()) {
            const std::string name = u->get_name();
            r.walked[name].insert(cell_of(u));
            const bool busy = u->fkTargetLoc.to_object() || (u->fkUnitToFollow.to_object() && frame < 10);
            if (busy) marching = true;
            else if (!r.arrived_turn.count(name)) r.arrived_turn[name] = session->turnNumber;
        }
        if (!marching && frame > 60) break;
    }
    testing::internal::GetCapturedStdout();
    std::set<Cell> stands;
    for (Unit* u : units()) {
        r.at[u->get_name()] = cell_of(u);
        r.points[u->get_name()] = u->moveDistancePoints;
        stands.insert(cell_of(u));
    }
    MapCell* city = war->getLoc(4, 14);
    if (mx::Node* owner = city->getPlayerOwnerOfTheCell()) r.city_owner = owner->get_name();
    mx::Node* flag = g->mapBuildingsNodeContainer.get()->get_node("Alesia/Flag");
    r.city_flag_roman = flag && flag->get("texture").to_object() &&
                        flag->get("texture").to_object() ==
                            WarMap::flagTextureOf(g->playersNodeContainer.get()->get_node("ROMAN")).to_object();
    for (int64_t row = 0; row < war->getRowCount(); ++row)
        for (int64_t col = 0; col < war->getColCount(); ++col) {
            const bool blocked = !war->AI_Astar->is_reachable(col, row);
            const bool held = stands.count({row, col}) > 0;
            if (blocked && !held) ++r.blocked_without_unit;
            if (held && !blocked) ++r.unit_cell_free;
        }
    r.dynamic_marks = war->obstaclesDynamic.size();
    return r;
}

// In both modes: Alesia Roman with its flag, the legion in it, the leader at his cell and his
// companion beside him.
void expect_march_ended(const MarchRun& r) {
    EXPECT_EQ(r.city_owner, "ROMAN");
    EXPECT_TRUE(r.city_flag_roman);
    EXPECT_EQ(r.at.at("LegioI"), Cell(4, 14));
    EXPECT_EQ(r.at.at("Dux"), Cell(1, 13));
    const auto [cr, cc] = r.at.at("Comes");
    EXPECT_LE((cr - 1) * (cr - 1) + (cc - 13) * (cc - 13), 2) << "the companion beside his leader";
}

TEST(WarMarchDemo, InTurnsTheLegionGoesAroundTheGuardsAndTakesAlesia) {
    const MarchRun r = run_march("scenes/Demo/WarMarchDemo");
    ASSERT_TRUE(r.loaded);
    expect_march_ended(r);
    for (auto [name, cell] : {std::pair{"CustosI", Cell(3, 10)}, {"CustosII", Cell(4, 10)}, {"CustosIII", Cell(5, 10)}}) {
        EXPECT_EQ(r.at.at(name), cell) << name;
        EXPECT_EQ(r.walked.at(name).size(), 1u) << name;
        EXPECT_EQ(r.walked.at("LegioI").count(cell), 0u) << "the legion never entered " << name << "'s cell";
        EXPECT_EQ(r.points.at(name), 0) << name;
    }
    int forest = 0;
    for (auto [row, col] : r.walked.at("Dux")) forest += row <= 2 && col >= 5 && col <= 7;
    EXPECT_GE(forest, 3) << "the leader crossed the forest";
    // On three points a turn the leader's twelve cells, three of them forest, take him longer
    // than the legion's longer way around the guards over grass.
    EXPECT_EQ(r.arrived_turn.at("LegioI"), 5);
    EXPECT_EQ(r.arrived_turn.at("Dux"), 6);
    EXPECT_EQ(r.blocked_without_unit, 0);
    EXPECT_EQ(r.unit_cell_free, 0);
    EXPECT_EQ(r.dynamic_marks, 6u);
}

TEST(WarMarchDemo, InRealTimeTheSameMarchEndsWithNoCellOccupied) {
    const MarchRun r = run_march("scenes/Demo/WarMarchDemoRealtime");
    ASSERT_TRUE(r.loaded);
    expect_march_ended(r);
    EXPECT_EQ(r.at.count("CustosI"), 0u);
    EXPECT_EQ(r.dynamic_marks, 0u);
    EXPECT_EQ(r.points.at("Dux"), 3) << "no points spent in real time, forest included";
}

}  // namespace
