/*
 * Keeps the pool of pellets and the configurations they are made from. A pellet is made by looking
 * up its configuration by id, taking a pool entry, clearing what an earlier use may have left, and
 * then joining it to the model of its animation entry. Models come from the animation list, so a
 * shape must be loaded before the pellet is made or the pellet stays shapeless. The ship part
 * helpers reach the manager through the global pointer and cope with it being null.
 */
#include "game/world/budlet/pellet_mgr.h"

#include <cmath>
#include <new>

#include "game/port/state_hash.h"
#include "game/world/actions/ai_perf.h"
#include "game/world/core/world_hash.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/collision/coll_info.h"
#include "src/sysBrisel/render/font.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace {

constexpr const char* kConfigFile = "parms/pelMgr.bin";
// 4 + 12 + 4 = 20 bytes, the size of a record whose parameter block holds nothing but its end
// header.
constexpr int kSmallestRecord = 4 + 3 * 4 + 4;  // the end header, three ids, the trailing word

// The 30 ship parts in their table order.
constexpr FourCharId kShipParts[PelletMgr::kShipPartCount] = {
    FourCharId{"ust1"}, FourCharId{"ust2"}, FourCharId{"ust3"}, FourCharId{"ust4"}, FourCharId{"ust5"},
    FourCharId{"uf01"}, FourCharId{"uf02"}, FourCharId{"uf03"}, FourCharId{"uf04"}, FourCharId{"uf05"},
    FourCharId{"uf06"}, FourCharId{"uf07"}, FourCharId{"uf08"}, FourCharId{"uf09"}, FourCharId{"uf10"},
    FourCharId{"uf11"}, FourCharId{"un01"}, FourCharId{"un02"}, FourCharId{"un03"}, FourCharId{"un04"},
    FourCharId{"un05"}, FourCharId{"un06"}, FourCharId{"un07"}, FourCharId{"un08"}, FourCharId{"un09"},
    FourCharId{"un10"}, FourCharId{"un11"}, FourCharId{"un12"}, FourCharId{"un13"}, FourCharId{"un14"}};

const ambrel::ModuleLog kLog{"pelletMgr"};
const ambrel::ModuleLog kPelletLog{"pel"};  // the lines of a pellet's birth
const ambrel::ModuleLog kIdLog{"id32"};

// An id's four characters in memory order, the first character highest.
struct IdText {
    // The fifth character stays zero because the log prints the text with %s.
    explicit IdText(FourCharId id) : text{id.at(0), id.at(1), id.at(2), id.at(3), '\0'} {}
    char text[5];
};

}  // namespace

PelletMgr* pelletMgr = nullptr;

PelletMgr::PelletMgr() {
    name = "pelletMgr";
    create(kCapacity);
    if (Stream* stream = gsys->openFile(kConfigFile, true, true)) {
        readConfigs(*stream);
        stream->close();
    }
}

PelletMgr::~PelletMgr() {
    // The global is cleared only while it still points here, so destroying an old manager leaves a
    // newer one registered.
    if (pelletMgr == this) pelletMgr = nullptr;
}

// Pool entries come from the system heap and share the manager's one set of creature properties.
Creature* PelletMgr::createObject() { return new (gsys->alloc(sizeof(Pellet))) Pellet(&pelletProps); }

void PelletMgr::refresh(Graphics& gfx) {
    MonoObjectMgr::refresh(gfx);
    Font* font = gsys != nullptr ? gsys->consoleFont : nullptr;
    if (!AIPerf::vardoDebug || font == nullptr) return;
    gfx.setColour(Colour{0, 255, 0, 255});
    // Dead pool entries get no label. At exactly 0.5 a tumbling body counts as "back", the same
    // limit Pellet::upsideDown uses.
    for (int i = getFirst(); !isDone(i); i = getNext(i)) {
        auto* pellet = static_cast<Pellet*>(getObject(i));
        if (pellet == nullptr || !pellet->isAlive()) continue;
        // Which side of a tumbling body is up.
        const char* side = !pellet->isDynamic() || pellet->upAxis() > 0.5f ? "front" : "back";
        const Vector3f at{pellet->position.x, pellet->position.y + pellet->getHeight(), pellet->position.z};
        gfx.printAt(font, &at, -font->textWidth(side) / 2, 0, "%s", side);
    }
}

