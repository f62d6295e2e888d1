// Cinematic camera and light evaluation.
#include "src/sysBrisel/camera/scene_camera.h"

#include <cmath>

namespace {

constexpr std::uint8_t kOpaque = 255;
constexpr int kKeyStride = 3;                   // a key: frame, value, tangent
constexpr int kKeyStrideTwoTangents = 4;        // frame, value, in and out tangents
constexpr float kIntegerRange = 2147483648.0f;  // 2^31

// The channel at f: its default without keys, its one value, or the key curve. A channel whose
// values lie outside the list (or a missing list) gives the default.
float channelAt(const AnimParam& p, const ValueList* list, float f, float defaultValue) {
    if (p.count <= 0 || list == nullptr || list->values == nullptr) return defaultValue;
    const int stride = p.tangentMode != 0 ? kKeyStrideTwoTangents : kKeyStride;
    // A single key stores just its value and needs one float; three keys at tangentMode 0 need 9.
    // The sum with the offset is taken in 64 bits, so it cannot overflow past the check.
    const long long needed = p.count == 1 ? 1LL : static_cast<long long>(p.count) * stride;
    if (p.offset < 0 || p.offset + needed > list->count) return defaultValue;
    if (p.count == 1) return list->values[p.offset];
    return evalKeyCurve(f, p, *list);
}

Vector3f lerp(const Vector3f& a, const Vector3f& b, float w) { return a + (b - a) * w; }

}  // namespace

// The keyed eye and target are carried by base first; the blend and fixed points come in
// afterwards untransformed, so they must be given in the space base maps to.
void SceneCamera::update(float f, const Matrix4f& base) {
    const ValueList* list = scene != nullptr ? scene->cameraValues : nullptr;
    const auto at = [&](int c, float d) { return channelAt(channels[c], list, f, d); };
    Vector3f eye{at(kPosX, 0.0f), at(kPosY, 0.0f), at(kPosZ, 0.0f)};
    Vector3f target{at(kLatX, 0.0f), at(kLatY, 0.0f), at(kLatZ, 0.0f)};
    float fov = at(kFovY, kDefaultFov);
    eye.transformPoint(base);
    target.transformPoint(base);
    camera.position = eye;
    camera.target = target;
    camera.fov = fov;
    if (list != nullptr) {
        // Without keys the clip planes keep the camera's present values.
        if (channels[kNear].count > 0) camera.vNear = at(kNear, camera.vNear);
        if (channels[kFar].count > 0) camera.vFar = at(kFar, camera.vFar);
    }

    // The blend wins over the fixed target, which is ignored while the weight is above 0. With fov
    // 1, blendFov 0.5 and weight 0.25 the result is 0.875.
    if (blendWeight > 0.0f) {
        const float w = blendWeight;
        fov += (blendFov - fov) * w;
        eye = lerp(eye, blendEye, w);
        target = lerp(target, blendTarget, w);
        camera.fov = fov;
        camera.position = eye;
        camera.target = target;
    } else if (fixedTargetOn != 0) {
        target = fixedTarget;
        camera.target = target;
    }

    const float dx = eye.x - target.x, dy = eye.y - target.y, dz = eye.z - target.z;
    const float g = std::sqrt(dx * dx + dz * dz);
    const float h = std::sqrt(g * g + dy * dy);
    Vector3f up;
    const Vector3f* upPointer = nullptr;
    if (h > 0.0f) {
        // A horizontal part above 5% of the distance gives a usable yaw, which is remembered. An
        // eye 100 above its target and 3 to the side is below that, so the last yaw stands in.
        if (g > kVerticalRatio * h) {
            lastYaw = std::atan2(dx, dz);
            lastYawValid = 1;
        } else if (lastYawValid != 0) {
            // The sideways axis of the remembered yaw, less its part along the view, gives an up
            // vector that does not spin near the vertical. Looking straight down with yaw 0, up is
            // (0, 0, -1).
            const Vector3f u{dx / h, dy / h, dz / h};
            const Vector3f r{std::cos(lastYaw), 0.0f, -std::sin(lastYaw)};
            const float d = dot(u, r);
            Vector3f rp = r - d * u;
            rp.normalise();
            up = cross(u, rp);
            up.normalise();
            upPointer = &up;
        }
    }
    camera.view.makeLookAt(eye, target.x, target.y, target.z, upPointer);
    camera.view.inverse(camera.inverseView);
}

void SceneLight::update(float f) {
    const ValueList* list = scene != nullptr ? scene->lightValues : nullptr;
    const auto at = [&](int c) { return channelAt(channels[c], list, f, kDefaultValue); };
    const Vector3f position{at(kPosX), at(kPosY), at(kPosZ)};
    const float r = at(kRed), g = at(kGreen), b = at(kBlue);
    if (channels[kVisible].count > 0) {
        // Only an exact 1 shows the light; any other value hides it and leaves its last position
        // and colour in place.
        const bool shown = at(kVisible) == 1.0f;
        visible = shown ? 1 : 0;
        if (!shown) return;
    } else {
        visible = 1;
    }
    // Integers keep their low 8 bits; values beyond the integer range are taken as 0.
    const auto channel = [](float v) -> std::uint8_t {
        // The negated test also turns NaN into 0 and keeps the cast to int within range. 300.7
        // becomes 300 and then 44, and -1 becomes 255.
        if (!(std::fabs(v) < kIntegerRange)) return 0;
        return static_cast<std::uint8_t>(static_cast<std::uint32_t>(static_cast<std::int32_t>(v)));
    };
    light.colour.a = kOpaque;
    light.refDistance = kRefDistance;
    light.position = position;
    light.colour.r = channel(r);
    light.colour.g = channel(g);
    light.colour.b = channel(b);
    light.update();
}
