// Weighted A* graph: points with an integer id and a 3D position, one-way connections,
// and cheapest-path queries where a step costs the 3D distance between its two points.
#pragma once

#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/core/MathTypes.h"

namespace mx {

// Tile maps use it with z as a cell weight, so a change of weight makes a step dearer.
// Ids may be any 64-bit value; small non-negative ids (grid indices) are kept in a dense
// table, others in a hash map. Queries on an unknown id answer false / empty.
class AStar {
public:
    AStar() = default;

    // Adds a point, or moves an existing one (its connection costs follow).
    void add_point(int64_t id, const Vector3& position);
    bool has_point(int64_t id) const;
    // Removes the point and every connection into or out of it.
    void remove_point(int64_t id);
    Vector3 get_point_position(int64_t id) const;  // (0, 0, 0) for an unknown id
    int get_point_count() const { return count_; }
    std::vector<int64_t> get_point_ids() const;
    void clear();
    // Room for ids 0 .. n-1 in the dense table.
    void reserve(int64_t n);

    // One-way link from -> to (both ways with `bidirectional`); an existing link stays.
    // False, with a printed line, when a point is missing or from == to.
    bool connect_points(int64_t from, int64_t to, bool bidirectional = false);
    // Removes from -> to (and to -> from with `bidirectional`); a missing link is fine.
    void disconnect_points(int64_t from, int64_t to, bool bidirectional = false);
    // Whether the one-way link from -> to exists.
    bool are_points_connected(int64_t from, int64_t to) const;
    // Outgoing links, in the order they were made.
    std::vector<int64_t> get_point_connections(int64_t id) const;
    int get_point_connection_count(int64_t id) const;

    // Cheapest chain of points from `from` to `to` following links in their direction,
    // both ends included; empty when there is none or a point is missing. `cost`, when
    // given, receives the chain's cost (-1 when there is none).
    std::vector<int64_t> get_id_path(int64_t from, int64_t to, real_t* cost = nullptr);
    std::vector<Vector3> get_point_path(int64_t from, int64_t to, real_t* cost = nullptr);
    // Points the last path query took off its open list (0 when it searched nothing).
    int64_t get_last_expanded_count() const { return expanded_; }

private:
    // A point's position with its search marks: a search reads both for every neighbour,
    // so they share a cache line.
    struct Node {
        Vector3 pos;
        real_t g = 0;
        int32_t parent = -1;
        uint32_t mark = 0;  // 2*generation: open in this search; 2*generation+1: closed
    };
    // Outgoing links of a point: up to eight in place (a grid cell's neighbours); a point
    // with more keeps them all in `spill_`.
    struct Links {
        static constexpr int INLINE = 8;
        int32_t inl[INLINE];
        int32_t n = 0;
    };

    // An open-list entry: the bits of the estimated total f (a non-negative double) rounded
    // down, and those of the cost so far g inverted, so that deeper entries compare lower.
    struct alignas(32) HeapEntry {
        uint64_t f;
        uint64_t shallow;
        int32_t slot;
        real_t g() const {
            const uint64_t bits = ~shallow;
            real_t v;
            std::memcpy(&v, &bits, sizeof v);
            return v;
        }
    };
    static bool before(const HeapEntry& a, const HeapEntry& b);

    int32_t slot_of(int64_t id) const;
    void bind_id(int64_t id, int32_t slot);
    void unbind_id(int64_t id);
    const int32_t* links_of(int32_t slot) const;
    // Slots with a link into `slot`, in no set order (kept for removal).
    const int32_t* in_links_of(int32_t slot) const;
    void push_in_link(int32_t to, int32_t from);
    void erase_in_link(int32_t to, int32_t from);
    void push_link(int32_t from, int32_t to);
    bool erase_link(int32_t from, int32_t to);  // keeps the order links were made in
    void unlink(int32_t from, int32_t to);
    // Whether the link's step leaves the grid directions: its offset in the plane is
    // neither along an axis nor a diagonal, so it may be cheaper than the octile distance.
    bool off_grid(int32_t from, int32_t to) const;
    // Slots of the cheapest chain, or empty.
    std::vector<int32_t> search(int32_t from, int32_t to, real_t* cost);
    void heap_push(const HeapEntry& e);
    void sift_up(size_t hole, const HeapEntry& e);
    HeapEntry heap_pop();  // the heap is not empty
    // search() between two ids; empty, with the cost -1, when either point is missing.
    std::vector<int32_t> search_ids(int64_t from, int64_t to, real_t* cost);

    // Per slot; a freed slot has alive_ false and waits in free_slots_.
    std::vector<Node> nodes_;
    std::vector<Links> out_;
    std::unordered_map<int32_t, std::vector<int32_t>> spill_;
    std::vector<Links> in_;  // slots with a link into this one, more than eight in `in_spill_`
    std::unordered_map<int32_t, std::vector<int32_t>> in_spill_;
    std::vector<int64_t> ids_;
    std::vector<bool> alive_;
    std::vector<int32_t> free_slots_;
    std::vector<int32_t> dense_;  // id -> slot for 0 <= id < size, -1 when absent
    std::unordered_map<int64_t, int32_t> sparse_;
    int count_ = 0;

    int64_t off_grid_links_ = 0;  // links for which off_grid() holds

    std::vector<HeapEntry> heap_;  // entries 1 .. heap_n_
    size_t heap_n_ = 0;
    uint32_t generation_ = 0;
    int64_t expanded_ = 0;
};

}  // namespace mx
