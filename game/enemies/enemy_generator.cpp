/*
 * Keeps an enemy kind with a starting personality and makes live enemies from the pair. readExtra
 * and writeExtra move both through a stream, updateUseList marks the kinds to be used in tekiMgr's
 * table, and birth asks tekiMgr for an enemy and hands it a copy of the personality. The one
 * personality object serves each birth in turn.
 */
#include "game/enemies/enemy_generator.h"

#include <new>

#include "game/enemies/b_teki.h"
#include "game/enemies/teki_mgr.h"
#include "game/enemies/teki_personality.h"
#include "game/world/generator.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace {
const ambrel::ModuleLog kLog{"genObjectTeki"};
}  // namespace

GenObjectTeki::GenObjectTeki()
    : GenObject(FourCharId{"teki"}, "object type", "敵を生む"),
      personality(new (gsys->alloc(sizeof(TekiPersonality))) TekiPersonality) {
    version = kUnsetVersion;
}

GenObject* GenObjectTeki::create() { return new (gsys->alloc(sizeof(GenObjectTeki))) GenObjectTeki; }

GenObjectFactory::Member GenObjectTeki::factoryMember() {
    return GenObjectFactory::Member{FourCharId{"teki"}, &GenObjectTeki::create, "敵を発生", kLatestVersion};
}

void GenObjectTeki::writeExtra(Stream& stream) {
    stream.writeByte(static_cast<std::uint8_t>(kind));
    personality->write(stream);
}

void GenObjectTeki::readExtra(Stream& stream) {
    // Version 8 still has a four-byte kind, version 9 a single byte. Reading the wrong width would
    // shift the personality data that follows.
    if (version > kLastIntKindVersion) {
        kind = stream.readByte();
    } else {
        kind = stream.readInt();
    }
    if (version < TekiPersonality::kOldestVersion) {
        kLog.print("TekiPersonality::read:too old version:%d\n", static_cast<int>(version));
        return;
    }
    personality->read(stream, version);
}

void GenObjectTeki::updateUseList(Generator& /*generator*/, int /*count*/) {
    // The unsigned cast lets one comparison catch negatives too: -1 becomes 4294967295.
    if (static_cast<std::uint32_t>(kind) >= TekiMgr::kKindCount)
        kLog.error("GenObjectTeki::updateUseList:kind:%d\n", kind);
    if (tekiMgr == nullptr) kLog.error("!tekiMgr->hasType(kind)\n");
    tekiMgr->usingType[kind] = 1;
    if (!tekiMgr->hasType(kind)) kLog.error("!tekiMgr->hasType(kind)\n");
    const int spawned = tekiMgr->getTekiParameters(kind)->getI(TekiParameters::kSpawnType);
    if (static_cast<std::uint32_t>(spawned) < TekiMgr::kKindCount) tekiMgr->usingType[spawned] = 1;
}

Creature* GenObjectTeki::birth(BirthInfo& info) {
    if (tekiMgr == nullptr) return nullptr;
    BTeki* teki = tekiMgr->newTeki(kind);
    if (teki == nullptr) return nullptr;
    // Each birth overwrites these three fields in the generator's own personality, so they hold
    // the latest birth's place.
    personality->position = info.position;
    personality->homePosition = info.origin;
    personality->direction = info.rotation.y;
    // The copy comes first so that reset and startAI run with the new personality in place.
    teki->personality->copy(*personality);
    teki->reset();
    teki->startAI(0);
    teki->rotation = info.rotation;
    const GenType* type = info.generator != nullptr ? info.generator->genType : nullptr;
    if (type != nullptr && type->b01.value != 0) teki->flags |= BTeki::kFromGenerator;
    teki->generatorWord = type != nullptr ? type->b00.value : 0;
    return teki;
}
