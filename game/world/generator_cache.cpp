/*
 * Moves stage state between live objects and one packed byte buffer, with a descriptor per course
 * that sits on either the alive or the dead list. A save runs beginSave, generator records,
 * creature records, ship-part records, endSave; readers find a section by adding up the sizes
 * before it, so that order is part of the format. A visit runs preload, then loadCreatures, which
 * matches creatures to the generators preload restored and releases the bytes through slide. The
 * alive list stays in offset order without gaps, and loadCard accepts a stored block only if the
 * same holds there.
 */
#include "game/world/generator_cache.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/world/generator.h"
#include "src/sysBrisel/stream/checked_ram_stream.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/world/creature.h"

namespace {

// The live caches in the order of their offsets (an insertion sort: there are at most five).
template <typename CachePointer>
void sortByOffset(CachePointer* order, int count) {
    for (int i = 1; i < count; ++i) {
        for (int j = i; j > 0 && order[j]->offset < order[j - 1]->offset; --j) std::swap(order[j], order[j - 1]);
    }
}

const ambrel::ModuleLog kLog{"GeneratorCache"};
// A creature's cache record is the creature's own: its lines go under its module.
const ambrel::ModuleLog kCreatureLog{"Creature"};
constexpr int kBannerLines = 10;
constexpr float kKilobyte = 1024.0f;
// holdsShipPart and preload step over a part's state by this fixed size, while loadCreatures lets
// the pellet read it itself, so the constant must change together with what a pellet saves.
constexpr int kShipPartStateBytes = 25;  // position and the standard pellet's byte and three floats
constexpr int kFloatBytes = 4;

GeneratorCacheHooks gHooks;

// Where a positioned stream stands, for the records' byte counts; 0 for one without a position.
int positionOf(Stream& stream) {
    auto* positioned = dynamic_cast<RandomAccessStream*>(&stream);
    return positioned != nullptr ? positioned->getPosition() : 0;
}

// What Creature::save writes: the position when asked, then the creature's own state.
void saveCreatureState(Stream& stream, Creature& creature, bool withPosition) {
    kCreatureLog.print("* saving creature %s\n", ObjectKind::getName(creature.objType));
    const int start = positionOf(stream);
    if (withPosition) {
        stream.writeFloat(creature.position.x);
        stream.writeFloat(creature.position.y);
        stream.writeFloat(creature.position.z);
    }
    creature.doSave(stream);
    kCreatureLog.print("******** done : %d\n", positionOf(stream) - start);
}

void loadCreatureState(Stream& stream, Creature& creature, bool withPosition) {
    kCreatureLog.print("* loading creature %s\n", ObjectKind::getName(creature.objType));
    const int start = positionOf(stream);
    if (withPosition) creature.position.read(stream);
    creature.doLoad(stream);
    kCreatureLog.print("******** done : %d\n", positionOf(stream) - start);
}

double kilobytes(int bytes) { return static_cast<double>(static_cast<float>(bytes) / kKilobyte); }

}  // namespace

GeneratorCacheHooks& generatorCacheHooks() { return gHooks; }

// Both lists hold pointers into this object's own caches array, so the object must stay where it
// was constructed; a copy's lists would point at the original's descriptors.
GeneratorCache::GeneratorCache() {
    for (int i = 0; i < kCourseCount; ++i) {
        caches[i] = Cache{static_cast<std::uint32_t>(i)};
        dead[deadLength++] = &caches[i];
    }
    initGame();
}

bool GeneratorCache::holdsShipPart(int course, FourCharId id) {
    // A negative course is turned away before the cast, which would make it a huge unsigned id.
    const Cache* cache = course >= 0 ? findAlive(static_cast<std::uint32_t>(course)) : nullptr;
    if (cache == nullptr) return false;
    // Summed in 64 bits so that large sizes cannot wrap: offset 16 plus a generatorSize of
    // 0xFFFFFFF8 would come to 8 in 32 bits and pass the range test.
    const std::uint64_t end =
        std::uint64_t{cache->offset} + cache->generatorSize + cache->creatureSize + cache->shipPartSize;
    if (end > std::uint64_t{kTotalSize}) return false;  // a damaged descriptor names no parts
    CheckedRamStream parts(data + cache->offset + cache->generatorSize + cache->creatureSize,
                           static_cast<int>(cache->shipPartSize));
    for (std::uint32_t i = 0; i < cache->shipPartCount; ++i) {
        const FourCharId entry{static_cast<std::uint32_t>(parts.readInt())};
        std::uint8_t state[kShipPartStateBytes];
        parts.read(state, kShipPartStateBytes);
        // Tested after both reads, so an id counts only when its whole record fits the section.
        // This also ends the loop when shipPartCount is larger than the section can hold.
        if (!parts.ok) return false;
        if (entry == id) return true;
    }
    return false;
}

