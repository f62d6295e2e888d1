#include "game/world/gen_objects.h"

#include <algorithm>
#include <cstring>

#include "game/world/map_object.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/world/creature.h"

namespace {

const ambrel::ModuleLog kItemLog{"genItem"};
const ambrel::ModuleLog kWorkLog{"genWorkObject"};
const char* const kObjectType = "object type";
constexpr int kNameBytes = 64;  // longest kind or shape name kept; longer names match nothing
const std::uint32_t kV00 = FourCharId{"v0.0"}.value;
const std::uint32_t kV02 = FourCharId{"v0.2"}.value;
const std::uint32_t kV03 = FourCharId{"v0.3"}.value;

constexpr const char* kWorkKinds[] = {"bridge test", "move stone"};
constexpr const char* kWorkShapes[] = {"bridge 4", "slope up 4", "slope down 4", "stone 10", "bridge 13"};

// A stream string whose untrusted length is capped by the bytes left; what does not fit the
// buffer is stepped over.
void readName(Stream& stream, char* out, int capacity) {
    int length = stream.readInt();
    length = std::clamp(length, 0, std::max(0, stream.getPending()));
    const int kept = std::min(length, capacity - 1);
    stream.read(out, kept);
    out[kept] = '\0';
    char scratch[kNameBytes];
    for (int left = length - kept; left > 0;) {
        const int step = std::min(left, kNameBytes);
        stream.read(scratch, step);
        left -= step;
    }
}

void readText(Stream& stream, char (&text)[GenObjectItem::kTextBytes]) {
    stream.read(text, GenObjectItem::kTextBytes);
    text[GenObjectItem::kTextBytes - 1] = '\0';
}

void writeText(Stream& stream, const char (&text)[GenObjectItem::kTextBytes]) {
    char padded[GenObjectItem::kTextBytes] = {};
    std::strncpy(padded, text, GenObjectItem::kTextBytes - 1);
    stream.write(padded, GenObjectItem::kTextBytes);
}

template <std::size_t N>
int indexOf(const char* const (&names)[N], const char* name) {
    for (std::size_t i = 0; i < N; ++i) {
        if (std::strcmp(names[i], name) == 0) return static_cast<int>(i);
    }
    return -1;
}

template <typename T>
GenObject* make() {
    return newOnGameHeap<T>();
}

GenObjectFactory::Member member(const char* id, GenObject* (*create)(), const char* description,
                                std::uint32_t version) {
    return {FourCharId{(static_cast<std::uint32_t>(static_cast<unsigned char>(id[0])) << 24) |
                       (static_cast<std::uint32_t>(static_cast<unsigned char>(id[1])) << 16) |
                       (static_cast<std::uint32_t>(static_cast<unsigned char>(id[2])) << 8) |
                       static_cast<std::uint32_t>(static_cast<unsigned char>(id[3]))},
            create, description, version};
}

}  // namespace

int itemKindByName(const char* name) {
    for (int kind = 0; kind < ObjectKind::End; ++kind) {
        if (std::strcmp(ObjectKind::getName(kind), name) == 0 && std::strcmp(name, "invalid objname") != 0) return kind;
    }
    return -1;
}

int workKindByName(const char* name) { return indexOf(kWorkKinds, name); }
int workShapeByName(const char* name) { return indexOf(kWorkShapes, name); }
const char* workKindName(int kind) {
    return kind >= 0 && kind < static_cast<int>(std::size(kWorkKinds)) ? kWorkKinds[kind] : "";
}
const char* workShapeName(int shape) {
    return shape >= 0 && shape < static_cast<int>(std::size(kWorkShapes)) ? kWorkShapes[shape] : "";
}

// --- budl
GenObjectBudl::GenObjectBudl() : GenObject(FourCharId{"budl"}, kObjectType, "create BUDL") {}
GenObject* GenObjectBudl::create() { return make<GenObjectBudl>(); }
GenObjectFactory::Member GenObjectBudl::factoryMember() {
    return member("budl", &GenObjectBudl::create, "create BUDL", kV00);
}
void GenObjectBudl::writeCompact(Stream& stream) {
    stream.writeByte(static_cast<std::uint8_t>(p00.value));
    stream.writeByte(static_cast<std::uint8_t>(p01.value));
}
void GenObjectBudl::readCompact(Stream& stream) {
    p00.value = stream.readByte();
    p01.value = stream.readByte();
}

