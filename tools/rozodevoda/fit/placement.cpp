/*
 * Finds how an imported model stands in the reference's space and where its markers go. autoOrient
 * resets the settings, decides on the turns and then has autoPlaceMarkers set the markers, so the
 * turns must be settled by then. autoPlaceMarkers moves the vertices with placementMatrix,
 * measures horizontal slices of them and lets recognised bones replace the results. Left is +x
 * throughout.
 */
#include "tools/rozodevoda/fit/placement.h"

#include <algorithm>
#include <cmath>

namespace mm {
namespace {

constexpr float kPi = 3.1415927f;
constexpr float kMinScale = 0.05f;
constexpr float kMinSpan = 1e-6f;
constexpr float kMinHeight = 0.0001f;
constexpr float kLyingSpan = 1.6f;  // a mesh this many times longer in z than tall lies down
// Compares how far the head is from the pelvis in z with how far it is in y.
constexpr float kLyingBones = 1.5f;

bool finite(const Vec3f& p) { return std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2]); }

// Placed points with their bounds. A point that is not finite (a damaged file) takes no part: it
// would make every bound, and so every marker, not a number.
struct Placed {
    // Can be shorter than the model's vertex list, so its indices do not match the model's. With
    // no points the bounds stay at zero.
    std::vector<Vec3f> points;
    Vec3f lo{0.0f, 0.0f, 0.0f};
    Vec3f hi{0.0f, 0.0f, 0.0f};
};

Placed placePoints(const ImpModel& model, const ambrel::Mtx34& m) {
    Placed placed;
    placed.points.reserve(model.verts.size());
    for (const ImpVertex& v : model.verts) {
        const Vec3f p = transformPoint(m, v.pos);
        if (!finite(p)) continue;
        // The first point seeds both bounds; starting from zero would pull the origin into them.
        if (placed.points.empty()) placed.lo = placed.hi = p;
        for (int k = 0; k < 3; ++k) {
            placed.lo[k] = std::min(placed.lo[k], p[k]);
            placed.hi[k] = std::max(placed.hi[k], p[k]);
        }
        placed.points.push_back(p);
    }
    return placed;
}

float referenceHeight(const RefModel& reference) { return reference.bodyTop - reference.boundsMin[1]; }

bool isLimb(BodyPart p) {
    return p == BodyPart::UpperArm || p == BodyPart::Forearm || p == BodyPart::Hand || p == BodyPart::Thigh ||
           p == BodyPart::LowerLeg || p == BodyPart::Foot;
}

// Holds a reference, so the points must outlive it. A slice takes in the points whose height is
// within `b` of `h`, so it is 2b thick.
struct Slicer {
    const std::vector<Vec3f>& points;

    template <typename F>
    void each(float h, float b, F&& f) const {
        for (const Vec3f& p : points)
            if (std::fabs(p[1] - h) <= b) f(p);
    }
};

// Replaces the markers for which a bone was recognised and leaves the measured ones elsewhere.
// `placement` must be the matrix the points were measured with, or the two kinds of marker would
// not fit together.
void markersFromBones(const ImpModel& model, const FitSettings& settings, const ambrel::Mtx34& placement,
                      MarkerSet& markers) {
    const std::vector<BoneTarget> targets = mapBones(model, placement);
    const auto partOf = [&](std::int32_t bone) {
        return bone >= 0 && static_cast<std::size_t>(bone) < targets.size()
                   ? targets[static_cast<std::size_t>(bone)].part
                   : BodyPart::Other;
    };
    std::array<bool, kMarkerCount> set{};
    // The first bone to claim a marker keeps it; later ones are ignored.
    const auto put = [&](int marker, const Vec3f& p) {
        if (set[static_cast<std::size_t>(marker)]) return;
        set[static_cast<std::size_t>(marker)] = true;
        markers.points[static_cast<std::size_t>(marker)] = p;
    };
    bool stemSet = false;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const BoneTarget& t = targets[i];
        if (t.inferred) continue;
        const Vec3f p = transformPoint(placement, model.bones[i].pos);
        const BodyPart parent = partOf(model.bones[i].parent);
        const bool left = t.side > 0;
        switch (t.part) {
            case BodyPart::Pelvis:
                put(kPelvis, p);
                break;
            case BodyPart::Neck:
                put(kNeck, p);
                break;
            case BodyPart::UpperArm:
            case BodyPart::Forearm:
                // Takes the top bone of the arm chain. A forearm stands in for the shoulder when
                // no upper arm is above it; legs work the same way below.
                if (parent != BodyPart::UpperArm && parent != BodyPart::Forearm && parent != BodyPart::Hand)
                    put(left ? kLShoulder : kRShoulder, p);
                break;
            case BodyPart::Hand:
                if (parent != BodyPart::Hand) put(left ? kLHand : kRHand, p);
                break;
            case BodyPart::Thigh:
            case BodyPart::LowerLeg:
                if (parent != BodyPart::Thigh && parent != BodyPart::LowerLeg && parent != BodyPart::Foot)
                    put(left ? kLHip : kRHip, p);
                break;
            case BodyPart::Foot:
                if (parent != BodyPart::Foot) put(left ? kLFoot : kRFoot, p);
                break;
            case BodyPart::Stem:
                // The highest stem bone wins. The first is taken whatever its height, so the
                // measured tip does not compete with real bones.
                if (settings.budletTarget && (!stemSet || p[1] > markers.points[kStemTip][1])) {
                    markers.points[kStemTip] = p;
                    stemSet = true;
                }
                break;
            default:
                break;
        }
    }
    // Without a neck bone the first recognised head bone serves as the neck.
    if (set[kNeck]) return;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (targets[i].inferred || targets[i].part != BodyPart::Head) continue;
        markers.points[kNeck] = transformPoint(placement, model.bones[i].pos);
        return;
    }
}

}  // namespace