GeneratorCache::Cache* GeneratorCache::findAlive(std::uint32_t id) {
    for (int i = 0; i < aliveLength; ++i) {
        if (alive[i]->id == id) return alive[i];
    }
    return nullptr;
}

GeneratorCache::Cache* GeneratorCache::findDead(std::uint32_t id) {
    for (int i = 0; i < deadLength; ++i) {
        if (dead[i]->id == id) return dead[i];
    }
    return nullptr;
}

// std::remove closes the gap without reordering the others, which keeps the alive list in offset
// order. The cache is appended to the dead list even if it was not found, so callers pass one that
// is alive.
void GeneratorCache::moveToDead(Cache* cache) {
    auto* end = std::remove(alive, alive + aliveLength, cache);
    if (end != alive + aliveLength) --aliveLength;
    dead[deadLength++] = cache;
}

// Appends at the end of the alive list, so the cache must lie behind all alive ones in the buffer.
// endSave meets this because beginSave placed it at usedSize, loadCard by adding caches in sorted
// order.
void GeneratorCache::moveToAlive(Cache* cache) {
    auto* end = std::remove(dead, dead + deadLength, cache);
    if (end != dead + deadLength) --deadLength;
    alive[aliveLength++] = cache;
}

void GeneratorCache::initGame() {
    while (aliveLength > 0) moveToDead(alive[0]);
    for (int i = 0; i < deadLength; ++i) {
        // Ids follow the position in the dead list, which past saves may have shuffled, and not
        // the slot in caches. Code that wants a course must therefore look it up by id.
        dead[i]->id = static_cast<std::uint32_t>(i);
        dead[i]->clearFields();
    }
    // The old bytes stay in data; with nothing alive and usedSize at 0 no reader reaches them, and
    // the next save writes over them.
    usedSize = 0;
    freeSize = totalSize;
    kLog.print("*********** INIT GAME CALLED !!!!!!!!!!!!!!!!!\n");
}

// Walks the alive list, adding up sizes: caches of 100 and 60 bytes must have offsets 0 and 100,
// and usedSize must be 160. On failure expected holds the offset the first misplaced cache should
// have, or the summed size if only usedSize disagrees.
bool GeneratorCache::holdsInvariant(std::uint32_t* expected) const {
    std::uint64_t next = 0;
    for (int i = 0; i < aliveLength; ++i) {
        if (alive[i]->offset != next) {
            *expected = static_cast<std::uint32_t>(next);
            return false;
        }
        next += alive[i]->totalSize;
    }
    *expected = static_cast<std::uint32_t>(next);
    return next == static_cast<std::uint64_t>(usedSize);
}

// Holds only outside a save. Between beginSave and endSave usedSize already counts the new records
// while their cache is still on the dead list, so slide must not run in that span once a record is
// stored.
void GeneratorCache::checkInvariant() {
    std::uint32_t expected = 0;
    if (holdsInvariant(&expected)) return;
    dump();
    kLog.print("right offset = %x\n", expected);
    kLog.error("GenCache Broken!");
}

void GeneratorCache::beginSave(int course) {
    // Only a dead course can be written: an alive one still owns bytes in the buffer, and
    // resetting its descriptor would leave them without an owner.
    Cache* cache = findDead(static_cast<std::uint32_t>(course));
    if (cache == nullptr) {
        if (findAlive(static_cast<std::uint32_t>(course)) != nullptr) {
            kLog.print("try to write alive cache (%d)! \n", course);
            kLog.error("try to write alive cache %d\n", course);
        }
        kLog.print("cache id %d is not valid!\n", course);
        kLog.error("cache id %d is not valid\n", course);
    }
    cache->clearFields();
    // New records go behind everything in use, which gives this cache the highest offset and lets
    // endSave append it to the alive list.
    cache->offset = static_cast<std::uint32_t>(usedSize);
    currentId = course;
    // A new number per save lets saveCreature tell whether a generator's cacheIndex belongs to
    // this save or is left from an earlier one.
    ++saveSerial;
}

