/*
 * Turns generator data into the stage's moving parts. The extra data is read from a stream into a
 * kind, a shape index and an optional route; birth then finds the shape, builds a slider or an
 * entity on it, fills in the transform, settings and route, initialises the part and hands it to
 * the map manager. Writer and reader must keep the same field order and the same route condition.
 * The second generator kind stores a single number and has no birth of its own.
 */
#include "game/world/map_object.h"

#include "game/world/items/map_parts.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace {

const ambrel::ModuleLog kLog{"genMapParts"};
const std::uint32_t kV00 = FourCharId{"v0.0"}.value;
constexpr const char* kStockShapes[] = {"mapparts/cone.mod", "mapparts/cylinder.mod", "mapparts/cube.mod",
                                        "mapparts/board.mod"};

void writeVector(Stream& stream, const Vector3f& v) {
    stream.writeFloat(v.x);
    stream.writeFloat(v.y);
    stream.writeFloat(v.z);
}

}  // namespace

GenObjectMapParts::GenObjectMapParts() : GenObject(FourCharId{"mpar"}, "object type", "マップパーツを生む") {}
GenObject* GenObjectMapParts::create() { return newOnGameHeap<GenObjectMapParts>(); }
GenObjectFactory::Member GenObjectMapParts::factoryMember() {
    return {FourCharId{"mpar"}, &GenObjectMapParts::create, "マップパーツを発生", kV00};
}

// Index 6 gives entry 6 - 5 = 1, the cylinder. Raising kLastShape needs another table entry, as
// the range test is all that guards the access.
const char* GenObjectMapParts::stockShapeName(int index) {
    return index >= kStageShapes && index <= kLastShape ? kStockShapes[index - kStageShapes] : nullptr;
}

void GenObjectMapParts::writeExtra(Stream& stream) {
    stream.writeInt(kind);
    stream.writeInt(shapeIndex);
    stream.writeInt(routeFlag);
    // The vectors follow a flag of exactly 1. readExtra applies the same test, so changing one
    // side alone would shift everything read after them.
    if (routeFlag == 1) {
        writeVector(stream, routeStart);
        writeVector(stream, routeEnd);
    }
}

void GenObjectMapParts::readExtra(Stream& stream) {
    kind = stream.readInt();
    shapeIndex = stream.readInt();
    routeFlag = stream.readInt();
    if (routeFlag == 1) {
        routeStart.read(stream);
        routeEnd.read(stream);
    }
}

Creature* GenObjectMapParts::birth(BirthInfo& info) {
    kLog.print("kind is %d\n", kind);
    // A shape index outside 0-8 names no shape: the part births nothing.
    if (shapeIndex < 0 || shapeIndex > kLastShape) return nullptr;
    BaseShape* shape = nullptr;
    if (shapeIndex < kStageShapes) {
        shape = mapMgr != nullptr ? mapMgr->stageShapes[shapeIndex] : nullptr;
    } else if (kind == kSlider || kind == kEntity) {
        // The index is 5 to 8 here, so the name is not null. Kinds that build nothing do not load
        // a model.
        const char* file = stockShapeName(shapeIndex);
        shape = gsys->loadShape(file, true);
        if (shape == nullptr) {
            kLog.print("failed to load %s\n", file);
            kLog.error("sorry");
        }
    }
    if (kind == kNone) return nullptr;
    MapParts* part = nullptr;
    if (kind == kEntity) {
        part = ambrel::heapObject<MapEntity>(shape);
        part->scale = Vector3f{1.0f, 1.0f, 1.0f};
        part->translation = info.position;
        part->rotation = info.rotation;
    } else if (kind == kSlider) {
        auto* slider = ambrel::heapObject<MapSlider>(shape);
        slider->translation = info.position;
        // A slider takes just the yaw of the generator's rotation, while an entity takes the whole
        // rotation.
        slider->rotation.y = info.rotation.y;
        slider->settings[0] = p00.value;
        slider->settings[1] = p01.value;
        slider->waitAtStart = p02.value;
        // p04 is the wait and p03 the speed: the numbers do not follow the order of the fields.
        slider->waitAtEnd = p04.value;
        slider->speed = p03.value;
        part = slider;
    }
    kLog.print("CREATING MAP PARTS #### mp = %x\n", part != nullptr ? 1u : 0u);
    if (part == nullptr) return nullptr;
    if (routeFlag == 1) {
        part->hasRoute = true;
        // The stored route is relative to the generator: a start of (10, 0, 0) born at (100, 0,
        // 50) becomes (110, 0, 50). The generator's own vectors stay unshifted.
        part->route.start = routeStart + info.position;
        part->route.end = routeEnd + info.position;
        kLog.print("start(%.1f %.1f %.1f)\n", static_cast<double>(routeStart.x), static_cast<double>(routeStart.y),
                   static_cast<double>(routeStart.z));
        kLog.print("start (%.1f %.1f %.1f) + info(%.1f %.1f %.1f)\n", static_cast<double>(part->route.start.x),
                   static_cast<double>(part->route.start.y), static_cast<double>(part->route.start.z),
                   static_cast<double>(info.position.x), static_cast<double>(info.position.y),
                   static_cast<double>(info.position.z));
    }
    // Runs once the transform, settings and route are in place, and before the map manager gets
    // the part.
    part->init();
    if (mapMgr != nullptr) mapMgr->addDynShape(*part);
    // Not a creature: the generator's live count stays as it is.
    return nullptr;
}

GenObjectMapObject::GenObjectMapObject() : GenObject(FourCharId{"mobj"}, "object type", "create MAP OBJECT") {}
GenObject* GenObjectMapObject::create() { return newOnGameHeap<GenObjectMapObject>(); }
GenObjectFactory::Member GenObjectMapObject::factoryMember() {
    return {FourCharId{"mobj"}, &GenObjectMapObject::create, "create MAP OBJECT", kV00};
}
void GenObjectMapObject::writeExtra(Stream& stream) { stream.writeInt(value); }
void GenObjectMapObject::readExtra(Stream& stream) { value = stream.readInt(); }
