// Weighted A* graph with one-way links; see AStar.h.
#include "engine/ai/AStar.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/Print.h"

namespace mx {

namespace {

// Ids up to this far beyond a few times the point count go into the dense table.
constexpr int64_t DENSE_SLACK = 1024;

constexpr real_t SQRT2_MINUS_1 = 0.41421356237309504880;

}  // namespace

const int32_t* AStar::links_of(int32_t slot) const {
    const Links& l = out_[size_t(slot)];
    return l.n > Links::INLINE ? spill_.find(slot)->second.data() : l.inl;
}

bool AStar::off_grid(int32_t from, int32_t to) const {
    const Vector3& a = nodes_[size_t(from)].pos;
    const Vector3& b = nodes_[size_t(to)].pos;
    const real_t dx = std::fabs(a.x - b.x), dy = std::fabs(a.y - b.y);
    return dx != 0 && dy != 0 && dx != dy;
}

namespace {
// Adds `v` to a point's links `l`; past the room in place they all live in `spill[slot]`.
template <class L, class Spill>
void push_into(L& l, Spill& spill, int32_t slot, int32_t v) {
    if (l.n < L::INLINE) {
        l.inl[l.n++] = v;
        return;
    }
    std::vector<int32_t>& all = spill[slot];
    if (l.n == L::INLINE) all.assign(l.inl, l.inl + L::INLINE);
    all.push_back(v);
    ++l.n;
}
}  // namespace

void AStar::push_link(int32_t from, int32_t to) {
    if (off_grid(from, to)) ++off_grid_links_;
    push_into(out_[size_t(from)], spill_, from, to);
}

bool AStar::erase_link(int32_t from, int32_t to) {
    Links& l = out_[size_t(from)];
    if (l.n <= Links::INLINE) {
        int32_t* e = l.inl + l.n;
        int32_t* it = std::find(l.inl, e, to);
        if (it == e) return false;
        std::copy(it + 1, e, it);
        --l.n;
        if (off_grid(from, to)) --off_grid_links_;
        return true;
    }
    auto sp = spill_.find(from);
    std::vector<int32_t>& v = sp->second;
    auto it = std::find(v.begin(), v.end(), to);
    if (it == v.end()) return false;
    v.erase(it);
    if (off_grid(from, to)) --off_grid_links_;
    if (--l.n == Links::INLINE) {
        std::copy(v.begin(), v.end(), l.inl);
        spill_.erase(sp);
    }
    return true;
}

const int32_t* AStar::in_links_of(int32_t slot) const {
    const Links& l = in_[size_t(slot)];
    return l.n > Links::INLINE ? in_spill_.find(slot)->second.data() : l.inl;
}

void AStar::push_in_link(int32_t to, int32_t from) { push_into(in_[size_t(to)], in_spill_, to, from); }

void AStar::erase_in_link(int32_t to, int32_t from) {
    Links& l = in_[size_t(to)];
    if (l.n <= Links::INLINE) {
        int32_t* e = l.inl + l.n;
        int32_t* it = std::find(l.inl, e, from);
        if (it == e) return;
        *it = e[-1];
        --l.n;
        return;
    }
    auto sp = in_spill_.find(to);
    std::vector<int32_t>& v = sp->second;
    auto it = std::find(v.begin(), v.end(), from);
    if (it == v.end()) return;
    *it = v.back();
    v.pop_back();
    if (--l.n == Links::INLINE) {
        std::copy(v.begin(), v.end(), l.inl);
        in_spill_.erase(sp);
    }
}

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
    const int64_t limit = 4 * (int64_t(count_) + 1) + DENSE_SLACK;
    if (id >= 0 && id < limit) {
        size_t n = std::clamp<size_t>(dense_.size() * 2, size_t(id) + 1, size_t(limit));
        dense_.resize(n, -1);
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
    nodes_.reserve(size_t(n));
    out_.reserve(size_t(n));
    in_.reserve(size_t(n));
    ids_.reserve(size_t(n));
    alive_.reserve(size_t(n));
}

void AStar::add_point(int64_t id, const Vector3& position) {
    int32_t s = slot_of(id);
    if (s >= 0) {
        // Link costs are read from the positions; the links' directions are counted again.
        auto recount = [this, s](int64_t sign) {
            const int32_t* d = links_of(s);
            for (int i = 0; i < out_[size_t(s)].n; ++i) off_grid_links_ += sign * off_grid(s, d[i]);
            const int32_t* in = in_links_of(s);
            for (int i = 0; i < in_[size_t(s)].n; ++i) off_grid_links_ += sign * off_grid(in[i], s);
        };
        recount(-1);
        nodes_[size_t(s)].pos = position;
        recount(+1);
        return;
    }
    if (!free_slots_.empty()) {
        s = free_slots_.back();
        free_slots_.pop_back();
    } else {
        s = int32_t(nodes_.size());
        nodes_.emplace_back();
        out_.emplace_back();
        in_.emplace_back();
        ids_.push_back(0);
        alive_.push_back(false);
    }
    nodes_[size_t(s)].pos = position;
    ids_[size_t(s)] = id;
    alive_[size_t(s)] = true;
    bind_id(id, s);
    ++count_;
}

bool AStar::has_point(int64_t id) const { return slot_of(id) >= 0; }

Vector3 AStar::get_point_position(int64_t id) const {
    int32_t s = slot_of(id);
    return s >= 0 ? nodes_[size_t(s)].pos : Vector3();
}

std::vector<int64_t> AStar::get_point_ids() const {
    std::vector<int64_t> ids;
    ids.reserve(size_t(count_));
    for (size_t s = 0; s < ids_.size(); ++s) {
        if (alive_[s]) ids.push_back(ids_[s]);
    }
    return ids;
}

void AStar::unlink(int32_t from, int32_t to) {
    if (erase_link(from, to)) erase_in_link(to, from);
}

void AStar::remove_point(int64_t id) {
    int32_t s = slot_of(id);
    if (s < 0) {
        print_error("AStar.remove_point(): no point " + std::to_string(id));
        return;
    }
    while (out_[size_t(s)].n > 0) unlink(s, links_of(s)[out_[size_t(s)].n - 1]);
    while (in_[size_t(s)].n > 0) unlink(in_links_of(s)[in_[size_t(s)].n - 1], s);
    alive_[size_t(s)] = false;
    unbind_id(id);
    free_slots_.push_back(s);
    --count_;
}

void AStar::clear() { *this = AStar(); }

bool AStar::connect_points(int64_t from, int64_t to, bool bidirectional) {
    int32_t a = slot_of(from), b = slot_of(to);
    if (a < 0 || b < 0) {
        print_error("AStar.connect_points(): no point " + std::to_string(a < 0 ? from : to));
        return false;
    }
    if (a == b) {
        print_error("AStar.connect_points(): a point cannot connect to itself (" + std::to_string(from) + ")");
        return false;
    }
    auto link = [this](int32_t x, int32_t y) {
        const int32_t* d = links_of(x);
        if (std::find(d, d + out_[size_t(x)].n, y) != d + out_[size_t(x)].n) return;
        push_link(x, y);
        push_in_link(y, x);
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
    const int32_t* d = links_of(a);
    int n = out_[size_t(a)].n;
    return std::find(d, d + n, b) != d + n;
}

std::vector<int64_t> AStar::get_point_connections(int64_t id) const {
    std::vector<int64_t> ids;
    int32_t s = slot_of(id);
    if (s < 0) return ids;
    const int32_t* d = links_of(s);
    for (int i = 0; i < out_[size_t(s)].n; ++i) ids.push_back(ids_[size_t(d[i])]);
    return ids;
}

int AStar::get_point_connection_count(int64_t id) const {
    int32_t s = slot_of(id);
    return s < 0 ? 0 : int(out_[size_t(s)].n);
}

// Lowest f first; on equal f the deeper entry, which reaches the goal with fewer pops: one
// 128-bit comparison, so that choosing between two children in the heap needs no branch
// (which child wins is not predictable).
inline bool AStar::before(const HeapEntry& a, const HeapEntry& b) {
    using Key = unsigned __int128;
    return (Key(a.f) << 64 | a.shallow) < (Key(b.f) << 64 | b.shallow);
}

// The heap keeps its root at index 1, so that the children of entry i are 2i and 2i + 1:
// two entries of 32 bytes that share a cache line.

// Puts `e` into the hole at `hole`, moving it up past the entries it goes before.
void AStar::sift_up(size_t hole, const HeapEntry& e) {
    HeapEntry* h = heap_.data();
    while (hole > 1) {
        const size_t up = hole / 2;
        if (!before(e, h[up])) break;
        h[hole] = h[up];
        hole = up;
    }
    h[hole] = e;
}

void AStar::heap_push(const HeapEntry& e) {
    if (++heap_n_ >= heap_.size()) heap_.resize(2 * heap_n_);
    sift_up(heap_n_, e);
}

AStar::HeapEntry AStar::heap_pop() {
    HeapEntry* h = heap_.data();
    const HeapEntry top = h[1];
    const size_t n = --heap_n_;
    if (n == 0) return top;
    const HeapEntry last = h[n + 1];
    // The hole at the top goes down along the better children to the bottom, then the last
    // entry rises from there to its place.
    size_t hole = 1;
    for (size_t child = 2; child <= n; child = 2 * hole) {
        if (child < n) child += size_t(before(h[child + 1], h[child]));
        h[hole] = h[child];
        hole = child;
    }
    sift_up(hole, last);
    return top;
}

std::vector<int32_t> AStar::search(int32_t from, int32_t to, real_t* cost) {
    std::vector<int32_t> chain;
    expanded_ = 0;
    if (cost) *cost = -1;
    if (from == to) {
        chain.push_back(from);
        if (cost) *cost = 0;
        return chain;
    }
    if (++generation_ >= (1u << 31)) {
        // Marks would wrap: forget every old one once.
        for (Node& n : nodes_) n.mark = 0;
        generation_ = 1;
    }
    const uint32_t open = 2 * generation_, closed = open + 1;
    Node* nodes = nodes_.data();
    const Vector3 goal = nodes[to].pos;
    // The estimate of the remaining cost never exceeds it. With every link along an axis or
    // a diagonal of the plane (a grid), a step (dx, dy, dz) costs exactly the octile distance
    // of (dx, dy) combined with dz, and so does any chain at least that much: the octile form
    // is the tightest such bound. Other links may cut across, so then the straight line.
    const bool grid = off_grid_links_ == 0;
    auto estimate = [grid, goal](const Vector3& p) {
        if (!grid) return p.distance_to(goal);
        const real_t dx = std::fabs(p.x - goal.x), dy = std::fabs(p.y - goal.y), dz = p.z - goal.z;
        const real_t plane = dx < dy ? dy + SQRT2_MINUS_1 * dx : dx + SQRT2_MINUS_1 * dy;
        return std::sqrt(plane * plane + dz * dz);
    };

    // Non-negative doubles order as their bits do. Totals of the same steps added in another
    // order differ in their last bits, so f is compared without its lowest ten bits.
    auto entry = [](real_t f, real_t g, int32_t slot) {
        uint64_t fb, gb;
        std::memcpy(&fb, &f, sizeof fb);
        std::memcpy(&gb, &g, sizeof gb);
        return HeapEntry{fb >> 10, ~gb, slot};
    };
    heap_n_ = 0;
    nodes[from].g = 0;
    nodes[from].parent = -1;
    nodes[from].mark = open;
    heap_push(entry(estimate(nodes[from].pos), 0, from));

    bool found = false;
    while (heap_n_ > 0) {
        const HeapEntry top = heap_pop();
        Node& cur = nodes[top.slot];
        // Stale entries (a cheaper one was pushed later) are dropped here.
        if (cur.mark == closed || top.g() > cur.g) continue;
        cur.mark = closed;
        ++expanded_;
        if (top.slot == to) {
            found = true;
            break;
        }
        const int n = out_[size_t(top.slot)].n;
        const int32_t* links = n > Links::INLINE ? links_of(top.slot) : out_[size_t(top.slot)].inl;
        // The neighbours' nodes are fetched together, and the links of each point put on the
        // open list ahead of its turn: the search waits on memory more than it computes.
        for (int i = 0; i < n; ++i) __builtin_prefetch(&nodes[links[i]]);
        for (int i = 0; i < n; ++i) {
            const int32_t nb = links[i];
            Node& nn = nodes[nb];
            if (nn.mark == closed) continue;
            const real_t g = cur.g + cur.pos.distance_to(nn.pos);
            if (nn.mark == open && g >= nn.g) continue;
            nn.g = g;
            nn.parent = top.slot;
            nn.mark = open;
            __builtin_prefetch(&out_[size_t(nb)]);
            heap_push(entry(g + estimate(nn.pos), g, nb));
        }
    }
    if (!found) return chain;
    if (cost) *cost = nodes[to].g;
    for (int32_t s = to; s != -1; s = nodes[s].parent) chain.push_back(s);
    std::reverse(chain.begin(), chain.end());
    return chain;
}

std::vector<int32_t> AStar::search_ids(int64_t from, int64_t to, real_t* cost) {
    int32_t a = slot_of(from), b = slot_of(to);
    if (a < 0 || b < 0) {
        if (cost) *cost = -1;
        return {};
    }
    return search(a, b, cost);
}

std::vector<int64_t> AStar::get_id_path(int64_t from, int64_t to, real_t* cost) {
    std::vector<int32_t> chain = search_ids(from, to, cost);
    std::vector<int64_t> ids;
    ids.reserve(chain.size());
    for (int32_t s : chain) ids.push_back(ids_[size_t(s)]);
    return ids;
}

std::vector<Vector3> AStar::get_point_path(int64_t from, int64_t to, real_t* cost) {
    std::vector<int32_t> chain = search_ids(from, to, cost);
    std::vector<Vector3> pts;
    pts.reserve(chain.size());
    for (int32_t s : chain) pts.push_back(nodes_[size_t(s)].pos);
    return pts;
}

}  // namespace mx