GeneratorCache::Cache* GeneratorCache::currentCache() {
    // The course being written stays on the dead list until endSave, so this lookup fails before
    // the first beginSave and after endSave.
    Cache* cache = findDead(static_cast<std::uint32_t>(currentId));
    if (cache == nullptr) kLog.error("currID(%d) is broken !\n", currentId);
    return cache;
}

// The write callback fills the staging buffer and the bytes are copied only if the stream is still
// ok. A refused record therefore changes neither data nor the sizes and counts, and a smaller one
// may still fit afterwards.
template <typename Write>
bool GeneratorCache::stage(Section section, const char* noSpace, const char* full, Write&& write) {
    Cache* cache = currentCache();
    if (freeSize <= 0) {
        std::fputs(noSpace, stderr);
        return false;
    }
    // The limit is the space left in data, not the size of staging, so whatever passes here also
    // fits behind usedSize.
    CheckedWriteRamStream out(staging, freeSize);
    write(out);
    if (!out.ok) {
        std::fputs(full, stderr);
        return false;
    }
    const int length = out.getPosition();
    // With usedSize 500 and a 40-byte record, bytes 500 to 539 are filled and the next record
    // starts at 540.
    std::memcpy(data + usedSize, staging, static_cast<std::size_t>(length));
    usedSize += length;
    freeSize -= length;
    cache->totalSize += static_cast<std::uint32_t>(length);
    // The section decides which size and count grow, not where the bytes go. A generator record
    // stored after a creature record would shift the computed start of the creature section into
    // the wrong bytes.
    switch (section) {
        case Section::Generator:
            cache->generatorSize += static_cast<std::uint32_t>(length);
            ++cache->generatorCount;
            break;
        case Section::Creature:
            cache->creatureSize += static_cast<std::uint32_t>(length);
            ++cache->creatureCount;
            break;
        case Section::ShipPart:
            cache->shipPartSize += static_cast<std::uint32_t>(length);
            ++cache->shipPartCount;
            break;
    }
    if (freeSize < kLowSpaceWarning) kLog.print("WARNING ** GEN CACHE is about to overflow (id %d)!\n", currentId);
    return true;
}

void GeneratorCache::saveGenerator(Generator& generator) {
    Cache* cache = currentCache();
    // A generator whose limit has been reached is left out: with dayLimit 5 it is still stored on
    // day 4 but not on day 5.
    if (generator.dayLimit != Generator::kNoDayLimit && generator.dayLimit <= Generator::currentDay) return;
    // Taken before stage raises the count, so it is the record's zero-based place in the section.
    // preload hands out the same numbers while reading.
    const int index = static_cast<int>(cache->generatorCount);
    kLog.print("generator staging stream (%.2fK free)\n", kilobytes(freeSize));
    kLog.print("** generator write start : %x\n", static_cast<unsigned>(usedSize));
    kLog.print("**** WRITE CREATE COUNT !! %d\n", generator.liveCount);
    kLog.print("****** GENERATOR WRITE @ %d (count=%d saveday=%d interval=%d limit=%d)\n", usedSize,
               generator.liveCount, generator.saveDay, generator.genType != nullptr ? generator.genType->b00.value : 0,
               generator.dayLimit);
    const bool saved =
        stage(Section::Generator, "[PC Generator] Generator cache has no free space; generator was not saved\n",
              "[PC Generator] Generator cache is full; refusing to write a partial stage record\n", [&](Stream& out) {
                  const bool flag = GenBase::cacheFlag;
                  // The flag is up for this write and for the matching read in preload, and both
                  // put back its former value rather than clearing it.
                  GenBase::cacheFlag = true;
                  generator.write(out);
                  GenBase::cacheFlag = flag;
              });
    // A refused generator keeps its old serial, which makes saveCreature skip its creature as
    // well.
    if (saved) {
        generator.cacheIndex = index;
        generator.cacheSaveSerial = saveSerial;
    }
}

