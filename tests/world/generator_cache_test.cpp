// The generator cache: its card layout checks, a day-end save restored on the next visit, the
// alignment of creature records with their generators, and sliding a course out.
#include "game/world/generator_cache.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/world/flow/stage_info.h"
#include "game/world/gen_types.h"
#include "game/world/generator.h"
#include "game/world/player_state.h"
#include "src/sysBrisel/stream/checked_ram_stream.h"
#include "src/sysBrisel/stream/log_stream.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"
#include "tests/support/output_capture.h"
#include "tests/world/generator_fixtures.h"

namespace {

namespace t = ambrel::test;
using Cache = GeneratorCache::Cache;
// A card image is two words (used and free), the whole data buffer, then 37 bytes for each course:
// one state byte and nine four-byte descriptor words.
constexpr int kCardBytes = 8 + GeneratorCache::kTotalSize + GeneratorCache::kCourseCount * 37;

// Starts as a valid card with nothing saved: no bytes used, each state 255 (dead) and each
// descriptor carrying its own course number as id. A case then changes only what it needs, so a
// rejection can be traced to that change.
struct Layout {
    std::int64_t used = 0;
    std::int64_t free = GeneratorCache::kTotalSize;
    std::uint8_t states[GeneratorCache::kCourseCount] = {255, 255, 255, 255, 255};
    Cache descriptors[GeneratorCache::kCourseCount] = {Cache{0}, Cache{1}, Cache{2}, Cache{3}, Cache{4}};

