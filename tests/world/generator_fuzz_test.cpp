// Seeded mutation fuzzing of generator files and generator-cache card images: whatever the
// damage, reading never stops the program, never reads or writes outside its buffers and never
// leaks (the sanitizers watch the run).
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "game/enemies/enemy_generator.h"
#include "game/world/gen_objects.h"
#include "game/world/gen_types.h"
#include "game/world/generator.h"
#include "game/world/generator_cache.h"
#include "src/sysBrisel/stream/checked_ram_stream.h"
#include "src/sysBrisel/stream/stream.h"
#include "tests/support/gen_file_writer.h"
#include "tests/support/panic_catcher.h"
#include "tests/world/generator_fixtures.h"

namespace {

namespace t = ambrel::test;
using Bytes = std::vector<std::uint8_t>;

constexpr int kFileCases = 400;
constexpr int kCardCases = 300;
// A fixed seed makes a run repeatable, so a failing case number leads back to the same damage. The
// standard leaves the algorithm of uniform_int_distribution open, so another standard library may
// produce different cases.
constexpr std::uint32_t kSeed = 0x67656e73;  // "gens"
constexpr std::size_t kHeapBytes = std::size_t(2) << 20;
// The image is 8 leading bytes, then the record area, then 37 bytes for each course. The card test
// damages either the records or that last section.
constexpr int kCardBytes = 8 + GeneratorCache::kTotalSize + GeneratorCache::kCourseCount * 37;

// Every kind of the data kit in one file.
Bytes everyKindFile() {
    // Twelve kinds, one generator each. The fuzz test expects 12 recognised generators from the
    // undamaged file, so a kind added here changes that number too.
    t::GenTekiPersonality personality;
    personality.id = "un14";
    const t::GenPart objects[] = {
        t::genBudl(1, 2),
        t::genDebug(),
        t::genItem("goal", {1, 2, 3, 4}),
        t::genPellet("pe01"),
        t::genWork("move stone", "stone 10", t::GenVector{1.0f, 2.0f, 3.0f}),
        t::genPlant(4),
        t::genMapParts(0, 6, std::pair{t::GenVector{1, 2, 3}, t::GenVector{4, 5, 6}}),
        t::genTeki(9, personality),
        t::genBoss(5, 1, 0, 2, 2),
        t::genMapObject(77),
        t::genNavi(),
        t::genActor(3),
    };
    const t::GenPart areas[] = {t::genCircleArea(50.0f), t::genPointArea()};
    const t::GenPart types[] = {t::genOneType({10, 20, 30}), t::genAtOnceType(4), t::genInitRandType(2, 7)};
    t::GenFileDesc desc;
    int i = 0;
    for (const t::GenPart& object : objects) {
        t::GenRecord record;
        record.flags = 0xF;
        record.position = {float(i) * 10.0f, 0.0f, 5.0f};
        record.object = object;
        record.area = areas[i % 2];
        record.type = types[i % 3];
        desc.generators.push_back(record);
        ++i;
    }
    return t::genFile(desc);
}

// The manager must exist before registration, because its constructor makes the tables being
// filled. The caller's buffer is read in place, and the start placement is skipped.
GeneratorMgr* readWithFullTables(Bytes& bytes) {
    auto* mgr = newOnGameHeap<GeneratorMgr>();
    registerGameCoreGenObjects(GenObjectTeki::factoryMember());
    RamStream in(bytes.data(), static_cast<int>(bytes.size()));
    mgr->read(in, true);
    return mgr;
}

// Applies one to six edits at positions within [from, to). Of ten equally likely actions, four
// cut, insert, erase or overwrite with 0xFF, and the other six flip a single bit.
void mutate(Bytes& bytes, std::mt19937& random, std::size_t from, std::size_t to) {
    std::uniform_int_distribution<int> action(0, 9);
    const int edits = 1 + static_cast<int>(random() % 6);
    for (int e = 0; e < edits && !bytes.empty(); ++e) {
        // An earlier edit may have shortened the buffer, so the range is clamped on each pass. If
        // a cut leaves 8 bytes and from is 8, from drops to 0. This keeps the modulus below at
        // least 1.
        to = std::min(to, bytes.size());
        if (from >= to) from = 0;
        const std::size_t at = from + random() % (to - from);
        switch (action(random)) {
            case 0:
                // A cut at position 0 empties the buffer, and the loop condition then ends the
                // edits.
                bytes.resize(at);  // cut short
                break;
            case 1:
                bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), static_cast<std::uint8_t>(random()));
                break;
            case 2:
                bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at));
                break;
            case 3:
                // The inner bound stops at the end of the buffer: two bytes before the end, only
                // two are overwritten.
                for (std::size_t k = at; k < std::min(bytes.size(), at + 4); ++k) bytes[k] = 0xFF;  // a huge word
                break;
            default:
                bytes[at] = static_cast<std::uint8_t>(bytes[at] ^ (1u << (random() % 8)));
                break;
        }
    }
}