void GeneratorCache::saveCreature(Generator& generator) {
    // Called for its check alone: it reports an error when no save is open.
    currentCache();
    // This test is strict where saveGenerator's is not. With dayLimit 5 on day 5 the generator
    // passes here, but saveGenerator gave it no record in this save, so the serial check below
    // stops it.
    if (generator.dayLimit != Generator::kNoDayLimit && generator.dayLimit < Generator::currentDay) {
        kLog.print("SAVE GENERATOR CREATURE * EXPIRED\n");
        return;
    }
    // Without its generator's record in this save the index would name another generator.
    if (generator.cacheSaveSerial != saveSerial) return;
    if (freeSize <= 0) {
        std::fputs("[PC Generator] Generator cache has no free space; creature was not saved\n", stderr);
        return;
    }
    // One creature per generator is kept, the last born; a generator without one gets no record,
    // so creatureCount can be smaller than generatorCount.
    Creature* creature = generator.lastBorn;
    if (creature == nullptr) return;
    kLog.print("creature staging stream (%.2fK free)\n", kilobytes(freeSize));
    kLog.print("** WRITING generator no %d\n", generator.cacheIndex);
    kLog.print("SAVING CREATURE %s\n", ObjectKind::getName(creature->objType));
    const bool saved = stage(
        Section::Creature, "[PC Generator] Generator cache has no free space; creature was not saved\n",
        "[PC Generator] Generator cache is full; refusing to write a partial creature record\n", [&](Stream& out) {
            const bool flag = GenBase::cacheFlag;
            GenBase::cacheFlag = true;
            // The index comes first because the loader needs the generator's flags before it can
            // tell whether a position follows.
            out.writeInt(generator.cacheIndex);
            saveCreatureState(out, *creature, (generator.generatorFlags & Generator::kSavePosition) != 0);
            GenBase::cacheFlag = flag;
        });
    if (saved) kLog.print("OK\n");
}

// Two passes over the list, since generator records must all lie before the first creature record
// and saveCreature depends on the index and serial that saveGenerator sets.
GeneratorCache::Offered GeneratorCache::saveMarkedGenerators() {
    Offered offered;
    forEachGlobalGenerator([&](Generator& g) {
        if ((g.generatorFlags & Generator::kSaveToCache) == 0) return;
        saveGenerator(g);
        // Counts the call, not its success: an expired generator or one that found no space is
        // included.
        ++offered.generators;
    });
    constexpr std::uint32_t kBoth = Generator::kSaveToCache | Generator::kSaveCreature;
    forEachGlobalGenerator([&](Generator& g) {
        // Both bits must be set; a generator marked only for its creature has no record the
        // creature could refer to.
        if ((g.generatorFlags & kBoth) != kBoth) return;
        saveCreature(g);
        ++offered.creatures;
    });
    return offered;
}

// Call after the last creature record, because the part section is read from behind the creature
// section. A part that does not fit is dropped with a message and the save goes on.
void GeneratorCache::saveShipPart(FourCharId id, Creature& pellet) {
    stage(Section::ShipPart, "[PC Generator] Generator cache has no free space; ship part was not saved\n",
          "[PC Generator] Generator cache is full; refusing to write a partial ship-part record\n", [&](Stream& out) {
              out.writeInt(static_cast<int>(id.value));
              saveCreatureState(out, pellet, true);
          });
}

// Makes the written course visible to findAlive and so to preload. A course for which nothing was
// stored becomes alive too, with size 0.
void GeneratorCache::endSave() {
    Cache* cache = findDead(static_cast<std::uint32_t>(currentId));
    if (cache == nullptr) kLog.error("endSave() : currID(%d) is broken !\n", currentId);
    moveToAlive(cache);
    checkInvariant();
}

// With caches of 100, 60 and 40 bytes, removing the second gives removed 60 and tail 40: the third
// moves from offset 160 to 100 and usedSize drops from 200 to 140. Pointers and streams into data
// at or behind the removed cache no longer match their records afterwards.
void GeneratorCache::slide(Cache& cache) {
    kLog.print("** VALID CHECK BEFORE SLIDING \n");
    checkInvariant();
    const auto* at = std::find(alive, alive + aliveLength, &cache);
    if (at == alive + aliveLength) return;  // not alive: nothing to move
    // Copied because clearFields below wipes the descriptor while the size is still needed for the
    // totals.
    const std::uint32_t removed = cache.totalSize;
    const std::uint32_t tail = static_cast<std::uint32_t>(usedSize) - cache.offset - removed;
    // Source and target overlap whenever the tail is longer than the removed block, hence memmove.
    std::memmove(data + cache.offset, data + cache.offset + removed, tail);
    // Must run before moveToDead, which shifts the alive entries that at points into.
    for (const auto* later = at + 1; later != alive + aliveLength; ++later) (*later)->offset -= removed;
    moveToDead(&cache);
    // The id survives, so the next beginSave finds the course on the dead list.
    cache.clearFields();
    usedSize -= static_cast<std::int32_t>(removed);
    freeSize += static_cast<std::int32_t>(removed);
    kLog.print("** VALID CHECK AFTER SLIDING \n");
    checkInvariant();
}

