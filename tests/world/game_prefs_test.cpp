// The preferences and the save-file head: their stored forms, what reading applies, the rumble
// switch and the high-score tables.
#include "game/world/flow/game_prefs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/audio/sound_interface.h"
#include "game/world/flow/game_flow.h"
#include "game/world/flow/rumble_mgr.h"
#include "src/sysBrisel/console/pad_motor.h"
#include "src/sysBrisel/stream/stream.h"
#include "tests/support/test_system.h"

namespace ambrel::test {
namespace {

// Sends preferences through memory streams: storedForm writes an object into a buffer and trims it
// to the bytes written, and readBack fills a new object from such bytes. The tests compare the
// fields at both ends and also look at the audio state, because reading sets the music level and
// the output mode there. Rumble goes through a static pointer that the fixture aims at its own
// manager, while motor commands reach a counter instead of a pad. The save-file head gets the same
// round trip at the end, without the fixture.
std::vector<std::uint8_t> storedForm(GamePrefs& prefs) {
    // The buffer is larger than the stored form and filled with a non-zero pattern, so a byte that
    // write skips shows up as 0xEE and not as a believable zero.
    std::vector<std::uint8_t> bytes(512, 0xEE);
    RamStream out(bytes.data(), static_cast<int>(bytes.size()));
    prefs.write(out);
    bytes.resize(static_cast<std::size_t>(out.getPosition()));
    return bytes;
}

// Takes its own copy of the bytes, so the caller's vector can still be compared after the read.
GamePrefs readBack(std::vector<std::uint8_t> bytes) {
    GamePrefs prefs;
    RamStream in(bytes.data(), static_cast<int>(bytes.size()));
    prefs.read(in);
    return prefs;
}

class GamePrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        GamePrefs::rumbleMgr = &rumble_;
        // Only switching on is counted; a stop adds 0. The counter therefore tells motor starts
        // apart from the stops that a reset sends.
        ambrel::pad::setRumbleHandler([](int, bool on) { gMotorOn += on ? 1 : 0; });
    }
    void TearDown() override {
        // The manager is a member and dies with the fixture, so the static pointer has to be
        // cleared first.
        GamePrefs::rumbleMgr = nullptr;
        ambrel::pad::setRumbleHandler(nullptr);
    }
    // Static because a lambda without captures cannot reach the fixture object.
    static inline int gMotorOn = 0;
    ScopedTestSystem system_;
    RumbleMgr rumble_;
};

TEST_F(GamePrefsTest, TheStoredFormIs191BytesAndReadsBackEqual) {
    GamePrefs prefs;
    prefs.hardFlags = GamePrefs::kRumbleBit | GamePrefs::kLanguageBit;  // no stereo: the platform is mono
    prefs.musicVolume = 15;
    prefs.effectVolume = 3;
    prefs.coursesReached = 0x2D;
    prefs.total = 123456;
    // Each table follows its own progression, so a swapped table or a shifted entry fails the
    // comparison below. The extras run downwards from 0, so their sign has to survive too.
    for (int i = 0; i < GamePrefs::kEntries; ++i) {
        prefs.parts[i] = 30 - i;
        prefs.days[i] = 10 + i;
        prefs.born[i] = 500 - i;
        prefs.lost[i] = 7 * i;
        for (int k = 0; k < GamePrefs::kExtras; ++k) prefs.extras[i][k] = -(i * 10 + k);
    }
    const std::vector<std::uint8_t> bytes = storedForm(prefs);
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(GamePrefs::kStoredSize));
    EXPECT_FALSE(prefs.changed);
    // Big-endian flags, then the three bytes, then the total.
    EXPECT_EQ(bytes[3], 0x05);
    EXPECT_EQ(bytes[4], 15);
    EXPECT_EQ(bytes[6], 0x2D);
    EXPECT_EQ(bytes[7], 0x00);
    // 123456 is 0x0001E240, stored in bytes 7 to 10 as 00 01 E2 40.
    EXPECT_EQ(bytes[9], 0xE2);

    const GamePrefs back = readBack(bytes);
    EXPECT_EQ(back.hardFlags, prefs.hardFlags);
    EXPECT_EQ(back.musicVolume, 15);                          // kept as stored, written back as 15
    EXPECT_EQ(vaudio::soundInterfaceState().musicLevel, 10);  // but plays at 10
    EXPECT_EQ(back.effectVolume, 3);
    EXPECT_EQ(back.coursesReached, prefs.coursesReached);
    EXPECT_EQ(back.total, prefs.total);
    for (int i = 0; i < GamePrefs::kEntries; ++i) {
        EXPECT_EQ(back.parts[i], prefs.parts[i]);
        EXPECT_EQ(back.days[i], prefs.days[i]);
        EXPECT_EQ(back.born[i], prefs.born[i]);
        EXPECT_EQ(back.lost[i], prefs.lost[i]);
        for (int k = 0; k < GamePrefs::kExtras; ++k) EXPECT_EQ(back.extras[i][k], prefs.extras[i][k]);
    }
    // The stored flags hold no stereo bit to correct, and playing 15 at level 10 does not count as
    // a change.
    EXPECT_FALSE(back.changed);
    GamePrefs again = back;
    EXPECT_EQ(storedForm(again), bytes);
}