    // Marks a course as holding a save (state 0) and fills in a consistent descriptor, with the
    // total equal to the sum of its sections. Creatures are counted at eight bytes each, so 16
    // creature bytes give a count of 2. The used and free sizes are not touched; usedBytes has to
    // set them to match.
    Layout& alive(int course, std::uint32_t offset, std::uint32_t generators, std::uint32_t creatures = 0) {
        states[course] = 0;
        Cache& d = descriptors[course];
        d.offset = offset;
        d.generatorSize = generators;
        d.creatureSize = creatures;
        d.totalSize = generators + creatures;
        d.generatorCount = generators > 0 ? 1 : 0;
        d.creatureCount = creatures / 8;
        return *this;
    }
    // Keeps used plus free equal to the buffer size. The 64-bit fields let free go below zero when
    // a case uses more than the buffer holds.
    Layout& usedBytes(std::int64_t bytes) {
        used = bytes;
        free = GeneratorCache::kTotalSize - bytes;
        return *this;
    }
    bool check() const { return GeneratorCache::checkCardLayout(used, free, states, descriptors); }
};

TEST(GeneratorCacheLayout, RejectsTheBadLayouts) {
    struct Case {
        const char* name;
        Layout layout;
        bool valid;
    };
    Layout badState;
    // Neither of the two state values in use here, 0 for alive and 255 for dead.
    badState.states[3] = 1;
    Layout badId;
    badId.descriptors[2].id = 4;
    // usedBytes has already set a matching free size, so the overwrite has to come after it.
    Layout freeMismatch = Layout{}.usedBytes(40).alive(0, 0, 40);
    freeMismatch.free = 10;
    Layout badTotal = Layout{}.usedBytes(40).alive(0, 0, 40);
    badTotal.descriptors[0].totalSize = 39;
    Layout fewBytes = Layout{}.usedBytes(40).alive(0, 0, 40, 0);
    // 41 generators cannot fit in 40 bytes, as each record takes at least one.
    fewBytes.descriptors[0].generatorCount = 41;
    Layout overflow = Layout{}.usedBytes(0x6C01);
    // In the valid pair, course 0 fills bytes 0 to 39, and course 3 starts at 40 with 34 + 16
    // bytes, ending at 90, the used size. The gap case also ends at its used size (50 + 40 = 90),
    // so only the ten unclaimed bytes after course 0 can reject it. Likewise 10 + 40 = 50 leaves
    // the wrong start as the only reason.
    const Case cases[] = {
        {"all dead and empty", Layout{}, true},
        {"two back to back", Layout{}.usedBytes(90).alive(0, 0, 40).alive(3, 40, 34, 16), true},
        {"used 100 but all dead", Layout{}.usedBytes(100), false},
        {"state byte 1", badState, false},
        {"descriptor id not its course", badId, false},
        {"gap between offsets 0 and 50", Layout{}.usedBytes(90).alive(0, 0, 40).alive(1, 50, 40), false},
        {"not starting at 0", Layout{}.usedBytes(50).alive(1, 10, 40), false},
        {"free is not the rest", freeMismatch, false},
        {"total is not the sum", badTotal, false},
        {"more generators than bytes", fewBytes, false},
        {"used past the buffer", overflow, false},
        {"past used", Layout{}.usedBytes(40).alive(0, 0, 80), false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.layout.check(), c.valid) << c.name;
}

class GeneratorCacheTest : public ::testing::Test {
protected:
    // The world_ member is constructed before this runs, and the object factory must exist by now
    // because the test creature's kind is registered with it.
    void SetUp() override {
        mgr_ = newOnGameHeap<GeneratorMgr>();
        GenObjectFactory::factory->registerMember(t::GenObjectSaved::factoryMember());
        cache_ = std::make_unique<GeneratorCache>();
        // The day that generators' limits are held against: a limit of 3 has run out, a limit of 9
        // has not.
        Generator::currentDay = 3;
    }

    // A generator with the test creature kind, a point area and one-at-once type, born once.
    Generator* generator(std::uint32_t flags, int dayLimit = Generator::kNoDayLimit, int word = 0) {
        auto* g = newOnGameHeap<Generator>();
        g->generatorFlags = flags;
        g->dayLimit = dayLimit;
        // The x coordinate marks the creation order, 10 for the first generator, 20 for the second
        // and so on, so a restored generator can be recognised. It relies on list_ growing only
        // after this line.
        g->position = {10.0f * float(list_.size() + 1), 0.0f, 5.0f};
        g->genObject = t::GenObjectSaved::create();
        g->genArea = GenAreaPoint::create();
        g->genType = GenTypeAtOnce::create();
        addToGlobalGeneratorList(*g);
        g->initialise();
        // A generator may have borne nothing, so the word and the moved position are set only when
        // there is a creature.
        if (g->lastBorn != nullptr) {
            static_cast<t::SavedCreature*>(g->lastBorn)->word = word;
            // Births happen at y = 0, so 7.5 after a load can only have come from a saved
            // position.
            g->lastBorn->position.y = 7.5f;  // moved since its birth
        }
        list_.push_back(g);
        return g;
    }

    // Writes a course the way a day's end does here: all generator records first, then the
    // creature records, both in creation order, between beginSave and endSave. The day limit is
    // not looked at, so it is the cache that leaves out generators whose limit has been reached.
    void saveDay(int course) {
        cache_->beginSave(course);
        for (Generator* g : list_) {
            if ((g->generatorFlags & Generator::kSaveToCache) != 0) cache_->saveGenerator(*g);
        }
        for (Generator* g : list_) {
            // Both low flag bits must be set: a creature record is no use without the record of
            // the generator it belongs to.
            if ((g->generatorFlags & 3u) == 3u) cache_->saveCreature(*g);
        }
        cache_->endSave();
    }

    // Also checks that writeCard fills exactly kCardBytes, which the tests that edit bytes by
    // offset depend on.
    std::vector<std::uint8_t> card() {
        std::vector<std::uint8_t> bytes(kCardBytes);
        RamStream out(bytes.data(), kCardBytes);
        cache_->writeCard(out);
        EXPECT_EQ(out.position, kCardBytes);
        return bytes;
    }

    // A new visit: the card read into a fresh cache and the global list emptied.
    void reload(std::vector<std::uint8_t> bytes) {
        // Without emptying the list and the made creatures, restored() and made() would mix this
        // visit's objects with those of the previous one. list_ still points to the old
        // generators, so it must not be used to check what was restored.
        globalGeneratorList() = nullptr;
        t::GenObjectSaved::made().clear();
        cache_ = std::make_unique<GeneratorCache>();
        CheckedRamStream in(bytes.data(), static_cast<int>(bytes.size()));
        cache_->loadCard(in);
    }

    // Collects the children of the list's head node in order. A null head, as reload leaves it,
    // means nothing has been restored and gives an empty vector.
    static std::vector<Generator*> restored() {
        std::vector<Generator*> out;
        if (globalGeneratorList() == nullptr) return out;
        for (CoreNode* n = globalGeneratorList()->child; n != nullptr; n = n->next) {
            out.push_back(static_cast<Generator*>(n));
        }
        return out;
    }

    // Declared first so that it is built before the cache and destroyed after it.
    t::GeneratorWorld world_;
    GeneratorMgr* mgr_ = nullptr;
    std::unique_ptr<GeneratorCache> cache_;
    std::vector<Generator*> list_;
};

TEST_F(GeneratorCacheTest, ADaySavedIsRestoredWithItsGeneratorsAndCreatures) {
    generator(Generator::kSaveToCache | Generator::kSaveCreature | Generator::kSavePosition, Generator::kNoDayLimit,
              41);
    generator(Generator::kSaveToCache);                                    // its record only
    generator(Generator::kSaveToCache | Generator::kSaveCreature, 3, 99);  // limit = day: neither is saved
    generator(Generator::kSaveToCache | Generator::kSaveCreature, 9, 42);  // no position: born anew
    generator(0);                                                          // not saved at all
    saveDay(2);
    ASSERT_EQ(cache_->aliveCount(), 1);
    // A copy, because reload replaces the cache that owns the descriptor.
    const Cache saved = *cache_->findAlive(2);
    EXPECT_EQ(saved.generatorCount, 3u);
    EXPECT_EQ(saved.creatureCount, 2u);
    EXPECT_EQ(saved.offset, 0u);

    reload(card());
    ASSERT_EQ(cache_->aliveCount(), 1);
    EXPECT_EQ(cache_->findAlive(2)->totalSize, saved.totalSize);
    EXPECT_FALSE(cache_->preload(1));
    ASSERT_TRUE(cache_->preload(2));
    const std::vector<Generator*> back = restored();
    // The generators at x = 30 and x = 50 were not saved, so 10, 20 and 40 come back in that
    // order.
    ASSERT_EQ(back.size(), 3u);
    EXPECT_FLOAT_EQ(back[0]->position.x, 10.0f);
    EXPECT_FLOAT_EQ(back[1]->position.x, 20.0f);
    EXPECT_FLOAT_EQ(back[2]->position.x, 40.0f);
    EXPECT_EQ(back[2]->dayLimit, 9);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(back[i]->fromFile, 0);
        // The index counts saved records, not generators created: the fourth generator has index
        // 2.
        EXPECT_EQ(back[i]->cacheIndex, i);
    }

    cache_->loadCreatures(2);
    ASSERT_EQ(t::GenObjectSaved::made().size(), 2u);
    const t::SavedCreature& first = *t::GenObjectSaved::made()[0];
    EXPECT_EQ(first.word, 41);
    EXPECT_FLOAT_EQ(first.position.y, 7.5f);  // its saved position
    EXPECT_EQ(first.generator, back[0]);
    EXPECT_EQ(back[0]->liveCount, 2);  // the saved count (the revival pass resets it) and the load
    EXPECT_EQ(back[0]->lastBorn, &first);
    // The second creature made belongs to the third restored generator, since the one between them
    // has no creature record. Pairing the two lists by position alone would give it to the wrong
    // generator.
    const t::SavedCreature& fourth = *t::GenObjectSaved::made()[1];
    EXPECT_EQ(fourth.word, 42);
    EXPECT_FLOAT_EQ(fourth.position.y, 0.0f);  // born again at its birth position
    EXPECT_EQ(fourth.generator, back[2]);
    EXPECT_EQ(cache_->aliveCount(), 0);  // consumed
}

// Each creature record's log, the creature's own lines, ends with the bytes it wrote or read: with
// its position three floats and the creature's word, without it the word alone.
TEST_F(GeneratorCacheTest, ACreatureRecordsLogLineCountsItsBytes) {
    generator(Generator::kSaveToCache | Generator::kSaveCreature | Generator::kSavePosition, Generator::kNoDayLimit, 1);
    generator(Generator::kSaveToCache | Generator::kSaveCreature, 9, 2);
    LogStream log;
    LogStream* const savedLog = ambrel::gLogStream;
    const int savedPrint = gsys->debugPrint;
    // The log and the print setting are global. Both are put back before the checks, so that
    // gLogStream does not outlive the local stream it points to.
    ambrel::gLogStream = &log;
    gsys->debugPrint = 1;
    ambrel::test::StdoutCapture out;
    saveDay(1);
    reload(card());
    cache_->preload(1);
    cache_->loadCreatures(1);
    const std::string text = out.take();
    ambrel::gLogStream = savedLog;
    gsys->debugPrint = savedPrint;
    // Counts how often a line occurs. The newline at the end of each pattern keeps a count of 4
    // from also matching a longer number that starts with 4.
    const auto count = [&text](const std::string& line) {
        int n = 0;
        for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
        return n;
    };
    // Three floats and the word make 12 + 4 = 16 bytes. The line appears twice, once for the save
    // and once for the load.
    EXPECT_EQ(count("Creature: ******** done : 16\n"), 2) << text;  // saved and loaded with the position
    EXPECT_EQ(count("Creature: ******** done : 4\n"), 2) << text;
    EXPECT_EQ(count("******** done : 0\n"), 0) << text;
    EXPECT_EQ(count("Creature: * saving creature "), 2) << text;
    EXPECT_EQ(count("Creature: * loading creature "), 2) << text;
}

TEST_F(GeneratorCacheTest, ACreatureThatIsNotBornStillHasItsRecordSteppedOver) {
    t::SavedCreature::savesWord = false;  // a kind whose saved state is its position alone
    const std::uint32_t all = Generator::kSaveToCache | Generator::kSaveCreature | Generator::kSavePosition;
    for (int i = 0; i < 3; ++i) generator(all);
    saveDay(0);
    reload(card());
    ASSERT_TRUE(cache_->preload(0));
    const std::vector<Generator*> back = restored();
    ASSERT_EQ(back.size(), 3u);
    // This can only be set between preload, which creates the generator's object, and
    // loadCreatures, which asks it for a birth.
    static_cast<t::GenObjectSaved*>(back[0]->genObject)->refuseThis = true;
    cache_->loadCreatures(0);
    ASSERT_EQ(t::GenObjectSaved::made().size(), 2u);
    // The refused birth must still use up the first record, otherwise the remaining creatures
    // would be matched with the wrong generators.
    EXPECT_EQ(t::GenObjectSaved::made()[0]->generator, back[1]);
    EXPECT_EQ(t::GenObjectSaved::made()[1]->generator, back[2]);
    for (const auto& creature : t::GenObjectSaved::made()) EXPECT_FLOAT_EQ(creature->position.y, 7.5f);
    // One less than a generator whose creature was loaded, since the failed birth adds nothing to
    // the saved count.
    EXPECT_EQ(back[0]->liveCount, 1);  // only the saved count
    EXPECT_EQ(back[0]->lastBorn, nullptr);
}

TEST_F(GeneratorCacheTest, SlidingTheFirstOfThreeKeepsTheOthersInOrder) {
    generator(Generator::kSaveToCache);
    // The same generator is saved for all three courses, so the three blocks have equal size and
    // start at 0, size and 2 * size.
    for (int course : {0, 1, 2}) saveDay(course);
    ASSERT_EQ(cache_->aliveCount(), 3);
    const std::uint32_t size = cache_->findAlive(0)->totalSize;
    // Copied before the slide, which moves these bytes to the front of the buffer.
    const std::vector<std::uint8_t> secondBytes(cache_->data + size, cache_->data + 2 * size);
    // Removing course 0 moves everything behind it down by its size: course 1 goes from size to 0
    // and course 2 from 2 * size to size.
    cache_->slide(*cache_->findAlive(0));
    EXPECT_EQ(cache_->aliveCount(), 2);
    EXPECT_EQ(cache_->findAlive(1)->offset, 0u);
    EXPECT_EQ(cache_->findAlive(2)->offset, size);
    EXPECT_EQ(std::vector<std::uint8_t>(cache_->data, cache_->data + size), secondBytes);
    EXPECT_EQ(cache_->usedSize, static_cast<int>(2 * size));
    EXPECT_EQ(cache_->freeSize, GeneratorCache::kTotalSize - static_cast<int>(2 * size));
}

TEST_F(GeneratorCacheTest, ADamagedGeneratorSectionRejectsTheCourseAndTheNextWriteStartsAfterTheRest) {
    generator(Generator::kSaveToCache);
    saveDay(0);
    saveDay(1);
    // Course 0's section claims two bytes more than its records fill.
    std::vector<std::uint8_t> bytes = card();
    // Skips the two size words, the data buffer and course 0's state byte, landing on the first
    // word of its descriptor.
    const std::size_t descriptor0 = 8 + GeneratorCache::kTotalSize + 1;
    // Adds to one descriptor word, stored with its high byte first. The field is a word index, so
    // field 2 lies 8 bytes into the descriptor.
    auto bump = [&](std::size_t field, int by) {
        std::uint8_t* at = bytes.data() + descriptor0 + 4 * field;
        std::uint32_t v = std::uint32_t(at[0]) << 24 | std::uint32_t(at[1]) << 16 | std::uint32_t(at[2]) << 8 | at[3];
        v = static_cast<std::uint32_t>(static_cast<int>(v) + by);
        at[0] = std::uint8_t(v >> 24);
        at[1] = std::uint8_t(v >> 16);
        at[2] = std::uint8_t(v >> 8);
        at[3] = std::uint8_t(v);
    };
    // The card has to stay consistent as a whole, or loadCard would be what rejects it. So the
    // total grows with the section, course 1 starts two bytes later, and two bytes move from free
    // to used. Only reading the records in preload can then reveal the surplus.
    bump(2, 2);  // total
    bump(3, 2);  // generator size
    const std::size_t descriptor1 = descriptor0 + 37;
    std::uint8_t* offset1 = bytes.data() + descriptor1 + 4;
    offset1[3] = static_cast<std::uint8_t>(offset1[3] + 2);
    bytes[0 + 3] = static_cast<std::uint8_t>(bytes[3] + 2);  // used
    bytes[4 + 3] = static_cast<std::uint8_t>(bytes[7] - 2);  // free
    reload(bytes);
    // Both courses pass the load, so the rejection below comes from preload.
    ASSERT_EQ(cache_->aliveCount(), 2);
    EXPECT_FALSE(cache_->preload(0));
    EXPECT_TRUE(restored().empty());
    // The failed preload drops course 0 altogether, and course 1 slides down to offset 0.
    EXPECT_EQ(cache_->aliveCount(), 1);
    EXPECT_EQ(cache_->findAlive(1)->offset, 0u);
    // An empty save is enough to show where the next write begins: directly after course 1, not at
    // the offset course 0 had before.
    cache_->beginSave(0);
    cache_->endSave();
    EXPECT_EQ(cache_->findAlive(0)->offset, cache_->findAlive(1)->totalSize);
}

TEST_F(GeneratorCacheTest, ARecordThatDoesNotFitIsRefusedWhole) {
    Generator* g = generator(Generator::kSaveToCache);
    cache_->beginSave(0);
    int saved = 0;
    // The second condition bounds the loop, as the buffer cannot hold more records than it has
    // bytes.
    while (cache_->freeSize > 0 && saved < GeneratorCache::kTotalSize) {
        const int before = cache_->usedSize;
        cache_->saveGenerator(*g);
        // An unchanged used size is how a refused record shows, because saveGenerator's result is
        // not looked at here.
        if (cache_->usedSize == before) break;
        ++saved;
    }
    cache_->endSave();
    const Cache& c = *cache_->findAlive(0);
    EXPECT_EQ(c.generatorCount, static_cast<std::uint32_t>(saved));
    EXPECT_EQ(static_cast<int>(c.totalSize), cache_->usedSize);
    // The records are equal in size, so total divided by count is one record. If ten took 400
    // bytes, at most 39 could be left; more would mean a record was refused that still had room.
    EXPECT_LT(cache_->freeSize, static_cast<int>(c.totalSize / c.generatorCount));
}

}  // namespace

