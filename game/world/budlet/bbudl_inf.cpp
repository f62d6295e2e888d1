/*
 * Keeps buried sprouts as small pooled records and packs each one into seven bytes of a stream.
 * init fills the free list; allocInf moves a record to the active list, store copies a sprout's
 * colour and stage into it, and releaseInf hands it back. store and restore leave the position
 * alone, so the caller has to carry that itself. The two lists are the records' own tree links,
 * which is why a record must leave one list before it joins the other.
 */
#include "game/world/budlet/bbudl_inf.h"

#include "game/world/items/item_mgr.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/module_log.h"

namespace {

const ambrel::ModuleLog kLog{"budlInf"};
const ambrel::ModuleLog kFatal{"budlMgr"};

constexpr std::uint8_t kColourMask = 0x3;  // bits 0-1 of the packed byte
constexpr int kStageShift = 2;             // bits 2-7
constexpr std::uint8_t kColourLimit = 2;
constexpr std::uint8_t kStageLimit = 2;

int childCount(const CoreNode& list) {
    int count = 0;
    for (const CoreNode* node = list.child; node != nullptr; node = node->next) ++count;
    return count;
}

}  // namespace

void BaseInf::save(Stream& stream) const {
    stream.writeShort(static_cast<std::int16_t>(pos.x));
    stream.writeShort(static_cast<std::int16_t>(pos.y));
    stream.writeShort(static_cast<std::int16_t>(pos.z));
}

void BaseInf::load(Stream& stream) {
    pos.x = float(stream.readShort());
    pos.y = float(stream.readShort());
    pos.z = float(stream.readShort());
    rest = Vector3f{};
}

void BBudlInf::save(Stream& stream) const {
    BaseInf::save(stream);
    // Stage 2 with colour 1 packs to (2 << 2) | 1 = 9; load gets them back as 9 & 3 = 1 and 9 >> 2
    // = 2.
    stream.writeByte(static_cast<std::uint8_t>((stage << kStageShift) | colour));
}

void BBudlInf::load(Stream& stream) {
    BaseInf::load(stream);
    const std::uint8_t packed = stream.readByte();
    colour = packed & kColourMask;
    stage = static_cast<std::uint8_t>(packed >> kStageShift);
    // The bit fields are wider than the legal values: a byte of 0xFF unpacks to colour 3 and stage
    // 63, and each falls back to 0 on its own.
    if (colour > kColourLimit) {
        kLog.print("Invalid buried Budlet colour %d; using Blue\n", colour);
        colour = 0;
    }
    if (stage > kStageLimit) {
        kLog.print("Invalid buried Budlet growth stage %d; using Leaf\n", stage);
        stage = 0;
    }
}

void BBudlInf::store(const ItemCreature& sprout) {
    if (sprout.objType != ItemMgr::kSprout) kFatal.error("store: not a buried Budlet (%d)\n", sprout.objType);
    colour = static_cast<std::uint8_t>(sprout.colour);
    stage = static_cast<std::uint8_t>(sprout.flowerStage);
}

void BBudlInf::restore(ItemCreature& sprout) const {
    if (sprout.objType != ItemMgr::kSprout) kFatal.error("restore: not a buried Budlet (%d)\n", sprout.objType);
    sprout.colour = colour;
    sprout.flowerStage = stage;
}

BBudlInf* BBudlInfMgr::newInf() { return ambrel::heapNew<BBudlInf>(); }

void BBudlInfMgr::init(int count) {
    activeList.child = nullptr;
    freeList.child = nullptr;
    capacity = count;
    for (int i = 0; i < count; ++i) freeList.add(newInf());
}

BBudlInf* BBudlInfMgr::allocInf() {
    auto* inf = static_cast<BBudlInf*>(freeList.child);
    if (inf == nullptr) return nullptr;
    inf->remove();
    activeList.add(inf);
    return inf;
}

void BBudlInfMgr::releaseInf(BBudlInf* inf) {
    inf->remove();
    freeList.add(inf);
}

// Takes the head afresh each time, because releaseInf relinks the record and its next pointer
// would then lead into the free list.
void BBudlInfMgr::releaseAll() {
    while (activeList.child != nullptr) releaseInf(static_cast<BBudlInf*>(activeList.child));
}

int BBudlInfMgr::getFreeCount() const { return childCount(freeList); }
int BBudlInfMgr::getActiveCount() const { return childCount(activeList); }