// --- item
GenObjectItem::GenObjectItem() : GenObject(FourCharId{"item"}, kObjectType, "アイテムを生む") {}
GenObject* GenObjectItem::create() { return make<GenObjectItem>(); }
GenObjectFactory::Member GenObjectItem::factoryMember() {
    return member("item", &GenObjectItem::create, "アイテムを発生", FourCharId{"v0.1"}.value);
}
void GenObjectItem::writeExtra(Stream& stream) {
    if (cacheFlag) {
        stream.writeByte(static_cast<std::uint8_t>(kind));
        return;
    }
    stream.writeString(ObjectKind::getName(kind));
    writeText(stream, text1);
    writeText(stream, text2);
}
void GenObjectItem::readExtra(Stream& stream) {
    if (cacheFlag) {
        // The byte of the kind -1 reads back as 255, a kind no item has: it births nothing either.
        const std::uint8_t stored = stream.readByte();
        kind = stored == 0xFF ? kNoKind : stored;
        return;
    }
    char itemName[kNameBytes];
    readName(stream, itemName, kNameBytes);
    kind = itemKindByName(itemName);
    if (kind == kNoKind) kItemLog.print("ItemGenerator * %s is not item\n", itemName);
    if (version != kV00) {
        readText(stream, text1);
        readText(stream, text2);
    } else {
        std::strcpy(text1, " ");
        std::strcpy(text2, " ");
    }
}
void GenObjectItem::writeCompact(Stream& stream) {
    stream.writeByte(static_cast<std::uint8_t>(p00.value + 1));
    stream.writeByte(static_cast<std::uint8_t>(p01.value));
    stream.writeByte(static_cast<std::uint8_t>(p02.value));
    stream.writeByte(static_cast<std::uint8_t>(p03.value));
}
void GenObjectItem::readCompact(Stream& stream) {
    p00.value = stream.readByte() - 1;
    p01.value = stream.readByte();
    p02.value = stream.readByte();
    p03.value = stream.readByte();
}

// --- pelt
GenObjectPellet::GenObjectPellet() : GenObject(FourCharId{"pelt"}, kObjectType, "ペレットをうむ") {}
GenObject* GenObjectPellet::create() { return make<GenObjectPellet>(); }
GenObjectFactory::Member GenObjectPellet::factoryMember() {
    return member("pelt", &GenObjectPellet::create, "ペレットをうむ", kV00);
}
void GenObjectPellet::writeExtra(Stream& stream) {
    // The pellet configurations are not built: the stored id is written unchanged.
    writeReversedWord(stream, pelletId.value);
}
void GenObjectPellet::readExtra(Stream& stream) { pelletId = FourCharId{readReversedWord(stream)}; }

// --- boss
GenObjectBoss::GenObjectBoss() : GenObject(FourCharId{"boss"}, kObjectType, "ボスを生む") {}
GenObject* GenObjectBoss::create() { return make<GenObjectBoss>(); }
GenObjectFactory::Member GenObjectBoss::factoryMember() {
    return member("boss", &GenObjectBoss::create, "ボスを発生", kLatestVersion);
}
std::uint32_t GenObjectBoss::packed() const {
    return (static_cast<std::uint32_t>(kind) & 0xFu) | (static_cast<std::uint32_t>(a) & 3u) << 4 |
           (static_cast<std::uint32_t>(b) & 3u) << 6 | (static_cast<std::uint32_t>(c) & 0xFu) << 8 |
           static_cast<std::uint32_t>(d + 1) << 12;
}
void GenObjectBoss::unpack(std::uint32_t value) {
    kind = static_cast<std::int32_t>(value & 0xFu);
    a = static_cast<std::int32_t>((value >> 4) & 3u);
    b = static_cast<std::int32_t>((value >> 6) & 3u);
    c = static_cast<std::int32_t>((value >> 8) & 0xFu);
    d = static_cast<std::int32_t>(value >> 12) - 1;
}
void GenObjectBoss::writeExtra(Stream& stream) { stream.writeInt(static_cast<int>(packed())); }
void GenObjectBoss::readExtra(Stream& stream) {
    if (!cacheFlag && version == kV00) {
        kind = stream.readInt();
    } else if (!cacheFlag && (version == 0 || version == 1)) {
        kind = stream.readInt();
        a = stream.readInt();
        b = stream.readInt();
        c = stream.readInt();
        stream.readInt();  // a four-character word no reader uses
    } else {
        unpack(static_cast<std::uint32_t>(stream.readInt()));
    }
}
void GenObjectBoss::writeCompact(Stream& stream) { stream.writeInt(static_cast<int>(packed())); }
void GenObjectBoss::readCompact(Stream& stream) { unpack(static_cast<std::uint32_t>(stream.readInt())); }

// --- plnt
GenObjectPlant::GenObjectPlant() : GenObject(FourCharId{"plnt"}, kObjectType, "create Plant") {}
GenObject* GenObjectPlant::create() { return make<GenObjectPlant>(); }
GenObjectFactory::Member GenObjectPlant::factoryMember() {
    return member("plnt", &GenObjectPlant::create, "Generate PLANT", kV00);
}
void GenObjectPlant::writeExtra(Stream& stream) { stream.writeInt(kind); }
void GenObjectPlant::readExtra(Stream& stream) { kind = stream.readInt(); }