void PelletMgr::readConfigs(Stream& stream) {
    int count = stream.readInt();
    // The stored count is not relied on: with 100 bytes left at most 100 / 20 = 5 records can fit,
    // so a larger count is cut before memory is taken for it.
    const int fit = stream.getPending() / kSmallestRecord;
    if (count > fit) count = fit;
    if (count > kConfigCapacity) count = kConfigCapacity;
    if (count <= 0) return;
    auto* records = static_cast<PelletConfig*>(gsys->alloc(static_cast<int>(sizeof(PelletConfig)) * count));
    // The memory is raw, so every record is constructed before reading; this also sets the
    // defaults of parameters that a record leaves out.
    for (int i = 0; i < count; ++i) new (&records[i]) PelletConfig;
    for (int i = 0; i < count; ++i) records[i].readRecord(stream);
    // The table is published only once all records are read. An empty or negative count returns
    // earlier and leaves the members as they were.
    configs = records;
    configCount = count;
}

PelletConfig* PelletMgr::getConfig(FourCharId id) { return getConfigByIndex(getConfigIndex(id)); }

// Linear search in file order, so the first of two records with the same id wins. The -1 of a
// failed search is turned into null by getConfigByIndex.
int PelletMgr::getConfigIndex(FourCharId id) const {
    for (int i = 0; i < configCount; ++i) {
        if (configs[i].id == id) return i;
    }
    return -1;
}

PelletConfig* PelletMgr::getConfigByIndex(int index) {
    return index >= 0 && index < configCount ? &configs[index] : nullptr;
}

int PelletMgr::getUfoPartIndex(FourCharId id) {
    for (int i = 0; i < kShipPartCount; ++i) {
        if (kShipParts[i] == id) return i;
    }
    return -1;
}

// The index must be within 0..29. getUfoPartIndex answers -1 for an id that is no ship part, so
// check its result before passing it on.
FourCharId PelletMgr::getUfoPartId(int index) { return kShipParts[index]; }

// The common part of both ways to make a pellet. The configuration is checked before birth() so
// that a refused id takes no pool entry.
Pellet* PelletMgr::bornPellet(FourCharId id) {
    PelletConfig* config = getConfig(id);
    if (config == nullptr) return nullptr;
    if (!config->hasUsableSlots()) {
        kLog.print("pellet %s: %d carrier slots (1..%d): not made\n", config->name.value.text,
                   config->maxCarriers.value, PelletConfig::kMaxSlots);
        return nullptr;
    }
    auto* pellet = static_cast<Pellet*>(birth());
    if (pellet == nullptr) return nullptr;
    pellet->config = config;
    // A pool entry may be a reused one, so its state, carriers, view and model links are reset
    // here. The material set is left alone on purpose, as newPellet compares it with the new
    // model.
    pellet->currentState = nullptr;
    pellet->carriers = 0;
    pellet->active = 0;
    pellet->view = nullptr;
    pellet->shapeObject = nullptr;
    pellet->animInfo = nullptr;
    // With no collision parts a shapeless pellet cannot keep those of the entry's former model;
    // newPellet fills them in again when there is a shape.
    pellet->collInfo->partCount = 0;
    pellet->motionFlags = 1;
    return pellet;
}

