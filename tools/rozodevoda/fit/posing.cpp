/*
 * Rebuilds an animated pose on a skeleton with fitted bone lengths, and turns single limbs into
 * the direction of the game's. poseModel goes through the joints in order, so that a parent's
 * posed matrix is finished before its children need it, and ends with one skinning matrix per
 * joint. straightenLimb reads the settings' markers and the reference, and writes its turn and the
 * moved tip into the context's limb matrices and marker copy.
 */
#include "tools/rozodevoda/fit/posing.h"

namespace mm {
namespace {

constexpr float kShortLimb = 1e-5f;  // a limb or reference direction shorter than this is not turned

ambrel::Mtx34 withTranslation(ambrel::Mtx34 m, const Vec3f& t) {
    for (int i = 0; i < 3; ++i) m.m[i][3] = t[i];
    return m;
}

Vec3f unitOrSelf(const Vec3f& v) {
    const float length = length3(v);
    return length > kZeroLength ? scaled(v, 1.0f / length) : v;
}

}  // namespace

void poseModel(const RefModel& reference, const JointPositions& fitted, const std::vector<ambrel::Mtx34>& pose,
               std::vector<ambrel::Mtx34>& skinning) {
    const std::size_t count = reference.parents.size();
    skinning.assign(count, ambrel::Mtx34::identity());
    std::vector<ambrel::Mtx34> bind(count), fit(count), posed(count);
    for (std::size_t j = 0; j < count; ++j) {
        bind[j] = j < reference.jointMatrices.size() ? reference.jointMatrices[j] : ambrel::Mtx34::identity();
        // Only the position comes from the fit; the rotation stays the bind one. Joint 3 has no
        // name and keeps its bind place.
        fit[j] =
            j < fitted.size() && gameJointName(static_cast<int>(j)) ? withTranslation(bind[j], fitted[j]) : bind[j];
    }
    const auto poseOf = [&](std::size_t j) { return j < pose.size() ? pose[j] : ambrel::Mtx34::identity(); };
    for (std::size_t j = 0; j < count; ++j) {
        const std::int32_t parent = reference.parents[j];
        // Without a parent earlier in the list there is no finished matrix to hang from, so the
        // pose is applied in model space.
        if (parent < 0 || static_cast<std::size_t>(parent) >= j) {
            posed[j] = ambrel::mulMtx(poseOf(j), ambrel::mulMtx(inverse(bind[j]), fit[j]));
            continue;
        }
        const auto p = static_cast<std::size_t>(parent);
        ambrel::Mtx34 animated = ambrel::mulMtx(inverse(poseOf(p)), poseOf(j));
        const ambrel::Mtx34 rest = ambrel::mulMtx(inverse(bind[p]), bind[j]);
        // With a rest offset of 5, a fitted one of 7 and an animated one of 5, the bone ends up at
        // 5 + (7 - 5) = 7.
        const ambrel::Mtx34 fitLocal = ambrel::mulMtx(inverse(fit[p]), fit[j]);
        // The animation keeps its local turn and movement; the bone keeps the fitted offset.
        const Vec3f moved = add(translationOf(animated), sub(translationOf(fitLocal), translationOf(rest)));
        animated = withTranslation(animated, moved);
        posed[j] = ambrel::mulMtx(posed[p], animated);
    }
    // When the pose equals the bind pose, posed equals fit and this gives the identity, so the
    // fitted model stands unchanged.
    for (std::size_t j = 0; j < count; ++j) skinning[j] = ambrel::mulMtx(posed[j], inverse(fit[j]));
}

// A limb or game direction that is too short leaves the context untouched. The joint must be 0 to
// 11, as it indexes the arrays directly.
void straightenLimb(LimbContext& context, int joint, int rootMarker, int tipMarker) {
    const Vec3f root = context.markers.points[static_cast<std::size_t>(rootMarker)];
    const Vec3f tip = context.markers.points[static_cast<std::size_t>(tipMarker)];
    Vec3f model = sub(tip, root);
    if (length3(model) < kShortLimb) return;
    Vec3f game = sub(jointCentre(context.reference, joint),
                     translationOf(context.reference.jointMatrices[static_cast<std::size_t>(joint)]));
    if (length3(game) < kShortLimb) return;
    model = unitOrSelf(model);
    game = unitOrSelf(game);
    const ambrel::Mtx34 turn = rotationBetween(model, game);
    // Read from the right: root to the origin, turn, and back again, so the root marker itself
    // does not move.
    const ambrel::Mtx34 limb =
        ambrel::mulMtx(translationMatrix(root), ambrel::mulMtx(turn, translationMatrix(scaled(root, -1.0f))));
    context.limbs[static_cast<std::size_t>(joint)] = limb;
    context.fitMarkers.points[static_cast<std::size_t>(tipMarker)] = transformPoint(limb, tip);
}

}  // namespace mm