// --- work
GenObjectWorkObject::GenObjectWorkObject() : GenObject(FourCharId{"work"}, kObjectType, "仕事オブジェクト") {}
GenObject* GenObjectWorkObject::create() { return make<GenObjectWorkObject>(); }
GenObjectFactory::Member GenObjectWorkObject::factoryMember() {
    return member("work", &GenObjectWorkObject::create, "仕事オブジェクトを発生", kV03);
}
void GenObjectWorkObject::writeExtra(Stream& stream) {
    if (cacheFlag) {
        stream.writeShort(static_cast<std::int16_t>(kind));
        stream.writeShort(static_cast<std::int16_t>(shapeIndex));
    } else {
        kWorkLog.print("WRITING HINDERROCK !!!!!!!!!!!!!!!!!!!!!!!!!! *******");
        stream.writeString(workKindName(kind));
        stream.writeString(workShapeName(shapeIndex));
    }
    if (kind == kMovingStone) {
        stream.writeFloat(target.x);
        stream.writeFloat(target.y);
        stream.writeFloat(target.z);
    }
}
void GenObjectWorkObject::readExtra(Stream& stream) {
    bool withTarget = false;
    if (cacheFlag) {
        kind = stream.readShort();
        shapeIndex = stream.readShort();
        withTarget = kind == kMovingStone;
    } else {
        char kindName[kNameBytes];
        readName(stream, kindName, kNameBytes);
        kind = workKindByName(kindName);
        // An unknown name makes a work object that births nothing rather than stopping the game.
        if (kind < 0) kWorkLog.print("ItemGenerator * %s is not item\n", kindName);
        if (version == kV02 || version == kV03) {
            char shapeName[kNameBytes];
            readName(stream, shapeName, kNameBytes);
            shapeIndex = workShapeByName(shapeName);
            if (shapeIndex < 0) kWorkLog.print("SHAPE NOT FOUND * %s \n", shapeName);
        }
        withTarget = version == kV03 && kind == kMovingStone;
    }
    if (withTarget) {
        kWorkLog.print("READING HINDERROCK !!!!!!!!!!!!!!!!!!!!!!!!!! *******");
        target.read(stream);
        kWorkLog.print("POS (%.1f %.1f %.1f)\n", static_cast<double>(target.x), static_cast<double>(target.y),
                       static_cast<double>(target.z));
    }
}
void GenObjectWorkObject::writeCompact(Stream& stream) {
    stream.writeByte(static_cast<std::uint8_t>(p00.value));
    stream.writeByte(static_cast<std::uint8_t>(p01.value));
    stream.writeByte(static_cast<std::uint8_t>(p02.value));
    stream.writeFloat(p03.value);
}
void GenObjectWorkObject::readCompact(Stream& stream) {
    p00.value = stream.readByte();
    p01.value = stream.readByte();
    p02.value = stream.readByte();
    p03.value = stream.readFloat();
}

// --- debg
GenObjectDebug::GenObjectDebug() : GenObject(FourCharId{"debg"}, kObjectType, "Debug Switches") {}
GenObject* GenObjectDebug::create() { return make<GenObjectDebug>(); }
GenObjectFactory::Member GenObjectDebug::factoryMember() {
    return member("debg", &GenObjectDebug::create, "Debug Switches", kV00);
}
Creature* GenObjectDebug::birth(BirthInfo& /*info*/) {
    weakJumpAttacks = p01.value;
    return nullptr;
}

// --- navi
GenObjectNavi::GenObjectNavi() : GenObject(FourCharId{"navi"}, kObjectType, "プレイヤー２を生む") {}
GenObject* GenObjectNavi::create() { return make<GenObjectNavi>(); }
GenObjectFactory::Member GenObjectNavi::factoryMember() {
    return member("navi", &GenObjectNavi::create, "generate NAVI (player2)", kV00);
}

// --- actr
GenObjectActor::GenObjectActor() : GenObject(FourCharId{"actr"}, kObjectType, "create actor") {}
GenObject* GenObjectActor::create() { return make<GenObjectActor>(); }
GenObjectFactory::Member GenObjectActor::factoryMember() {
    return member("actr", &GenObjectActor::create, "create Actor", kV00);
}
void GenObjectActor::writeExtra(Stream& stream) { stream.writeInt(kind); }
void GenObjectActor::readExtra(Stream& stream) { kind = stream.readInt(); }

void registerGameCoreGenObjects(const GenObjectFactory::Member& teki) {
    GenObjectFactory* table = GenObjectFactory::factory;
    if (table == nullptr) return;
    for (const GenObjectFactory::Member& m :
         {GenObjectDebug::factoryMember(), GenObjectItem::factoryMember(), GenObjectPellet::factoryMember(),
          GenObjectWorkObject::factoryMember(), GenObjectPlant::factoryMember(), GenObjectMapParts::factoryMember(),
          teki, GenObjectBoss::factoryMember(), GenObjectMapObject::factoryMember(), GenObjectNavi::factoryMember(),
          GenObjectActor::factoryMember()}) {
        table->registerMember(m);
    }
}
