// The game's side of the sound: system and player sounds reach their tracks through command rings,
// one per audio frame, and the stick and level settings reach their ports.
#include "game/audio/sound_interface.h"

#include <gtest/gtest.h>

#include <memory>

#include "game/audio/command_ports.h"
#include "game/audio/se_table.h"
#include "game/audio/seq_track.h"
#include "game/audio/system_sounds.h"

namespace vaudio {
namespace {

class SoundInterfaceTest : public ::testing::Test {
protected:
    // The sequencer gets no bank registry because these tests play no notes; they look at the
    // values that arrive in track ports. The reset comes before the tracks are registered, as it
    // would otherwise clear the fresh entries.
    void SetUp() override {
        resetSequencer(nullptr);
        clearCommandPorts();
        resetSoundInterface();
        tracks = std::make_unique<SeqTrack[]>(3);
        registerTrack(0, kSystemSoundTrack);
        registerTrack(1, kPlayerSoundTrack);
        registerTrack(2, kStickTrack);
    }
    // The sequencer's registry holds pointers into the tracks array, so it is reset before the
    // array is released with the fixture.
    void TearDown() override {
        clearCommandPorts();
        resetSoundInterface();
        resetSequencer(nullptr);
    }
    // Enters a blank track as running under the given id. No sequence runs behind it; the tests
    // stand in for the track program by calling take().
    void registerTrack(int i, std::uint32_t id) {
        tracks[i] = {};
        tracks[i].status = SeqTrack::kRunning;
        sequencer().registry[i] = {&tracks[i], id};
    }
    // The track program taking the port's value.
    static int take(SeqTrack& track, int port) {
        // Returns -1 when nothing new has arrived. Clearing the flag marks the value as taken,
        // which lets the next pump deliver another command to this port.
        if (track.ports[port].inFlag == 0) return -1;
        track.ports[port].inFlag = 0;
        return track.ports[port].value;
    }
    SeqTrack& system() { return tracks[0]; }
    SeqTrack& player() { return tracks[1]; }
    SeqTrack& stick() { return tracks[2]; }
    std::unique_ptr<SeqTrack[]> tracks;
};

TEST_F(SoundInterfaceTest, SystemSoundsReachTheTrackOnePerAudioFrameAndTheSeventeenthIsDropped) {
    // All 17 are pushed before the first pump. The ring holds 16, so 100 to 115 come out in order
    // and 116 is lost.
    for (int i = 0; i < 17; ++i) playSystemSe(100 + i);
    for (int i = 0; i < 16; ++i) {
        pumpCommandPorts(nullptr);
        pumpCommandPorts(nullptr);  // the track has not taken the last one: nothing more
        EXPECT_EQ(take(system(), 0), 100 + i);
    }
    pumpCommandPorts(nullptr);
    EXPECT_EQ(take(system(), 0), -1);
}

TEST_F(SoundInterfaceTest, PauseAndUnpauseFollowTheFlags) {
    playSystemSe(15);  // unpause without a pause: nothing pushed
    pumpCommandPorts(nullptr);
    EXPECT_EQ(take(system(), 0), -1);

    playSystemSe(6);  // C menu on
    playSystemSe(3);  // pause while the C menu is open: only the flag
    EXPECT_TRUE(soundInterfaceState().paused);
    EXPECT_TRUE(soundInterfaceState().cMenu);
    // The player track is held while either the pause or the C menu is on. Sound 15 ends just the
    // pause, so the flag stays 1 until sound 7 closes the menu too.
    EXPECT_EQ(player().pausedFlag, 1);
    playSystemSe(15);
    EXPECT_FALSE(soundInterfaceState().paused);
    EXPECT_EQ(player().pausedFlag, 1) << "still in the C menu";
    playSystemSe(7);
    EXPECT_EQ(player().pausedFlag, 0);
    // The four accepted sounds come out in the order they were pushed, one per pump. The very
    // first 15 is not among them.
    int order[4];
    for (int& n : order) {
        pumpCommandPorts(nullptr);
        n = take(system(), 0);
    }
    EXPECT_EQ(order[0], 6);
    EXPECT_EQ(order[1], 3);
    EXPECT_EQ(order[2], 15);
    EXPECT_EQ(order[3], 7);
}

TEST_F(SoundInterfaceTest, PluckingNeverRepeatsAVoiceMoreThanThreeTimes) {
    int last = -1, run = 0;
    for (int i = 0; i < 500; ++i) {
        playPlayerSe(4);
        // No pump is needed here: player sounds are written to port 1 at once, while system sounds
        // wait in a ring.
        const int voice = take(player(), 1);
        ASSERT_GE(voice, 11);
        // Counts the current streak of equal voices. 500 rounds give a forbidden fourth repeat
        // ample chance to show up.
        run = voice == last ? run + 1 : 1;
        last = voice;
        EXPECT_LE(run, 3);
    }
}

TEST_F(SoundInterfaceTest, FlyReadyIsPlayedOnceUntilItIsCleared) {
    // The track receives the low part, 4, without the 0x8000 bit. The second call is refused
    // although the port is free again, so the lock is kept elsewhere; 0x8002 lifts it.
    playPlayerSe(0x8004);
    EXPECT_EQ(take(player(), 1), 4);
    playPlayerSe(0x8004);
    EXPECT_EQ(take(player(), 1), -1);
    playPlayerSe(0x8002);
    EXPECT_EQ(take(player(), 1), 2);
    playPlayerSe(0x8004);
    EXPECT_EQ(take(player(), 1), 4);
}

TEST_F(SoundInterfaceTest, StickIsClampedAndStopsTheTrackOnce) {
    // The input 200 is limited to 127, the value that arrives in ports 2 and 3, and port 0
    // receives 1 as the running signal.
    setStickInput(200, 0);
    EXPECT_EQ(take(stick(), 2), 127);
    EXPECT_EQ(take(stick(), 3), 127);
    EXPECT_EQ(take(stick(), 0), 1);
    // Going back to zero writes a single 0 to port 0. A repeated zero writes nothing, so the track
    // is not told to stop again.
    setStickInput(0, 0);
    EXPECT_EQ(take(stick(), 0), 0);
    setStickInput(0, 0);
    EXPECT_EQ(take(stick(), 0), -1);
}

TEST_F(SoundInterfaceTest, TableRowsGiveTheSoundNumbersOfTheirKind) {
    // A row's index and its sound number are separate: row 28 holds sound 30 and row 51 holds
    // sound 28. The samples cover several kinds as well as numbers with the 0x8000 bit.
    const struct {
        int index, soundId, kind;
        const char* name;
    } rows[] = {{0, 0, 1, "SE_BATTLE_START"},
                {28, 30, 1, "SE_WALL_HIT"},
                {51, 28, 1, "SE_BUDL_DEAD"},
                {169, 171, 1, "SE_GEYSER_SPOUT"},
                {198, 7, 2, "dummy 1"},
                {222, 4, 7, "SE_UFO_IDLING"},
                {263, 33, 6, "SEF_BUDL_ATTACK_HIT"},
                {275, 3, -2, "SYSSE_PAUSE"},
                {300, 32, -2, "SYSSE_CHG_HISCORE"},
                {311, 4, -1, "SE_BUDL_PULLED2"},
                {330, 0x800A, -1, "SE_KINOKOBUDL_ATTACK"}};
    for (const auto& r : rows) {
        const SeEntry* e = findSeEntry(r.index);
        ASSERT_NE(e, nullptr) << r.index;
        EXPECT_EQ(e->soundId, r.soundId) << r.index;
        EXPECT_EQ(e->kind, r.kind) << r.index;
        EXPECT_STREQ(e->name, r.name) << r.index;
    }
    // Valid indices run from 0 to kSeTableRows - 1; one step outside at either end gives null.
    EXPECT_EQ(findSeEntry(-1), nullptr);
    EXPECT_EQ(findSeEntry(kSeTableRows), nullptr);

    // Playing by row has the same effects as playing by number: row 275 holds system sound 3, so
    // the pause flag is set.
    playSysSeByIndex(275);  // SYSSE_PAUSE
    EXPECT_TRUE(soundInterfaceState().paused);
    playPlayerSeByIndex(324);  // SE_BUDL_FLYREADY: direct 0x8004
    EXPECT_EQ(take(player(), 1), 4);
}

}  // namespace
}  // namespace vaudio
