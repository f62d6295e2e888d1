/*
 * Loads effect assets into one table indexed by id, then starts, advances, draws and ends the
 * effects made from them. A particle id goes through createOn to one of three managers, so the
 * three share the loaded data but not their pools. A shape id takes an instance from a fixed free
 * list, and the instance moves to the active list until update or killShapes sends it back. update
 * advances both kinds, while draw handles the generators and drawShapes the models. The
 * constructor must have filled the table before an effect can start, and it publishes the manager
 * only after that.
 */
#include "game/screens/effect_mgr.h"

#include <xmmintrin.h>

#include <cmath>
#include <new>
#include <optional>
#include <string>

#include "game/port/random_streams.h"
#include "game/port/two_pass_tick.h"
#include "game/screens/effect_tables.h"
#include "game/screens/particle_draw.h"
#include "game/screens/particle_setup.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/maths/matrix4f.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/shape/anim_data.h"
#include "src/sysBrisel/shape/dyn_material_set.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/system/mem_stat.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace {

const ambrel::ModuleLog kLog{"effectMgr"};
// Null until a constructor has finished, and null again once that manager is destroyed or its heap
// is reset.
EffectMgr* gEffectMgr = nullptr;

constexpr std::uint32_t kShapeFlagEffect = 4;  // set on every goal shape
// Multiplied into the scale the caller passes: a requested scale of 2 gives an instance scale of
// 0.2.
constexpr float kGoalShapeScale = 0.1f;
constexpr const char* kGoalShapes[] = {"effects/shapes/b_goal.mod", "effects/shapes/r_goal.mod",
                                       "effects/shapes/y_goal.mod"};
constexpr const char* kDustTexture = "effects/tex/hokori4.bti";
// A shape without animation completes a loop whenever its frame passes this.
constexpr float kUnanimatedLoopFrame = 2.0f;

// Builds a default-constructed T in memory from the game heap. The memory does not come from the
// global new, so it must not be passed to delete.
template <typename T>
T* heapNew() {
    void* memory = gsys->alloc(sizeof(T));
    if (memory == nullptr) kLog.error("Memory alloc error");
    return new (memory) T();
}

Texture* loadEffectTexture(const char* name) {
    const std::string path = std::string(zen::kTextureFolder) + name + zen::kTextureExtension;
    Texture* texture = gsys->loadTexture(path.c_str());
    if (texture == nullptr) {
        kLog.print("Cannot open file. [%s]\n", path.c_str());
        kLog.error("Cannot open file. [%s]\n", path.c_str());
    }
    return texture;
}

// The heap reset that releases the manager forgets it as the process-wide one.
void forgetManager(void* object) {
    // The comparison leaves the pointer alone when another manager is the published one, and makes
    // a second call for the same manager harmless.
    if (gEffectMgr == object) gEffectMgr = nullptr;
}

// Zero stands for a shape without animation, whether the context or its data is absent. update and
// drawShapes both ask here, so they agree on which shapes are animated.
int animationFrames(const Shape& shape) {
    const AnimContext* context = shape.defaultContext;
    return context != nullptr && context->data != nullptr ? context->data->numFrames : 0;
}

}  // namespace

// Leaves the list links alone, so a caller must detach the instance itself before moving it to
// another list.
void EffShpInst::reset() {
    owner = nullptr;
    scale = Vector3f{1.0f, 1.0f, 1.0f};
    rotation = position = Vector3f{};
    shape = nullptr;
    frame = 0.0f;
    active = false;
    loops = loopLimit = 0;
}

EffectMgr* EffectMgr::instance() { return gEffectMgr; }

