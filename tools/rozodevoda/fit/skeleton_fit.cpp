/*
 * Turns a placed import into a model bound to the game's joints, with weights, joint positions and
 * bounds. fitSkeleton drives it all: it places the corners, then fills one Row of joint weights
 * per corner, from the model's bones where they give weight and from distance to marker-based
 * capsules elsewhere. Guessed rows are smoothed over the surface, and every row is cut to four
 * influences before any reskinning. Joint positions come next, then an optional stem copied from
 * the reference, and last the bounds. The rows and the `automatic` flags share the corner index of
 * result.verts, and nearly every tolerance scales with the model height h.
 */
#include "tools/rozodevoda/fit/skeleton_fit.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <unordered_map>

#include "tools/rozodevoda/fit/placement.h"
#include "tools/rozodevoda/import/maker_language.h"

namespace mm {
namespace {

using Row = std::array<float, kGameJoints>;

// Keeps h above zero for a flat model, so the capsule scores stay finite, and serves as the
// smallest divisor for the reference stem length.
constexpr float kMinHeight = 0.0001f;
constexpr float kMinReferenceHeight = 0.001f;
// Compared with second / (best + second). Scores fall with the fourth power of distance, so a
// share of 0.2 means a score four times lower, or a distance about 1.41 times the nearest one.
constexpr float kSecondShare = 0.2f;  // a second capsule this close shares the corner
constexpr float kWeldCell = 0.0001f;  // of the height: corners this close are one position
constexpr int kSmoothingPasses = 3;
constexpr float kSmallPiece = 0.12f;  // of the height: a separate piece this small moves rigidly
constexpr float kOwnStem = 0.3f;      // an influence above this on the stem joints is a stem already
constexpr float kStemCorner = 0.5f;   // a reference corner this much on the stem joints is the stem's
// Three fields of 21 bits fill 63 of the key's 64 bits. Coordinates wrap after 2097152 cells,
// which is about 210 model heights at kWeldCell, so only corners that far apart could share a key
// by wrapping.
constexpr int kKeyBits = 21;

// A segment with thickness standing for one game joint. The radius is taken off the measured
// distance, so every point inside counts as equally close.
struct Capsule {
    int joint;
    Vec3f start;
    Vec3f end;
    float radius;
};

// Projects p on the axis and clamps to the segment, so points past an end are measured to that
// end. For a segment from (0,0,0) to (0,2,0) and p = (1,3,0), t is 1.5, clamped to 1, and the
// distance is about 1.41. A segment of almost no length is treated as its start point, which
// avoids dividing by zero.
float segmentDistance(const Vec3f& p, const Capsule& c) {
    const Vec3f axis = sub(c.end, c.start);
    const float lengthSq = dot3(axis, axis);
    Vec3f closest = c.start;
    if (lengthSq > kZeroLength) {
        const float t = std::clamp(dot3(sub(p, c.start), axis) / lengthSq, 0.0f, 1.0f);
        closest = add(c.start, scaled(axis, t));
    }
    return length3(sub(p, closest));
}

// The weld key of a placed position: each coordinate in cells, rounded, its low 21 bits packed.
// A coordinate beyond what 64 bits hold (or not a number) is clamped first: rounding it would
// not be defined.
std::uint64_t weldKey(const Vec3f& p, float cell) {
    std::uint64_t key = 0;
    for (int k = 0; k < 3; ++k) {
        double q = static_cast<double>(p[k]) / cell;
        if (!std::isfinite(q)) q = 0.0;
        q = std::clamp(q, -4.0e18, 4.0e18);
        // Negative cells wrap modulo 2^64, so their low bits stay distinct from those of small
        // positive cells: -1 gives 2097151, not 1. Rounding has hard edges: 2.4 and 2.6 cells
        // become 2 and 3, so two very close corners can still get different keys.
        const auto n = static_cast<std::uint64_t>(std::llround(q));
        key |= (n & ((std::uint64_t(1) << kKeyBits) - 1)) << (kKeyBits * k);
    }
    return key;
}

// Disjoint sets over indices 0 to n-1. A link always points to a smaller index, so no cycle can
// form and the root of a set is its smallest member.
struct UnionFind {
    std::vector<std::int32_t> parent;
    explicit UnionFind(std::size_t n) : parent(n) { std::iota(parent.begin(), parent.end(), 0); }
    std::int32_t find(std::int32_t x) {
        while (parent[static_cast<std::size_t>(x)] != x) {
            auto& up = parent[static_cast<std::size_t>(x)];
            // `up` refers to the parent entry of x, so this write shortens the stored chain. With
            // 3 to 2 to 1 to 0, find(3) relinks 3 to 1 and goes on from 1. This is why find cannot
            // be const.
            up = parent[static_cast<std::size_t>(up)];  // path halving
            x = up;
        }
        return x;
    }
    void join(std::int32_t a, std::int32_t b) {
        a = find(a);
        b = find(b);
        if (a != b) parent[static_cast<std::size_t>(std::max(a, b))] = std::min(a, b);
    }
};

ambrel::Mtx34 withTranslation(ambrel::Mtx34 m, const Vec3f& t) {
    for (int i = 0; i < 3; ++i) m.m[i][3] = t[i];
    return m;
}

// Blends the transformed point by the vertex's weights without dividing by their sum, so weights
// must add up to 1 or the point is pulled towards the origin. Joint numbers must already be game
// joints, and `matrices` must hold kGameJoints entries. With no usable influence the result is the
// zero vector. `direction` selects the transform for normals.
Vec3f reskinPoint(const ImpVertex& v, const Vec3f& p, const ambrel::Mtx34* matrices, bool direction) {
    Vec3f sum{0.0f, 0.0f, 0.0f};
    for (int k = 0; k < 4; ++k) {
        if (!(v.weights[k] > 0.0f) || v.joints[k] < 0 || v.joints[k] >= kGameJoints) continue;
        const ambrel::Mtx34& m = matrices[v.joints[k]];
        sum = add(sum, scaled(direction ? transformDir(m, p) : transformPoint(m, p), v.weights[k]));
    }
    return sum;
}

// Rewrites only the rows flagged automatic, from the one or two best-scoring capsules, and counts
// them in autoWeighted. Positions must be placed already, since they are compared directly with
// the markers.
void automaticWeights(const FitResult& result, const FitSettings& settings, float h, std::vector<Row>& rows,
                      const std::vector<bool>& automatic, std::int32_t& autoWeighted) {
    const auto& m = settings.markers.points;
    const float hipX = std::max(std::fabs(m[kRHip][0]), std::fabs(m[kLHip][0]));
    // Limb capsules run past their end markers to take in fingers and soles. An arm goes a quarter
    // of its length beyond the hand: with the shoulder at x = 0.2 and the hand at 0.6, it ends at
    // 0.7.
    std::vector<Capsule> capsules = {
        {1, m[kPelvis], m[kNeck], 0.7f * std::max(std::fabs(m[kRShoulder][0]), std::fabs(m[kLShoulder][0]))},
        {2, m[kNeck], m[kHeadTop], std::max(0.0f, 0.4f * (m[kHeadTop][1] - m[kNeck][1]))},
        {8, m[kLShoulder], add(m[kLHand], scaled(sub(m[kLHand], m[kLShoulder]), 0.25f)), 0.035f * h},
        {7, m[kRShoulder], add(m[kRHand], scaled(sub(m[kRHand], m[kRShoulder]), 0.25f)), 0.035f * h},
        {11, m[kLHip], sub(m[kLFoot], {0.0f, 0.06f * h, 0.0f}), 0.6f * hipX},
        {10, m[kRHip], sub(m[kRFoot], {0.0f, 0.06f * h, 0.0f}), 0.6f * hipX},
    };
    // The stem line is cut in three, one part for each of joints 4, 5 and 6. Without a budlet
    // target no capsule names these joints, so automatic corners never score for them.
    if (settings.budletTarget) {
        const Vec3f stem = sub(m[kStemTip], m[kHeadTop]);
        const Vec3f third = add(m[kHeadTop], scaled(stem, 0.33f));
        const Vec3f twoThirds = add(m[kHeadTop], scaled(stem, 0.66f));
        capsules.push_back({4, m[kHeadTop], third, 0.015f * h});
        capsules.push_back({5, third, twoThirds, 0.015f * h});
        capsules.push_back({6, twoThirds, m[kStemTip], 0.015f * h});
    }
    const float hipTop = std::max(m[kRHip][1], m[kLHip][1]) + 0.04f * h;
    // Keeps a capsule from claiming corners on the wrong side or at the wrong height, however near
    // they are. Left is +x: with the left shoulder at 0.2, joint 8 takes only corners beyond x =
    // 0.12. The leg gates overlap by 0.02 h on each side of x = 0, so corners in the middle can
    // blend both legs. Joint 1 has no gate, so at least one capsule is always considered.
    const auto gate = [&](const Capsule& c, const Vec3f& p) {
        switch (c.joint) {
            case 8:
                return p[0] > 0.6f * std::fabs(m[kLShoulder][0]);
            case 7:
                return -p[0] > 0.6f * std::fabs(m[kRShoulder][0]);
            case 11:
                return p[1] < hipTop && p[0] > -0.02f * h;
            case 10:
                return p[1] < hipTop && -p[0] > -0.02f * h;
            case 2:
                return p[1] > m[kNeck][1] - 0.04f * h;
            case 4:
            case 5:
            case 6:
                return p[1] > m[kHeadTop][1] - 0.05f * h;
            default:
                return true;
        }
    };
    for (std::size_t i = 0; i < result.verts.size(); ++i) {
        if (!automatic[i]) continue;
        ++autoWeighted;
        const Vec3f& p = result.verts[i].pos;
        int bestJoint = 1;
        float best = 0.0f;
        int secondJoint = 1;
        float second = 0.0f;
        for (const Capsule& c : capsules) {
            if (!gate(c, p)) continue;
            // Distance to the capsule's surface, zero inside it. The added 0.01 h keeps d above
            // zero, so the division below stays finite, and it evens out scores very near the
            // surface.
            const float d = std::max(0.0f, segmentDistance(p, c) - c.radius) + 0.01f * h;
            const float score = 1.0f / (d * d * d * d);
            if (score > best) {
                secondJoint = bestJoint;
                second = best;
                bestJoint = c.joint;
                best = score;
            } else if (score > second) {
                secondJoint = c.joint;
                second = score;
            }
        }
        Row& row = rows[i];
        row.fill(0.0f);
        const float total = best + second;
        // Distances d of 0.02 and 0.025 give a second share of about 0.29, so both joints are kept
        // at 0.71 and 0.29. With 0.02 and 0.03 the share is about 0.16 and the nearest joint takes
        // the whole corner. If nothing scored above zero, bestJoint is still 1.
        if (total > 0.0f && second / total >= kSecondShare) {
            row[static_cast<std::size_t>(bestJoint)] += best / total;
            row[static_cast<std::size_t>(secondJoint)] += second / total;
        } else {
            row[static_cast<std::size_t>(bestJoint)] = 1.0f;
        }
    }
}

// Each triangle has its own three corners, so the surface is first welded by position; otherwise
// weights could not spread from one triangle to the next. Rows that came from bones act as sources
// for their neighbours but are not written back.
void smoothWeights(const FitResult& result, float h, bool rigidPieces, std::vector<Row>& rows,
                   const std::vector<bool>& automatic) {
    const std::size_t corners = result.verts.size();
    std::unordered_map<std::uint64_t, std::int32_t> groupOfKey;
    std::vector<std::int32_t> group(corners);
    std::vector<Row> groupRows;
    std::vector<bool> groupAutomatic;
    for (std::size_t i = 0; i < corners; ++i) {
        const auto [it, added] = groupOfKey.emplace(weldKey(result.verts[i].pos, kWeldCell * h),
                                                    static_cast<std::int32_t>(groupRows.size()));
        if (added) {
            groupRows.push_back(rows[i]);
            groupAutomatic.push_back(false);
        }
        group[i] = it->second;
        groupRows[static_cast<std::size_t>(it->second)] = rows[i];  // the last corner's row
        // One automatic corner is enough to let the whole welded group be smoothed. The copy at
        // the end of the function still leaves the group's other corners as they were.
        if (automatic[i]) groupAutomatic[static_cast<std::size_t>(it->second)] = true;
    }
    const std::size_t groups = groupRows.size();
    std::vector<std::vector<std::int32_t>> neighbours(groups);
    for (std::size_t t = 0; t + 2 < corners; t += 3) {
        for (int e = 0; e < 3; ++e) {
            const std::int32_t a = group[t + static_cast<std::size_t>(e)];
            const std::int32_t b = group[t + static_cast<std::size_t>((e + 1) % 3)];
            // Two corners of a thin triangle can weld into one group, which must not become its
            // own neighbour.
            if (a == b) continue;
            neighbours[static_cast<std::size_t>(a)].push_back(b);
            neighbours[static_cast<std::size_t>(b)].push_back(a);
        }
    }
    // An edge shared by two triangles was added twice. Without removing duplicates such a
    // neighbour would count double in the mean.
    for (auto& list : neighbours) {
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
    }
    for (int pass = 0; pass < kSmoothingPasses; ++pass) {
        // Every group reads the rows of the previous pass and writes into a copy, so the result
        // does not depend on the order of the groups.
        std::vector<Row> next = groupRows;
        for (std::size_t g = 0; g < groups; ++g) {
            if (!groupAutomatic[g] || neighbours[g].empty()) continue;
            Row mean{};
            for (const std::int32_t n : neighbours[g])
                for (int j = 0; j < kGameJoints; ++j) mean[j] += groupRows[static_cast<std::size_t>(n)][j];
            const float share = 1.0f / static_cast<float>(neighbours[g].size());
            // Half the old value plus half the neighbours' mean. A group with 1.0 on a joint and
            // two neighbours with 1.0 and 0.0 ends at 0.75. Rows that each sum to 1 keep that sum.
            for (int j = 0; j < kGameJoints; ++j) next[g][j] = 0.5f * groupRows[g][j] + 0.5f * mean[j] * share;
        }
        groupRows = std::move(next);
    }
    // Groups linked by edges form a piece. A small loose piece, such as a button, gets a single
    // joint so that it does not bend. fitSkeleton asks for this only when the model's own skeleton
    // is not used.
    if (rigidPieces) {
        UnionFind pieces(groups);
        for (std::size_t g = 0; g < groups; ++g)
            for (const std::int32_t n : neighbours[g]) pieces.join(static_cast<std::int32_t>(g), n);
        struct Piece {
            Vec3f lo{}, hi{};
            Row sum{};
            bool seen = false;
        };
        std::vector<Piece> pieceOf(groups);
        for (std::size_t i = 0; i < corners; ++i) {
            // Entries are indexed by the root of the piece; those of other groups stay unused. The
            // sums run over corners, not groups, so a position shared by many triangles weighs
            // more in the choice of joint.
            Piece& piece = pieceOf[static_cast<std::size_t>(pieces.find(group[i]))];
            const Vec3f& p = result.verts[i].pos;
            if (!piece.seen) piece.lo = piece.hi = p;
            piece.seen = true;
            for (int k = 0; k < 3; ++k) {
                piece.lo[k] = std::min(piece.lo[k], p[k]);
                piece.hi[k] = std::max(piece.hi[k], p[k]);
            }
            for (int j = 0; j < kGameJoints; ++j) piece.sum[j] += groupRows[static_cast<std::size_t>(group[i])][j];
        }
        for (std::size_t g = 0; g < groups; ++g) {
            const Piece& piece = pieceOf[static_cast<std::size_t>(pieces.find(static_cast<std::int32_t>(g)))];
            // The size is the diagonal of the bounding box. With h = 2 the limit is 0.24: a cube
            // of side 0.1 has a diagonal of about 0.17 and goes rigid, one of side 0.2 has about
            // 0.35 and keeps its blend. The negated test also skips a piece whose size is not a
            // number.
            if (!(length3(sub(piece.hi, piece.lo)) <= kSmallPiece * h)) continue;
            // On equal sums max_element returns the first, so the lowest joint number wins.
            const auto top = std::max_element(piece.sum.begin(), piece.sum.end()) - piece.sum.begin();
            groupRows[g].fill(0.0f);
            groupRows[g][static_cast<std::size_t>(top)] = 1.0f;
        }
    }
    for (std::size_t i = 0; i < corners; ++i)
        if (automatic[i]) rows[i] = groupRows[static_cast<std::size_t>(group[i])];
}

// Keeps the four largest weights and rescales them to sum to 1; on a tie the lower joint number
// goes first. A row of 0.5, 0.3, 0.1, 0.06 and 0.04 loses the last, and 0.5 becomes 0.5 / 0.96,
// about 0.52. Joint 2 may fill two slots after the remap, so readers must add slots up.
void fourInfluences(const Row& row, ImpVertex& v) {
    std::array<int, kGameJoints> order{};
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return row[a] > row[b]; });
    float sum = 0.0f;
    for (int k = 0; k < 4; ++k) sum += row[static_cast<std::size_t>(order[k])];
    for (int k = 0; k < 4; ++k) {
        const int joint = order[static_cast<std::size_t>(k)];
        v.joints[k] = joint == 3 ? 2 : joint;  // joint 3 carries no bone: its share goes to the head
        v.weights[k] = sum > 0.0f ? row[static_cast<std::size_t>(joint)] / sum : 0.0f;
    }
    // An empty row would leave the corner without influence and reskinning would send it to the
    // origin, so it is bound fully to joint 1.
    if (!(sum > 0.0f)) {
        v.joints[0] = 1;
        v.weights[0] = 1.0f;
    }
}