Pellet* PelletMgr::newPellet(FourCharId id) {
    // A corpse id here is a caller's mistake, but the id may come from a map or an enemy's
    // parameters: the game refuses it and goes on.
    if (id.at(0) == 't' && id.at(1) == 'k' && getConfig(id) != nullptr) {
        const char text[5] = {id.at(0), id.at(1), id.at(2), id.at(3), '\0'};
        kPelletLog.print("** newPellet( %s, 0 ) ! teki : use becomepellet!\n", text);
        return nullptr;
    }
    const PelletConfig* wanted = getConfig(id);
    if (wanted == nullptr) return nullptr;
    // A kind without its animation entry or model is still made, shapeless, so a day whose data
    // lacks a pellet model plays on; the lines tell of it.
    PelletAnimInfo* info = anims.find(wanted->shapeId);
    const IdText shapeText(wanted->shapeId);
    if (info == nullptr) kPelletLog.print("no PelletShapeObject for %s\n", shapeText.text);
    kPelletLog.print("pellet birth *******\n");
    kIdLog.print("id (%x) is %s\n", static_cast<unsigned>(wanted->shapeId.value), shapeText.text);
    Pellet* pellet = bornPellet(id);
    if (pellet == nullptr) {
        kPelletLog.print("init pellet done ***\n");
        return nullptr;
    }
    const PelletConfig& config = *pellet->config;
    pellet->scale = Vector3f{config.scale.value, config.scale.value, config.scale.value};
    // These links must be set after bornPellet, which clears them.
    pellet->animInfo = info;
    pellet->shapeObject = info != nullptr ? info->shape : nullptr;
    if (pellet->shapeObject != nullptr) {
        pellet->collInfo->initInfo(pellet->shapeObject);
        // The pellet's own copy of its model's animated materials: a pool entry reborn as the same
        // kind keeps it.
        if (pellet->materialSet.shape != pellet->shapeObject)
            pellet->shapeObject->prepareMaterialInstance(pellet->materialSet, 0);
    }
    // The value 3 adds the second animation context to the main one. It needs an entry whose shape
    // was loaded with its animation list and a joint; otherwise the pellet keeps 1.
    pellet->motionFlags = info != nullptr && info->hasJointContext() ? 3 : 1;
    kPelletLog.print("*** MATERIAL : %d\n", config.materialFrame.value);
    kPelletLog.print("init pellet done ***\n");
    return pellet;
}

// Skips the "tk" refusal and the model setup, so the pellet comes back with neither shape nor
// view, and its scale is not taken from the configuration.
Pellet* PelletMgr::newViewPellet(FourCharId id) { return bornPellet(id); }

void PelletMgr::addUseList(FourCharId id) {
    // An id is kept once, and a full list drops further ids without a report.
    if (isUsed(id) || useCount >= kUseListCapacity) return;
    useList[useCount++] = id;
}

bool PelletMgr::isUsed(FourCharId id) const {
    for (int i = 0; i < useCount; ++i) {
        if (useList[i] == id) return true;
    }
    return false;
}

bool PelletMgr::preloadShipPart(FourCharId id) {
    const PelletConfig* config = pelletMgr != nullptr ? pelletMgr->getConfig(id) : nullptr;
    if (config == nullptr) return false;
    // The use list holds model ids, so the part's shapeId is entered rather than its own id. True
    // means that the part has a configuration, not that its model is loaded.
    pelletMgr->addUseList(config->shapeId);
    return true;
}

Creature* PelletMgr::newShipPart(FourCharId id) { return pelletMgr != nullptr ? pelletMgr->newPellet(id) : nullptr; }

bool PelletMgr::placeShipPart(Creature& creature, const Vector3f& position) {
    // The cast is unchecked: the creature must be a Pellet, such as one from newShipPart.
    auto& pellet = static_cast<Pellet&>(creature);
    // init takes a changeable reference, so it gets a copy and the caller's position stays
    // untouched.
    Vector3f at = position;
    pellet.init(at);
    // A part already collected has been through init by now but is given neither AI nor state;
    // false tells the caller that it was not put in play.
    if (pellet.config != nullptr && playerState != nullptr && playerState->isPartCollected(pellet.config->id))
        return false;
    pellet.startAI(0);
    pellet.startState(kLoadedOnShip);
    return true;
}

// The order of the values and of the pool walk is part of the result, so changing either changes
// the hash of an identical world. Pellets that are not alive are not filtered out here.
void PelletMgr::hash(ambrel::det::StateHasher& hasher) {
    for (int i = getFirst(); !isDone(i); i = getNext(i)) {
        const auto* pellet = static_cast<const Pellet*>(getObject(i));
        if (pellet == nullptr) continue;
        if (pellet->config != nullptr) {
            hasher.addU32(pellet->config->id.value);
            hasher.addI32(pellet->config->kind.value);
        } else {
            // Eight zero bytes stand in for the 4-byte id and the 4-byte kind, keeping the later
            // values at the same offset.
            hasher.addZeros(8);
        }
        ambrel::det::addCreatureBlock(hasher, creatureHashBlock(*pellet));
        if (pellet->currentState != nullptr) {
            hasher.addI32(pellet->getStateId());
            hasher.addI32(pellet->getStateId());
        } else {
            // getStateId answers 0 without a state, so a missing mark keeps such a pellet apart
            // from one whose state has id 0.
            hasher.addMissing();
            hasher.addI32(0);
        }
        hasher.addU16(pellet->carriers);
    }
}
