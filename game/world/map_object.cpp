#include "game/world/map_object.h"

#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/module_log.h"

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

const char* GenObjectMapParts::stockShapeName(int index) {
    return index >= kStageShapes && index <= kLastShape ? kStockShapes[index - kStageShapes] : nullptr;
}

void GenObjectMapParts::writeExtra(Stream& stream) {
    stream.writeInt(kind);
    stream.writeInt(shapeIndex);
    stream.writeInt(routeFlag);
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

Creature* GenObjectMapParts::birth(BirthInfo& /*info*/) {
    kLog.print("kind is %d\n", kind);
    if (kind == kNone) return nullptr;
    // A shape index outside 0-8 names no shape; sliders and entities come with the map manager's
    // moving parts, which are not built yet, so no part is made.
    if (kind != kSlider && kind != kEntity) kLog.print("CREATING MAP PARTS #### mp = %x\n", 0u);
    return nullptr;
}

GenObjectMapObject::GenObjectMapObject() : GenObject(FourCharId{"mobj"}, "object type", "create MAP OBJECT") {}
GenObject* GenObjectMapObject::create() { return newOnGameHeap<GenObjectMapObject>(); }
GenObjectFactory::Member GenObjectMapObject::factoryMember() {
    return {FourCharId{"mobj"}, &GenObjectMapObject::create, "create MAP OBJECT", kV00};
}
void GenObjectMapObject::writeExtra(Stream& stream) { stream.writeInt(value); }
void GenObjectMapObject::readExtra(Stream& stream) { value = stream.readInt(); }
