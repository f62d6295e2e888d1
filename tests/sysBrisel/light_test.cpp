/*
 * Checks the attenuation factors that Light::update() derives from a light's settings, and the way
 * loadLinkedLights() hands linked lights to numbered slots. k0 to k2 describe the falloff with
 * distance and a0 to a2 the falloff with the angle; the kind decides which set is computed and
 * which is reset to (1, 0, 0). Tests put wrong values into the factors first, so that a reset can
 * be told from a field that was never written. The slot test passes a callback that logs each
 * light with its slot and compares the log in order.
 */
#include "src/sysBrisel/camera/light.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr float kTolerance = 1e-4f;

struct Factors {
    float f0, f1, f2;
};

// A tolerance of 0 demands exact values, which suits factors that are assigned as constants and
// not calculated.
void expectFactors(float a, float b, float c, const Factors& expected, float tolerance = kTolerance) {
    EXPECT_NEAR(a, expected.f0, tolerance);
    EXPECT_NEAR(b, expected.f1, tolerance);
    EXPECT_NEAR(c, expected.f2, tolerance);
}

TEST(Light, DefaultsAreTheDefaultPointLight) {
    Light light;
    EXPECT_STREQ(light.name, "light");
    EXPECT_EQ(light.kind, Light::kPoint);
    EXPECT_EQ(light.colour.r, 255);
    EXPECT_EQ(light.colour.a, 255);
    EXPECT_EQ(light.position.y, 100.0f);
    EXPECT_EQ(light.direction.y, -1.0f);
    EXPECT_EQ(light.camera.fov, 60.0f);
    // Taken before update() runs: a new light already holds the factors that its default settings
    // lead to, so updating it changes nothing but the dirty flag.
    const float defaultK2 = light.k2;
    light.dirty = 0;
    light.update();
    EXPECT_FLOAT_EQ(light.k2, 1.0915839e-07f);
    EXPECT_EQ(light.k2, defaultK2);
    EXPECT_EQ(light.k0, 1.0f);
    EXPECT_EQ(light.k1, 0.0f);
    EXPECT_EQ(light.dirty, 1);
}

TEST(Light, PointDistanceAttenuation) {
    struct Case {
        float distance, brightness;
        int function;
        float k1, k2;
    };
    // The factors make 1 / (k0 + k1 d + k2 d^2) equal the reference brightness at the reference
    // distance. For function 1, k1 = 0.5 / (0.5 * 100) = 0.01 and 1 / (1 + 0.01 * 100) = 0.5.
    // Settings out of range fall back to no attenuation.
    const Case cases[] = {
        {100, 0.5f, 1, 0.01f, 0},          // (1 - b) / (b d)
        {100, 0.5f, 2, 0.005f, 0.00005f},  // half each
        {100, 0.5f, 3, 0, 0.0001f},        // (1 - b) / (b d d)
        {100, 0.5f, 4, 0, 0},              // unknown function
        {100, 1.0f, 3, 0, 0},              // no attenuation at full brightness
        {100, 1.5f, 1, 0, 0},
        {100, 0.0f, 3, 0, 0},
        {-5, 0.5f, 1, 0, 0},  // negative distance
        {0, 0.5f, 1, 0, 0},   // a zero distance would divide by zero
        {0, 0.5f, 3, 0, 0},
    };
    for (const Case& c : cases) {
        Light light;
        light.a1 = 7.0f;  // reset by the update
        light.refDistance = c.distance;
        light.refBrightness = c.brightness;
        light.distanceFunction = c.function;
        light.update();
        EXPECT_EQ(light.k0, 1.0f);
        EXPECT_NEAR(light.k1, c.k1, 1e-7f) << c.distance << " " << c.brightness << " " << c.function;
        EXPECT_NEAR(light.k2, c.k2, 1e-9f) << c.distance << " " << c.brightness << " " << c.function;
        expectFactors(light.a0, light.a1, light.a2, {1, 0, 0}, 0.0f);
    }
}

