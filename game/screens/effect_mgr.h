#pragma once
// The one owner of the world's visual effects during a game day and the intro: the world's
// particle manager and loader, the registrations of every effect id, the pool of animated shape
// effects (the Onions' goal shapes) and the culling of generators against the view. Game code
// starts effects by id and gets the running generator (or shape instance) back, or null when
// the pool is full.
//
// The effects that change nothing but what is drawn (a trail, a glow) run on a manager of their
// own: its pools are apart from the world manager's, and it draws from the draw-only random stream,
// so starting, dropping or running out of them never changes what the simulation's effects get
// (their generators, particles and draws of the simulation stream), nor a day's state hash.
// The cut scenes' effects run on a third manager in the same way, drawing from the screen stream
// with the rest of the presentation.
#include <array>
#include <cstdint>

#include "game/screens/particle_generator.h"
#include "game/screens/particle_loader.h"
#include "game/screens/particle_manager.h"
#include "src/sysBrisel/maths/vector3f.h"
#include "src/sysBrisel/node/core_node.h"

class Camera;
class Graphics;
class Shape;
class DynMaterialSet;
struct Texture;

class EffectMgr;

// A camera's culling planes, four to a register, component by component: a draw tests each of
// its generators against all of them at once. The lanes past the camera's plane count test nothing.
struct EffectCullPlanes {
    // Float lanes 0..3 of the planes 0..3 and 4..7.
    alignas(16) float nx[2][4] = {};
    alignas(16) float ny[2][4] = {};
    alignas(16) float nz[2][4] = {};
    alignas(16) float d[2][4] = {};
    int laneMask[2] = {0, 0};

    explicit EffectCullPlanes(const Camera& camera);
    // Whether a plane has `p` more than `margin` outside: `n . p - d < -margin`, in that order of
    // operations (a NaN distance culls nothing).
    bool outside(const Vector3f& p, float margin) const;
};

// One loaded goal shape and its material instance.
struct EffectShape {
    EffectShape* next = nullptr;
    Shape* shape = nullptr;
    DynMaterialSet* materials = nullptr;
};

// One running shape effect. An Onion keeps its light beam's instance: it fades the beam by its
// scale and shows it while the Onion is in view by its active flag.
struct EffShpInst : zen::zenList {
    void reset();

    const void* owner = nullptr;  // who keeps the instance; cleared when it goes back to the pool
    Vector3f scale{1.0f, 1.0f, 1.0f};
    Vector3f rotation{};  // radians about x, y and z
    Vector3f position{};
    EffectShape* shape = nullptr;
    float frame = 0.0f;
    bool active = false;
    std::uint8_t loops = 0;
    std::uint8_t loopLimit = 0;  // 0: endless
};

// The registration of one effect id.
class EffectRegistration {
public:
    enum class Kind : std::uint8_t { Particle, Geometry, Dust };
    explicit EffectRegistration(Kind kind) : kind(kind) {}
    const Kind kind;

protected:
    ~EffectRegistration() = default;
};

class EffectParticleRegistration final : public EffectRegistration {
public:
    EffectParticleRegistration() : EffectRegistration(Kind::Particle) {}
    const std::uint8_t* pcr = nullptr;
    Texture* texture = nullptr;
    Texture* secondTexture = nullptr;
};

class EffectGeometryRegistration final : public EffectRegistration {
public:
    EffectGeometryRegistration() : EffectRegistration(Kind::Geometry) {}
    // A new active instance of the shape at `position`, or null (with a log line) when all 16 run.
    EffShpInst* create(EffectMgr& manager, const Vector3f& position, const Vector3f& scale, const Vector3f& rotation);

    EffectShape* shape = nullptr;
    float scale = 1.0f;
    std::uint8_t loopLimit = 0;
};

// Slot 332: the dust of the simple effects.
class EffectDustRecord final : public EffectRegistration {
public:
    EffectDustRecord() : EffectRegistration(Kind::Dust) {}
    Texture* texture = nullptr;
    std::uint8_t colours[2][4] = {{149, 127, 70, 255}, {176, 104, 69, 255}};
};

