#include "game/world/items/work_object.h"

#include <cmath>
#include <new>

#include "game/audio/se_system.h"
#include "game/port/state_hash.h"
#include "game/port/two_pass_tick.h"
#include "game/world/core/world_hash.h"
#include "game/world/items/bridge.h"
#include "game/world/items/hinder_rock.h"
#include "src/sysBrisel/collision/dyn_coll_shape.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace {

const ambrel::ModuleLog kLog{"workObject"};

constexpr std::uint32_t kShapeWorkObject = 1u << 4;  // the model's flag of a work object's model
constexpr std::uint32_t kShapeBridge = 1u << 2;      // and of a bridge's
constexpr float kKeepOut = 120.0f;

// A moving collision surface that belongs to a work object: the map collides with it, but the
// work object draws its own model, so the map's pass over its moving shapes draws nothing here.
class DynBuildShape final : public DynCollShape {
public:
    explicit DynBuildShape(BaseShape* shape) : DynCollShape(shape, "dynBuildShape") {}
    void drawShape(Graphics& /*gfx*/) override {}

    Matrix4f ownerView{};  // the renderer keeps a pointer to it: it outlives the draw
};

template <typename T>
T* newWorkObject(WorkObjectMgr& manager) {
    auto* object = new (gsys->alloc(sizeof(T))) T(&manager.workProps);
    manager.addCreature(object);
    return object;
}

}  // namespace

namespace {
constexpr int kSoundEventType = 4;
}  // namespace

WorkObject* WorkObjectMgr::birth(int kind, int shapeIndex) {
    // Both ends of the slot range are checked: a negative index from a damaged cache is as
    // wrong as one above the table.
    if (shapeIndex < 0 || shapeIndex >= kShapeCount) {
        kLog.error("WorkObjectMgr::birth: shape index %d out of range", shapeIndex);
    }
    Shape* shape = shapes[shapeIndex];
    WorkObject* object = nullptr;
    if (kind == WorkObject::kMovingStone) {
        object = newWorkObject<HinderRock>(*this);
    } else if (kind == 0) {
        object = newWorkObject<Bridge>(*this);
    } else {
        kLog.error("DAME DAME\n");
    }
    object->kind = kind;
    object->shapeIndex = shapeIndex;
    // Its own sound context: without one the building, extending and pushing sounds are not heard.
    auto* sound = ambrel::heapObject<SeContext>();
    sound->setContext(object, kSoundEventType);
    object->seContext = sound;
    if (shape != nullptr) shape->systemFlags |= kShapeWorkObject | (kind == 0 ? kShapeBridge : 0u);
    if (kind == 0) {
        static_cast<Bridge*>(object)->setModel(shape, shapeIndex);
    } else {
        static_cast<HinderRock*>(object)->setModel(shape);
    }
    return object;
}

void WorkObjectMgr::finalSetup() {
    for (CoreNode* node = firstNode(); node != nullptr; node = node->next) {
        if (auto* object = static_cast<WorkObject*>(static_cast<CreatureNode*>(node)->creature)) object->finalSetup();
    }
}

namespace work_object {

DynCollShape* makeBuildShape(Shape* shape, WorkObject& owner) {
    if (shape == nullptr) return nullptr;
    // The surface owns its vertex copies: the heap's reset runs its destructor.
    auto* built = ambrel::heapObject<DynBuildShape>(shape);
    built->initVertices();
    built->owner = &owner;
    return built;
}

void placeBuildShape(WorkObject& object, DynCollShape* buildShape, bool carries) {
    object.worldMatrix.makeSRT(Vector3f{1.0f, 1.0f, 1.0f}, object.rotation, object.position);
    if (buildShape == nullptr) return;
    buildShape->scale = Vector3f{1.0f, 1.0f, 1.0f};
    buildShape->rotation = object.rotation;
    buildShape->translation = object.position;
    buildShape->update();
    // Left at the previous transform, a standing object would shift whatever touches it by its
    // last move (from the origin, for its first placement) on every frame.
    if (!carries) holdBuildShape(buildShape);
}

void holdBuildShape(DynCollShape* buildShape) {
    if (buildShape != nullptr) buildShape->transform.inverse(buildShape->previousInverse);
}

void drawModel(Graphics& gfx, WorkObject& object, Shape* shape, DynCollShape* buildShape, DynMaterialSet* materials) {
    if (shape == nullptr || buildShape == nullptr || gfx.currentCamera == nullptr) return;
    Matrix4f& view = static_cast<DynBuildShape*>(buildShape)->ownerView;
    gfx.calcModelView(object.worldMatrix, view);
    gfx.useMatrix(view, 0);
    shape->updateAnim(gfx, view, &object);
    if (buildShape->jointActiveTable != nullptr) {
        for (int j = 0; j < buildShape->jointCount && j < shape->joints.count; ++j) {
            shape->joints[j].visible = buildShape->jointActiveTable[j];
        }
    }
    gfx.useIdentityMatrix();
    if (materials != nullptr && ambrel::det::isFirstDrawPass()) materials->animate(nullptr);
    shape->draw(gfx, *gfx.currentCamera, materials);
}

bool clearOfSegment(const Vector3f& start, const Vector3f& end, const Vector3f& point) {
    Vector3f direction = end - start;
    const float length = direction.normalise();
    const float t = length > 0.0f ? dot(point - start, direction) / length : -1.0f;
    Vector3f nearest = start;
    if (t > 1.0f) {
        nearest = end;
    } else if (t >= 0.0f) {
        nearest = start + direction * (t * length);
    }
    const float dx = point.x - nearest.x;
    const float dz = point.z - nearest.z;
    return std::sqrt(dx * dx + dz * dz) >= kKeepOut;
}

void hashWorkObjects(ambrel::det::StateHasher& hasher) {
    if (workObjectMgr == nullptr) return;
    for (CoreNode* node = workObjectMgr->firstNode(); node != nullptr; node = node->next) {
        auto* object = static_cast<WorkObject*>(static_cast<CreatureNode*>(node)->creature);
        if (object == nullptr) continue;
        hasher.addI32(object->objType);
        hasher.addI32(object->kind);
        ambrel::det::addCreatureBlock(hasher, creatureHashBlock(*object));
        if (object->isBridge()) {
            hasher.addI32(static_cast<Bridge*>(object)->finishedStages());
        } else if (object->isHinderRock()) {
            hasher.addI32(static_cast<HinderRock*>(object)->state);
        }
    }
}

}  // namespace work_object
