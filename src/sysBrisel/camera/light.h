#pragma once
// The game's light: a named node with a kind, position, direction, colour and the parameters from
// which its distance and angle attenuation factors are derived, and the rule by which the lights
// linked under the renderer's root light node fill the light slots.
#include <cstdint>

#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/maths/colour.h"
#include "src/sysBrisel/maths/vector3f.h"
#include "src/sysBrisel/node/core_node.h"

class Light : public CoreNode {
public:
    // Kinds, named "OFF", "PARALLEL", "POINT" and "SPOT" in the debug light menu.
    static constexpr std::uint8_t kOff = 0;
    static constexpr std::uint8_t kParallel = 1;
    static constexpr std::uint8_t kPoint = 2;
    static constexpr std::uint8_t kSpot = 3;

    // Distance functions of a point light: linear, half linear and half quadratic, quadratic.
    static constexpr std::int32_t kDistanceLinear = 1;
    static constexpr std::int32_t kDistanceMixed = 2;
    static constexpr std::int32_t kDistanceQuadratic = 3;

    static constexpr int kMaxLights = 7;                // light slots 0 to 6
    static constexpr int kSpecularSlot = 7;             // the first light again, as the specular light
    static constexpr float kSpecularShininess = 50.0f;  // the renderer's shininess for the specular slot

    Light() : CoreNode("light") {}

    // The attenuation factors from the kind and its parameters; "OFF" and unknown kinds keep theirs.
    void update();
    // a0, a1, a2 from the cut-off angle in degrees (above 0, at most 90) and spot function 1 to 6;
    // anything else gives no angle attenuation.
    void calcSpotAttenuation(float angle, std::int32_t function);

    std::uint8_t kind = kPoint;
    std::uint8_t secondByte = 3;    // kept for the users outside the renderer
    float refDistance = 3005.0f;    // where a point light has refBrightness
    float refBrightness = 0.5036f;  // attenuates only strictly between 0 and 1
    float spotAngle = 45.0f;        // cut-off, degrees
    std::int32_t distanceFunction = kDistanceQuadratic;
    std::int32_t spotFunction = 2;
    // Distance attenuation; the defaults are what update gives the default point light.
    float k0 = 1.0f;
    float k1 = 0.0f;
    float k2 = 1.09158385e-07f;  // prints as 1.0915839e-07
    float a0 = 1.0f;             // angle attenuation
    float a1 = 0.0f;
    float a2 = 0.0f;
    float factors[2] = {0.05f, 0.15f};      // kept for the users outside the renderer
    Vector3f position{0.0f, 100.0f, 0.0f};  // for "PARALLEL", the vector its direction comes from
    Vector3f direction{0.0f, -1.0f, 0.0f};  // of "SPOT" and of the specular light
    Colour colour{255, 255, 255, 255};
    std::int32_t dirty = 1;  // set whenever the attenuation is recomputed
    Camera camera;           // kept for the users outside the renderer (fov 60, near 1, far 1000)
};

// What loadLinkedLights took: bit i of the mask for each light slot filled (the specular slot
// adds none) and the number of lights in slots 0 to Light::kMaxLights - 1.
struct LinkedLights {
    std::int32_t mask = 0;
    std::int32_t count = 0;
};

// How the lights linked under a root light node go into the GX light slots: the i-th child (list
// order) into slot i for at most Light::kMaxLights of them, then the first once more into the
// specular slot. Calls load(light, slot) for each, in slot order, the specular slot last.
template <typename Load>
LinkedLights loadLinkedLights(const CoreNode& root, Load&& load) {
    LinkedLights taken;
    for (CoreNode* node = root.child; node != nullptr && taken.count < Light::kMaxLights; node = node->next) {
        taken.mask |= 1 << taken.count;
        load(*static_cast<Light*>(node), static_cast<int>(taken.count));
        ++taken.count;
    }
    if (taken.count > 0) load(*static_cast<Light*>(root.child), Light::kSpecularSlot);
    return taken;
}
