/*
 * Navi::drawNightEffects runs the frame: it loads the halo texture once, picks a centre ahead of
 * the captain, moves the fireflies, sets its render state, draws the sprites and puts the render
 * state back. What outlives a frame sits in the one State behind state(): the pool, the spin, the
 * clock and the halo. The spin advances there and pelletNightGlowColour reads it, so a pellet's
 * own tint pulses in step with the glow drawn round it. The drawing helpers rely on the halo being
 * bound and the camera's view matrix being in use before they are called.
 */
#include "game/world/captains/night_effects.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/world/budlet/pellet.h"
#include "game/world/budlet/pellet_mgr.h"
#include "game/world/budlet/pellet_state.h"
#include "game/world/captains/navi.h"
#include "game/world/captains/navi_hooks.h"
#include "game/world/captains/navi_mgr.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/maths/angles.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/system/system.h"

namespace night {
using ambrel::maths::kPi;
using ambrel::maths::kTwoPi;

namespace {

constexpr float kFadeSeconds = 1.2f;
constexpr float kCentreAhead = 150.0f;
constexpr float kGlowRangeSquared = 1440000.0f;  // 1200 units
// The sparkles run 0.35 cycles per second, so 1000 s is 350 whole cycles and the wrap shows no
// jump. A change to either number has to keep that product whole.
constexpr float kClockWrap = 1000.0f;
constexpr int kMaxFlowers = 64;
constexpr const char* kHaloTexture = "effects/halowhit.txe";
constexpr FourCharId kNumberedPellets[] = {"pb01", "pb05", "pb10", "pb20", "pr01", "pr05",
                                           "pr10", "pr20", "py01", "py05", "py10", "py20"};

Vector3f horizontalUnit(float angle) { return Vector3f{std::cos(angle), 0.0f, std::sin(angle)}; }

float lengthXZ(const Vector3f& v) { return std::sqrt(v.x * v.x + v.z * v.z); }

// The clamp comes before the cast because converting a float outside the range of an 8-bit integer
// is undefined.
std::uint8_t channel(float value) { return std::uint8_t(std::clamp(value, 0.0f, 255.0f)); }

// Brightness goes into the three channels; alpha stays 255 whatever the factor.
Colour scaled(const Colour& c, float f) { return Colour{channel(c.r * f), channel(c.g * f), channel(c.b * f), 255}; }

// A square facing the camera, drawn in the current texture and the given colour.
void billboard(Graphics& gfx, const Camera& camera, const Vector3f& centre, float half, const Colour& colour) {
    static const TexCoord kUv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    gfx.setColour(colour);
    Navi::drawQuad(gfx, centre, camera.right, camera.up * -1.0f, half, kUv);
}

// A level square on the ground.
void groundSquare(Graphics& gfx, const Vector3f& centre, float half, const Colour& colour) {
    static const TexCoord kUv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    gfx.setColour(colour);
    Navi::drawQuad(gfx, centre, Vector3f{1.0f, 0.0f, 0.0f}, Vector3f{0.0f, 0.0f, -1.0f}, half, kUv);
}

// Three sparkles rising around a centre; each colour channel follows the glow's.
void sparkles(Graphics& gfx, const Camera& camera, const Vector3f& centre, float phase, float distance, float start,
              float rise, const Colour& colour) {
    const State& s = state();
    for (int i = 0; i < 3; ++i) {
        // Each sparkle goes from 0 to 1 in 1 / 0.35, about 2.9 s, and the three are a third of a
        // cycle apart. The phase comes from the position, which keeps neighbouring glows out of
        // step.
        float f = 0.35f * s.clock + float(i) / 3.0f + phase;
        f -= std::floor(f);
        // 2.1 radians is close to a third of a turn, which spreads the three round the centre; the
        // last term makes each circle a little as it rises.
        const float angle = 2.1f * float(i) + 7.0f * phase + 1.5f * f;
        const Vector3f at{centre.x + std::cos(angle) * distance, centre.y + start + f * rise,
                          centre.z + std::sin(angle) * distance};
        // The sine is zero at both ends of the rise, so the jump from the top back to the start
        // happens while the sparkle is black.
        const float k = std::sin(kPi * f);
        // The 153 whitens the glow's colour: at full strength a channel of 255 gives 102 + 153 =
        // 255, and a channel of 0 still gives 153.
        const Colour c{channel(k * (0.4f * colour.r + 153.0f)), channel(k * (0.4f * colour.g + 153.0f)),
                       channel(k * (0.4f * colour.b + 153.0f)), 255};
        billboard(gfx, camera, at, 3.2f, c);
    }
}

float groundHeight(float x, float z) { return mapMgr != nullptr ? mapMgr->getMinY(x, z) : 0.0f; }

bool isNumberedPellet(FourCharId id) {
    return std::find_if(std::begin(kNumberedPellets), std::end(kNumberedPellets),
                        [id](FourCharId n) { return n.value == id.value; }) != std::end(kNumberedPellets);
}

// The colour a numbered pellet's id names: its second letter.
int pelletColour(FourCharId id) {
    // The first letter sits in the top byte, so shifting by 16 leaves the second in the low byte:
    // "pr05" gives 'r' and so 1. A 'b' takes the default, 0.
    switch (char(id.value >> 16)) {
        case 'r':
            return 1;
        case 'y':
            return 2;
        default:
            return 0;
    }
}

void drawPelletGlows(Graphics& gfx, const Camera& camera, const Vector3f& centre) {
    if (pelletMgr == nullptr) return;
    const float spin = state().spin;
    for (int i = pelletMgr->getFirst(); !pelletMgr->isDone(i); i = pelletMgr->getNext(i)) {
        auto* pellet = static_cast<Pellet*>(pelletMgr->getObject(i));
        // The config has to be checked here because the id and the kind are read through it just
        // below.
        if (pellet == nullptr || pellet->config == nullptr || !pellet->isAlive()) continue;
        if (!isNumberedPellet(pellet->config->id) || pellet->config->kind.value == PelletConfig::kShipPart) continue;
        const int stateId = pellet->getStateId();
        if (stateId == PelletStateId::kGoal || stateId == PelletStateId::kDead) continue;
        const float dx = pellet->position.x - centre.x, dz = pellet->position.z - centre.z;
        if (dx * dx + dz * dz > kGlowRangeSquared) continue;
        const Colour colour = glowColour(pelletColour(pellet->config->id));
        const float phase = 0.05f * (pellet->position.x + pellet->position.z);
        // Swings between 0.6 and 1.0, so the glow dims without going out. A step of 20 units in x
        // + z shifts the pulse by one radian.
        const float e = 0.2f * std::sin(spin + phase) + 0.8f;
        const float r = pellet->getBottomRadius();
        // Lifted 0.6 above the floor so that the square does not share a plane with the ground.
        const Vector3f ground{pellet->position.x, groundHeight(pellet->position.x, pellet->position.z) + 0.6f,
                              pellet->position.z};
        groundSquare(gfx, ground, 1.7f * r + 4.0f, scaled(colour, 0.85f * e));
        const Vector3f middle = pellet->getCentre();
        const Vector3f back = camera.forward * -1.0f;
        // Moved toward the camera so that the pellet's body hides less of the halo. A radius of 10
        // gives a half size of 14, set 9 units forward.
        billboard(gfx, camera, middle + back * (0.9f * r), 1.2f * r + 2.0f, scaled(colour, 0.8f * e));
        sparkles(gfx, camera, middle, phase, 0.7f * r, 0.3f * r, 1.5f * r + 14.0f, colour);
    }
}

void drawFlowerGlows(Graphics& gfx, const Camera& camera, const Vector3f& centre) {
    if (naviHooks().nightFlowers == nullptr) return;
    Flower flowers[kMaxFlowers];
    // The returned count is capped too, so a larger number cannot run the loop past the array;
    // zero or less draws nothing.
    const int count = std::min(naviHooks().nightFlowers(flowers, kMaxFlowers), kMaxFlowers);
    const float spin = state().spin;
    for (int i = 0; i < count; ++i) {
        const Flower& f = flowers[i];
        const float dx = f.position.x - centre.x, dz = f.position.z - centre.z;
        // Colours outside 0..2 are dropped here, since glowColour() would turn them blue.
        if (dx * dx + dz * dz > kGlowRangeSquared || f.colour < 0 || f.colour > 2) continue;
        const Colour colour = glowColour(f.colour);
        const float phase = 0.05f * (f.position.x + f.position.z);
        const Vector3f at{f.position.x, f.height, f.position.z};
        billboard(gfx, camera, at + camera.forward * -6.3f, 14.6f,
                  scaled(colour, 0.2f * std::sin(spin + phase) + 0.8f));
        sparkles(gfx, camera, at, phase, 4.9f, 2.1f, 24.5f, colour);
    }
}

}  // namespace

// Built on the first call and kept for the rest of the run.
State& state() {
    static State s;
    return s;
}

Colour glowColour(int colour) {
    switch (colour) {
        case 1:
            return Colour{255, 60, 40, 255};
        case 2:
            return Colour{255, 210, 50, 255};
        default:
            return Colour{60, 120, 255, 255};
    }
}

float Fireflies::uniform(float from, float to) {
    // A 32-bit state stepped once per draw and mixed; the top 24 bits give the fraction.
    generatorState += 0x9e3779b9u;
    std::uint32_t h = generatorState;
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    // 24 bits fit a float exactly, and dividing by 2 to the power 24 keeps the fraction below 1.
    return from + (to - from) * (float(h >> 8) / 16777216.0f);
}

// The draws come from one running generator, so adding, removing or reordering one changes the
// fireflies seeded after it.
void Fireflies::seedOne(Firefly& fly, const Vector3f& centre, GroundHeight ground, float age) {
    const float angle = uniform(0.0f, kTwoPi);
    // A uniform radius, rather than a uniform area, crowds the fireflies toward the centre.
    const float radius = uniform(0.0f, kSeedRadius);
    fly.position.x = centre.x + std::cos(angle) * radius;
    fly.position.z = centre.z + std::sin(angle) * radius;
    fly.baseHeight = uniform(8.0f, 40.0f);
    fly.position.y = (ground != nullptr ? ground(fly.position.x, fly.position.z) : 0.0f) + fly.baseHeight;
    fly.heading = horizontalUnit(uniform(0.0f, kTwoPi));
    fly.targetHeading = horizontalUnit(uniform(0.0f, kTwoPi));
    fly.speed = uniform(5.0f, 13.0f);
    fly.headingTimer = uniform(1.0f, 3.5f);
    fly.phase = uniform(0.0f, kTwoPi);
    fly.pulseRate = uniform(0.6f, 1.8f);
    fly.lifetime = uniform(7.0f, 15.0f);
    // Has to follow the lifetime's draw, as a random age is picked within it.
    fly.age = age >= 0.0f ? age : uniform(0.0f, fly.lifetime);
}

void Fireflies::seed(const Vector3f& centre, GroundHeight ground) {
    for (Firefly& fly : flies) seedOne(fly, centre, ground, -1.0f);
    seeded = true;
}

void Fireflies::update(const Vector3f& centre, GroundHeight ground, float dt) {
    for (Firefly& fly : flies) {
        fly.age += dt;
        const float dx = fly.position.x - centre.x, dz = fly.position.z - centre.z;
        // The 650 limit lies beyond the 520 seed radius, so a new firefly is not thrown out at
        // once. It restarts at age 0, where brightness() is 0, and first moves on the next call.
        if (fly.age >= fly.lifetime || dx * dx + dz * dz > kRespawnDistance * kRespawnDistance) {
            seedOne(fly, centre, ground, 0.0f);
            continue;
        }
        fly.headingTimer -= dt;
        if (fly.headingTimer <= 0.0f) {
            fly.targetHeading = horizontalUnit(uniform(0.0f, kTwoPi));
            fly.headingTimer = uniform(1.0f, 3.5f);
        }
        // The cap keeps a long frame from overshooting the target heading; at 1/30 s the step is
        // about 0.027 of the gap.
        const float turn = std::min(1.0f, 0.8f * dt);
        fly.heading = fly.heading + (fly.targetHeading - fly.heading) * turn;
        const float length =
            std::sqrt(fly.heading.x * fly.heading.x + fly.heading.y * fly.heading.y + fly.heading.z * fly.heading.z);
        // Blending two unit headings shortens the result, and opposite ones can cancel to zero.
        // Restoring the length leaves the speed alone to set the pace.
        if (length > 0.0f) fly.heading = fly.heading * (1.0f / length);
        fly.position.x += fly.heading.x * fly.speed * dt;
        fly.position.z += fly.heading.z * fly.speed * dt;
        const float floor = ground != nullptr ? ground(fly.position.x, fly.position.z) : 0.0f;
        // The base height is at least 8 and the bob at most 4, so the wanted height stays 4 or
        // more above the floor. Easing toward it smooths steps in the ground.
        const float wantY = floor + fly.baseHeight + 4.0f * std::sin(1.3f * fly.age + fly.phase);
        fly.position.y += (wantY - fly.position.y) * std::min(1.0f, 2.0f * dt);
    }
}

// Multiplies the fade by the pulse. Lifetimes are 7 s or more, so the two 1.2 s fades cannot
// overlap; at age 0.6 the fade is 0.5.
float Fireflies::brightness(const Firefly& fly) {
    float b = 1.0f;
    if (fly.age < kFadeSeconds) {
        b = fly.age / kFadeSeconds;
    } else if (fly.lifetime - fly.age < kFadeSeconds) {
        b = (fly.lifetime - fly.age) / kFadeSeconds;
    }
    // A pulse rate of 1 gives one cycle in 2 s. Squaring d shortens the bright moments, and the
    // 0.15 keeps a faint light between them.
    const float d = 0.5f + 0.5f * std::sin(fly.age * fly.pulseRate * kPi + fly.phase);
    return std::max(0.0f, b) * (0.85f * d * d + 0.15f);
}

}  // namespace night

