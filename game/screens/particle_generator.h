#pragma once
// One particle emitter of the effect system and its pooled particles. A generator's parameters
// come from a .pcr definition (particleGenerator::init); its manager (particle_manager.h) steps
// it once per update: emission, forces, scale and alpha fades, colour keys, child particles and
// the owner's callbacks. Everything here lives in fixed pools and is trivially destructible.
#include <algorithm>
#include <cstdint>
#include <iterator>

#include "game/screens/pcr_definition.h"
#include "game/screens/zen_list.h"
#include "src/sysBrisel/maths/vector3f.h"

class Graphics;
struct Texture;

namespace zen {

class particleGenerator;
class particleManager;
class particleMdl;

template <typename A>
class CallBack1 {
public:
    virtual bool invoke(A) { return true; }

protected:
    ~CallBack1() = default;
};

template <typename A, typename B>
class CallBack2 {
public:
    virtual bool invoke(A, B) = 0;

protected:
    ~CallBack2() = default;
};

// A key table of the record (emission rate, radius or speed): times and values, converted.
struct ParamKeys {
    std::uint8_t count = 0;
    bool step = false;  // step table, else linear
    const float* times = nullptr;
    const float* values = nullptr;
};

class particleMdlBase : public zenList {
public:
    Vector3f localPosition{};  // relative to the origin
    Vector3f origin{};         // the emitter position at birth
    float size = 0.0f;
    std::uint8_t colour[4] = {0, 0, 0, 0};
};

class particleMdl final : public particleMdlBase {
public:
    // Inline, as the particle walks release particles (see particleManager::releaseParticle).
    void unlink() override {
        detach();
        reset();
    }
    void reset() {
        localPosition = origin = Vector3f{};
        size = 0.0f;
        std::fill(std::begin(colour), std::end(colour), std::uint8_t(0));
        lifetime = ageFrames = 0;
        age = 0.0f;
        velocity = acceleration = Vector3f{};
        randomByte = 0;
        scaleFactor = alphaFactor = 1.0f;
        rotationAngle = rotationSpeed = 0;
        orientation = Vector3f{0.0f, 1.0f, 0.0f};
        std::fill(std::begin(envColour), std::end(envColour), std::uint8_t(0));
        keyTime = 0.0f;
        keyIndex = 0;
        keyLength = 0;
        keys = nullptr;
        texture = nullptr;
        callBack = nullptr;
    }

    std::int16_t lifetime = 0;
    std::int16_t ageFrames = 0;
    float age = 0.0f;
    Vector3f velocity{};
    Vector3f acceleration{};
    std::uint8_t randomByte = 0;
    float scaleFactor = 1.0f;
    float alphaFactor = 1.0f;
    std::int16_t rotationAngle = 0;
    std::int16_t rotationSpeed = 0;
    Vector3f orientation{0.0f, 1.0f, 0.0f};
    std::uint8_t envColour[4] = {0, 0, 0, 0};
    float keyTime = 0.0f;
    std::uint8_t keyIndex = 0;
    std::int16_t keyLength = 0;
    const ColourKeys* keys = nullptr;
    // Loose particles only.
    Texture* texture = nullptr;
    CallBack1<particleMdl*>* callBack = nullptr;
};

class particleChildMdl final : public particleMdlBase {
public:
    void unlink() override;
    void reset();

    float age = 0.0f;
    std::uint8_t lifetime = 0;
    std::uint8_t ageFrames = 0;
    std::uint8_t alphaStep = 0;
};

class particleGenerator;
using GeneratorDrawOperation = void (*)(particleGenerator& generator, Graphics& gfx);
// Builds a 3x3 rotation (rows) from the sine and cosine of an angle.
using OrientationOperation = void (*)(float out[3][3], float sine, float cosine);

// A generator's parameters and state apart from its lists; the reset restores these defaults.
struct GeneratorParams {
    // State flags.
    static constexpr std::uint32_t kDead = 0x1;
    static constexpr std::uint32_t kFinishing = 0x2;
    static constexpr std::uint32_t kCreated = 0x4;
    static constexpr std::uint32_t kPaused = 0x8;
    static constexpr std::uint32_t kVisible = 0x10;
    static constexpr std::uint32_t kDefaultState = kCreated | kVisible;
    static constexpr std::uint32_t kDefaultFlags = 5;  // a sphere emission

