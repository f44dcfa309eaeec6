// Weighted A* graph with one-way links; see AStar.h.
#include "engine/ai/AStar.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace mx {

namespace {

void print_line(const std::string& s) {
    std::fputs(s.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Ids up to this far beyond the current points go into the dense table.
constexpr int64_t DENSE_SLACK = 1024;

}  // namespace

int32_t AStar::slot_of(int64_t id) const {
    if (id >= 0 && id < int64_t(dense_.size())) {
        int32_t s = dense_[size_t(id)];
        if (s >= 0) return s;
    }
    if (sparse_.empty()) return -1;
    auto it = sparse_.find(id);
    return it == sparse_.end() ? -1 : it->second;
}

void AStar::bind_id(int64_t id, int32_t slot) {
    if (id >= 0 && id < int64_t(dense_.size())) {
        dense_[size_t(id)] = slot;
        return;
    }
    // Grow the dense table while ids stay within a few times the number of points.
    if (id >= 0 && id < 4 * (int64_t(count_) + 1) + DENSE_SLACK) {
        size_t n = std::max<size_t>(size_t(id) + 1, dense_.size() * 2);
        n = std::min<size_t>(n, size_t(4 * (int64_t(count_) + 1) + DENSE_SLACK));
        dense_.resize(std::max<size_t>(n, size_t(id) + 1), -1);
        dense_[size_t(id)] = slot;
        return;
    }
    sparse_[id] = slot;
}

void AStar::unbind_id(int64_t id) {
    if (id >= 0 && id < int64_t(dense_.size()) && dense_[size_t(id)] >= 0) {
        dense_[size_t(id)] = -1;
        return;
    }
    sparse_.erase(id);
}

void AStar::reserve(int64_t n) {
    if (n > int64_t(dense_.size())) dense_.resize(size_t(n), -1);
    points_.reserve(size_t(n));
}

void AStar::add_point(int64_t id, const Vector3& position) {
    int32_t s = slot_of(id);
    if (s >= 0) {
        Point& p = points_[size_t(s)];
        p.pos = position;
        for (Edge& e : p.out) e.cost = position.distance_to(points_[size_t(e.to)].pos);
        for (int32_t src : p.in) {
            for (Edge& e : points_[size_t(src)].out) {
                if (e.to == s) e.cost = points_[size_t(src)].pos.distance_to(position);
            }
        }
        return;
    }
    if (!free_slots_.empty()) {
        s = free_slots_.back();
        free_slots_.pop_back();
    } else {
        s = int32_t(points_.size());
        points_.emplace_back();
    }
    Point& p = points_[size_t(s)];
    p.id = id;
    p.pos = position;
    p.out.clear();
    p.in.clear();
    p.alive = true;
    bind_id(id, s);
    ++count_;
}

bool AStar::has_point(int64_t id) const { return slot_of(id) >= 0; }

Vector3 AStar::get_point_position(int64_t id) const {
    int32_t s = slot_of(id);
    return s >= 0 ? points_[size_t(s)].pos : Vector3();
}

std::vector<int64_t> AStar::get_point_ids() const {
    std::vector<int64_t> ids;
    ids.reserve(size_t(count_));
    for (const Point& p : points_) {
        if (p.alive) ids.push_back(p.id);
    }
    return ids;
}

void AStar::unlink(int32_t from, int32_t to) {
    auto& out = points_[size_t(from)].out;
    auto it = std::find_if(out.begin(), out.end(), [to](const Edge& e) { return e.to == to; });
    if (it == out.end()) return;
    out.erase(it);  // keeps the order links were made in
    auto& in = points_[size_t(to)].in;
    auto jt = std::find(in.begin(), in.end(), from);
    if (jt != in.end()) {
        *jt = in.back();
        in.pop_back();
    }
}

void AStar::remove_point(int64_t id) {
    int32_t s = slot_of(id);
    if (s < 0) {
        print_line("AStar.remove_point(): no point " + std::to_string(id));
        return;
    }
    Point& p = points_[size_t(s)];
    while (!p.out.empty()) unlink(s, p.out.back().to);
    while (!p.in.empty()) unlink(p.in.back(), s);
    p.alive = false;
    unbind_id(id);
    free_slots_.push_back(s);
    --count_;
}

void AStar::clear() {
    points_.clear();
    free_slots_.clear();
    dense_.clear();
    sparse_.clear();
    count_ = 0;
    search_.clear();
    heap_.clear();
    generation_ = 0;
}

bool AStar::connect_points(int64_t from, int64_t to, bool bidirectional) {
    int32_t a = slot_of(from), b = slot_of(to);
    if (a < 0 || b < 0) {
        print_line("AStar.connect_points(): no point " + std::to_string(a < 0 ? from : to));
        return false;
    }
    if (a == b) {
        print_line("AStar.connect_points(): a point cannot connect to itself (" + std::to_string(from) + ")");
        return false;
    }
    auto link = [this](int32_t x, int32_t y) {
        auto& out = points_[size_t(x)].out;
        for (const Edge& e : out) {
            if (e.to == y) return;
        }
        out.push_back(Edge{y, points_[size_t(x)].pos.distance_to(points_[size_t(y)].pos)});
        points_[size_t(y)].in.push_back(x);
    };
    link(a, b);
    if (bidirectional) link(b, a);
    return true;
}

void AStar::disconnect_points(int64_t from, int64_t to, bool bidirectional) {
    int32_t a = slot_of(from), b = slot_of(to);
    if (a < 0 || b < 0) return;
    unlink(a, b);
    if (bidirectional) unlink(b, a);
}

bool AStar::are_points_connected(int64_t from, int64_t to) const {
    int32_t a = slot_of(from), b = slot_of(to);
    if (a < 0 || b < 0) return false;
    for (const Edge& e : points_[size_t(a)].out) {
        if (e.to == b) return true;
    }
    return false;
}

std::vector<int64_t> AStar::get_point_connections(int64_t id) const {
    std::vector<int64_t> ids;
    int32_t s = slot_of(id);
    if (s < 0) return ids;
    for (const Edge& e : points_[size_t(s)].out) ids.push_back(points_[size_t(e.to)].id);
    return ids;
}

int AStar::get_point_connection_count(int64_t id) const {
    int32_t s = slot_of(id);
    return s < 0 ? 0 : int(points_[size_t(s)].out.size());
}

std::vector<int32_t> AStar::search(int32_t from, int32_t to, real_t* cost) {
    std::vector<int32_t> chain;
    if (cost) *cost = -1;
    if (from == to) {
        chain.push_back(from);
        if (cost) *cost = 0;
        return chain;
    }
    if (search_.size() < points_.size()) search_.resize(points_.size());
    if (++generation_ == 0) {
        // Counter wrapped: forget every old mark once.
        for (Search& s : search_) s = Search{};
        generation_ = 1;
    }
    const uint32_t gen = generation_;
    const Vector3 goal = points_[size_t(to)].pos;

    // Lowest f first; on equal f the deeper entry, which reaches the goal with fewer pops.
    auto worse = [](const HeapEntry& a, const HeapEntry& b) { return a.f > b.f || (a.f == b.f && a.g < b.g); };
    heap_.clear();
    Search& start = search_[size_t(from)];
    start.g = 0;
    start.parent = -1;
    start.open_gen = gen;
    heap_.push_back(HeapEntry{points_[size_t(from)].pos.distance_to(goal), 0, from});

    bool found = false;
    while (!heap_.empty()) {
        std::pop_heap(heap_.begin(), heap_.end(), worse);
        HeapEntry top = heap_.back();
        heap_.pop_back();
        Search& cur = search_[size_t(top.slot)];
        // Stale entries (a cheaper one was pushed later) are dropped here.
        if (cur.closed_gen == gen || top.g > cur.g) continue;
        cur.closed_gen = gen;
        if (top.slot == to) {
            found = true;
            break;
        }
        for (const Edge& e : points_[size_t(top.slot)].out) {
            Search& nb = search_[size_t(e.to)];
            if (nb.closed_gen == gen) continue;
            real_t g = cur.g + e.cost;
            if (nb.open_gen == gen && g >= nb.g) continue;
            nb.g = g;
            nb.parent = top.slot;
            nb.open_gen = gen;
            heap_.push_back(HeapEntry{g + points_[size_t(e.to)].pos.distance_to(goal), g, e.to});
            std::push_heap(heap_.begin(), heap_.end(), worse);
        }
    }
    if (!found) return chain;
    if (cost) *cost = search_[size_t(to)].g;
    for (int32_t s = to; s != -1; s = search_[size_t(s)].parent) chain.push_back(s);
    std::reverse(chain.begin(), chain.end());
    return chain;
}

std::vector<int64_t> AStar::get_id_path(int64_t from, int64_t to, real_t* cost) {
    std::vector<int64_t> ids;
    int32_t a = slot_of(from), b = slot_of(to);
    if (a < 0 || b < 0) {
        if (cost) *cost = -1;
        return ids;
    }
    std::vector<int32_t> chain = search(a, b, cost);
    ids.reserve(chain.size());
    for (int32_t s : chain) ids.push_back(points_[size_t(s)].id);
    return ids;
}

std::vector<Vector3> AStar::get_point_path(int64_t from, int64_t to, real_t* cost) {
    std::vector<Vector3> pts;
    int32_t a = slot_of(from), b = slot_of(to);
    if (a < 0 || b < 0) {
        if (cost) *cost = -1;
        return pts;
    }
    std::vector<int32_t> chain = search(a, b, cost);
    pts.reserve(chain.size());
    for (int32_t s : chain) pts.push_back(points_[size_t(s)].pos);
    return pts;
}

}  // namespace mx
