/*
 * Turns generator settings into live creatures and moves those settings to and from streams. The
 * factory members pair a four-character id with a create function, so a generator can be rebuilt
 * from its id; readExtra and readCompact then fill in its settings. On a birth the object asks its
 * manager (a hook, for bosses) for a creature, sets it up and returns it, or returns null when
 * nothing is to be born. The managers are globals that may be absent, so they are tested before
 * use. Streams carry no field marks: a read must take the same bytes in the same order as its
 * write, even for data it cannot use.
 */
#include "game/world/gen_objects.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/world/budlet/budl_mgr.h"
#include "game/world/budlet/pellet_mgr.h"
#include "game/world/captains/navi_mgr.h"
#include "game/world/core/game_stat.h"
#include "game/world/flow/game_flow.h"
#include "game/world/generator.h"
#include "game/world/items/budl_head_item.h"
#include "game/world/items/item_mgr.h"
#include "game/world/map_object.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/collision/coll_info.h"
#include "src/sysBrisel/collision/map_mgr.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/world/creature.h"

namespace {

const ambrel::ModuleLog kItemLog{"genItem"};
const ambrel::ModuleLog kWorkLog{"genWorkObject"};
const ambrel::ModuleLog kPelletLog{"genPellet"};
const ambrel::ModuleLog kBossLog{"genBoss"};
const ambrel::ModuleLog kPlantLog{"genPlant"};
const ambrel::ModuleLog kNaviLog{"genNavi"};
const char* const kObjectType = "object type";
constexpr int kNameBytes = 64;  // longest kind or shape name kept; longer names match nothing
// Versions are four characters packed into one word. The code here tests them for equality and not
// for order, so a new version must be added to each test that should accept it.
const std::uint32_t kV00 = FourCharId{"v0.0"}.value;
const std::uint32_t kV02 = FourCharId{"v0.2"}.value;
const std::uint32_t kV03 = FourCharId{"v0.3"}.value;

// The position in these two tables is the kind or shape number. The cache form stores that number,
// and "move stone" must stay at 1 to agree with kMovingStone, so new names belong at the end.
constexpr const char* kWorkKinds[] = {"bridge test", "move stone"};
constexpr const char* kWorkShapes[] = {"bridge 4", "slope up 4", "slope down 4", "stone 10", "bridge 13"};

// A stream string whose untrusted length is capped by the bytes left; what does not fit the
// buffer is stepped over.
void readName(Stream& stream, char* out, int capacity) {
    int length = stream.readInt();
    // A negative length becomes 0, and a length beyond the end of the stream becomes the bytes
    // that remain.
    length = std::clamp(length, 0, std::max(0, stream.getPending()));
    const int kept = std::min(length, capacity - 1);
    stream.read(out, kept);
    out[kept] = '\0';
    char scratch[kNameBytes];
    // Reading the excess into scratch leaves the stream just after the string, where the next
    // field starts. A length of 200 with a 64-byte buffer keeps 63 bytes and skips 137, in steps
    // of 64, 64 and 9.
    for (int left = length - kept; left > 0;) {
        const int step = std::min(left, kNameBytes);
        stream.read(scratch, step);
        left -= step;
    }
}

void readText(Stream& stream, char (&text)[GenObjectItem::kTextBytes]) {
    stream.read(text, GenObjectItem::kTextBytes);
    // The stream's 32 bytes need not hold a terminator, so the last one is given up for it.
    text[GenObjectItem::kTextBytes - 1] = '\0';
}

void writeText(Stream& stream, const char (&text)[GenObjectItem::kTextBytes]) {
    char padded[GenObjectItem::kTextBytes] = {};
    // Copies up to the first terminator and at most 31 characters. The rest of the 32 bytes stays
    // zero, so leftovers behind the terminator do not reach the stream.
    std::copy(text, std::find(text, text + GenObjectItem::kTextBytes - 1, '\0'), padded);
    stream.write(padded, GenObjectItem::kTextBytes);
}

constexpr std::uint32_t kGeneratorBorn = 1u << 16;  // the creature flag of the type's b01
constexpr std::uint32_t kHeldInMouth = 1u << 15;
constexpr int kColourCount = 3;
constexpr int kRandomColour = 3;
constexpr float kPi = 3.1415927f;
constexpr float kDegreesPerHalfTurn = 180.0f;
constexpr float kDefaultSpread = 30.0f;  // a rock or grass store without its own spread

// Item kinds the birth sets up by number.
enum ItemKind : int {
    kDoor = 4,
    kGem = 12,
    kBombGen = 13,
    kBomb = 14,
    kSprout = 15,
    kGoal = 16,
    kFulcrum = 17,
    kRope = 18,
    // Birth tests the sluices as one range, 22 to 25, so their numbers must stay together with no
    // other kind between them.
    kFirstSluice = 22,
    kLastSluice = 25,
    kWeeds = 31,
    kRockGen = 33,
    kGrassGen = 34,
};

// The colour 0-2 of a setting; 3 draws one at random (a draw of 3 itself becomes 0). A setting
// outside 0-3 names no colour and is drawn at random too, so it cannot index the colour counters.
int colourOf(int setting) {
    if (setting >= 0 && setting < kRandomColour) return setting;
    // The draw is cut to a whole number: 0.5 gives 1.5 and so colour 1. A draw of exactly 1.0
    // would give 3, which the next line turns into 0.
    const int drawn = static_cast<int>(randUnit() * kColourCount);
    return drawn >= kColourCount ? 0 : drawn;
}

// Without a map the ground counts as height 0.
float groundHeight(float x, float z) { return mapMgr != nullptr ? mapMgr->getMinY(x, z) : 0.0f; }

// Null both when there is no captain manager and when it has no captain yet.
Navi* firstCaptain() { return naviMgr != nullptr && naviMgr->numNavis() > 0 ? naviMgr->getNavi(0) : nullptr; }

// The place, turn and facing of the birth.
void placeAtBirth(Creature& creature, BirthInfo& info) {
    // init runs first, so the rotation and facing set below are the ones that remain.
    // faceDirection repeats rotation.y and has to be set along with it.
    creature.init(info.position);
    creature.rotation = info.rotation;
    creature.faceDirection = info.rotation.y;
}

// The type's b01 marks the creatures it births.
void applyBirthFlag(Creature& creature, const BirthInfo& info) {
    // A birth may come without a generator, or from one without a type; the creature's flags are
    // then left alone.
    const GenType* type = info.generator != nullptr ? info.generator->genType : nullptr;
    if (type != nullptr && type->b01.value != 0) creature.flags |= kGeneratorBorn;
}

// Health and maximum health from the generator's per-hour settings: int(hours per day) * a + b.
float dayHealth(int perHour, int extra) {
    // The hours are cut to a whole number before the multiplication. With 24.5 hours, 10 per hour
    // and 5 extra, the result is 24 * 10 + 5 = 245.
    return static_cast<float>(static_cast<int>(gameflow().hoursPerDay) * perHour + extra);
}

template <std::size_t N>
int indexOf(const char* const (&names)[N], const char* name) {
    // The match is exact, including case and spaces.
    for (std::size_t i = 0; i < N; ++i) {
        if (std::strcmp(names[i], name) == 0) return static_cast<int>(i);
    }
    return -1;
}

template <typename T>
GenObject* make() {
    // Gives the create functions one shared body with the plain function signature that a factory
    // member stores.
    return newOnGameHeap<T>();
}

GenObjectFactory::Member member(const char* id, GenObject* (*create)(), const char* description,
                                std::uint32_t version) {
    // The first character goes into the highest byte, so "budl" becomes 0x6275646C. The step
    // through unsigned char keeps a character above 127 from spreading its sign over the other
    // bytes. The id must have at least four characters.
    return {FourCharId{(static_cast<std::uint32_t>(static_cast<unsigned char>(id[0])) << 24) |
                       (static_cast<std::uint32_t>(static_cast<unsigned char>(id[1])) << 16) |
                       (static_cast<std::uint32_t>(static_cast<unsigned char>(id[2])) << 8) |
                       static_cast<std::uint32_t>(static_cast<unsigned char>(id[3]))},
            create, description, version};
}

}  // namespace

