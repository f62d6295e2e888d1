#pragma once
// The optional night effects drawn from the first player's captain: fireflies drifting around the
// field and, in eternal night, glows on numbered pellets and on grown palm flowers.
#include <cstdint>

#include "src/sysBrisel/maths/colour.h"
#include "src/sysBrisel/maths/vector3f.h"

class Graphics;
struct Texture;

namespace night {

struct Firefly {
    Vector3f position;
    Vector3f heading;
    Vector3f targetHeading;
    float speed = 0.0f;
    float baseHeight = 0.0f;
    float headingTimer = 0.0f;
    float phase = 0.0f;
    float pulseRate = 0.0f;
    float age = 0.0f;
    float lifetime = 0.0f;
};

// The ground height under a point (the map's lowest floor there).
using GroundHeight = float (*)(float x, float z);

// The firefly pool with its own generator, so the effect never touches the game's random streams.
class Fireflies {
public:
    static constexpr int kCount = 70;
    static constexpr float kSeedRadius = 520.0f;
    static constexpr float kRespawnDistance = 650.0f;

    // Every record placed around the centre, at a random age so that they do not appear together.
    void seed(const Vector3f& centre, GroundHeight ground);
    // One record placed around the centre at age `age` (a random age when negative).
    void seedOne(Firefly& fly, const Vector3f& centre, GroundHeight ground, float age);
    // Ages, respawns and moves every record over dt seconds.
    void update(const Vector3f& centre, GroundHeight ground, float dt);
    // 0..1: fading in over the first 1.2 s, out over the last, pulsing in between.
    static float brightness(const Firefly& fly);

    Firefly flies[kCount];
    std::uint32_t generatorState = 0x6d2b79f5u;
    bool seeded = false;

private:
    // Uniform in [from, to).
    float uniform(float from, float to);
};

// The glow colours of the three pellet colours (blue, red, yellow).
Colour glowColour(int colour);

// A grown palm flower that glows at night: the enemy's ground position, the flower's height and
// its colour (0 blue, 1 red, 2 yellow).
struct Flower {
    Vector3f position;
    float height = 0.0f;
    int colour = 0;
};

// The night's shared state: the glow's spin and clock and the halo texture's look-up.
struct State {
    Fireflies fireflies;
    float spin = 0.0f;
    float clock = 0.0f;
    Texture* halo = nullptr;
    bool haloMissing = false;  // looked up once: a missing texture is not looked for every frame
    const Texture* seededFor = nullptr;
};
State& state();

}  // namespace night

class Pellet;
// A pellet's pulsing colour in eternal night, by its colour class (blue, red or yellow) and the
// glow's spin: false, with nothing written, when eternal night is off or the pellet has no colour
// class (a ship part).
bool pelletNightGlowColour(const Pellet& pellet, std::uint8_t rgba[4]);