class EffectMgr : public CoreNode {
public:
    static constexpr std::uint32_t kGenerators = 512;
    static constexpr std::uint32_t kParticles = 1792;
    static constexpr std::uint32_t kChildren = 1024;
    // The draw-only effects' pools: a glow above each free Budlet, each sprout and each numbered
    // pellet, the trails of thrown Budlets and flying sprouts, and the game effect table's and the
    // creatures' own effects (footstep smoke, whistles and flutes, blasts, fire, ripples, slime).
    // Nearly every effect of the world draws only, so these pools hold what the world's pools and
    // the glows' own pools held together; the world's pools keep only the few effects the
    // simulation reads.
    static constexpr std::uint32_t kDrawOnlyGenerators = kGenerators + 256;
    static constexpr std::uint32_t kDrawOnlyParticles = kParticles + 1536;
    static constexpr std::uint32_t kDrawOnlyChildren = kChildren;
    // The cut scenes' pools: the opening scenes had the world's pools to themselves.
    static constexpr std::uint32_t kScreenGenerators = kGenerators;
    static constexpr std::uint32_t kScreenParticles = kParticles;
    static constexpr std::uint32_t kScreenChildren = kChildren;
    static constexpr float kFrameFactor = 30.0f;  // frames per second of the effect timing
    static constexpr int kShapeInstances = 16;
    static constexpr int kParticleEffects = 332;
    static constexpr int kDustSlot = 332;
    static constexpr int kGoalShapeFirst = 333;  // 333 + Onion colour (0 blue, 1 red, 2 yellow)
    static constexpr int kEffectIds = 336;
    static constexpr float kCullMargin = 100.0f;

    // Loads every registration on the current game heap; a second one while one exists stops.
    EffectMgr();
    ~EffectMgr();
    EffectMgr(const EffectMgr&) = delete;
    EffectMgr& operator=(const EffectMgr&) = delete;

    // The running generator of particle effect `id`, or null when the pool is empty or the id
    // is not a particle effect.
    zen::particleGenerator* create(
        int id, const Vector3f& position, zen::CallBack1<zen::particleGenerator*>* generatorCallBack = nullptr,
        zen::CallBack2<zen::particleGenerator*, zen::particleMdl*>* particleCallBack = nullptr);
    // As create, for an effect that changes nothing but what is drawn (a trail, a glow), on the
    // draw-only manager. Its owner must not let it steer anything the simulation reads.
    zen::particleGenerator* createDrawOnly(
        int id, const Vector3f& position, zen::CallBack1<zen::particleGenerator*>* generatorCallBack = nullptr,
        zen::CallBack2<zen::particleGenerator*, zen::particleMdl*>* particleCallBack = nullptr);
    // As create, for a cut scene's effect, on the screen manager.
    zen::particleGenerator* createForScreen(int id, const Vector3f& position);
    // A shape effect (ids 333..335), or null.
    EffShpInst* createShape(int id, const Vector3f& position, const Vector3f& scale, const Vector3f& rotation);

    void update();
    void draw(Graphics& gfx);
    // Draws the active shape instances (the game core's draw pass calls it after the camera).
    void drawShapes(Graphics& gfx);
    // Asks a generator of any manager to finish.
    void killGenerator(zen::particleGenerator* generator);
    // The generator is on the active list of any manager.
    bool activeContains(const zen::particleGenerator* generator) const;
    // Each manager's first generator bound to `owner` back to its pool.
    void killBoundTo(const void* owner);
    // Every generator of every manager bound to `owner`, gone at once with its particles.
    void killEveryBoundTo(const void* owner);
    // Every generator, loose particle and shape effect gone at once.
    void killAll();
    // Every active shape instance back to the free list.
    void killShapes();
    int activeShapes() const;

    // The process-wide manager, null when none exists.
    static EffectMgr* instance();

    zen::particleManager ptclMgr;
    zen::particleManager drawOnlyMgr;
    zen::particleManager screenMgr;
    zen::particleLoader loader;
    EffectShape* shapes = nullptr;
    zen::zenList freeShapes;
    zen::zenList activeShapeList;
    EffectRegistration* registrations[kEffectIds] = {};
    std::uint8_t cullSwitch = 0;

private:
    // Every manager, in the order they update and draw.
    std::array<zen::particleManager*, 3> managers() { return {&ptclMgr, &drawOnlyMgr, &screenMgr}; }
    std::array<const zen::particleManager*, 3> managers() const { return {&ptclMgr, &drawOnlyMgr, &screenMgr}; }
    // Never in the simulation pass of deterministic mode (which the draw tells, once for all its generators).
    bool culled(const zen::particleGenerator& generator, const EffectCullPlanes& planes) const;
    zen::particleGenerator* createOn(zen::particleManager& manager, int id, const Vector3f& position,
                                     zen::CallBack1<zen::particleGenerator*>* generatorCallBack,
                                     zen::CallBack2<zen::particleGenerator*, zen::particleMdl*>* particleCallBack);
    void drawManager(zen::particleManager& manager, Graphics& gfx);
};
