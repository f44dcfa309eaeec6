// The reference of the cash-flow benches: the six monthly fields (money, mineral, wood, food,
// production, houses) of every building cell and actor added up in a plain loop.
#pragma once

#include <benchmark/benchmark.h>

#include "src/AppGames/ActorCore.h"
#include "src/AppGames/MapCell.h"

namespace mx::bench {

inline void plain_six_field_sum(Node* buildings, Node* units) {
    int64_t sum[6] = {};
    for (Node* n : buildings->get_children())
        if (auto* c = dynamic_cast<MapCell*>(n)) {
            sum[0] += c->money;
            sum[1] += c->resource_Mineral;
            sum[2] += c->resource_Wood;
            sum[3] += c->resource_Food;
            sum[4] += c->resource_Production;
            sum[5] += c->resource_House;
        }
    for (Node* n : units->get_children())
        if (ActorCore* a = ActorCore::of(n)) {
            sum[0] += a->money;
            sum[1] += a->resource_Mineral;
            sum[2] += a->resource_Wood;
            sum[3] += a->resource_Food;
            sum[4] += a->resource_Production;
            sum[5] += a->resource_House;
        }
    benchmark::DoNotOptimize(sum);
}

}  // namespace mx::bench