TEST(GeneratorFuzz, DamagedGeneratorFilesReadWithoutFindings) {
    const Bytes base = [] {
        t::GeneratorWorld world(kHeapBytes);
        return everyKindFile();
    }();
    {
        t::GeneratorWorld world(kHeapBytes);
        // Reading needs a mutable buffer, so a copy is used and base stays as the template for the
        // damaged cases.
        Bytes intact = base;
        GeneratorMgr* mgr = readWithFullTables(intact);
        int recognised = 0;
        for (Generator* g = mgr->generators; g != nullptr; g = g->nextGenerator) recognised += g->isRecognised();
        ASSERT_EQ(recognised, 12);  // the undamaged file is read whole
    }
    std::mt19937 random(kSeed);
    t::PanicCatcher catcher;
    for (int i = 0; i < kFileCases; ++i) {
        // Each case starts from the intact bytes, so damage does not add up. The random generator
        // does carry on, so the damage in case i depends on all the draws before it.
        Bytes bytes = base;
        mutate(bytes, random, 0, bytes.size());
        // Built outside the try block, so its destructor runs after the handler. If a panic leaves
        // cacheFlag set to true, the reset there clears it before the next case.
        t::GeneratorWorld world(kHeapBytes);
        try {
            GeneratorMgr* mgr = readWithFullTables(bytes);
            // The cache form of whatever was read goes through the checked streams both ways.
            std::vector<std::uint8_t> cache(4096);
            for (Generator* g = mgr->generators; g != nullptr; g = g->nextGenerator) {
                CheckedWriteRamStream out(cache.data(), static_cast<int>(cache.size()));
                GenBase::cacheFlag = true;
                g->write(out);
                // The stream ends at what was just written. The buffer is reused for each
                // generator, and bytes left by a longer record before it must stay out of reach.
                CheckedRamStream in(cache.data(), out.position);
                newOnGameHeap<Generator>()->read(in);
                GenBase::cacheFlag = false;
            }
        } catch (const t::Panic& panic) {
            // This failure does not end the test, so the remaining cases still run and one run
            // reports each case that stops.
            ADD_FAILURE() << "case " << i << " stopped: " << panic.what();
        }
    }
}