Vec3f refJoint(const RefModel& reference, int j) {
    return translationOf(reference.jointMatrices[static_cast<std::size_t>(j)]);
}

// Needs result.jointPos complete and the joints' final places known, because the stem is carried
// over joint by joint from the reference.
void addStem(const RefModel& reference, const FitSettings& settings, FitResult& result) {
    std::array<ambrel::Mtx34, kGameJoints> transfer;
    for (int j = 0; j < kGameJoints; ++j) {
        const ambrel::Mtx34& bind = reference.jointMatrices[static_cast<std::size_t>(j)];
        // Takes a point into the joint's bind frame and out again at the fitted position. As only
        // the translation differs, the product is a pure shift: a joint moved from height 1.0 to
        // 1.5 lifts its points by 0.5, with no turn or scaling.
        transfer[static_cast<std::size_t>(j)] =
            ambrel::mulMtx(withTranslation(bind, result.jointPos[static_cast<std::size_t>(j)]), inverse(bind));
    }
    for (std::size_t t = 0; t + 2 < reference.verts.size(); t += 3) {
        bool stem = true;
        for (std::size_t c = 0; c < 3 && stem; ++c) {
            const ImpVertex& v = reference.verts[t + c];
            float onStem = 0.0f;
            for (int k = 0; k < 4; ++k)
                if (v.joints[k] >= 4 && v.joints[k] <= 6) onStem += v.weights[k];
            // All three corners must pass, so a triangle on the border between head and stem is
            // left out as soon as one corner falls short.
            stem = onStem >= kStemCorner;
        }
        if (!stem) continue;
        for (std::size_t c = 0; c < 3; ++c) {
            ImpVertex v = reference.verts[t + c];
            for (int k = 0; k < 4; ++k)
                if (v.weights[k] > 0.0f && v.joints[k] == 3) v.joints[k] = 2;
            const Vec3f pos = reskinPoint(v, v.pos, transfer.data(), false);
            v.normal = unitOrUp(reskinPoint(v, v.normal, transfer.data(), true));
            v.pos = pos;
            // verts and restPos grow together, three entries for each one in triMaterial, so the
            // arrays stay parallel. Limbs were straightened earlier, so both positions are the
            // same here.
            result.verts.push_back(v);
            result.restPos.push_back(pos);
        }
        result.triMaterial.push_back(settings.stemMaterial);
        ++result.stemTriangles;
    }
}

}  // namespace