// Lays the model upright first and then turns it about y in quarter turns. `facing` adds a half
// turn.
ambrel::Mtx34 orientationMatrix(bool facing, std::int32_t quarter, bool lyingDown) {
    // The second remainder makes negative turns positive: -3 gives -3, then 1.
    const int turn = ((quarter + (facing ? 2 : 0)) % 4 + 4) % 4;
    const float a = static_cast<float>(turn) * kPi / 2.0f;
    ambrel::Mtx34 base;
    // Sends stored +z up to +y and stored +y to -z, so a model whose head points along +z stands
    // up.
    if (lyingDown) {
        // The single-precision cosine and sine of -90 degrees, as a turn computes them.
        base.m[0] = {0.99999994f, 0.0f, 0.0f, 0.0f};
        base.m[1] = {0.0f, -4.37e-8f, 1.0f, 0.0f};
        base.m[2] = {0.0f, -1.0f, -4.37e-8f, 0.0f};
    }
    ambrel::Mtx34 ry;
    const float c = std::cos(a);
    const float s = std::sin(a);
    ry.m[0] = {c, 0.0f, s, 0.0f};
    ry.m[2] = {-s, 0.0f, c, 0.0f};
    return ambrel::mulMtx(ry, base);
}

// Scales the model to the reference's height times the chosen scale, sets its lowest point on the
// reference's and centres it in x and z before the offsets. With an oriented height of 2 against a
// reference of 20, s is 10 at scale 1.
ambrel::Mtx34 placementMatrix(const ImpModel& model, const RefModel& reference, const FitSettings& settings) {
    const float scale = std::max(kMinScale, settings.scale);
    // These models are neither turned, centred nor fitted to the reference's height.
    if (settings.fromAhm)
        return ambrel::mulMtx(translationMatrix({0.0f, settings.offsetY, settings.offsetZ}), uniformScale(scale));
    const ambrel::Mtx34 o = orientationMatrix(model.vrm0, settings.quarter, settings.lyingDown);
    const Placed oriented = placePoints(model, o);
    // Without a finite point there is nothing to measure, so just the orientation is returned.
    if (oriented.points.empty()) return o;
    const Vec3f& lo = oriented.lo;
    const Vec3f& hi = oriented.hi;
    // The floor keeps a completely flat model from dividing by zero.
    const float s = referenceHeight(reference) * scale / std::max(kMinSpan, hi[1] - lo[1]);
    const Vec3f t{-(lo[0] + hi[0]) / 2.0f * s, reference.boundsMin[1] - lo[1] * s + settings.offsetY,
                  -(lo[2] + hi[2]) / 2.0f * s + settings.offsetZ};
    return ambrel::mulMtx(translationMatrix(t), ambrel::mulMtx(uniformScale(s), o));
}