    Vector3f position{};
    const Vector3f* followed = nullptr;
    Vector3f emitterVelocity{};
    ColourKeys colourKeys;
    Texture* firstTexture = nullptr;
    Texture* secondTexture = nullptr;
    float streakLength = 0.0f;
    float streakOffset = 0.0f;
    std::uint8_t streakBasis = 0;
    float scaleInSlope = 1.0f;
    float scaleOutSlope = 1.0f;
    float alphaInSlope = 1.0f;
    float alphaOutSlope = 1.0f;
    const std::uint16_t* turbulence = nullptr;
    std::uint32_t state = kDefaultState;
    std::uint32_t flags = kDefaultFlags;
    float emitRemainder = 0.0f;
    // The drag power of the last step and what it was computed from.
    bool dragPowerKnown = false;
    float dragPowerBase = 0.0f;
    float dragPowerExponent = 0.0f;
    float dragPowerValue = 0.0f;
    float age = 0.0f;
    std::int16_t ageFrames = 0;
    std::uint8_t cycleCounter = 0;
    Vector3f emitOffset{};
    Vector3f emitDirection{0.0f, 1.0f, 0.0f};
    Vector3f emitExtent{};
    float spread = 0.0f;
    float rate = 2.0f;
    float rateJitter = 0.0f;
    float innerRadius = 0.0f;
    float radius = 0.0f;
    float speed = 3.0f;
    float speedJitter = 0.0f;
    float drag = 0.99f;
    float dragJitter = 0.0f;
    float maxSpeed = 0.0f;
    float scaleInEnd = 0.0f;
    float scaleOutStart = 1.0f;
    float scaleBirth = 0.0f;
    float scaleDeath = 0.0f;
    float size = 1.0f;
    float sizeJitter = 0.0f;
    float alphaInEnd = 0.0f;
    float alphaOutStart = 1.0f;
    float alphaFlicker = 0.0f;
    std::int16_t rotationSpeed = 0;
    std::int16_t rotationSpeedJitter = 0;
    std::int16_t rotationRange = 0;
    float lifetimeJitter = 0.0f;
    std::int16_t lifetime = 50;
    std::uint8_t randomByteRange = 0;
    float childSize = 1.0f;
    float childAlpha = 1.0f;
    float childScatter = 0.0f;
    std::uint8_t childColour[4] = {0, 0, 0, 255};
    std::uint8_t childTint[3] = {0, 0, 0};
    std::uint8_t childTintOn = 0;
    std::uint8_t childLifetime = 5;
    std::uint8_t childInterval = 5;
    Vector3f acceleration{};
    Vector3f drift{};
    Vector3f vortexAxis{0.0f, 1.0f, 0.0f};
    float vortexAngle = 0.0f;
    float vortexPull = 0.0f;
    float vortexRadius = 0.0f;
    float vortexSoftness = 1.0f;
    Vector3f attractor{};
    float attractorStrength = 0.0f;
    Vector3f attractor2{};
    float attractor2Strength = 0.0f;
    Vector3f turbulenceStrength{};
    std::uint8_t turbulenceShift = 0;
    std::uint8_t turbulenceOffset = 0;
    std::uint8_t turbulenceIndex = 0;
    float jitter = 0.0f;
    Vector3f columnAxis{0.0f, 1.0f, 0.0f};
    float columnLift = 0.0f;
    float columnPull = 0.0f;
    std::uint8_t forceDelay = 0;
    std::int16_t cycleLength = 80;
    std::uint8_t cycleCount = 0;
    std::uint8_t blendMode = 0;
    std::uint8_t depthMode = 0;
    ParamKeys rateKeys;
    ParamKeys radiusKeys;
    ParamKeys speedKeys;
    particleManager* manager = nullptr;
    CallBack1<particleGenerator*>* generatorCallBack = nullptr;
    CallBack2<particleGenerator*, particleMdl*>* particleCallBack = nullptr;
    // The creature the effect belongs to, when its owner binds one (a dying creature finishes it).
    const void* owner = nullptr;
    Vector3f initialOrientation{0.0f, 1.0f, 0.0f};
    GeneratorDrawOperation drawOperation = nullptr;
    OrientationOperation orientation = nullptr;
};

class particleGenerator : public zenList, public GeneratorParams {
public:
    particleGenerator() { reset(nullptr, nullptr); }

    void unlink() override;
    // Back to the defaults with the given textures.
    void reset(Texture* first, Texture* second);
    // Reads the generator record of a definition (checked when it was loaded).
    void init(const std::uint8_t* record);
    // Sets the finishing state and gives all particles and children back at once.
    void finish();
    // The particles' scale at birth and at death, with the slopes of their growth and shrinking.
    void setScaleEnds(float birth, float death);
    void draw(Graphics& gfx);

    // Manager steps (particle_manager.cpp calls them in its update).
    void emit(float m);
    void stepParticles(float m);
    void stepChildren(float m);
    // Particles and children back to the manager's free lists.
    void releaseAll();

    bool finishing() const { return (state & kFinishing) != 0; }
    bool dead() const { return (state & kDead) != 0; }
    bool visible() const { return (state & kVisible) != 0; }
    const Vector3f& emitterPosition() const { return followed != nullptr ? *followed : position; }
    int particleCount() const;
    int childCount() const;

    zenList particles;
    zenList children;
    // On its manager's active list: set when the manager takes it, cleared by unlink. Effects ask
    // whether a generator they hold is still active many times a frame.
    bool onActiveList = false;

private:
    void birth(particleMdl& particle);
    float keyValue(const ParamKeys& keys, float fallback) const;
    [[gnu::noinline]] void swirl(Vector3f& pos) const;
    // The walk of stepParticles; without kDrawsInWalk it draws nothing and returns the particles kept.
    // kLean (a walk that does not draw) is for a generator with no force, no speed limit and colour
    // keys converted to floats: its particles skip the tests of these.
    template <bool kDrawsInWalk, bool kLean>
    int stepEach(float m, float dragPower);
};

// One draw from the generator's manager's random stream as a fraction 0..1 (r), and 2r - 1 (S).
float randomFraction(const particleGenerator& generator);

}  // namespace zen