// The cache stays alive after success, since loadCreatures still needs its other sections. Until
// that call releases it, beginSave refuses the course.
bool GeneratorCache::preload(int course) {
    for (int i = 0; i < kBannerLines; ++i) kLog.print("************** PRELOAD **************\n");
    Cache* cache = findAlive(static_cast<std::uint32_t>(course));
    if (cache == nullptr) {
        kLog.print("no data for stage %d\n", course);
        return false;
    }
    const int sectionSize = static_cast<int>(cache->generatorSize);
    // Bounded to the generator section, so a damaged record cannot read on into the creature
    // records.
    CheckedRamStream in(data + cache->offset, sectionSize);
    Generator* first = nullptr;
    Generator* last = nullptr;
    // Bytes without a count are damage; the opposite case, a count without bytes, is caught by the
    // checks on the first record.
    bool rejected = cache->generatorSize != 0 && cache->generatorCount == 0;
    for (std::uint32_t i = 0; i < cache->generatorCount && !rejected; ++i) {
        kLog.print("reading generator %d from ram : %x\n", static_cast<int>(i), static_cast<unsigned>(in.position));
        const int before = in.position;
        auto* generator = newOnGameHeap<Generator>();
        const bool flag = GenBase::cacheFlag;
        GenBase::cacheFlag = true;
        generator->read(in);
        GenBase::cacheFlag = flag;
        // A record must advance the stream, end inside the section and give a generator that
        // reports itself recognised. The advance test also stops an inflated count from looping
        // over empty reads.
        if (!in.ok || in.position <= before || in.position > sectionSize || !generator->isRecognised()) {
            rejected = true;
            break;
        }
        generator->cacheIndex = static_cast<std::int32_t>(i);
        // Together with cacheIndex this marks the generator as restored; loadCreatures considers
        // only generators with fromFile 0.
        generator->fromFile = 0;
        // The generators are chained through their own links until the whole section has passed,
        // so a rejected one leaves the global list untouched.
        generator->prevGenerator = last;
        if (last != nullptr) {
            last->nextGenerator = generator;
        } else {
            first = generator;
        }
        last = generator;
    }
    // Bytes left over after the last record mean that count and size disagree, which rejects the
    // section too.
    if (!rejected && in.position != sectionSize) rejected = true;
    if (rejected) {
        // The generators made so far go with the heap; the stage falls back to its files.
        std::fprintf(stderr, "[PC Generator] Rejected malformed stage-%u generator cache; rebuilding from init.gen\n",
                     static_cast<unsigned>(course));
        // Releases the whole course: its creature and ship-part records are lost with the
        // generators they belong to.
        slide(*cache);
        return false;
    }
    // Restored generators belong to no manager: only the global list keeps them, in record order.
    for (Generator* g = first; g != nullptr;) {
        // Read before the links are cleared, otherwise the walk would end after the first
        // generator.
        Generator* next = g->nextGenerator;
        g->prevGenerator = g->nextGenerator = nullptr;
        addToGlobalGeneratorList(*g);
        g = next;
    }

    kLog.print("prepare ufo parts ** %d\n", static_cast<int>(cache->shipPartCount));
    CheckedRamStream parts(data + cache->offset + cache->generatorSize + cache->creatureSize,
                           static_cast<int>(cache->shipPartSize));
    // Only the ids are used here; loadCreatures reads the states later. A failure ends this loop
    // alone, and the generators already restored stay valid, so the result is still true.
    for (std::uint32_t i = 0; i < cache->shipPartCount; ++i) {
        const FourCharId id{static_cast<std::uint32_t>(parts.readInt())};
        if (!parts.ok) {
            std::fputs("[PC Generator] Truncated cached ship-part use list\n", stderr);
            break;
        }
        kLog.print("::preload ufoparts %d (id = %c%c%c%c)\n", static_cast<int>(i), id.at(0), id.at(1), id.at(2),
                   id.at(3));
        if (gHooks.preloadShipPart == nullptr || !gHooks.preloadShipPart(id)) {
            std::fprintf(stderr, "[PC Generator] Unknown cached ship-part id 0x%08x; ignoring remaining part records\n",
                         id.value);
            break;
        }
        std::uint8_t skipped[kShipPartStateBytes];
        parts.read(skipped, kShipPartStateBytes);
        if (!parts.ok) {
            std::fputs("[PC Generator] Truncated cached ship-part use list\n", stderr);
            break;
        }
    }
    std::fprintf(stderr, "[PC Generator] stage %u cache accepted: %u generators, %u creatures, %u ship parts\n",
                 static_cast<unsigned>(course), cache->generatorCount, cache->creatureCount, cache->shipPartCount);
    for (int i = 0; i < kBannerLines; ++i) kLog.print("**************-----------************\n");
    return true;
}