void autoOrient(const ImpModel& model, const RefModel& reference, FitSettings& settings) {
    settings.scale = 1.0f;
    settings.quarter = 0;
    settings.lyingDown = false;
    settings.offsetY = 0.0f;
    settings.offsetZ = 0.0f;
    settings.markersCustom = false;
    if (!settings.fromAhm && model.hasSkeleton) {
        // The bones are mapped in the upright pose, as it is not yet known whether the model lies
        // down.
        const std::vector<BoneTarget> targets = mapBones(model, orientationMatrix(model.vrm0, 0, false));
        const ImpBone* head = nullptr;
        const ImpBone* pelvis = nullptr;
        for (std::size_t i = 0; i < targets.size(); ++i) {
            if (targets[i].inferred) continue;
            const BodyPart part = targets[i].part;
            if (!head && (part == BodyPart::Neck || part == BodyPart::Head)) head = &model.bones[i];
            if (!pelvis && part == BodyPart::Pelvis) pelvis = &model.bones[i];
        }
        // Stored positions will do here, because the lying turn is applied before any turn about
        // y. A head 0.6 away in z and 0.1 in y passes the test, since 0.6 is more than 0.15. It
        // counts as lying when the head is on the +z side.
        if (head && pelvis &&
            std::fabs(head->pos[2] - pelvis->pos[2]) > kLyingBones * std::fabs(head->pos[1] - pelvis->pos[1]))
            settings.lyingDown = head->pos[2] > pelvis->pos[2];
        const ambrel::Mtx34 o = orientationMatrix(model.vrm0, settings.quarter, settings.lyingDown);
        float sum = 0.0f;
        int counted = 0;
        for (std::size_t i = 0; i < targets.size(); ++i) {
            const BoneTarget& t = targets[i];
            if (t.inferred || t.side == 0 || !isLimb(t.part)) continue;
            // Adds up how far the limbs lie on their own side. A negative sum means left limbs are
            // mostly at -x, so the model faces backwards and gets a half turn. Summing keeps one
            // odd bone from deciding.
            sum += static_cast<float>(t.side) * transformPoint(o, model.bones[i].pos)[0];
            ++counted;
        }
        if (counted > 0 && sum < 0.0f) settings.quarter = 2;
    } else if (!settings.fromAhm && !model.verts.empty()) {
        // Without bones the shape alone decides: 1.6 times longer in z than in y.
        const Placed stored = placePoints(model, ambrel::Mtx34::identity());
        if (stored.hi[2] - stored.lo[2] > kLyingSpan * (stored.hi[1] - stored.lo[1])) settings.lyingDown = true;
    }
    settings.markers = autoPlaceMarkers(model, reference, settings);
}

