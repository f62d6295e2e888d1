#include "src/sysBrisel/world/search_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/module_prints.h"
#include "tests/support/output_capture.h"
#include "tests/sysBrisel/world_fixtures.h"

namespace {

using ambrel::test::RecordingCreature;

class SearchBufferTest : public ambrel::test::WorldTest {
protected:
    std::vector<float> distances() const {
        std::vector<float> out;
        for (int i = 0; i < buffer_.count; ++i) out.push_back(buffer_.entries[i].distance);
        return out;
    }
    std::vector<Creature*> creatures() {
        std::vector<Creature*> out;
        for (int i = 0; i < buffer_.count; ++i) out.push_back(buffer_.getObject(i));
        return out;
    }

    SearchBuffer buffer_;
    RecordingCreature a_, b_, c_, d_;
};

// Over storage its owner keeps: an entry still naming a creature is told and let go, and every
// entry is emptied to the far distance.
TEST_F(SearchBufferTest, InitOverTheOwnersStorageLetsGoOfWhatItStillHolds) {
    SearchEntry storage[3];
    buffer_.init(storage, 3);
    buffer_.insert(&a_, 10.0f);
    buffer_.insert(&b_, 20.0f);
    ASSERT_EQ(a_.refCount, 1);
    ambrel::test::ModulePrints prints;
    ambrel::test::StdoutCapture out;
    buffer_.init(storage, 3);
    const std::string printed = out.take();
    EXPECT_EQ(buffer_.count, 0);
    EXPECT_EQ(buffer_.capacity, 3);
    EXPECT_EQ(buffer_.entries, storage);
    EXPECT_EQ(a_.refCount, 0);
    EXPECT_EQ(b_.refCount, 0);
    for (const SearchEntry& entry : storage) {
        EXPECT_EQ(entry.creature.get(), nullptr);
        EXPECT_FLOAT_EQ(entry.distance, SearchEntry::kEmptyDistance);
    }
    EXPECT_NE(printed.find("searchSys: "), std::string::npos);
    EXPECT_NE(printed.find("(3) : [1] = "), std::string::npos);
    EXPECT_EQ(printed.find("[2] = "), std::string::npos);
}

TEST_F(SearchBufferTest, SortedInsertKeepsAscendingOrderAndReleasesTheDropped) {
    searchInsertFast = false;
    buffer_.init(3);
    buffer_.insert(&c_, 30.0f);
    buffer_.insert(&a_, 10.0f);
    buffer_.insert(&b_, 20.0f);
    ASSERT_EQ(distances(), (std::vector<float>{10.0f, 20.0f, 30.0f}));
    buffer_.insert(&d_, 15.0f);
    EXPECT_EQ(distances(), (std::vector<float>{10.0f, 15.0f, 20.0f}));
    EXPECT_EQ(creatures(), (std::vector<Creature*>{&a_, &d_, &b_}));
    EXPECT_EQ(c_.refCount, 0);
    EXPECT_EQ(b_.refCount, 1);  // moved down, still counted once
    EXPECT_EQ(d_.refCount, 1);
    EXPECT_EQ(buffer_.entries[1].age, SearchEntry::kNewAge);
    buffer_.insert(&c_, 40.0f);  // farther than everything in a full buffer
    EXPECT_EQ(creatures(), (std::vector<Creature*>{&a_, &d_, &b_}));
    EXPECT_EQ(c_.refCount, 0);
}

TEST_F(SearchBufferTest, FastInsertReplacesTheFarthestOnlyForNearer) {
    buffer_.init(2);
    buffer_.insert(&a_, 10.0f);
    buffer_.insert(&b_, 50.0f);
    EXPECT_EQ(buffer_.farthestIndex, 1);
    buffer_.insert(&c_, 60.0f);  // farther: ignored
    EXPECT_EQ(creatures(), (std::vector<Creature*>{&a_, &b_}));
    buffer_.insert(&c_, 20.0f);  // nearer: takes the farthest entry
    EXPECT_EQ(creatures(), (std::vector<Creature*>{&a_, &c_}));
    EXPECT_EQ(b_.refCount, 0);
    EXPECT_EQ(c_.refCount, 1);
    EXPECT_FLOAT_EQ(buffer_.farthestDistance, 20.0f);
}

TEST_F(SearchBufferTest, DuplicatesInvisibleAndDeadCreatures) {
    for (bool fast : {true, false}) {
        SCOPED_TRACE(fast);
        searchInsertFast = fast;
        buffer_.init(4);
        buffer_.insert(&a_, 10.0f);
        buffer_.insert(&a_, 12.0f);
        EXPECT_EQ(buffer_.count, 1);
        EXPECT_EQ(a_.refCount, 1);
        b_.visible = false;
        buffer_.insert(&b_, 5.0f);
        EXPECT_EQ(buffer_.count, 1);
        c_.health = 0.0f;
        buffer_.insert(&c_, 5.0f);
        EXPECT_EQ(buffer_.count, fast ? 1 : 2);  // only the fast form asks isAlive
        buffer_.clear();
        EXPECT_EQ(a_.refCount, 0);
        EXPECT_EQ(c_.refCount, 0);
        EXPECT_EQ(buffer_.capacity, 4);
        b_.visible = true;
        c_.health = 1.0f;
    }
}

// The neighbour search skips the insert call where refusesFarther says so: it must say so only
// where insert would change nothing.
TEST_F(SearchBufferTest, RefusesFartherOnlyWhatInsertTurnsAway) {
    const struct {
        bool fast;
        int filled;  // of two entries, at 10 and 50
        float distance;
        bool refused;
        bool changes;  // whether the insert changes the buffer's creatures
    } cases[] = {
        {true, 2, 60.0f, true, false}, {true, 2, 50.0f, false, true},   {true, 2, 20.0f, false, true},
        {true, 1, 60.0f, false, true}, {false, 2, 60.0f, false, false},  // the sorted form asks nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fast << " " << c.filled << " " << c.distance);
        searchInsertFast = c.fast;
        buffer_.init(2);
        buffer_.insert(&a_, 10.0f);
        if (c.filled == 2) buffer_.insert(&b_, 50.0f);
        const std::vector<Creature*> before = creatures();
        EXPECT_EQ(buffer_.refusesFarther(c.distance), c.refused);
        buffer_.insert(&c_, c.distance);
        EXPECT_EQ(creatures() != before, c.changes);
        buffer_.clear();
    }
    searchInsertFast = true;
}

// Emptying keeps the room: a buffer emptied every frame still takes creatures afterwards.
TEST_F(SearchBufferTest, ClearedBufferStillAccepts) {
    buffer_.init(2);
    buffer_.clear();
    buffer_.insert(&a_, 1.0f);
    EXPECT_EQ(buffer_.count, 1);
}

// The collision pass walks a buffer with forEachCreature instead of an Iterator: both must read
// the same creatures while the visits stale, empty or refill the buffer.
TEST_F(SearchBufferTest, ForEachCreatureWalksAsTheIteratorDoes) {
    enum class During { Nothing, StaleSecondFirst, ClearAtFirst, RefillAtFirst, AppendAtSecond };
    const struct {
        During during;
        std::vector<Creature*> visited;
    } cases[] = {
        {During::Nothing, {&a_, &b_, &c_}},
        {During::StaleSecondFirst, {&a_}},    // an emptied entry ends the walk
        {During::ClearAtFirst, {&a_}},        // the count is read after each visit
        {During::RefillAtFirst, {&a_, &c_}},  // so are the entries
        {During::AppendAtSecond, {&a_, &b_, &c_, &d_}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.during));
        for (bool iterator : {true, false}) {
            SCOPED_TRACE(iterator);
            buffer_.init(4);
            buffer_.insert(&a_, 10.0f);
            buffer_.insert(&b_, 20.0f);
            buffer_.insert(&c_, 30.0f);
            if (c.during == During::StaleSecondFirst) b_.resetCnt();
            std::vector<Creature*> visited;
            const auto visit = [&](Creature& creature) {
                visited.push_back(&creature);
                if (c.during == During::ClearAtFirst && &creature == &a_) buffer_.clear();
                if (c.during == During::RefillAtFirst && &creature == &a_) {
                    buffer_.clear();
                    buffer_.insert(&b_, 5.0f);
                    buffer_.insert(&c_, 6.0f);
                }
                if (c.during == During::AppendAtSecond && &creature == &b_) buffer_.insert(&d_, 40.0f);
            };
            if (iterator) {
                Iterator it(&buffer_);
                for (it.first(); !it.isDone(); it.next()) visit(**it);
            } else {
                buffer_.forEachCreature(visit);
            }
            EXPECT_EQ(visited, c.visited);
            buffer_.clear();
        }
    }
}

}  // namespace