EffectMgr::EffectMgr() : CoreNode("effectMgr") {
    if (gEffectMgr != nullptr) {
        kLog.print("エフェクトマネージャが２回作られました。\n");
        kLog.error("effectMgr is constructed twice\n");
    }
    MemStat::start("ptclMgr");
    ptclMgr.init(kGenerators, kParticles, kChildren, kFrameFactor);
    // The draw-only and screen managers each get a random stream of their own, so their draws do
    // not advance the one ptclMgr uses.
    drawOnlyMgr.randomSource = &ambrel::det::randDraw;
    drawOnlyMgr.init(kDrawOnlyGenerators, kDrawOnlyParticles, kDrawOnlyChildren, kFrameFactor);
    screenMgr.randomSource = &ambrel::det::randUi;
    screenMgr.init(kScreenGenerators, kScreenParticles, kScreenChildren, kFrameFactor);
    MemStat::end("ptclMgr");

    MemStat::start("ptclRegist");
    // Fills slots 0 to 331, one per table row. Slot 332 holds the dust and 333 to 335 the goal
    // shapes, which completes the 336 ids.
    for (int id = 0; id < kParticleEffects; ++id) {
        const zen::EffectTableRow& row = zen::kWorldEffectTable[id];
        auto* registration = heapNew<EffectParticleRegistration>();
        const std::string pcr = std::string(zen::kPcrFolder) + row.pcr + zen::kPcrExtension;
        registration->pcr = loader.load(pcr.c_str());
        registration->texture = loadEffectTexture(row.texture);
        // A row without a second texture leaves the registration's pointer null, and createOn
        // passes that null on.
        if (row.secondTexture != nullptr) registration->secondTexture = loadEffectTexture(row.secondTexture);
        registrations[id] = registration;
    }
    MemStat::end("ptclRegist");

    MemStat::start("modelRegist");
    for (int colour = 0; colour < 3; ++colour) {
        auto* shape = heapNew<EffectShape>();
        shape->shape = gsys->loadShape(kGoalShapes[colour], true);
        shape->shape->systemFlags |= kShapeFlagEffect;
        shape->materials = heapNew<DynMaterialSet>();
        // Pushing at the front leaves the list in reverse colour order. Look a shape up by its
        // registration slot, not by its place in this list.
        shape->next = shapes;
        shapes = shape;
        auto* registration = heapNew<EffectGeometryRegistration>();
        registration->shape = shape;
        registration->scale = kGoalShapeScale;
        // Zero means endless, so update never retires a goal shape; it runs until killShapes or
        // killAll.
        registration->loopLimit = 0;
        // The order of kGoalShapes fixes the ids: colour 2, the yellow shape, lands in slot 335.
        registrations[kGoalShapeFirst + colour] = registration;
    }
    MemStat::end("modelRegist");

    MemStat::start("simpleRegist");
    auto* dust = heapNew<EffectDustRecord>();
    dust->texture = gsys->loadTexture(kDustTexture);
    if (dust->texture == nullptr) kLog.error("NO TEX !  \n");
    registrations[kDustSlot] = dust;
    MemStat::end("simpleRegist");

    // The instances are allocated once here. Later they only move between the free and active
    // lists, so starting a shape effect allocates nothing.
    for (int i = 0; i < kShapeInstances; ++i) freeShapes.append(heapNew<EffShpInst>());
    gEffectMgr = this;
    if (gsys->currentHeap >= 0) gsys->registerHeapDestructor(this, &forgetManager);
    cullSwitch = 1;
}

// Clears only the process-wide pointer. The registrations, shapes and pooled instances stay in the
// heap memory they were built in.
EffectMgr::~EffectMgr() { forgetManager(this); }

zen::particleGenerator* EffectMgr::create(
    int id, const Vector3f& position, zen::CallBack1<zen::particleGenerator*>* generatorCallBack,
    zen::CallBack2<zen::particleGenerator*, zen::particleMdl*>* particleCallBack) {
    return createOn(ptclMgr, id, position, generatorCallBack, particleCallBack);
}

zen::particleGenerator* EffectMgr::createDrawOnly(
    int id, const Vector3f& position, zen::CallBack1<zen::particleGenerator*>* generatorCallBack,
    zen::CallBack2<zen::particleGenerator*, zen::particleMdl*>* particleCallBack) {
    return createOn(drawOnlyMgr, id, position, generatorCallBack, particleCallBack);
}

zen::particleGenerator* EffectMgr::createForScreen(int id, const Vector3f& position) {
    return createOn(screenMgr, id, position, nullptr, nullptr);
}

zen::particleGenerator* EffectMgr::createOn(
    zen::particleManager& manager, int id, const Vector3f& position,
    zen::CallBack1<zen::particleGenerator*>* generatorCallBack,
    zen::CallBack2<zen::particleGenerator*, zen::particleMdl*>* particleCallBack) {
    if (id < 0 || id >= kEffectIds || registrations[id] == nullptr) return nullptr;
    // The kind must be checked before the cast below, which has no runtime check. Id 332 is dust
    // and 333 is geometry, so both return null here.
    if (registrations[id]->kind != EffectRegistration::Kind::Particle) return nullptr;
    const auto& r = *static_cast<EffectParticleRegistration*>(registrations[id]);
    return zen::createGenerator(manager, r.pcr, r.texture, r.secondTexture, position, generatorCallBack,
                                particleCallBack);
}

EffShpInst* EffectMgr::createShape(int id, const Vector3f& position, const Vector3f& scale, const Vector3f& rotation) {
    if (id < 0 || id >= kEffectIds || registrations[id] == nullptr) return nullptr;
    // The mirror of the check in createOn: only 333 to 335 hold geometry, so a particle id gives
    // null rather than a wrong cast.
    if (registrations[id]->kind != EffectRegistration::Kind::Geometry) return nullptr;
    return static_cast<EffectGeometryRegistration*>(registrations[id])->create(*this, position, scale, rotation);
}