// Needs the generators that preload put on the global list, and the course's cache still alive;
// without a cache it returns at once.
void GeneratorCache::loadCreatures(int course) {
    kLog.print("loading stage %d ...\n", course);
    Cache* cache = findAlive(static_cast<std::uint32_t>(course));
    if (cache == nullptr) return;
    kLog.print("load from %x : %d creatures\n", cache->offset + cache->generatorSize,
               static_cast<int>(cache->creatureCount));
    CheckedRamStream in(data + cache->offset + cache->generatorSize, static_cast<int>(cache->creatureSize));
    for (std::uint32_t i = 0; i < cache->creatureCount; ++i) {
        kLog.print("reading creature %d from ram\n", static_cast<int>(i));
        const int index = in.readInt();
        kLog.print("generator number : %d\n", index);
        Generator* generator = nullptr;
        if (in.ok) {
            forEachGlobalGenerator([&](Generator& g) {
                // The first match in list order wins. The fromFile test matters because a
                // generator from the stage files may carry the same index.
                if (generator == nullptr && g.fromFile == 0 && g.cacheIndex == index) generator = &g;
            });
        }
        // Without the generator its position flag is unknown, and with it the length of this
        // record, so the records behind it cannot be located.
        if (generator == nullptr && in.ok) {
            std::fprintf(stderr, "[PC Generator] Missing cached generator %d; skipping cached creature block\n", index);
            break;
        }
        const bool withPosition = generator != nullptr && (generator->generatorFlags & Generator::kSavePosition) != 0;
        Creature* creature = nullptr;
        if (generator != nullptr && generator->genObject != nullptr) {
            BirthInfo info;
            if (generator->genType != nullptr) generator->genType->makeBirthInfo(info, *generator);
            kLog.print("genObject = %c%c%c%c\n", generator->genObject->id.at(0), generator->genObject->id.at(1),
                       generator->genObject->id.at(2), generator->genObject->id.at(3));
            creature = generator->genObject->birth(info);
        }
        if (creature != nullptr) {
            // Rebuilds the link that saveCreature follows through lastBorn, so that the creature
            // can be stored again at the next day end.
            creature->generator = generator;
            ++generator->liveCount;
            generator->lastBorn = creature;
            loadCreatureState(in, *creature, withPosition);
            kLog.print("*** LOAD SUCCEEDED\n");
        } else if (generator != nullptr) {
            kLog.print("*** NO CREATURE IS LOADED\n");
            // Its saved state is still stepped over, so the next record is read from its start.
            // The creatures made here save no state of their own, so only the position remains.
            if (withPosition) {
                std::uint8_t skipped[3 * kFloatBytes];
                in.read(skipped, sizeof skipped);
            }
        }
        // Also catches a failed index read, where generator stayed null and the steps between were
        // skipped. The ship parts are still tried, as they have their own stream.
        if (!in.ok) {
            std::fputs(
                "[PC Generator] Truncated cached creature block; remaining creatures will be rebuilt from disk\n",
                stderr);
            break;
        }
    }

    kLog.print("load from %x : %d ufo parts\n", cache->offset + cache->generatorSize + cache->creatureSize,
               static_cast<int>(cache->shipPartCount));
    kLog.print("********* LOAD UFO PARTS (%d)*************************\n", static_cast<int>(cache->shipPartCount));
    CheckedRamStream parts(data + cache->offset + cache->generatorSize + cache->creatureSize,
                           static_cast<int>(cache->shipPartSize));
    for (std::uint32_t i = 0; i < cache->shipPartCount; ++i) {
        const FourCharId id{static_cast<std::uint32_t>(parts.readInt())};
        if (!parts.ok) {
            std::fputs("[PC Generator] Truncated cached ship-part block\n", stderr);
            break;
        }
        Creature* pellet = gHooks.newShipPart != nullptr ? gHooks.newShipPart(id) : nullptr;
        if (pellet == nullptr) {
            std::fprintf(stderr,
                         "[PC Generator] Could not create cached ship part 0x%08x; ignoring remaining part records\n",
                         id.value);
            break;
        }
        loadCreatureState(parts, *pellet, true);
        // The pellet already exists but holds incomplete state, so it is killed before the loop
        // ends.
        if (!parts.ok) {
            pellet->kill(false);
            std::fputs("[PC Generator] Truncated cached ship-part block\n", stderr);
            break;
        }
        // Runs after the state is loaded because the place comes from the record. A refusal needs
        // no break: the record has been read in full and the next one starts right behind it.
        if (gHooks.placeShipPart == nullptr || !gHooks.placeShipPart(*pellet, pellet->position)) {
            kLog.print("Discarding cached duplicate UFO part %c%c%c%c\n", id.at(0), id.at(1), id.at(2), id.at(3));
            pellet->kill(false);
            continue;
        }
        kLog.print("CREATE PELLET !!!!!!!!\n");
    }
    // Comes after the last read, since slide moves bytes inside the buffer that both streams read
    // from. The lookup confirms that the course's alive cache is still this one.
    if (findAlive(static_cast<std::uint32_t>(course)) == cache) slide(*cache);
    dump();
}