namespace {

// The standard pellet's own state: one byte and three floats.
class ShipPart final : public Creature {
public:
    ShipPart() : Creature(&t::SavedCreature::props()) { health = 1.0f; }
    void refresh(Graphics& /*gfx*/) override {}
    // Only notes the kill, so the object stays in gParts for the test to inspect.
    void doKill() override { killed = true; }
    // Writes 1 + 3 * 4 = 13 bytes. doLoad must read the same fields in the same order, or the
    // records after this one are read from the wrong place.
    void doSave(Stream& stream) override {
        stream.writeByte(state);
        for (int i = 0; i < 3; ++i) stream.writeFloat(values[i]);
    }
    void doLoad(Stream& stream) override {
        state = stream.readByte();
        for (float& v : values) v = stream.readFloat();
    }
    std::uint8_t state = 0;
    float values[3] = {};
    bool killed = false;
};

// Owns the parts the hook creates, while the cache sees plain pointers. It is at namespace scope
// because the hooks are lambdas without captures.
std::vector<std::unique_ptr<ShipPart>> gParts;
std::vector<std::uint32_t> gPreloaded;

TEST_F(GeneratorCacheTest, ShipPartsArePreloadedRestoredAndDuplicatesDiscarded) {
    gParts.clear();
    gPreloaded.clear();
    GeneratorCacheHooks& hooks = generatorCacheHooks();
    hooks.preloadShipPart = [](FourCharId id) {
        gPreloaded.push_back(id.value);
        return id != FourCharId{"bad!"};
    };
    hooks.newShipPart = [](FourCharId) -> Creature* { return gParts.emplace_back(new ShipPart).get(); };
    // Returning false stands for a part the player already holds. Here that is the one saved at x
    // = 2.
    hooks.placeShipPart = [](Creature& pellet, const Vector3f&) { return pellet.position.x != 2.0f; };

    generator(Generator::kSaveToCache);
    // Done by hand instead of through saveDay because the ship parts must be saved before endSave
    // closes the course.
    cache_->beginSave(4);
    cache_->saveGenerator(*list_[0]);
    ShipPart first;
    first.position = {1.0f, 0.0f, 9.0f};
    first.state = 5;
    first.values[2] = 0.5f;
    ShipPart held;
    held.position = {2.0f, 0.0f, 0.0f};
    cache_->saveShipPart(FourCharId{"pa01"}, first);
    cache_->saveShipPart(FourCharId{"pa02"}, held);
    cache_->endSave();
    // Each record takes 29 bytes: the four-byte id, the position's three floats (12) and the 13
    // bytes from doSave.
    EXPECT_EQ(cache_->findAlive(4)->shipPartSize, 2u * 29u);
    // The course's cache lists its parts; another course's lists none.
    EXPECT_TRUE(cache_->holdsShipPart(4, FourCharId{"pa02"}));
    EXPECT_FALSE(cache_->holdsShipPart(4, FourCharId{"pa03"}));
    EXPECT_FALSE(cache_->holdsShipPart(3, FourCharId{"pa01"}));
    {
        // The player's progress sees a cached part on the current course as still on the course.
        PlayerState player;
        player.initGame();
        StageInfo stage;
        stage.courseId = 4;
        stageList().current = &stage;
        // The player state finds cached parts through this global pointer. It is cleared at the
        // end of the block, as is the current stage, since stage is local and reload replaces the
        // cache.
        GeneratorCache::instance = cache_.get();
        EXPECT_TRUE(player.hasUfoPart(FourCharId{"pa01"}));
        EXPECT_FALSE(player.isPartCollected(FourCharId{"pa01"}));
        // The part is still in course 4's cache, but it counts only while that course is the
        // current one.
        stage.courseId = 3;
        EXPECT_FALSE(player.hasUfoPart(FourCharId{"pa01"}));
        GeneratorCache::instance = nullptr;
        stageList().current = nullptr;
    }

    reload(card());
    ASSERT_TRUE(cache_->preload(4));
    // The ids are announced during preload, in the order they were saved.
    EXPECT_EQ(gPreloaded, (std::vector<std::uint32_t>{FourCharId{"pa01"}.value, FourCharId{"pa02"}.value}));
    cache_->loadCreatures(4);
    // Both parts are created, even the duplicate: it is made first and killed once placing it
    // fails.
    ASSERT_EQ(gParts.size(), 2u);
    EXPECT_FLOAT_EQ(gParts[0]->position.z, 9.0f);
    EXPECT_EQ(gParts[0]->state, 5);
    EXPECT_FLOAT_EQ(gParts[0]->values[2], 0.5f);
    EXPECT_TRUE(gParts[1]->killed);  // already held by the player
    EXPECT_FALSE(cache_->holdsShipPart(4, FourCharId{"pa01"})) << "the restored cache is released";
    // The hooks are global and would otherwise stay in force for later tests.
    generatorCacheHooks() = {};
    gParts.clear();
}

}  // namespace