MarkerSet autoPlaceMarkers(const ImpModel& model, const RefModel& reference, const FitSettings& settings) {
    MarkerSet markers;
    const ambrel::Mtx34 placement = placementMatrix(model, reference, settings);
    const Placed placed = placePoints(model, placement);
    if (placed.points.empty()) return markers;
    const Slicer slices{placed.points};
    const float minY = placed.lo[1];
    const float maxY = placed.hi[1];
    const float height = std::max(kMinHeight, maxY - minY);

    // The crotch: the highest of the lowest run of slices that cut through two separate legs.
    bool found = false;
    float crotch = 0.0f;
    float f = 0.04f;
    // Climbs from 4% to about 65% of the height. The slices are thicker than the step, so they
    // overlap and no height is passed over.
    for (int level = 0; level < 62; ++level, f += 0.01f) {
        bool negative = false;
        bool positive = false;
        bool middle = false;
        slices.each(minY + f * height, 0.008f * height, [&](const Vec3f& p) {
            // A point this close to the centre line means the legs have joined, or something hangs
            // between them.
            if (std::fabs(p[0]) < 0.012f * height) {
                middle = true;
            } else if (p[0] <= 0.0f) {
                negative = true;
            } else {
                positive = true;
            }
        });
        if (negative && positive && !middle) {
            crotch = minY + f * height;
            found = true;
        } else if (found) {
            break;
        }
    }
    if (!found || crotch <= 0.0f) {
        // Cleared as well when the crotch found is at or below y 0, so that the leg width below is
        // treated as a guess too. The fallback is 42% of the height: 8.4 for a model 20 tall
        // standing on 0.
        found = false;
        crotch = minY + 0.42f * height;
    }

    std::vector<float> across;
    float depthSum = 0.0f;
    // Halfway up the legs. Taking |x| folds both legs onto one side, and the median ignores a few
    // stray points.
    slices.each((crotch + minY) / 2.0f, 0.02f * height, [&](const Vec3f& p) {
        across.push_back(std::fabs(p[0]));
        depthSum += p[2];
    });
    float legX = 0.0f;
    float legZ = 0.0f;
    if (!across.empty()) {
        std::nth_element(across.begin(), across.begin() + static_cast<std::ptrdiff_t>(across.size() / 2), across.end());
        legX = across[across.size() / 2];
        legZ = depthSum / static_cast<float>(across.size());
    }
    // A leg position too near the middle is replaced: at height 20, a legX of 0.5 is below 0.6 and
    // becomes 1.6.
    if (!found || legX < 0.03f * height) legX = std::max(0.6f * legX, 0.08f * height);

    const float upper = maxY - crotch;
    across.clear();
    depthSum = 0.0f;
    slices.each(crotch + 0.35f * upper, 0.02f * height, [&](const Vec3f& p) {
        across.push_back(std::fabs(p[0]));
        depthSum += p[2];
    });
    float torsoZ = 0.0f;
    float torsoHalf = 0.12f * height;
    if (!across.empty()) {
        torsoZ = depthSum / static_cast<float>(across.size());
        std::sort(across.begin(), across.end());
        // The 60% point instead of the widest one, so arms hanging beside the body do not set the
        // torso's width. With 11 points it is the seventh.
        const auto at = static_cast<std::size_t>(std::floor(0.6f * static_cast<float>(across.size() - 1)));
        torsoHalf = std::max(across[at], 0.04f * height);
    }

    const float width = placed.hi[0] - placed.lo[0];
    float shoulderY = 0.0f;
    float shoulderX = 0.0f;
    float handX = 0.0f;
    float handY = 0.0f;
    // Up to 0.75 of the height the arms are taken to hang down, and the hands are put just above
    // the crotch. A wider model has them spread, and its point furthest from the centre marks a
    // hand.
    if (width <= 0.75f * height) {
        shoulderY = crotch + 0.64f * upper;
        float widest = 0.0f;
        slices.each(shoulderY - 0.02f * height, 0.015f * height,
                    [&](const Vec3f& p) { widest = std::max(widest, std::fabs(p[0])); });
        widest = std::max(widest, torsoHalf);
        shoulderX = 0.72f * widest;
        handX = 0.85f * widest;
        handY = crotch + 0.05f * (shoulderY - crotch);
    } else {
        const Vec3f* extreme = &placed.points[0];
        for (const Vec3f& p : placed.points)
            if (std::fabs(p[0]) > std::fabs((*extreme)[0])) extreme = &p;
        handX = 0.88f * std::fabs((*extreme)[0]);
        handY = (*extreme)[1];
        shoulderY = std::max(crotch + 0.55f * upper, (*extreme)[1]);
        float inner = 0.0f;
        slices.each(shoulderY - 0.06f * height, 0.015f * height, [&](const Vec3f& p) {
            // Counts points in the middle half of the width, so spread arms do not push the
            // shoulders out.
            if (std::fabs(p[0]) < width / 4.0f) inner = std::max(inner, std::fabs(p[0]));
        });
        shoulderX = std::max(inner * 0.85f, 0.8f * torsoHalf);
    }

    auto& m = markers.points;
    m[kPelvis] = {0.0f, crotch + 0.04f * height, torsoZ};
    // The cap keeps the neck at least 5% of the height below the top.
    m[kNeck] = {0.0f, std::min(maxY - 0.05f * height, shoulderY + 0.07f * height), torsoZ};
    m[kHeadTop] = {0.0f, maxY, torsoZ};
    m[kRShoulder] = {-shoulderX, shoulderY, torsoZ};
    m[kLShoulder] = {shoulderX, shoulderY, torsoZ};
    m[kRHand] = {-handX, handY, torsoZ};
    m[kLHand] = {handX, handY, torsoZ};
    m[kRHip] = {-legX, crotch, legZ};
    m[kLHip] = {legX, crotch, legZ};
    m[kRFoot] = {-legX, minY + 0.04f * height, legZ};
    m[kLFoot] = {legX, minY + 0.04f * height, legZ};
    // The stem stands on the head as the reference's leaf chain does, scaled to the model.
    const float r = height / std::max(0.001f, referenceHeight(reference));
    const Vec3f d = sub(translationOf(reference.jointMatrices[6]), translationOf(reference.jointMatrices[4]));
    m[kStemTip] = {d[0] * r, maxY + d[1] * r, torsoZ + d[2] * r};

    // Must come last, as it overwrites the measured markers.
    if (model.hasSkeleton && settings.useSkeleton) markersFromBones(model, settings, placement, markers);
    return markers;
}

}  // namespace mm