// The factors form a0 + a1 x + a2 x^2, with x the cosine of the angle off the axis. For function 2
// at 60 degrees this is -1 + 2x: 1 on the axis and 0 at the cut-off, where x = 0.5. Function 5
// gives 0 at both and peaks at 1 for x = 0.75, which makes a ring.
TEST(Light, SpotAngleAttenuation) {
    struct Case {
        float angle;
        int function;
        Factors a;
    };
    // At 60 degrees c = 0.5 and q = (1 - c)^2 = 0.25.
    const Case cases[] = {
        {0, 2, {1, 0, 0}},         // no cut-off
        {95, 2, {1, 0, 0}},        // wider than 90
        {-10, 1, {1, 0, 0}},       // negative
        {90, 2, {0, 1, 0}},        // c about 0
        {60, 1, {-500, 1000, 0}},  // (-1000 c, 1000, 0)
        {60, 2, {-1, 2, 0}},       // (-c, 1, 0) / (1 - c)
        {60, 3, {0, -1, 2}},       // (0, -c, 1) / (1 - c)
        {60, 4, {-3, 8, -4}},      // ((c - 2) c, 2, -1) / q
        {60, 5, {-8, 24, -16}},    // (-4 c, 4 (1 + c), -4) / q
        {60, 6, {-1, 8, -8}},      // (1 - 2 c^2 / q, 4 c / q, -2 / q)
        {60, 7, {1, 0, 0}},        // unknown function
    };
    for (const Case& c : cases) {
        Light light;
        light.kind = Light::kSpot;
        light.spotAngle = c.angle;
        light.spotFunction = c.function;
        light.k1 = light.k2 = 5.0f;
        light.dirty = 0;
        light.update();
        SCOPED_TRACE(testing::Message() << c.angle << " degrees, function " << c.function);
        expectFactors(light.a0, light.a1, light.a2, c.a, 1e-3f);
        expectFactors(light.k0, light.k1, light.k2, {1, 0, 0}, 0.0f);  // no distance attenuation
        EXPECT_EQ(light.dirty, 1);
    }
}

TEST(Light, ParallelAndOffKinds) {
    Light parallel;
    parallel.kind = Light::kParallel;
    parallel.a1 = parallel.k2 = 3.0f;
    parallel.update();
    expectFactors(parallel.k0, parallel.k1, parallel.k2, {1, 0, 0}, 0.0f);
    expectFactors(parallel.a0, parallel.a1, parallel.a2, {1, 0, 0}, 0.0f);

    // Kind 9 is not defined and must behave like kOff: update() returns the factors and the dirty
    // flag as they were.
    for (const std::uint8_t kind : {Light::kOff, std::uint8_t{9}}) {
        Light off;
        off.kind = kind;
        off.k1 = off.a2 = 3.0f;
        off.dirty = 0;
        off.update();
        EXPECT_EQ(off.k1, 3.0f);  // keeps what it holds
        EXPECT_EQ(off.a2, 3.0f);
        EXPECT_EQ(off.dirty, 0);
    }
}

TEST(Light, LinkedLightsFillTheSlots) {
    using Loaded = std::vector<std::pair<const Light*, int>>;
    struct Case {
        int linked;
        std::int32_t mask;
        std::int32_t count;
    };
    // With n lights the mask is (1 << n) - 1, up to 0x7F for 7. The eighth linked light finds no
    // ordinary slot and is left out.
    const Case cases[] = {{0, 0, 0}, {1, 0x01, 1}, {3, 0x07, 3}, {7, 0x7F, 7}, {8, 0x7F, 7}};
    for (const Case& c : cases) {
        Light root;
        Light lights[8];
        for (int i = 0; i < c.linked; ++i) root.add(&lights[i]);
        Loaded loaded;
        const LinkedLights taken =
            loadLinkedLights(root, [&loaded](const Light& light, int slot) { loaded.emplace_back(&light, slot); });
        EXPECT_EQ(taken.mask, c.mask) << c.linked;
        EXPECT_EQ(taken.count, c.count) << c.linked;

        Loaded expected;
        // Slots follow the order in which the lights were added to the root.
        for (int i = 0; i < c.count; ++i) expected.emplace_back(&lights[i], i);
        // This extra load is in neither the mask nor the count: one linked light gives a count of
        // 1 but two calls. An empty root makes no call at all.
        if (c.count > 0) expected.emplace_back(&lights[0], Light::kSpecularSlot);  // the first again
        EXPECT_EQ(loaded, expected) << c.linked;
    }
}

}  // namespace