TEST_F(GamePrefsTest, ReadingFixesTheStereoBitToTheMonoPlatform) {
    GamePrefs prefs;  // reset: rumble and stereo
    const GamePrefs back = readBack(storedForm(prefs));
    // The defaults are 3, rumble 1 plus stereo 2. Reading drops the 2, and that correction marks
    // the preferences as changed.
    EXPECT_EQ(back.hardFlags, GamePrefs::kRumbleBit);
    EXPECT_TRUE(back.changed);
    EXPECT_EQ(vaudio::outputMode(), 0);
}

TEST_F(GamePrefsTest, TheFileSelectKeepsTheSwitchesAndVolumesInForce) {
    GamePrefs card;
    card.hardFlags = GamePrefs::kRumbleBit | GamePrefs::kLanguageBit;
    card.musicVolume = 12;
    card.effectVolume = 3;
    card.total = 4321;
    std::vector<std::uint8_t> record = storedForm(card);

    // The merge receives only the record; its target is the game flow's own object, which lives
    // for the whole run. Every field the checks depend on is therefore set here.
    GamePrefs& prefs = gameflow().gamePrefs;
    prefs.reset();
    prefs.hardFlags = 0;
    prefs.musicVolume = 6;
    prefs.effectVolume = 3;
    prefs.changed = false;
    mergePrefsRecord(record.data());
    EXPECT_EQ(prefs.total, 4321) << "the rest comes from the card";
    EXPECT_EQ(prefs.musicVolume, 6) << "the volume in force replaces the card's";
    EXPECT_EQ(vaudio::soundInterfaceState().musicLevel, 6);
    EXPECT_EQ(prefs.hardFlags & (GamePrefs::kRumbleBit | GamePrefs::kLanguageBit), 0u);
    EXPECT_TRUE(prefs.changed) << "the card's values differ, so the preferences are saved again";

    // Now the record agrees with what is in force: switches off, music 6, effects 3. The merge has
    // nothing to override, so the mark stays clear.
    prefs.changed = false;
    card.hardFlags = 0;
    card.musicVolume = 6;
    record = storedForm(card);
    mergePrefsRecord(record.data());
    EXPECT_FALSE(prefs.changed) << "nothing differs";
}

TEST_F(GamePrefsTest, ResetGivesTheDefaults) {
    GamePrefs prefs;
    EXPECT_STREQ(prefs.name, "gamePrefs");
    EXPECT_EQ(prefs.hardFlags, 3u);
    EXPECT_EQ(prefs.musicVolume, 8);
    EXPECT_EQ(prefs.effectVolume, 8);
    for (int i = 0; i < GamePrefs::kEntries; ++i) {
        EXPECT_EQ(prefs.parts[i], 0);
        EXPECT_EQ(prefs.days[i], 30);
        // Fewer lost rank higher, so an unused entry holds a large number; 0 would look like the
        // best result.
        EXPECT_EQ(prefs.lost[i], 9999);
    }
}

TEST_F(GamePrefsTest, TheRumbleSwitchResetsTheManagerAndMarksOnlyAChange) {
    GamePrefs prefs;
    rumble_.startForPlayer(19, 0);
    // Setting the value already in force still resets the manager, but leaves the changed mark
    // alone.
    prefs.setRumble(true);  // already on
    EXPECT_FALSE(prefs.changed);
    EXPECT_EQ(rumble_.channels[0]->entries[0].curve, nullptr);  // the reset freed the entry
    EXPECT_TRUE(rumble_.on);

    rumble_.startForPlayer(19, 0);
    prefs.setRumble(false);
    EXPECT_TRUE(prefs.changed);
    EXPECT_EQ(prefs.hardFlags & GamePrefs::kRumbleBit, 0u);
    EXPECT_FALSE(rumble_.on);
    EXPECT_EQ(rumble_.channels[0]->entries[0].curve, nullptr);
    rumble_.startForPlayer(19, 0);  // rumble off: nothing starts
    EXPECT_EQ(rumble_.channels[0]->entries[0].curve, nullptr);

    prefs.changed = false;
    prefs.setRumble(true);
    EXPECT_TRUE(prefs.changed);
    EXPECT_TRUE(rumble_.on);
    EXPECT_EQ(gMotorOn, 0);  // a reset only stops motors
}

