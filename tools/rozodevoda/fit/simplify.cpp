/*
 * Reduces a triangle list by collapsing edges, cheapest first, until the target count is reached
 * or no permitted collapse is left. Corners are first welded into shared vertices, open edges are
 * locked, and each vertex gathers the planes of its triangles as a quadric that prices later
 * moves. The first stage leaves locked vertices in place. The second runs only if that was not
 * enough, and moves all copies of a vertex at one position together. A collapse always moves one
 * vertex onto an existing one, so no new positions or UVs arise.
 */
#include "tools/rozodevoda/fit/simplify.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <queue>
#include <unordered_map>
#include <vector>

namespace mm {
namespace {

using Quadric = std::array<double, 10>;  // xx xy xz xw yy yz yw zz zw ww

std::uint64_t mix(std::uint64_t h, std::uint32_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

// The raw bit pattern, so equality is stricter than for floats: 0.0 and -0.0 compare equal as
// floats but have different bits, and are not welded.
std::uint32_t bits(float f) {
    std::uint32_t b = 0;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// Keys compared bit for bit: N words of floats' bits and indices.
template <std::size_t N>
struct BitKey {
    std::array<std::uint32_t, N> v{};
    bool operator==(const BitKey&) const = default;
};
template <std::size_t N>
struct BitKeyHash {
    std::size_t operator()(const BitKey<N>& k) const {
        std::uint64_t h = 0;
        for (std::uint32_t x : k.v) h = mix(h, x);
        return static_cast<std::size_t>(h);
    }
};
using WeldKey = BitKey<6>;  // position, UV and material
using WeldHash = BitKeyHash<6>;
using PosKey = BitKey<3>;
using PosHash = BitKeyHash<3>;

// A proposal to move one vertex onto another. Entries stay in the heap when the mesh changes, so
// cost and both vertices must be checked again when one is popped.
struct Candidate {
    double cost;
    std::uint32_t removed;
    std::uint32_t kept;
    bool operator>(const Candidate& o) const { return cost > o.cost; }
};

using Vec = std::array<double, 3>;

// Widens to double before subtracting, so that small edges far from the origin keep their digits.
Vec sub(const std::array<float, 3>& a, const std::array<float, 3>& b) {
    return {double(a[0]) - b[0], double(a[1]) - b[1], double(a[2]) - b[2]};
}
Vec cross(const Vec& a, const Vec& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

class Simplifier {
public:
    Simplifier(ImpModel& model, std::uint64_t target) : model_(model), target_(target) {}

    // The order matters: locking needs the welded corners, and pushing edges needs the locks and
    // the finished quadrics.
    void run() {
        weld();
        lockBorders();
        accumulate();
        for (std::uint32_t t = 0; t < triCount_; ++t) pushTriangleEdges(t);
        firstStage();
        // The first stage stops either at the target or with an empty heap; only the second case
        // calls for more.
        if (live_ > target_ && heap_.empty()) secondStage();
        output();
    }

private:
    const std::array<float, 3>& pos(std::uint32_t v) const { return verts_[v].pos; }
    std::uint32_t* tri(std::uint32_t t) { return &corners_[3 * std::size_t(t)]; }
    bool has(std::uint32_t t, std::uint32_t v) {
        const std::uint32_t* c = tri(t);
        return c[0] == v || c[1] == v || c[2] == v;
    }

    // Puts the triangle at the front of the vertex's list at constant cost. Dead triangles stay
    // listed until pushAround unlinks them.
    void link(std::uint32_t v, std::uint32_t t) {
        nodes_.push_back({t, head_[v]});
        head_[v] = static_cast<std::uint32_t>(nodes_.size() - 1);
    }

    void weld() {
        // Rounds down to whole triangles: of 10 vertices, 9 are used.
        const std::size_t n = model_.verts.size() / 3 * 3;
        triCount_ = static_cast<std::uint32_t>(n / 3);
        live_ = triCount_;
        triMat_.resize(triCount_, 0);
        for (std::uint32_t t = 0; t < triCount_ && t < model_.triMaterial.size(); ++t)
            triMat_[t] = model_.triMaterial[t];
        std::unordered_map<WeldKey, std::uint32_t, WeldHash> map;
        map.reserve(n);
        corners_.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            const ImpVertex& c = model_.verts[i];
            WeldKey key;
            // Normal, colour and weights are not part of the key, so the first corner found
            // supplies them for all that weld with it. Corners that differ in UV or material stay
            // separate vertices at one position, which makes a seam there look like an open edge.
            key.v = {bits(c.pos[0]), bits(c.pos[1]), bits(c.pos[2]),
                     bits(c.uv[0]),  bits(c.uv[1]),  static_cast<std::uint32_t>(triMat_[i / 3])};
            const auto [it, fresh] = map.try_emplace(key, static_cast<std::uint32_t>(verts_.size()));
            if (fresh) verts_.push_back(c);
            corners_[i] = it->second;
        }
        vertLive_.assign(verts_.size(), 1);
        locked_.assign(verts_.size(), 0);
        head_.assign(verts_.size(), kNone);
        nodes_.reserve(n + n / 2);
        quadric_.assign(verts_.size(), Quadric{});
        triLive_.assign(triCount_, 1);
    }

    // Edges as sorted keys rather than a hash map: a million-triangle model would otherwise make
    // and free millions of map nodes.
    void lockBorders() {
        std::vector<std::uint64_t> edges;
        edges.reserve(corners_.size());
        for (std::uint32_t t = 0; t < triCount_; ++t) {
            for (int i = 0; i < 3; ++i) {
                const std::uint32_t a = tri(t)[i], b = tri(t)[(i + 1) % 3];
                // The smaller index goes into the upper half, so both directions give one key: 3
                // to 7 and 7 to 3 both become (3 << 32) | 7.
                edges.push_back((std::uint64_t(std::min(a, b)) << 32) | std::max(a, b));
            }
        }
        std::sort(edges.begin(), edges.end());
        for (std::size_t i = 0; i < edges.size();) {
            std::size_t j = i + 1;
            while (j < edges.size() && edges[j] == edges[i]) ++j;
            // An edge that occurs once belongs to a single triangle, at a hole, an outer rim or a
            // seam. Locking both ends keeps it from being pulled open; a locked vertex can still
            // be the one that is kept.
            if (j - i == 1) {
                locked_[edges[i] >> 32] = 1;
                locked_[edges[i] & 0xffffffffu] = 1;
            }
            i = j;
        }
    }

    void accumulate() {
        for (std::uint32_t t = 0; t < triCount_; ++t) {
            const std::uint32_t* c = tri(t);
            const Vec n = cross(sub(pos(c[1]), pos(c[0])), sub(pos(c[2]), pos(c[0])));
            const double len = std::sqrt(dot(n, n));
            // A triangle without area has no plane to add, but it is still linked below so that
            // collapses can find it.
            if (len > 0.0) {
                const double a = n[0] / len, b = n[1] / len, cc = n[2] / len;
                const double d = -(a * pos(c[0])[0] + b * pos(c[0])[1] + cc * pos(c[0])[2]);
                const Quadric k = {a * a, a * b, a * cc, a * d, b * b, b * cc, b * d, cc * cc, cc * d, d * d};
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 10; ++j) quadric_[c[i]][std::size_t(j)] += k[std::size_t(j)] * len;
            }
            for (int i = 0; i < 3; ++i) link(c[i], t);
        }
    }

    // The weighted sum of squared distances from the position of `at` to the planes gathered by a
    // and b. The plane y = 2 has b = 1 and d = -2; a point at y = 5 gives 25 - 20 + 4 = 9, the
    // square of 3.
    double error(std::uint32_t a, std::uint32_t b, std::uint32_t at) const {
        const Quadric& p = quadric_[a];
        const Quadric& q = quadric_[b];
        Quadric m;
        for (std::size_t j = 0; j < 10; ++j) m[j] = p[j] + q[j];
        const double x = pos(at)[0], y = pos(at)[1], z = pos(at)[2];
        return m[0] * x * x + 2 * m[1] * x * y + 2 * m[2] * x * z + 2 * m[3] * x + m[4] * y * y + 2 * m[5] * y * z +
               2 * m[6] * y + m[7] * z * z + 2 * m[8] * z + m[9];
    }

    // A vertex never collapses into itself: a triangle with two equal corners would otherwise offer
    // it, and that collapse would kill every triangle around the vertex.
    void push(std::uint32_t removed, std::uint32_t kept) {
        // Only the removed vertex must be unlocked, so inner vertices may still collapse onto a
        // border.
        if (removed == kept || locked_[removed] || !vertLive_[removed] || !vertLive_[kept]) return;
        heap_.push({error(removed, kept, kept), removed, kept});
    }

    void pushTriangleEdges(std::uint32_t t) {
        for (int i = 0; i < 3; ++i) {
            const std::uint32_t a = tri(t)[i], b = tri(t)[(i + 1) % 3];
            push(a, b);
            push(b, a);
        }
    }

    // Whether the two are still neighbours. It is enough to walk one vertex's list, because a
    // shared triangle is in both.
    bool shareLiveTriangle(std::uint32_t r, std::uint32_t k) {
        for (std::uint32_t n = head_[r]; n != kNone; n = nodes_[n].next)
            if (triLive_[nodes_[n].tri] && has(nodes_[n].tri, k)) return true;
        return false;
    }

    // The count tells the kind of edge: one shared triangle means an open edge, two an inner one.
    std::uint32_t sharedLiveTriangles(std::uint32_t r, std::uint32_t k) {
        std::uint32_t count = 0;
        for (std::uint32_t n = head_[r]; n != kNone; n = nodes_[n].next)
            if (triLive_[nodes_[n].tri] && has(nodes_[n].tri, k)) ++count;
        return count;
    }

    // Whether moving r onto k's position leaves every other triangle around r sound.
    bool foldsOver(std::uint32_t r, std::uint32_t k) {
        // Returns true when the move would spoil a triangle, and the callers then give the
        // collapse up.
        for (std::uint32_t n = head_[r]; n != kNone; n = nodes_[n].next) {
            const std::uint32_t t = nodes_[n].tri;
            // Triangles that contain both vertices vanish in the collapse, so their shape does not
            // matter.
            if (!triLive_[t] || has(t, k)) continue;
            std::array<std::array<float, 3>, 3> p;
            for (int i = 0; i < 3; ++i) p[std::size_t(i)] = pos(tri(t)[i]);
            const Vec nb = cross(sub(p[1], p[0]), sub(p[2], p[0]));
            for (int i = 0; i < 3; ++i)
                if (tri(t)[i] == r) p[std::size_t(i)] = pos(k);
            const Vec na = cross(sub(p[1], p[0]), sub(p[2], p[0]));
            const double la = std::sqrt(dot(na, na)), lb = std::sqrt(dot(nb, nb));
            // Spoiled means shrunk to a thousandth of its area or less, or turned so that the
            // cosine between old and new normal falls below 0.3, about 72 degrees. The first test
            // also catches a result without any area.
            if (la <= 0.001 * lb || dot(na, nb) < 0.3 * la * lb) return true;
        }
        return false;
    }

    // Triangles with both vertices die, and the rest of r's triangles pass to k. An inner edge
    // usually takes two at once, so the count can end one below the target: from 101 to 99 with a
    // target of 100.
    void collapse(std::uint32_t r, std::uint32_t k) {
        for (std::uint32_t n = head_[r]; n != kNone; n = nodes_[n].next) {
            const std::uint32_t t = nodes_[n].tri;
            if (!triLive_[t]) continue;
            if (has(t, k)) {
                triLive_[t] = 0;
                --live_;
                continue;
            }
            for (int i = 0; i < 3; ++i)
                if (tri(t)[i] == r) tri(t)[i] = k;
            // link may reallocate the node pool, which is why this loop holds an index and not a
            // pointer or reference into it.
            link(k, t);
        }
        vertLive_[r] = 0;
        // k now answers for the planes of r too, so later moves are measured against the surface
        // before the collapse and errors add up.
        for (std::size_t j = 0; j < 10; ++j) quadric_[k][j] += quadric_[r][j];
    }

    // Offers the edges around k again after a collapse, in both directions, since k has new
    // neighbours and a larger quadric.
    void pushAround(std::uint32_t k) {
        scratch_.clear();
        // `at` points to the link that leads to the current node, so a dead triangle is cut out by
        // overwriting that link. The pointers hold because nothing is added to the pool here.
        for (std::uint32_t* at = &head_[k]; *at != kNone;) {
            const std::uint32_t t = nodes_[*at].tri;
            if (!triLive_[t]) {
                *at = nodes_[*at].next;
                continue;
            }
            for (int i = 0; i < 3; ++i) scratch_.push_back(tri(t)[i]);
            at = &nodes_[*at].next;
        }
        // Neighbouring triangles share corners; without removing duplicates the same pair would be
        // queued several times.
        std::sort(scratch_.begin(), scratch_.end());
        scratch_.erase(std::unique(scratch_.begin(), scratch_.end()), scratch_.end());
        for (std::uint32_t j : scratch_) {
            if (j == k) continue;
            push(j, k);
            push(k, j);
        }
    }

    // Pops the next candidate still worth a look, re-queueing it when its cost grew.
    bool next(Candidate& c) {
        while (live_ > target_ && !heap_.empty()) {
            c = heap_.top();
            heap_.pop();
            if (c.removed == c.kept || !vertLive_[c.removed] || !vertLive_[c.kept]) continue;
            const double e2 = error(c.removed, c.kept, c.kept);
            // Quadrics only gain planes, so an old cost is too low rather than too high. An entry
            // stored at 2.0 that now costs 2.5 goes back at 2.5 and waits its turn. The small
            // margin keeps rounding from sending an entry back again and again.
            if (e2 > c.cost * 1.0001 + 1e-12) {
                heap_.push({e2, c.removed, c.kept});
                continue;
            }
            // Both ends can be alive and yet no longer joined by a triangle; merging them would
            // then pull separate parts together.
            if (!shareLiveTriangle(c.removed, c.kept)) continue;
            return true;
        }
        return false;
    }

    void firstStage() {
        Candidate c{};
        while (next(c)) {
            // A refused candidate is dropped, and returns only if a later collapse nearby offers
            // the edge again.
            if (foldsOver(c.removed, c.kept)) continue;
            collapse(c.removed, c.kept);
            pushAround(c.kept);
        }
    }

    void secondStage() {
        std::vector<std::uint32_t> groupOf(verts_.size(), 0);
        std::vector<std::vector<std::uint32_t>> groups;
        std::unordered_map<PosKey, std::uint32_t, PosHash> byPos;
        byPos.reserve(verts_.size());
        for (std::uint32_t v = 0; v < verts_.size(); ++v) {
            if (!vertLive_[v]) continue;
            // Position alone is the key here, so the copies that differ in UV or material come
            // together in one group. The groups stay valid during the stage: positions do not
            // change, and dead members are skipped.
            const PosKey key{{bits(pos(v)[0]), bits(pos(v)[1]), bits(pos(v)[2])}};
            const auto [it, fresh] = byPos.try_emplace(key, static_cast<std::uint32_t>(groups.size()));
            if (fresh) groups.emplace_back();
            groups[it->second].push_back(v);
            groupOf[v] = it->second;
        }
        // The locks are cleared so that push accepts border vertices, but the loop below still has
        // to know which ones they were.
        const std::vector<std::uint8_t> border = locked_;
        std::fill(locked_.begin(), locked_.end(), 0);
        for (std::uint32_t t = 0; t < triCount_; ++t)
            if (triLive_[t]) pushTriangleEdges(t);

        std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
        Candidate c{};
        while (next(c)) {
            const std::uint32_t r = c.removed, k = c.kept;
            pairs.clear();
            bool ok = true;
            std::uint32_t liveInGroup = 0;
            // Every live copy of r needs its own partner at k's position, joined to it by a live
            // triangle. If one copy has none or would fold a triangle, nothing moves, because
            // moving only some copies would tear the seam open.
            for (std::uint32_t u : groups[groupOf[r]]) {
                if (!vertLive_[u]) continue;
                ++liveInGroup;
                std::uint32_t w = 0;
                bool found = false;
                // A copy never pairs with itself (the two groups are one when r and k share a position).
                for (std::uint32_t cand : groups[groupOf[k]]) {
                    if (cand != u && vertLive_[cand] && shareLiveTriangle(u, cand)) {
                        w = cand;
                        found = true;
                        break;
                    }
                }
                if (!found || foldsOver(u, w)) {
                    ok = false;
                    break;
                }
                pairs.emplace_back(u, w);
            }
            if (!ok) continue;
            // A border vertex with a single copy lies on a real open edge, not on a seam. It may
            // only slide along that edge: k must be on the border as well, and the edge between
            // them must belong to one triangle.
            if (liveInGroup == 1 && border[r] && !(sharedLiveTriangles(r, k) == 1 && border[k])) continue;
            // An earlier pair of this batch may have removed either vertex. If r and k share a
            // position, the pairs can hold both (u, w) and (w, u), and the second is skipped.
            for (const auto& [u, w] : pairs)
                if (vertLive_[u] && vertLive_[w]) collapse(u, w);
            // Waits until all pairs are collapsed, so that the new costs use the finished
            // quadrics.
            for (const auto& [u, w] : pairs)
                if (vertLive_[w]) pushAround(w);
        }
    }

    // Writes the surviving triangles back unwelded and in their old order, three vertices and one
    // material each.
    void output() {
        std::vector<ImpVertex> out;
        std::vector<std::int32_t> mats;
        out.reserve(std::size_t(live_) * 3);
        mats.reserve(live_);
        for (std::uint32_t t = 0; t < triCount_; ++t) {
            if (!triLive_[t]) continue;
            for (int i = 0; i < 3; ++i) out.push_back(verts_[tri(t)[i]]);
            mats.push_back(triMat_[t]);
        }
        model_.verts = std::move(out);
        model_.triMaterial = std::move(mats);
    }

    ImpModel& model_;
    std::uint64_t target_;
    std::uint32_t triCount_ = 0;
    std::uint64_t live_ = 0;
    std::vector<ImpVertex> verts_;
    std::vector<std::uint32_t> corners_;
    std::vector<std::int32_t> triMat_;
    std::vector<std::uint8_t> triLive_, vertLive_, locked_;
    // Incident triangles per vertex as singly linked lists in one pool: a million small lists
    // would cost more to allocate and free than the collapses themselves.
    struct Node {
        // `next` is an index into the pool, and kNone ends the list.
        std::uint32_t tri;
        std::uint32_t next;
    };
    static constexpr std::uint32_t kNone = 0xffffffffu;
    std::vector<std::uint32_t> head_;
    std::vector<Node> nodes_;
    std::vector<Quadric> quadric_;
    std::vector<std::uint32_t> scratch_;
    // std::greater puts the lowest cost on top; the default order would give the highest.
    std::priority_queue<Candidate, std::vector<Candidate>, std::greater<Candidate>> heap_;
};

}  // namespace

// Models of 15 triangles or fewer are left as they are whatever the target, so 12 triangles with a
// target of 4 stay 12.
void simplify(ImpModel& model, std::uint64_t target) {
    const std::uint64_t n = model.verts.size() / 3;
    if (target >= n || n <= 15) return;
    Simplifier(model, target).run();
}

}  // namespace mm