bool GeneratorCache::checkCardLayout(std::int64_t used, std::int64_t free, const std::uint8_t (&states)[kCourseCount],
                                     const Cache (&descriptors)[kCourseCount]) {
    // Used and free must add up to the buffer exactly: 20000 used requires 7648 free.
    if (used < 0 || used > kTotalSize || free < 0 || free != kTotalSize - used) return false;
    const Cache* order[kCourseCount] = {};
    int alives = 0;
    for (int j = 0; j < kCourseCount; ++j) {
        if (states[j] != kAlive && states[j] != kDead) return false;
        const Cache& d = descriptors[j];
        if (d.id != static_cast<std::uint32_t>(j)) return false;
        // A dead descriptor needs only a valid state and id; its sizes are ignored because
        // beginSave clears them before use.
        if (states[j] != kAlive) continue;
        const std::uint64_t sum =
            std::uint64_t{d.generatorSize} + std::uint64_t{d.creatureSize} + std::uint64_t{d.shipPartSize};
        // The end is tested by subtraction after offset is known not to exceed used, so the
        // difference cannot be negative.
        if (d.totalSize != sum || d.offset > used || static_cast<std::uint64_t>(used - d.offset) < d.totalSize) {
            return false;
        }
        // A generator record takes at least one byte, the other two kinds begin with a four-byte
        // integer. A creatureSize of 10 thus allows two creatures; dividing the size avoids the
        // overflow that multiplying the count could cause.
        if (d.generatorSize < d.generatorCount || d.creatureSize / 4 < d.creatureCount ||
            d.shipPartSize / 4 < d.shipPartCount) {
            return false;
        }
        order[alives++] = &d;
    }
    // Descriptors come in course order, which need not be buffer order, while the walk below needs
    // them by offset.
    sortByOffset(order, alives);
    std::uint64_t next = 0;
    for (int i = 0; i < alives; ++i) {
        // Rejects gaps and overlaps alike: sizes 300 and 200 need offsets 0 and 300, and used must
        // then be 500.
        if (order[i]->offset != next) return false;
        next += order[i]->totalSize;
    }
    return next == static_cast<std::uint64_t>(used);
}