EffShpInst* EffectGeometryRegistration::create(EffectMgr& manager, const Vector3f& position, const Vector3f& scaleBy,
                                               const Vector3f& rotation) {
    if (manager.freeShapes.empty()) {
        kLog.print("Shape effect buffer is empty.\n");
        return nullptr;
    }
    auto* instance = static_cast<EffShpInst*>(manager.freeShapes.first());
    // A node sits in one list at a time, so it leaves the free list before joining the active one.
    // The reset then clears what the last use left, including its owner and loop count; a caller
    // that keeps the instance sets the owner afterwards.
    instance->detach();
    instance->reset();
    instance->active = true;
    instance->shape = shape;
    instance->scale = Vector3f{scale * scaleBy.x, scale * scaleBy.y, scale * scaleBy.z};
    instance->rotation = rotation;
    instance->position = position;
    instance->loopLimit = loopLimit;
    manager.activeShapeList.append(instance);
    return instance;
}

void EffectMgr::update() {
    // Only the particle managers are held to the first draw pass. The shape instances below
    // advance on each call, by frame time times 30: a step of 1/60 second adds half a frame.
    if (ambrel::det::isFirstDrawPass()) {
        for (zen::particleManager* manager : managers()) manager->update();
    }
    zen::zenList* node = activeShapeList.next;
    while (node != &activeShapeList) {
        // Taken before the instance can retire, because retiring relinks the node into the free
        // list and the walk would continue there.
        zen::zenList* next = node->next;
        auto& instance = *static_cast<EffShpInst*>(node);
        node = next;
        instance.frame += gsys->frameDt * kFrameFactor;
        const int frames =
            instance.shape != nullptr && instance.shape->shape != nullptr ? animationFrames(*instance.shape->shape) : 0;
        bool looped = false;
        if (frames > 0) {
            if (instance.frame > float(frames - 1)) {
                instance.frame -= float(frames);
                looped = true;
            }
        } else {
            // The frame is not taken back here, so once it is past 2 each further update counts as
            // another loop.
            looped = instance.frame > kUnanimatedLoopFrame;
        }
        // Endless instances leave before the count, so their 8-bit loop counter never moves.
        if (!looped || instance.loopLimit == 0) continue;
        ++instance.loops;
        // With a limit of 2 the instance retires on its second completed loop. Clearing the owner
        // tells a keeper that the instance is no longer its own; the remaining fields are reset
        // when createShape reuses it.
        if (instance.loops >= instance.loopLimit) {
            instance.detach();
            instance.owner = nullptr;
            freeShapes.append(&instance);
        }
    }
}

EffectCullPlanes::EffectCullPlanes(const Camera& camera) {
    // Capped at the frustum's plane count, so a larger count in the camera cannot run the loop
    // past it.
    const int planes = camera.planeCount < ViewFrustum::kPlaneCount ? camera.planeCount : ViewFrustum::kPlaneCount;
    for (int i = 0; i < planes; ++i) {
        const FrustumPlane& plane = camera.planes[i];
        // Plane 5, for example, goes to group 1, lane 1, and sets bit 1 of that group's mask.
        const int group = i / 4, lane = i % 4;
        nx[group][lane] = plane.normal.x;
        ny[group][lane] = plane.normal.y;
        nz[group][lane] = plane.normal.z;
        d[group][lane] = plane.d;
        laneMask[group] |= 1 << lane;
    }
}

// One plane is enough to reject the point. With normal (0, 0, 1), d = 10 and margin 100, z = -95
// gives -105 and is outside, while z = -90 gives exactly -100 and is kept. The aligned loads rely
// on the 16-byte alignment of the plane arrays.
bool EffectCullPlanes::outside(const Vector3f& p, float margin) const {
    const __m128 x = _mm_set1_ps(p.x), y = _mm_set1_ps(p.y), z = _mm_set1_ps(p.z);
    const __m128 limit = _mm_set1_ps(-margin);
    int outsideLanes = 0;
    for (int group = 0; group < 2; ++group) {
        const __m128 distance = _mm_sub_ps(
            _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_load_ps(nx[group]), x), _mm_mul_ps(_mm_load_ps(ny[group]), y)),
                       _mm_mul_ps(_mm_load_ps(nz[group]), z)),
            _mm_load_ps(d[group]));
        // Unused lanes hold zeros and yield distance 0, which a negative margin would count as
        // outside; the mask drops them.
        outsideLanes |= _mm_movemask_ps(_mm_cmplt_ps(distance, limit)) & laneMask[group];
    }
    return outsideLanes != 0;
}

bool EffectMgr::culled(const zen::particleGenerator& generator, const EffectCullPlanes& planes) const {
    // The emitter's position stands for the whole effect: its particles' own positions are not
    // tested.
    return planes.outside(generator.emitterPosition(), kCullMargin);
}