// A card image holding two courses: every kind's generator records in course 1, and creature
// records of the test kind in course 3.
Bytes cardImage() {
    // Declared outside both blocks, so the one cache outlives each world and gathers the records
    // of both courses before the card is written.
    auto cache = std::make_unique<GeneratorCache>();
    {
        t::GeneratorWorld world(kHeapBytes);
        Bytes file = everyKindFile();
        GeneratorMgr* mgr = readWithFullTables(file);
        cache->beginSave(1);
        for (Generator* g = mgr->generators; g != nullptr; g = g->nextGenerator) cache->saveGenerator(*g);
        cache->endSave();
    }
    {
        t::GeneratorWorld world(kHeapBytes);
        newOnGameHeap<GeneratorMgr>();
        GenObjectFactory::factory->registerMember(t::GenObjectSaved::factoryMember());
        cache->beginSave(3);
        std::vector<Generator*> made;
        for (int i = 0; i < 4; ++i) {
            auto* g = newOnGameHeap<Generator>();
            g->generatorFlags = i % 2 == 0 ? 0xF : 0x3;
            g->genObject = t::GenObjectSaved::create();
            g->genArea = GenAreaCircle::create();
            g->genType = GenTypeOne::create();
            // Initialising births the creatures. It has to come before the saving calls, or
            // saveCreature() below would have none to store.
            g->initialise();
            made.push_back(g);
            cache->saveGenerator(*g);
        }
        // Creatures go in a second pass, after all four generator records of the course, and
        // before endSave() closes it.
        for (Generator* g : made) cache->saveCreature(*g);
        cache->endSave();
    }
    Bytes bytes(kCardBytes);
    RamStream out(bytes.data(), kCardBytes);
    cache->writeCard(out);
    return bytes;
}

TEST(GeneratorFuzz, DamagedCacheImagesLoadWithoutFindings) {
    const Bytes base = cardImage();
    std::mt19937 random(kSeed + 1);
    t::PanicCatcher catcher;
    int accepted = 0;
    std::size_t creatures = 0;
    for (int i = 0; i < kCardCases; ++i) {
        Bytes bytes = base;
        // Mostly the stored records (the layout still holds), sometimes the bookkeeping.
        const std::size_t used = 8 + (std::size_t(bytes[2]) << 8 | bytes[3]);
        // About four cases in five damage the records. Their end is computed above from two bytes,
        // high byte first: 0x01 and 0x20 give 0x120 = 288, so used is 296.
        if (random() % 5 != 0) {
            mutate(bytes, random, 8, used);
            bytes.resize(kCardBytes, 0);  // the card block keeps its size; only its content is damaged
        } else {
            // Nothing restores the length in this branch, so the image may end up shorter or
            // longer, which is why the stream below takes its size from the vector.
            mutate(bytes, random, 8 + GeneratorCache::kTotalSize, kCardBytes);
        }
        t::GeneratorWorld world(kHeapBytes);
        try {
            // The object table holds either the game's kinds or the test creature's kind.
            newOnGameHeap<GeneratorMgr>();
            // Even cases can restore the game kinds saved in course 1, odd cases the test
            // creatures saved in course 3. Without the odd cases the creature total would stay at
            // zero.
            if (i % 2 == 0) {
                registerGameCoreGenObjects(GenObjectTeki::factoryMember());
            } else {
                GenObjectFactory::factory->registerMember(t::GenObjectSaved::factoryMember());
            }
            auto cache = std::make_unique<GeneratorCache>();
            CheckedRamStream in(bytes.data(), static_cast<int>(bytes.size()));
            cache->loadCard(in);
            for (int course = 0; course < GeneratorCache::kCourseCount; ++course) {
                accepted += cache->preload(course) ? 1 : 0;
                // Called whether or not preload() accepted the course, so the path after a
                // rejected course is exercised as well.
                cache->loadCreatures(course);
            }
            EXPECT_EQ(cache->aliveCount(), 0);
            // Must be added before the iteration ends, because the destructor of the world clears
            // the made() list.
            creatures += t::GenObjectSaved::made().size();
        } catch (const t::Panic& panic) {
            ADD_FAILURE() << "case " << i << " stopped: " << panic.what();
        }
    }
    // Some damage leaves records readable, so the restore paths run too.
    EXPECT_GT(accepted, 0);
    // Guards against an empty success: if all damaged images were rejected early, the loop would
    // pass without restoring a single creature.
    EXPECT_GT(creatures, 0u);
}

}  // namespace
