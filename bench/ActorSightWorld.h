// The actor sight bench's world, shared with the war units bench: fighters with their
// four-cell sight areas walking straight to random places on a 128 x 128 map by their own
// per-frame step, headless on the virtual clock.
#pragma once

#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "bench/BenchGoals.h"
#include "bench/MapWorld.h"
#include "src/AppGames/Map.h"
#include "src/AppGames/Sprite.h"

namespace mx::bench::actor_sight {

using mx::Node;
using mx::Vector2;

constexpr int SIDE = 128;
constexpr double FRAME = 1.0 / 60.0;
constexpr double SIGHT_RADIUS = 256;  // the sight area of the actor templates

struct SightWorld {
    std::unique_ptr<mx::SceneTree> tree = std::make_unique<mx::SceneTree>();
    global_var* g = nullptr;
    Map* map = nullptr;
    Node* units = nullptr;
    std::vector<Sprite*> actors;
    std::mt19937 rng{11};

    SightWorld() {
        mx::bench::QuietStdout quiet;
        map = mx::bench::add_built_battle(tree.get(), g,
                                          mx::bench::square_battle(SIDE, "SightBench", [](int, int) { return "Grass"; }));
        units = g->unitArmyNodeContainer.get();
        g->GAME_PAUSE = false;
    }
    double uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); }
    void clear() {
        for (Sprite* s : actors) {
            units->remove_child(s);
            s->free();
        }
        actors.clear();
        tree->step_frames(1, FRAME);
    }
    // `count` fighters on random places, each walking to another; without `sight` their
    // sight areas are taken away.
    void populate(int count, bool sight) {
        mx::bench::QuietStdout quiet;
        clear();
        rng.seed(11);
        auto packed = mx::ResourceLoader::load_as<mx::PackedScene>("src/AppGames/SpriteFighter");
        for (int i = 0; i < count; ++i) {
            auto* s = dynamic_cast<Sprite*>(packed->instance());
            s->set_name("F" + std::to_string(i));
            s->set_position(random_point());
            s->useAIPathPlanner = false;
            if (!sight)
                if (Node* area = s->get_node("LookAroundArea")) {
                    s->remove_child(area);
                    area->free();
                }
            units->add_child(s);
            actors.push_back(s);
        }
        retarget();
        run(10);  // the first sightings
    }
    // Actors that arrived get a new place to walk to (the bench's stand-in for a behaviour).
    void retarget() {
        for (Sprite* s : actors)
            if (!s->isBusy()) s->setTargetPos(random_point());
    }
    Vector2 random_point() { return Vector2(uniform(32, SIDE * 64 - 32), uniform(32, SIDE * 64 - 32)); }
    // Runs frames; the wall seconds.
    double run(int frames) {
        std::fflush(stdout);
        auto t0 = std::chrono::steady_clock::now();
        for (int f = 0; f < frames; ++f) {
            tree->step_frames(1, FRAME);
            if (f % 30 == 0) retarget();
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    // Entries in all the actors' sight lists now.
    double seen() const {
        double n = 0;
        for (Sprite* s : actors) n += s->aroundSprites.size();
        return n;
    }
};

}  // namespace mx::bench::actor_sight