int itemKindByName(const char* name) {
    for (int kind = 0; kind < ObjectKind::End; ++kind) {
        // The text "invalid objname" is refused even if a kind in range carries it, so it can't
        // select that kind.
        if (std::strcmp(ObjectKind::getName(kind), name) == 0 && std::strcmp(name, "invalid objname") != 0) return kind;
    }
    return -1;
}

int workKindByName(const char* name) { return indexOf(kWorkKinds, name); }
int workShapeByName(const char* name) { return indexOf(kWorkShapes, name); }
const char* workKindName(int kind) {
    // The range test keeps the -1 of an unmatched name from being used as an index.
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
    // Only the low byte of each setting is written, so this form can hold values from 0 to 255.
    stream.writeByte(static_cast<std::uint8_t>(p00.value));
    stream.writeByte(static_cast<std::uint8_t>(p01.value));
}
void GenObjectBudl::readCompact(Stream& stream) {
    p00.value = stream.readByte();
    p01.value = stream.readByte();
}
Creature* GenObjectBudl::birth(BirthInfo& info) {
    // The colour is settled once, up front, so that a random one is the same in the statistics and
    // on the creature. The draw takes place even if the mode then births nothing.
    const int colour = colourOf(p01.value);
    if (p00.value == 0) {
        ItemCreature* sprout = itemMgr != nullptr ? itemMgr->birth(ItemMgr::kSprout) : nullptr;
        if (sprout == nullptr) return nullptr;
        sprout->init(info.position);
        // The height comes from the map at the sprout's x and z; the y given by the generator is
        // replaced.
        sprout->position.y = groundHeight(sprout->position.x, sprout->position.z);
        sprout->colour = colour;
        sprout->startAI(0);
        // Set after startAI, so that this is the state the sprout is left in.
        sprout->aiState = ItemCreature::kSproutState;
        return sprout;
    }
    // Other modes stop here, before a Budl is taken from the manager or counted.
    if (p00.value != 1 && p00.value != 2) return nullptr;
    Budl* budl = budlMgr != nullptr ? budlMgr->birthBudl() : nullptr;
    if (budl == nullptr) return nullptr;
    // Counted at work; starting free or in the party moves it on.
    GameStat::add(GameStat::work, colour);
    // May be null; the calls below receive it as it is.
    Navi* captain = firstCaptain();
    // Both resets come before the position, flags and colour are set, so that those settings have
    // the last word. The start call comes last and finds them in place.
    budl->resetForBirth(captain);
    budl->resetState();
    budl->position = info.position;
    budl->flags &= ~kHeldInMouth;
    budl->setColour(colour);
    if (p00.value == 1) {
        budl->startFree(captain);
    } else {
        budl->startFormation(captain);
    }
    return budl;
}