void Navi::drawNightEffects(Graphics& gfx) {
    const NaviHooks& hooks = naviHooks();
    const bool eternal = hooks.eternalNight != nullptr && hooks.eternalNight() != 0;
    const bool fireflies = hooks.fireflies != nullptr && hooks.fireflies() != 0;
    if ((!eternal && !fireflies) || playerIndex != 0 || gfx.currentCamera == nullptr) return;
    night::State& s = night::state();
    if (s.halo == nullptr) {
        // Without gsys nothing is marked missing, so a later call tries again. After a failed load
        // the flag makes each later call return here, glows included.
        if (s.haloMissing || gsys == nullptr) return;
        s.halo = gsys->loadTexture(night::kHaloTexture);
        if (s.halo == nullptr) {
            s.haloMissing = true;
            std::fprintf(stderr, "[eternal-night] no se pudo cargar effects/halowhit.txe\n");
            std::fflush(stderr);
            return;
        }
    }
    Camera& camera = *gfx.currentCamera;
    Vector3f centre = camera.position;
    if (Navi* first = naviMgr != nullptr ? naviMgr->getNavi(0) : nullptr) {
        centre = first->position;
        const Vector3f look{camera.forward.x, 0.0f, camera.forward.z};
        const float length = night::lengthXZ(look);
        // Scales the horizontal look to 150 units. A camera pointing almost straight down has no
        // such direction, and the centre stays on the captain.
        if (length > 0.0001f) centre = centre + look * (night::kCentreAhead / length);
    }
    if (!s.fireflies.seeded || s.seededFor != s.halo) {
        s.fireflies.seed(centre, night::groundHeight);
        s.seededFor = s.halo;
    }
    const float dt = gsys != nullptr ? gsys->frameDt : 0.0f;
    // While the option is off the pool stands still; once it is on again, fireflies left too far
    // behind respawn.
    if (fireflies) s.fireflies.update(centre, night::groundHeight, dt);

    // The early returns all lie above this point, so no path leaves the render state changed.
    const bool lighting = gfx.setLighting(false);
    gfx.useMatrix(camera.view, 0);
    gfx.useTexture(s.halo, 0);
    const int blend = gfx.setBlendPreset(1);
    const bool depthWrites = gfx.setDepthUpdate(false);
    gfx.setFog(false);
    const int cull = gfx.setCullMode(2);

    if (fireflies) {
        for (const night::Firefly& fly : s.fireflies.flies) {
            const float b = night::Fireflies::brightness(fly);
            night::billboard(gfx, camera, fly.position, 7.0f,
                             Colour{night::channel(120 * b), night::channel(255 * b), night::channel(60 * b), 255});
            night::billboard(gfx, camera, fly.position, 2.2f,
                             Colour{night::channel(220 * b), night::channel(255 * b), night::channel(170 * b), 255});
        }
    }
    // 1.6 radians per second is one pulse in about 3.9 s, and wrapping by a full turn leaves the
    // sine unchanged.
    s.spin = std::fmod(s.spin + 1.6f * dt, night::kTwoPi);
    s.clock = std::fmod(s.clock + dt, night::kClockWrap);
    if (eternal) {
        night::drawPelletGlows(gfx, camera, centre);
        night::drawFlowerGlows(gfx, camera, centre);
    }

    gfx.setCullMode(cull);
    if (gfx.fogEnd > gfx.fogStart) gfx.setFog(true);
    gfx.setDepthUpdate(depthWrites);
    gfx.setBlendPreset(blend);
    gfx.useTexture(nullptr, 0);
    gfx.setLighting(lighting);
    gfx.useIdentityMatrix();
}

bool pelletNightGlowColour(const Pellet& pellet, std::uint8_t rgba[4]) {
    constexpr int kLastColourClass = 2;  // 0 blue, 1 red, 2 yellow; 3 is a ship part
    const NaviHooks& hooks = naviHooks();
    if (hooks.eternalNight == nullptr || hooks.eternalNight() == 0 || pellet.config == nullptr) return false;
    const int colourClass = pellet.config->kind.value;
    if (colourClass < 0 || colourClass > kLastColourClass) return false;
    const Colour base = night::glowColour(colourClass);
    const float phase = 0.05f * (pellet.position.x + pellet.position.z) + night::state().spin;
    // The factor lies between 0.45 and 0.75, so the largest channel is 191 and the casts below
    // need no clamp.
    const float h = (std::sin(phase) * 0.2f + 0.8f) * 0.75f;
    rgba[0] = std::uint8_t(float(base.r) * h);
    rgba[1] = std::uint8_t(float(base.g) * h);
    rgba[2] = std::uint8_t(float(base.b) * h);
    rgba[3] = 255;
    return true;
}