TEST_F(GamePrefsTest, HighScoresEnterTheirTables) {
    struct Case {
        const char* what;
        GamePrefs::Result result;
        GamePrefs::Places places;
    };
    // Results read parts, day, born, lost, and -1 means no place. For 30 parts on day 25, entry 0
    // has 30 by day 20 and stays ahead, so the place is 1; born 90 falls between 100 and 80, lost
    // 50 between 10 and 60. Lost 0 would lead its table, yet the results with 20 and 29 parts do
    // not enter it.
    const Case cases[] = {
        {"same parts and day as entry 2 takes place 2", {20, 12, 0, 0}, {2, -1, -1}},
        {"30 parts stay behind a quicker 30", {30, 25, 90, 50}, {1, 1, 1}},
        {"29 parts leave the lost table alone", {29, 40, 0, 0}, {1, -1, -1}},
        {"fewer parts than all", {5, 30, 0, 9999}, {-1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GamePrefs prefs;
        // The tables are filled anew for each case because checkHiscore shifts them; these arrays
        // keep the old order for comparison.
        const int parts[] = {30, 25, 20, 15, 10};
        const int days[] = {20, 15, 12, 10, 8};
        const int born[] = {100, 80, 60, 40, 20};
        const int lost[] = {10, 60, 70, 80, 90};
        for (int i = 0; i < GamePrefs::kEntries; ++i) {
            prefs.parts[i] = parts[i];
            prefs.days[i] = days[i];
            prefs.born[i] = born[i];
            prefs.lost[i] = lost[i];
        }
        const GamePrefs::Places places = prefs.checkHiscore(c.result);
        EXPECT_EQ(places.parts, c.places.parts);
        EXPECT_EQ(places.born, c.places.born);
        EXPECT_EQ(places.lost, c.places.lost);
        if (places.parts >= 0) {
            EXPECT_EQ(prefs.parts[places.parts], c.result.parts);
            EXPECT_EQ(prefs.days[places.parts], c.result.day);
            if (places.parts < GamePrefs::kEntries - 1) {
                EXPECT_EQ(prefs.parts[places.parts + 1], parts[places.parts]);  // the old entry moved down
            }
        }
        if (places.lost < 0) {
            for (int i = 0; i < GamePrefs::kEntries; ++i) EXPECT_EQ(prefs.lost[i], lost[i]);
        }
    }
}

TEST(PlayStateTest, TheHeadRoundTripsIn20Bytes) {
    for (int file = 1; file <= 3; ++file) {
        SCOPED_TRACE(file);
        PlayState head = PlayState::freshHead(file);
        EXPECT_EQ(head.state, 1);
        EXPECT_EQ(head.second, 1);
        // File 3 is stored as index 0, while 1 and 2 keep their number.
        EXPECT_EQ(head.fileIndex, file == 3 ? 0 : file);
        EXPECT_EQ(head.values[0], -1);
        EXPECT_EQ(head.values[3], 1);
        // Values other than the fresh ones, so the round trip cannot pass on defaults alone.
        head.third = 7;
        head.values[1] = 0x12345678;

        std::uint8_t bytes[32] = {};
        RamStream out(bytes, sizeof bytes);
        head.write(out);
        ASSERT_EQ(out.getPosition(), PlayState::kStoredSize);
        EXPECT_EQ(bytes[0], head.state);
        EXPECT_EQ(bytes[1], head.fileIndex);  // the file index comes second
        EXPECT_EQ(bytes[2], head.second);
        EXPECT_EQ(bytes[3], head.third);

        PlayState back;
        RamStream in(bytes, PlayState::kStoredSize);
        back.read(in);
        EXPECT_TRUE(back == head);
        EXPECT_STREQ(back.name, "playState");
    }
}

}  // namespace
}  // namespace ambrel::test