// --- item
GenObjectItem::GenObjectItem() : GenObject(FourCharId{"item"}, kObjectType, "アイテムを生む") {}
GenObject* GenObjectItem::create() { return make<GenObjectItem>(); }
GenObjectFactory::Member GenObjectItem::factoryMember() {
    return member("item", &GenObjectItem::create, "アイテムを発生", FourCharId{"v0.1"}.value);
}
void GenObjectItem::writeExtra(Stream& stream) {
    // The cache form is the kind alone. The texts are not in it, so reading it leaves them as they
    // were, a single space in a new object.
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
    // An unknown name does not end the read: the texts behind it must still be taken, or the next
    // data would be read from the wrong place.
    if (kind == kNoKind) {
        kItemLog.print("ItemGenerator * %s is not item\n", itemName);
        kItemLog.print("HENDANA\n");
    }
    // A v0.0 file holds no texts, so none may be read from it; both get the same single space as a
    // new object.
    if (version != kV00) {
        readText(stream, text1);
        readText(stream, text2);
    } else {
        std::strcpy(text1, " ");
        std::strcpy(text2, " ");
    }
}
void GenObjectItem::updateUseList(Generator& /*generator*/, int /*count*/) {
    if (kind != kNoKind && itemMgr != nullptr) itemMgr->addUseList(kind);
}
Creature* GenObjectItem::birth(BirthInfo& info) {
    if (kind == kNoKind || itemMgr == nullptr) return nullptr;
    if (kind == kGoal) {
        // The container of one colour: a generator labelled 'next' births it only until the colour
        // is found, the others only once it is.
        const std::uint8_t found = playerState != nullptr ? playerState->containerFlag : 0;
        const bool next = info.generator != nullptr && info.generator->label == FourCharId{"next"};
        // The range test comes before the shift, because shifting by a negative or too large count
        // is undefined. A setting outside 0-2 counts as a colour not found.
        const bool colourFound = p00.value >= 0 && p00.value < kColourCount && (found & (1u << p00.value)) != 0;
        // Example: containerFlag 2 has bit 1 set, so for p00 = 1 the colour is found; the 'next'
        // generator births nothing and one with another label births the container. The test
        // stands before the item is requested, so a refusal takes nothing from the manager.
        if (colourFound == next) return nullptr;
    }
    ItemCreature* item = itemMgr->birth(kind);
    if (item == nullptr) return nullptr;
    ItemCreature* upperEnd = nullptr;  // a rope's fulcrum or rope above
    switch (kind) {
        case kGem:
            item->colour = colourOf(p00.value);
            break;
        case kGoal:
            if (p00.value < 0 || p00.value >= kColourCount) kItemLog.error("illegal color type !\n");
            item->colour = p00.value;
            break;
        case kRope: {
            // The setting is the rope's place in its chain: 0 hangs from a fulcrum, and n hangs
            // from a rope with index n - 1. A rope with p00 = 2 therefore looks for one with
            // ropeIndex 1.
            item->ropeIndex = p00.value;
            const int wanted = p00.value != 0 ? kRope : kFulcrum;
            const int index = p00.value - 1;
            // The new rope is not placed until after the switch, so the search measures from the
            // birth position and not from the item.
            const Vector3f at = info.position;
            ItemCreature* found = itemMgr->nearestOfKind(wanted, [&](ItemCreature& other) {
                // The new rope is itself an item of the wanted kind, so it must be ruled out as
                // its own upper end, as are ropes with another index.
                if (&other == item || (wanted == kRope && other.ropeIndex != index)) return ItemMgr::kFarAway;
                const float dx = other.position.x - at.x;
                const float dz = other.position.z - at.z;
                // Height is left out of the distance, so how far above the upper end hangs makes
                // no difference.
                return std::sqrt(dx * dx + dz * dz);
            });
            if (found != nullptr) {
                upperEnd = found;
                kItemLog.print(wanted == kRope ? "rope found!\n" : "fulcrum found!\n");
            }
            break;
        }
        case kWeeds:
            item->intSetting = p03.value;
            break;
        case kRockGen:
        case kGrassGen:
            item->floatSetting = p00.value > 0 ? static_cast<float>(p00.value) : kDefaultSpread;
            // Both halves start at the same value, narrowed to 16 bits.
            item->pair[0] = item->pair[1] = static_cast<std::int16_t>(p03.value);
            break;
        default:
            if (kind >= kFirstSluice && kind <= kLastSluice) {
                // The gate's stages: without them no hit could ever break it.
                item->intSetting = p03.value;
                // The raw setting is kept in intSetting, while the stage count does not go below
                // 0: p03 = -1 gives 0 stages.
                item->stageCount = p03.value > 0 ? p03.value : 0;
            }
            break;
    }
    placeAtBirth(*item, info);
    // Joined only now, when the rope has its own position. An item that is not a RopeItem just
    // keeps a plain link to its upper end.
    if (upperEnd != nullptr) {
        if (auto* rope = dynamic_cast<RopeItem*>(item)) {
            rope->attachTo(*upperEnd);
        } else {
            item->link = upperEnd;
        }
    }
    if (kind == kBomb) item->home = info.position;
    // p01 is the health per hour of the day and p02 the fixed part; the item starts at full
    // health.
    item->health = item->maxHealth = dayHealth(p01.value, p02.value);
    item->startAI(0);
    applyBirthFlag(*item, info);
    // A door read from a v0.0 file had no texts of its own, so its item is given none.
    if (kind == kDoor && version != kV00) {
        item->texts[0] = text1;
        item->texts[1] = text2;
    }
    if (kind == kBombGen) {
        item->pair[0] = item->pair[1] = static_cast<std::int16_t>(p00.value);
        // The grid cells are 16 units wide. The cast cuts toward zero and the shift rounds down: x
        // = 100.7 gives 100 and cell 6, x = -20.5 gives -20 and cell -2. The position used is the
        // one set by placeAtBirth above.
        item->gridCell[0] =
            static_cast<std::int16_t>(static_cast<std::int16_t>(static_cast<int>(item->position.x)) >> 4);
        item->gridCell[1] =
            static_cast<std::int16_t>(static_cast<std::int16_t>(static_cast<int>(item->position.z)) >> 4);
    }
    if (kind == kSprout) {
        // The distance is measured from the sprout itself, so this has to follow its placement.
        item->link = itemMgr->nearestOfKind(kGoal, [&](ItemCreature& onion) { return item->sphereDistance(onion); });
    }
    return item;
}
void GenObjectItem::writeCompact(Stream& stream) {
    // Stored one higher so that a p00 of -1 fits an unsigned byte: -1 is written as 0 and
    // readCompact takes the 1 off again. The byte can hold -1 to 254.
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
    // The id comes from the configuration at the stored index. An id that matched no configuration
    // is kept as read: index 0 stands for it, and writing configuration 0's id would turn the
    // generator into one of another pellet.
    const PelletConfig* config = pelletMgr != nullptr ? pelletMgr->getConfigByIndex(configIndex) : nullptr;
    // An object that has not read an id also has configMatched false, and so writes the id it was
    // made with.
    if (config != nullptr && configMatched) pelletId = config->id;
    // The id has no terminator of its own; one is added here so that it can be logged as a string.
    const char name[] = {pelletId.at(0), pelletId.at(1), pelletId.at(2), pelletId.at(3), '\0'};
    kPelletLog.print("******* WRITE \n");
    kPelletLog.print("id (%x) is %s\n", pelletId.value, name);
    // The byte order must stay paired with readReversedWord in readExtra.
    writeReversedWord(stream, pelletId.value);
}
void GenObjectPellet::readExtra(Stream& stream) {
    pelletId = FourCharId{readReversedWord(stream)};
    const int index = pelletMgr != nullptr ? pelletMgr->getConfigIndex(pelletId) : -1;
    configMatched = index >= 0;
    // The index stays usable at 0 even without a match, so configMatched has to be asked before
    // the index is taken to mean anything.
    configIndex = configMatched ? index : 0;
}
void GenObjectPellet::updateUseList(Generator& /*generator*/, int /*count*/) {
    if (pelletMgr == nullptr) return;
    // Looked up by id and not by configIndex, because index 0 may stand for an id without a
    // configuration.
    if (const PelletConfig* config = pelletMgr->getConfig(pelletId)) pelletMgr->addUseList(config->shapeId);
}
Creature* GenObjectPellet::birth(BirthInfo& info) {
    if (pelletMgr == nullptr) return nullptr;
    const char name[] = {pelletId.at(0), pelletId.at(1), pelletId.at(2), pelletId.at(3), '\0'};
    kPelletLog.print("id (%x) is %s\n", pelletId.value, name);
    const PelletConfig* config = pelletMgr->getConfig(pelletId);
    // Only a ship part is checked against what the player holds; other pellets can be born again
    // and again. With no player state, ship parts are born too.
    if (config != nullptr && config->kind.value == PelletConfig::kShipPart && playerState != nullptr &&
        playerState->hasUfoPart(pelletId)) {
        kPelletLog.print("Skipping duplicate UFO part %s\n", name);
        return nullptr;
    }
    Pellet* pellet = pelletMgr->newPellet(pelletId);
    if (pellet == nullptr) {
        kPelletLog.print("FAILED!!!\n");
        return nullptr;
    }
    placeAtBirth(*pellet, info);
    pellet->startAI(0);
    applyBirthFlag(*pellet, info);
    // The scale comes from the configuration of the pellet just made and is the same on all three
    // axes. It is set after placeAtBirth, and startState runs last, with place, flag and scale all
    // ready.
    const float size = pellet->config->scale.value;
    pellet->scale = Vector3f{size, size, size};
    pellet->startState(0);
    return pellet;
}