FitResult fitSkeleton(const ImpModel& model, const RefModel& reference, const FitSettings& settings) {
    FitResult result;
    const ambrel::Mtx34 placement = placementMatrix(model, reference, settings);
    result.verts = model.verts;
    for (ImpVertex& v : result.verts) {
        v.pos = transformPoint(placement, v.pos);
        v.normal = unitOrUp(transformDir(placement, v.normal));
    }
    result.triMaterial = model.triMaterial;
    // The code below reads verts[0] and divides the work by corner, so an empty model leaves here
    // with the other results at their defaults.
    if (result.verts.empty()) return result;

    float floorY = result.verts[0].pos[1];
    float topY = floorY;
    for (const ImpVertex& v : result.verts) {
        if (!std::isfinite(v.pos[1])) continue;
        // A first corner without a finite height is replaced by the first finite one; otherwise
        // the comparisons below could never recover from it.
        if (!std::isfinite(floorY)) floorY = topY = v.pos[1];
        floorY = std::min(floorY, v.pos[1]);
        topY = std::max(topY, v.pos[1]);
    }
    if (!std::isfinite(floorY)) floorY = topY = 0.0f;
    const float h = std::max(kMinHeight, topY - floorY);

    result.boneTargets = mapBones(model, placement);
    const std::size_t corners = result.verts.size();
    std::vector<Row> rows(corners, Row{});
    std::vector<bool> automatic(corners, true);
    if (model.hasSkeleton && settings.useSkeleton) {
        result.usesSkeleton = true;
        double grand = 0.0;
        double recognised = 0.0;
        for (std::size_t i = 0; i < corners; ++i) {
            const ImpVertex& v = model.verts[i];
            float total = 0.0f;
            for (int k = 0; k < 4; ++k) {
                const std::int32_t bone = v.joints[k];
                if (!(v.weights[k] > 0.0f) || bone < 0 || static_cast<std::size_t>(bone) >= result.boneTargets.size())
                    continue;
                const BoneTarget& target = result.boneTargets[static_cast<std::size_t>(bone)];
                // Several bones may map to one game joint, so weights add up: 0.4 and 0.3 from two
                // finger bones become 0.7 on the arm.
                rows[i][static_cast<std::size_t>(target.gameJoint)] += v.weights[k];
                total += v.weights[k];
                grand += v.weights[k];
                if (!target.inferred) recognised += v.weights[k];
            }
            // A corner with no positive weight on a valid bone stays automatic and gets its
            // weights from the capsules, even in a model with a skeleton.
            if (total > 0.0f) automatic[i] = false;
        }
        // A share of weight, not of bones: with 3.0 in total and 0.6 on inferred targets it is
        // 0.8.
        result.recognisedShare = grand > 0.0 ? static_cast<float>(recognised / grand) : 0.0f;
        const auto others = std::count_if(result.boneTargets.begin(), result.boneTargets.end(),
                                          [](const BoneTarget& t) { return t.part == BodyPart::Other; });
        if (others > 0)
            result.note = std::to_string(others) + say(" unrecognised bones (they follow the body)",
                                                       " huesos sin reconocer (van con el cuerpo)");
    }
    automaticWeights(result, settings, h, rows, automatic, result.autoWeighted);
    if (result.autoWeighted > 0) smoothWeights(result, h, !result.usesSkeleton, rows, automatic);
    // Replaces the model's bone numbers in result.verts with game joints. It must come before the
    // reskinning below, which uses them to index game matrices.
    for (std::size_t i = 0; i < corners; ++i) fourInfluences(rows[i], result.verts[i]);

    result.restPos.reserve(corners);
    // Saved before the limbs are straightened, so restPos keeps the placed pose while verts may
    // move.
    for (const ImpVertex& v : result.verts) result.restPos.push_back(v.pos);
    result.markers = settings.markers;
    if (settings.straightenArms || settings.straightenLegs) {
        std::array<ambrel::Mtx34, kGameJoints> limbs{};
        LimbContext context{settings.markers, reference, limbs, result.markers};
        if (settings.straightenArms) {
            straightenLimb(context, 8, kLShoulder, kLHand);
            straightenLimb(context, 7, kRShoulder, kRHand);
        }
        if (settings.straightenLegs) {
            straightenLimb(context, 11, kLHip, kLFoot);
            straightenLimb(context, 10, kRHip, kRFoot);
        }
        // The matrices in `limbs` are blended by each corner's weights, so a corner shared by body
        // and arm moves part of the way and the shoulder does not tear.
        for (ImpVertex& v : result.verts) {
            const Vec3f pos = reskinPoint(v, v.pos, limbs.data(), false);
            v.normal = unitOrUp(reskinPoint(v, v.normal, limbs.data(), true));
            v.pos = pos;
        }
    }

    const auto& m = settings.markers.points;
    auto& j = result.jointPos;
    // Height from floor to head top against the same span in the reference. 1.8 against 1.2 gives
    // 1.5, so a reference offset of 0.1 between joints becomes 0.15.
    const float s =
        (m[kHeadTop][1] - floorY) / std::max(kMinReferenceHeight, reference.bodyTop - reference.boundsMin[1]);
    j[0] = j[1] = j[9] = m[kPelvis];
    j[2] = m[kNeck];
    j[3] = add(j[2], scaled(sub(refJoint(reference, 3), refJoint(reference, 2)), s));
    j[7] = m[kRShoulder];
    j[8] = m[kLShoulder];
    j[10] = m[kRHip];
    j[11] = m[kLHip];
    // Without a stem target, joints 4 to 6 keep the reference's offsets, scaled. Each hangs from
    // the one set just before it, and joint 4 from joint 2, so the order matters.
    if (!settings.budletTarget) {
        j[4] = add(j[2], scaled(sub(refJoint(reference, 4), refJoint(reference, 2)), s));
        j[5] = add(j[4], scaled(sub(refJoint(reference, 5), refJoint(reference, 4)), s));
        j[6] = add(j[5], scaled(sub(refJoint(reference, 6), refJoint(reference, 5)), s));
    } else {
        j[4] = m[kHeadTop];
        j[6] = m[kStemTip];
        const Vec3f r = sub(refJoint(reference, 6), refJoint(reference, 4));
        const Vec3f t = sub(m[kStemTip], m[kHeadTop]);
        const ambrel::Mtx34 turn = rotationBetween(unitOrUp(r), unitOrUp(t));
        const float e = length3(t) / std::max(kMinHeight, length3(r));
        // Joint 5 keeps its place relative to the stem: its reference offset is turned from the
        // old stem direction to the new one and stretched by the ratio of lengths, 1.5 for a stem
        // going from 0.4 to 0.6.
        j[5] = add(m[kHeadTop], scaled(transformDir(turn, sub(refJoint(reference, 5), refJoint(reference, 4))), e));
    }

    if (settings.budletTarget && settings.addStem && settings.stemMaterial >= 0) {
        // Looks at single slots, not their sum: two stem influences of 0.2 on one corner do not
        // count as a stem, one of 0.35 does.
        const bool hasStem = std::any_of(result.verts.begin(), result.verts.end(), [](const ImpVertex& v) {
            for (int k = 0; k < 4; ++k)
                if (v.weights[k] > kOwnStem && v.joints[k] >= 4 && v.joints[k] <= 6) return true;
            return false;
        });
        if (!hasStem) addStem(reference, settings, result);
    }

    // Taken last so that the bounds include straightened limbs and any added stem.
    result.boundsMin = result.boundsMax = result.verts[0].pos;
    for (const ImpVertex& v : result.verts) {
        for (int k = 0; k < 3; ++k) {
            result.boundsMin[k] = std::min(result.boundsMin[k], v.pos[k]);
            result.boundsMax[k] = std::max(result.boundsMax[k], v.pos[k]);
        }
    }
    return result;
}

}  // namespace mm