void GeneratorCache::loadCard(Stream& stream) {
    kLog.print("********** LOAD FROM MEMORY CARD ********\n");
    // Going through unsigned turns a negative word into a large positive number: -1 becomes
    // 4294967295 and fails the upper limit.
    const std::int64_t used = static_cast<std::uint32_t>(stream.readInt());
    const std::int64_t free = static_cast<std::uint32_t>(stream.readInt());
    kLog.print("heap load from %d\n", static_cast<int>(used));
    // The full buffer is read whatever used says, because writeCard stores it in full and the
    // descriptors follow it. It is overwritten before the check, so a rejected block also costs
    // the caches held so far.
    stream.read(data, kTotalSize);
    std::uint8_t states[kCourseCount] = {};
    Cache descriptors[kCourseCount];
    for (int j = 0; j < kCourseCount; ++j) {
        kLog.print("load cache %d from %d\n", j, static_cast<int>(used));
        states[j] = stream.readByte();
        Cache& d = descriptors[j];
        // The field order is the format and must match the list in writeCard.
        for (std::uint32_t* field : {&d.id, &d.offset, &d.totalSize, &d.generatorSize, &d.creatureSize, &d.shipPartSize,
                                     &d.generatorCount, &d.creatureCount, &d.shipPartCount}) {
            *field = static_cast<std::uint32_t>(stream.readInt());
        }
    }
    while (aliveLength > 0) moveToDead(alive[0]);
    // By now every descriptor is dead, so findDead below can reach all five in either outcome.
    if (!checkCardLayout(used, free, states, descriptors)) {
        std::fputs("[PC Generator] Rejected invalid generator-cache layout; stage data will be rebuilt from disk\n",
                   stderr);
        usedSize = 0;
        freeSize = totalSize;
        for (int j = 0; j < kCourseCount; ++j) {
            if (Cache* cache = findDead(static_cast<std::uint32_t>(j))) cache->clearFields();
        }
        return;
    }
    usedSize = static_cast<std::int32_t>(used);
    freeSize = static_cast<std::int32_t>(free);
    for (int j = 0; j < kCourseCount; ++j) {
        Cache* cache = findDead(static_cast<std::uint32_t>(j));
        if (cache == nullptr) kLog.error("missing generator-cache descriptor for stage %d", j);
        *cache = descriptors[j];
    }
    Cache* order[kCourseCount] = {};
    int alives = 0;
    for (int j = 0; j < kCourseCount; ++j) {
        if (states[j] == kAlive) order[alives++] = findDead(static_cast<std::uint32_t>(j));
    }
    sortByOffset(order, alives);
    // Appending in offset order restores the alive order that holdsInvariant and slide depend on.
    for (int i = 0; i < alives; ++i) moveToAlive(order[i]);
    checkInvariant();
}

// Call outside a save: a course still being written would be stored as dead while usedSize counts
// its bytes, and loadCard would reject the block.
void GeneratorCache::writeCard(RandomAccessStream& stream) {
    stream.writeInt(usedSize);
    stream.writeInt(freeSize);
    kLog.print("heap saved @ %d\n", stream.getPosition());
    stream.write(data, kTotalSize);
    // Slots are written by course number, whatever list the descriptor is on; buffer order is
    // recovered from the offsets when loading.
    for (int j = 0; j < kCourseCount; ++j) {
        const Cache* aliveCache = findAlive(static_cast<std::uint32_t>(j));
        const Cache* cache = aliveCache != nullptr ? aliveCache : findDead(static_cast<std::uint32_t>(j));
        if (cache == nullptr) kLog.error("no cache for course %d\n", j);
        stream.writeByte(aliveCache != nullptr ? kAlive : kDead);
        for (std::uint32_t field :
             {cache->id, cache->offset, cache->totalSize, cache->generatorSize, cache->creatureSize,
              cache->shipPartSize, cache->generatorCount, cache->creatureCount, cache->shipPartCount}) {
            stream.writeInt(static_cast<int>(field));
        }
    }
    kLog.print("*** SAVE CARD (%d alives %d deads) \n", aliveLength, deadLength);
}

void GeneratorCache::dump() {
    kLog.print("************ Generator Cache ***********\n");
    const auto list = [](Cache* const* caches, int count) {
        for (int i = 0; i < count; ++i) {
            const Cache& c = *caches[i];
            kLog.print("\tcourse %d\n", static_cast<int>(c.id));
            // The second number is the first byte behind the cache: offset 0x64 with size 0x3c
            // prints 64 - a0.
            kLog.print("\t%x - %x : (%.2fK)\n", c.offset, c.offset + c.totalSize,
                       kilobytes(static_cast<int>(c.totalSize)));
            kLog.print("\tgenerator = %d size = %d\n", static_cast<int>(c.generatorCount),
                       static_cast<int>(c.generatorSize));
            kLog.print("\tcreature  = %d size = %d\n", static_cast<int>(c.creatureCount),
                       static_cast<int>(c.creatureSize));
            kLog.print("\tufo parts  = %d size = %d\n", static_cast<int>(c.shipPartCount),
                       static_cast<int>(c.shipPartSize));
        }
    };
    kLog.print("--- alive caches ---\n");
    list(alive, aliveLength);
    kLog.print("--- dead cache ---\n");
    list(dead, deadLength);
    kLog.print("*******************************\n");
}