void EffectMgr::draw(Graphics& gfx) {
    for (zen::particleManager* manager : managers()) drawManager(*manager, gfx);
}

void EffectMgr::drawManager(zen::particleManager& manager, Graphics& gfx) {
    const bool simulationPass = ambrel::det::isDeterministicFirstPass();
    // The simulation pass culls nothing, nor does a draw with the switch off or without a camera.
    // The camera's planes are read once for all the generators (their draws change no camera).
    const Camera* cullCamera = cullSwitch == 0 || simulationPass ? nullptr : gfx.currentCamera;
    // Left empty when nothing may be culled, so the test in the loop needs no separate flag.
    std::optional<EffectCullPlanes> planes;
    if (cullCamera != nullptr) planes.emplace(*cullCamera);
    zen::zenList* node = manager.active.next;
    while (node != &manager.active) {
        zen::zenList* next = node->next;
        auto& generator = *static_cast<zen::particleGenerator*>(node);
        node = next;
        // The simulation pass of deterministic mode shows nothing: only the oriented draw, which
        // updates its particles there, has work in it (asked first: few generators have it).
        if (simulationPass && generator.drawOperation != &zen::drawOrientedParticles) continue;
        // A generator with nothing to draw would only set render state that the next draw sets
        // again, as for a culled one.
        if (generator.particles.empty() && generator.children.empty()) continue;
        if (planes && culled(generator, *planes)) continue;
        if (generator.visible()) generator.draw(gfx);
    }
    // Loose particles belong to no generator in the list, so neither the culling nor the
    // simulation-pass filter above applies to them.
    zen::drawLooseParticles(manager, gfx);
}

void EffectMgr::drawShapes(Graphics& gfx) {
    Camera* camera = gfx.currentCamera;
    if (camera == nullptr) return;
    for (zen::zenList* node = activeShapeList.next; node != &activeShapeList; node = node->next) {
        auto& instance = *static_cast<EffShpInst*>(node);
        // An instance hidden through its active flag stays in the list and update still advances
        // its frame, so it reappears further along in its animation.
        if (!instance.active || instance.shape == nullptr || instance.shape->shape == nullptr) continue;
        Shape& shape = *instance.shape->shape;
        Matrix4f model;
        model.makeSRT(instance.scale, instance.rotation, instance.position);
        Matrix4f modelView;
        gfx.calcModelView(model, modelView);
        const bool animated = animationFrames(shape) > 0;
        const float* frame = animated ? &instance.frame : nullptr;
        // Instances of one colour share a shape and its materials. Both must be set to this
        // instance's frame just before its draw, or it would show the pose of the one drawn
        // before. A null frame marks a shape without animation.
        instance.shape->materials->animate(frame);
        shape.updateAnim(gfx, modelView, frame, nullptr);
        shape.draw(gfx, *camera, instance.shape->materials);
    }
}

void EffectMgr::killGenerator(zen::particleGenerator* generator) {
    // The flag is written only once the generator is found on an active list, so a kept pointer to
    // one that has ended is ignored. The generator is only marked here, not removed.
    if (generator != nullptr && activeContains(generator)) generator->state |= zen::particleGenerator::kFinishing;
}

bool EffectMgr::activeContains(const zen::particleGenerator* generator) const {
    for (const zen::particleManager* manager : managers()) {
        if (manager->activeContains(generator)) return true;
    }
    return false;
}

void EffectMgr::killBoundTo(const void* owner) {
    // Covers particle generators only. Shape instances have an owner field too, but neither this
    // nor killEveryBoundTo looks at it.
    for (zen::particleManager* manager : managers()) manager->killBoundTo(owner);
}

void EffectMgr::killEveryBoundTo(const void* owner) {
    for (zen::particleManager* manager : managers()) manager->killEveryBoundTo(owner);
}

void EffectMgr::killShapes() {
    // Takes the first node until none is left, so no next pointer has to survive the relinking.
    while (!activeShapeList.empty()) {
        zen::zenList* node = activeShapeList.first();
        node->detach();
        // A keeper's pointer to a freed instance no longer finds itself as its owner.
        static_cast<EffShpInst*>(node)->reset();
        freeShapes.append(node);
    }
}

void EffectMgr::killAll() {
    // The registrations stay loaded, so effects can be started again straight afterwards.
    for (zen::particleManager* manager : managers()) manager->killAll();
    killShapes();
}

int EffectMgr::activeShapes() const {
    int n = 0;
    // The list is circular and its head is no instance, so the walk ends on returning to the head;
    // an empty list gives 0.
    for (const zen::zenList* node = activeShapeList.next; node != &activeShapeList; node = node->next) ++n;
    return n;
}
