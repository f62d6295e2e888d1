#include "src/sysBrisel/camera/light.h"

#include <cmath>

#include "src/sysBrisel/maths/angles.h"

namespace {

// Spot cut-off angles beyond this (degrees) give no angle attenuation.
constexpr float kWidestSpotAngle = 90.0f;
// Steepness of spot function 1: a near-hard edge at the cut-off.
constexpr float kSharpSpotSteepness = 1000.0f;

void setDistanceAttenuation(Light& light, float k0, float k1, float k2) {
    light.k0 = k0;
    light.k1 = k1;
    light.k2 = k2;
}

void setAngleAttenuation(Light& light, float a0, float a1, float a2) {
    light.a0 = a0;
    light.a1 = a1;
    light.a2 = a2;
}

}  // namespace

void Light::update() {
    switch (kind) {
        case kParallel:
            setDistanceAttenuation(*this, 1.0f, 0.0f, 0.0f);
            setAngleAttenuation(*this, 1.0f, 0.0f, 0.0f);
            break;
        case kPoint: {
            setDistanceAttenuation(*this, 1.0f, 0.0f, 0.0f);
            setAngleAttenuation(*this, 1.0f, 0.0f, 0.0f);
            const float d = refDistance;
            const float b = refBrightness;
            // A reference distance of 0 would divide by zero: no attenuation then, as for a negative one.
            if (d <= 0.0f || b <= 0.0f || b >= 1.0f) break;
            switch (distanceFunction) {
                case kDistanceLinear:
                    k1 = (1.0f - b) / (b * d);
                    break;
                case kDistanceMixed:
                    k1 = 0.5f * (1.0f - b) / (b * d);
                    k2 = 0.5f * (1.0f - b) / (b * d * d);
                    break;
                case kDistanceQuadratic:
                    k2 = (1.0f - b) / (b * d * d);
                    break;
                default:
                    break;
            }
            break;
        }
        case kSpot:
            calcSpotAttenuation(spotAngle, spotFunction);
            setDistanceAttenuation(*this, 1.0f, 0.0f, 0.0f);  // a spot light does not fade with distance
            break;
        default:
            return;  // "OFF" and unknown kinds keep their factors
    }
    dirty = 1;
}

void Light::calcSpotAttenuation(float angle, std::int32_t function) {
    setAngleAttenuation(*this, 1.0f, 0.0f, 0.0f);
    if (angle > 0.0f && angle <= kWidestSpotAngle) {
        const float c = std::cos(angle * ambrel::maths::kPi / 180.0f);
        const float q = (1.0f - c) * (1.0f - c);
        // The spot functions by their numbers in the light data; unknown numbers keep (1, 0, 0).
        switch (function) {
            case 1:
                setAngleAttenuation(*this, -kSharpSpotSteepness * c, kSharpSpotSteepness, 0.0f);
                break;
            case 2:
                setAngleAttenuation(*this, -c / (1.0f - c), 1.0f / (1.0f - c), 0.0f);
                break;
            case 3:
                setAngleAttenuation(*this, 0.0f, -c / (1.0f - c), 1.0f / (1.0f - c));
                break;
            case 4:
                setAngleAttenuation(*this, (c - 2.0f) * c / q, 2.0f / q, -1.0f / q);
                break;
            case 5:
                setAngleAttenuation(*this, -4.0f * c / q, 4.0f * (1.0f + c) / q, -4.0f / q);
                break;
            case 6:
                setAngleAttenuation(*this, 1.0f - 2.0f * c * c / q, 4.0f * c / q, -2.0f / q);
                break;
            default:
                break;
        }
    }
    dirty = 1;
}