// --- boss
GenObjectBoss::GenObjectBoss() : GenObject(FourCharId{"boss"}, kObjectType, "ボスを生む") {}
GenObject* GenObjectBoss::create() { return make<GenObjectBoss>(); }
GenObjectFactory::Member GenObjectBoss::factoryMember() {
    return member("boss", &GenObjectBoss::create, "ボスを発生", kLatestVersion);
}
std::uint32_t GenObjectBoss::packed() const {
    // Example: kind 3, a 1, b 2, c 5 and d 7 give 3 + 16 + 128 + 1280 + 32768 = 0x8593. The fields
    // are masked to their width, so a larger value loses its high bits instead of spilling into
    // its neighbour. Storing d + 1 turns the usual -1 into 0 and leaves 20 bits, for d from -1 to
    // 1048574.
    return (static_cast<std::uint32_t>(kind) & 0xFu) | (static_cast<std::uint32_t>(a) & 3u) << 4 |
           (static_cast<std::uint32_t>(b) & 3u) << 6 | (static_cast<std::uint32_t>(c) & 0xFu) << 8 |
           static_cast<std::uint32_t>(d + 1) << 12;
}
void GenObjectBoss::unpack(std::uint32_t value) {
    kind = static_cast<std::int32_t>(value & 0xFu);
    a = static_cast<std::int32_t>((value >> 4) & 3u);
    b = static_cast<std::int32_t>((value >> 6) & 3u);
    c = static_cast<std::int32_t>((value >> 8) & 0xFu);
    // The value is unsigned, so the shift brings in zeros even when the top bit is set; a stored 0
    // becomes -1 again.
    d = static_cast<std::int32_t>(value >> 12) - 1;
}
// The packed word is written for file and cache alike, so the older layouts are only ever read.
void GenObjectBoss::writeExtra(Stream& stream) { stream.writeInt(static_cast<int>(packed())); }
void GenObjectBoss::readExtra(Stream& stream) {
    // The version is either a four-character word or a plain number. v0.0 holds just the kind,
    // versions 0 and 1 hold five separate integers, and the rest, like the cache, hold the packed
    // word. The two older layouts do not set d, which stays at -1 in a new object.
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
void GenObjectBoss::updateUseList(Generator& /*generator*/, int count) {
    if (generatorHooks().countBossUse != nullptr) generatorHooks().countBossUse(kind, count);
}
Creature* GenObjectBoss::birth(BirthInfo& info) {
    kBossLog.print("\n");
    kBossLog.print("************ BOSS BIRTH START : kind = %d ************\n", kind);
    Creature* boss = nullptr;
    // The packed kind has four bits and can be 10 to 15, for which there is no boss; those end in
    // the failure log. The hook also receives this object, and with it a to d. Placing the boss
    // and starting it are left to the hook, as nothing here does so.
    if (kind >= 0 && kind < GenObjectBoss::kBossKinds && generatorHooks().createBoss != nullptr) {
        boss = generatorHooks().createBoss(kind, info, *this);
    }
    if (boss == nullptr) {
        kBossLog.print("************ BOSS BIRTH END   : FAILURE  ************\n");
        kBossLog.print("\n");
        return nullptr;
    }
    // The birth drawing.
    for (const char* line :
         {"  VVVVVVVVV   \n", " ww       ww  \n", "<-○--__   |  \n", " |    Λ -○->\n", "  ＼  ё ／   \n"}) {
        kBossLog.print("%s", line);
    }
    kBossLog.print("************ BOSS BIRTH END   : SUCCESS  ************\n");
    kBossLog.print("\n");
    return boss;
}
// The one word holds all five values, so this form is the same as the one writeExtra uses.
void GenObjectBoss::writeCompact(Stream& stream) { stream.writeInt(static_cast<int>(packed())); }
void GenObjectBoss::readCompact(Stream& stream) { unpack(static_cast<std::uint32_t>(stream.readInt())); }

// --- plnt
GenObjectPlant::GenObjectPlant() : GenObject(FourCharId{"plnt"}, kObjectType, "create Plant") {}
GenObject* GenObjectPlant::create() { return make<GenObjectPlant>(); }
GenObjectFactory::Member GenObjectPlant::factoryMember() {
    return member("plnt", &GenObjectPlant::create, "Generate PLANT", kV00);
}
void GenObjectPlant::writeExtra(Stream& stream) { stream.writeInt(kind); }
void GenObjectPlant::readExtra(Stream& stream) {
    kind = stream.readInt();
    // The kind indexes the plant tables: one outside them makes a generator that births nothing.
    if (kind < 0 || kind >= PlantMgr::kKindCount) {
        kPlantLog.print("plant kind %d is not a plant\n", kind);
        // -1 is the mark for no plant, which birth refuses.
        kind = -1;
    }
}
void GenObjectPlant::updateUseList(Generator& /*generator*/, int /*count*/) {
    if (plantMgr != nullptr) plantMgr->addUseList(kind);
}
Creature* GenObjectPlant::birth(BirthInfo& info) {
    if (plantMgr == nullptr || kind < 0 || kind >= PlantMgr::kKindCount) return nullptr;
    Plant* plant = plantMgr->birth(kind);
    // Plants are placed by hand: placeAtBirth is not used, so init is not called, and the type's
    // b01 flag is not applied.
    plant->position = info.position;
    plant->rotation = info.rotation;
    plant->faceDirection = info.rotation.y;
    plant->objType = ObjectKind::Plant;
    plant->firstFrame = 1;
    plant->health = plant->maxHealth = 1.0f;
    plant->bindAnimator();
    // A plant without a shape gets no collision set-up here but is still started and returned.
    if (Shape* shape = plant->kindShape()) {
        // Allocated only when the plant has none, so one that already owns a CollInfo keeps it.
        if (plant->collInfo == nullptr) plant->collInfo = CollInfo::withRoom(Plant::kCollParts);
        if (plant->collInfo->hasParts()) {
            kPlantLog.print("inplae : initInfo(%p,%p,%p)", static_cast<void*>(plant->collInfo),
                            static_cast<void*>(shape), static_cast<void*>(plant));
            kPlantLog.error("sorry");
        }
        plant->collInfo->initInfo(shape);
    }
    plant->startAI(0);
    return plant;
}

// --- work
GenObjectWorkObject::GenObjectWorkObject() : GenObject(FourCharId{"work"}, kObjectType, "仕事オブジェクト") {}
GenObject* GenObjectWorkObject::create() { return make<GenObjectWorkObject>(); }
GenObjectFactory::Member GenObjectWorkObject::factoryMember() {
    return member("work", &GenObjectWorkObject::create, "仕事オブジェクトを発生", kV03);
}
void GenObjectWorkObject::writeExtra(Stream& stream) {
    // The cache holds the numbers, the file form the names, so files do not depend on the order of
    // the name tables.
    if (cacheFlag) {
        stream.writeShort(static_cast<std::int16_t>(kind));
        stream.writeShort(static_cast<std::int16_t>(shapeIndex));
    } else {
        stream.writeString(workKindName(kind));
        stream.writeString(workShapeName(shapeIndex));
        if (kind == kMovingStone) kWorkLog.print("WRITING HINDERROCK !!!!!!!!!!!!!!!!!!!!!!!!!! *******\n");
    }
    // The goal follows in both forms, but only for a moving stone. readExtra has to come to the
    // same decision from the kind it has just read.
    if (kind == kMovingStone) {
        stream.writeFloat(goal.x);
        stream.writeFloat(goal.y);
        stream.writeFloat(goal.z);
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
        if (kind < 0) {
            kWorkLog.print("ItemGenerator * %s is not item\n", kindName);
            kWorkLog.print("HENDANA\n");
        }
        // Older files have no shape name to read; shapeIndex then keeps its value, 0 in a new
        // object. The name is read even after an unknown kind, so that the stream stays in step.
        if (version == kV02 || version == kV03) {
            char shapeName[kNameBytes];
            readName(stream, shapeName, kNameBytes);
            shapeIndex = workShapeByName(shapeName);
            if (shapeIndex < 0) {
                kWorkLog.print("SHAPE NOT FOUND * %s \n", shapeName);
                kWorkLog.print("HENDANA\n");
            }
        }
        // In the file form the goal exists only from v0.3; an older moving stone keeps the goal it
        // has. The cache form above has no such condition.
        withTarget = version == kV03 && kind == kMovingStone;
    }
    if (withTarget) {
        kWorkLog.print("READING HINDERROCK !!!!!!!!!!!!!!!!!!!!!!!!!! *******\n");
        goal.read(stream);
        kWorkLog.print("POS (%.1f %.1f %.1f)\n", static_cast<double>(goal.x), static_cast<double>(goal.y),
                       static_cast<double>(goal.z));
    }
}
// Worked out on each call because the length of the day is a game setting; with both defaults at 0
// the result is 0 for any day.
float GenObjectWorkObject::defaultHealth() { return dayHealth(kDefaultHealthPerHour, kDefaultHealthExtra); }
void GenObjectWorkObject::updateUseList(Generator& /*generator*/, int /*count*/) {
    // -1 is a shape name that matched nothing, so there is no shape to ask for.
    if (shapeIndex == -1 || workObjectMgr == nullptr) return;
    workObjectMgr->addUseList(shapeIndex);
}
Creature* GenObjectWorkObject::birth(BirthInfo& info) {
    if (kind < 0 || workObjectMgr == nullptr) return nullptr;
    WorkObject* object = workObjectMgr->birth(kind, shapeIndex);
    if (object == nullptr) return nullptr;
    // info is the caller's own object, so the ground height set here is still in it after the
    // birth. It must be set before placeAtBirth copies the position.
    info.position.y = groundHeight(info.position.x, info.position.z);
    placeAtBirth(*object, info);
    if (kind == kMovingStone) {
        // The destination, pusher count and speed are in place before startAI runs.
        object->target = goal;
        object->moveSetting = p02.value;
        object->moveSpeed = p03.value;
    }
    object->health = object->maxHealth = dayHealth(p00.value, p01.value);
    object->startAI(0);
    applyBirthFlag(*object, info);
    return object;
}
void GenObjectWorkObject::writeCompact(Stream& stream) {
    // The cache keeps each count in one byte: a value that does not fit is kept at the nearest
    // end of the byte's range, and said so, rather than wrapped to a small number.
    const int counts[] = {p00.value, p01.value, p02.value};
    for (int i = 0; i < 3; ++i) {
        // For example, 300 is kept as 255 and -5 as 0. The speed in p03 is written as a full float
        // and needs no limit.
        const int kept = std::clamp(counts[i], 0, 255);
        if (kept != counts[i]) kWorkLog.print("p0%d = %d does not fit the cache: kept as %d\n", i, counts[i], kept);
        stream.writeByte(static_cast<std::uint8_t>(kept));
    }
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
    // The switch is static, so it outlasts this generator and holds until another debug birth sets
    // it; a p01 of 0 clears it. The null below is the normal result, as there is no creature to
    // return.
    weakJumpAttacks = p01.value;
    return nullptr;
}

// --- navi
GenObjectNavi::GenObjectNavi() : GenObject(FourCharId{"navi"}, kObjectType, "プレイヤー２を生む") {}
GenObject* GenObjectNavi::create() { return make<GenObjectNavi>(); }
GenObjectFactory::Member GenObjectNavi::factoryMember() {
    return member("navi", &GenObjectNavi::create, "generate NAVI (player2)", kV00);
}
Creature* GenObjectNavi::birth(BirthInfo& info) {
    Navi* navi = naviMgr != nullptr ? naviMgr->birthNavi() : nullptr;
    if (navi == nullptr) return nullptr;
    kNaviLog.print("************ NAVI START POSITION ****************\n");
    // The angle is logged in degrees: a rotation of half pi shows as 90.
    kNaviLog.print("\tpos(%f,%f,%f) angle(%f)\n", static_cast<double>(info.position.x),
                   static_cast<double>(info.position.y), static_cast<double>(info.position.z),
                   static_cast<double>(info.rotation.y / kPi * kDegreesPerHalfTurn));
    kNaviLog.print("*************************************************\n");
    navi->position = info.position;
    // The kept and home positions start out equal to the birth position. All three are set before
    // resetForDay is called.
    navi->keptPosition = info.position;
    navi->rotation = info.rotation;
    navi->faceDirection = info.rotation.y;
    navi->homePosition = info.position;
    navi->resetForDay();  // its unit set-up
    // The new captain takes over the first captain's sharedRef. If the manager's first captain is
    // this very one, there is nobody to take it from.
    if (Navi* first = firstCaptain(); first != nullptr && first != navi) navi->sharedRef = first->sharedRef;
    // Reached only when a captain was really born, so a failed birth leaves the mode unchanged.
    Navi::twoCaptains = 1;
    return navi;
}

// --- actr
GenObjectActor::GenObjectActor() : GenObject(FourCharId{"actr"}, kObjectType, "create actor") {}
GenObject* GenObjectActor::create() { return make<GenObjectActor>(); }
GenObjectFactory::Member GenObjectActor::factoryMember() {
    return member("actr", &GenObjectActor::create, "create Actor", kV00);
}
Creature* GenObjectActor::birth(BirthInfo& /*info*/) { return nullptr; }
// Though an actor births nothing, its kind is still written and read, which keeps the data behind
// it in step.
void GenObjectActor::writeExtra(Stream& stream) { stream.writeInt(kind); }
void GenObjectActor::readExtra(Stream& stream) { kind = stream.readInt(); }

void registerGameCoreGenObjects(const GenObjectFactory::Member& teki) {
    GenObjectFactory* table = GenObjectFactory::factory;
    // The factory table must exist before this call; without it nothing is registered.
    if (table == nullptr) return;
    // Members are registered in the order listed, with the caller's enemy kind between the map
    // parts and the bosses. GenObjectBudl is not in the list, so its member has to be registered
    // separately.
    for (const GenObjectFactory::Member& m :
         {GenObjectDebug::factoryMember(), GenObjectItem::factoryMember(), GenObjectPellet::factoryMember(),
          GenObjectWorkObject::factoryMember(), GenObjectPlant::factoryMember(), GenObjectMapParts::factoryMember(),
          teki, GenObjectBoss::factoryMember(), GenObjectMapObject::factoryMember(), GenObjectNavi::factoryMember(),
          GenObjectActor::factoryMember()}) {
        table->registerMember(m);
    }
}
