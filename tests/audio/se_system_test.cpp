// The game side of the object sounds: events handed out and stolen by distance, one-shot sounds on
// spare contexts, keep-alive, the listener update, and a release after the library freed every
// event (not fatal: the item table is forgotten with the events).
#include "game/audio/se_system.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/audio/movie_sound.h"
#include "game/audio/music_players.h"
#include "game/audio/object_se_events.h"
#include "game/audio/seq_track.h"
#include "tests/support/module_prints.h"
#include "tests/support/output_capture.h"
#include "tests/support/panic_catcher.h"
#include "tests/support/test_system.h"

namespace vaudio {
namespace {

constexpr int kBattle = 1;
constexpr int kWalkRow = 1;  // "SE_RUZIDI_WALK", sound 1 of type 1
constexpr int kDieRow = 2;   // "SE_RUZIDI_DIE", sound 2
// Volume falls evenly to zero over this distance, so half of it gives 0.5.
constexpr float kUnit = 700.0f;

class SeSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetMovieSound();
        bindEventSlots(nullptr);
        se = std::make_unique<SeSystem>();
        // One context more than there are events. The vector is sized once, because at() hands out
        // references that a later resize could leave dangling.
        contexts.resize(SeSystem::kCapacity + 1);
    }
    void TearDown() override {
        // The system goes while the contexts it refers to still exist; as members they are
        // destroyed only after TearDown.
        se.reset();
        bindEventSlots(nullptr);
    }
    SeContext& at(int i, float x) {
        SeContext& c = contexts[static_cast<std::size_t>(i)];
        // When an index is used again, setContext releases the event its context held. Without a
        // creature the sound's place is fixedPos.
        c.setContext(nullptr, kBattle);
        c.fixedPos = {x, 0.0f, 0.0f};
        return c;
    }
    static std::uint16_t lastCommand(int slot) {
        const CommandRing& ring = seEvents()[slot].record.ring;
        return ring.entries[(ring.read + ring.count - 1) % kCommandRingCapacity];
    }

    ambrel::test::ScopedTestSystem system;
    ambrel::test::PanicCatcher panics;
    std::unique_ptr<SeSystem> se;
    std::vector<SeContext> contexts;
};

TEST_F(SeSystemTest, ReleasingAfterEveryEventWasFreedIsNotFatal) {
    SeContext& a = at(0, 100.0f);
    a.playSe(kWalkRow);
    ASSERT_EQ(a.handle, 0);
    ASSERT_EQ(se->count, 1);
    Vector3f far{5000.0f, 0.0f, 0.0f};
    se->playSeAt(kBattle, kDieRow, far);  // a spare holds an event too
    ASSERT_EQ(se->count, 2);

    // A scene change or a cinematic frees every event in the library.
    stopAllObjectSe();
    EXPECT_EQ(se->count, 0);
    EXPECT_EQ(a.handle, -1);
    EXPECT_EQ(se->spares[0].handle, -1);

    // Releases by setContext, by a creature's death and by a spare's reuse: none is fatal.
    const std::string message = ambrel::test::panicMessageOf([&] {
        a.setContext(nullptr, kBattle);
        a.releaseEvent();
        for (int i = 0; i <= SeSystem::kSpares; ++i) {
            Vector3f p{1000.0f * static_cast<float>(i), 0.0f, 0.0f};
            se->playSeAt(kBattle, kDieRow, p);
        }
        a.playSe(kWalkRow);
    });
    EXPECT_EQ(message, "");
    EXPECT_NE(a.handle, -1);
}

TEST_F(SeSystemTest, TheSeventeenthSoundStealsTheFarthestEventOnlyWhenItIsNearer) {
    const struct {
        const char* name;
        float newX;
        bool tie;  // contexts 3 and 15 share the largest distance
        int victim;
    } cases[] = {{"nearer steals the farthest", 50.0f, false, 15},
                 {"equal distances: the earliest", 50.0f, true, 3},
                 {"farther than all: dropped", 99999.0f, false, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stopAllObjectSe();
        for (int i = 0; i < SeSystem::kCapacity; ++i) {
            // Without a tie the distances run from 100 to 1600, so context 15 is the farthest. In
            // the tie, 3 and 15 both lie at 9000 and the lower index loses its event.
            const float x = c.tie && (i == 3 || i == 15) ? 9000.0f : 100.0f * static_cast<float>(i + 1);
            at(i, x).playSe(kWalkRow);
        }
        ASSERT_EQ(se->count, SeSystem::kCapacity);
        SeContext& late = at(SeSystem::kCapacity, c.newX);
        late.playSe(kWalkRow);
        EXPECT_EQ(se->count, SeSystem::kCapacity);
        if (c.victim < 0) {
            EXPECT_EQ(late.handle, -1);
            continue;
        }
        EXPECT_NE(late.handle, -1);
        EXPECT_EQ(contexts[static_cast<std::size_t>(c.victim)].handle, -1);
        for (int i = 0; i < SeSystem::kCapacity; ++i) {
            if (i != c.victim) {
                EXPECT_NE(contexts[static_cast<std::size_t>(i)].handle, -1) << i;
            }
        }
    }
}

TEST_F(SeSystemTest, OneShotSoundsReuseANearContextOrTheNextSpare) {
    Vector3f first{0.0f, 0.0f, 0.0f};
    se->playSeAt(kBattle, kWalkRow, first);
    EXPECT_EQ(se->spareIndex, 1);
    Vector3f near{150.0f, 0.0f, 0.0f};
    se->playSeAt(kBattle, kWalkRow, near);
    EXPECT_EQ(se->spareIndex, 1) << "reused within 200";
    se->playSeAt(2, 184, near);  // another event type takes a spare of its own
    EXPECT_EQ(se->spareIndex, 2);

    stopAllObjectSe();
    se->spareIndex = 0;
    for (int i = 0; i < SeSystem::kSpares; ++i) {
        // Sounds 1000 apart are too far from each other to share a context, so each call takes the
        // next spare.
        Vector3f p{1000.0f * static_cast<float>(i), 0.0f, 0.0f};
        se->playSeAt(kBattle, kWalkRow, p);
    }
    EXPECT_EQ(se->count, SeSystem::kCapacity);
    // The farthest sound of all could not win an event by distance. It plays because the index
    // wraps to spare 0, which gives up its own event first, so the count does not change.
    Vector3f farther{1000.0f * SeSystem::kSpares, 0.0f, 0.0f};
    se->playSeAt(kBattle, kWalkRow, farther);
    EXPECT_EQ(se->spareIndex, 1) << "spare 0 again";
    EXPECT_NE(se->spares[0].handle, -1);
    EXPECT_EQ(se->count, SeSystem::kCapacity);
}

TEST_F(SeSystemTest, SoundsWithoutARowTakeNoEvent) {
    SeContext& a = at(0, 10.0f);
    // Rows run from 0 to kTableSize - 1; one past the end and -1 are both turned away before an
    // event is taken.
    a.playSe(SeSystem::kTableSize);
    a.playSe(-1);
    EXPECT_EQ(a.handle, -1);
    EXPECT_EQ(freeEventSlotCount(), kSeEventCount);
}

TEST_F(SeSystemTest, AnEventNotUpdatedForAHundredFramesIsSilencedButKeepsItsSlot) {
    SeContext& a = at(0, 10.0f);
    a.playSe(kWalkRow);
    ASSERT_EQ(seEvents()[0].record.slots[15].sound, kEventTypeBase[kBattle] + 1);
    // A marker put into a voice by hand. It stays until the whole event is silenced, which shows
    // the frame on which that happens.
    seEvents()[0].record.slots[0].sound = 7;
    for (int f = 0; f < kKeepAliveFrames - 1; ++f) runEventKeepAlive();
    EXPECT_EQ(seEvents()[0].record.slots[0].sound, 7);
    a.update();  // refreshed: another hundred frames
    for (int f = 0; f < kKeepAliveFrames - 1; ++f) runEventKeepAlive();
    EXPECT_EQ(seEvents()[0].record.slots[0].sound, 7);
    // 99 calls leave the event alone; the hundredth without an update clears its voices and posts
    // the stop command.
    runEventKeepAlive();
    EXPECT_EQ(seEvents()[0].record.slots[0].sound, 0);
    EXPECT_EQ(lastCommand(0), kStopEverything);
    EXPECT_NE(seEvents()[0].record.type, 0) << "the slot stays taken";
}

TEST_F(SeSystemTest, StopSeStopsTheVoicesPlayingThatSound) {
    SeContext& a = at(0, 10.0f);
    a.playSe(kWalkRow);
    a.playSe(kDieRow);
    const ObjectSeSlot* slots = seEvents()[0].record.slots;
    // Free voices are given out from the highest number down, so the first sound plays on 15 and
    // the second on 14.
    EXPECT_EQ(slots[15].sound, kEventTypeBase[kBattle] + 1);
    EXPECT_EQ(slots[14].sound, kEventTypeBase[kBattle] + 2);
    a.stopSe(kWalkRow);
    EXPECT_EQ(slots[15].sound, 0);
    EXPECT_EQ(slots[14].sound, kEventTypeBase[kBattle] + 2);
    EXPECT_EQ(lastCommand(0), 0xF000);
}

TEST_F(SeSystemTest, TrackNotificationsClearTheVoicesWhoseSoundsEnded) {
    // The object-sound root, event 0's track and two of its voice tracks.
    auto tracks = std::make_unique<SeqTrack[]>(4);
    SeqTrack& root = tracks[0];
    SeqTrack& event = tracks[1];
    root.children[0] = &event;
    event.parent = &root;
    for (int v : {14, 15}) {
        SeqTrack& voice = tracks[static_cast<std::size_t>(v - 12)];
        voice.parent = &event;
        voice.path = static_cast<std::uint32_t>(v);
        voice.status = SeqTrack::kRunning;
        event.children[v] = &voice;
    }
    // Binding comes after the tracks are linked, so that event 0's track can be found as child 0
    // of the root.
    bindEventSlots(&root);
    SeContext& a = at(0, 10.0f);
    a.playSe(kWalkRow);  // sound 1 on voice 15
    a.playSe(kDieRow);   // sound 2 on voice 14
    ASSERT_EQ(a.handle, 0);
    ObjectSeSlot* slots = seEvents()[0].record.slots;
    // 0x8000 with a command number reports the end of one sound. It counts only if the number is
    // that of the sound the voice now plays, so a late report cannot clear a newer sound.
    EXPECT_EQ(onTrackNotify(event.children[15], 0x8000 | 2), 0) << "not the command of voice 15's sound";
    EXPECT_NE(slots[15].sound, 0);
    onTrackNotify(event.children[15], 0x8000 | 1);
    EXPECT_EQ(slots[15].sound, 0);
    EXPECT_NE(slots[14].sound, 0);
    event.children[14]->status = SeqTrack::kFree;
    // 0x9000 goes to the event's own track and clears voices by track status. Voice 14 is free by
    // then, so its slot is emptied.
    onTrackNotify(&event, 0x9000);  // every voice whose track no longer plays has ended
    EXPECT_EQ(slots[14].sound, 0);
    EXPECT_EQ(event.params, &seEvents()[0].trackParams);
    // The tracks belong to this test and are gone before TearDown runs, so the slots must let go
    // of them here.
    bindEventSlots(nullptr);
}

TEST_F(SeSystemTest, TheListenerUpdateGivesVolumeByDistanceAndPanBySide) {
    Matrix4f view;
    view.makeIdentity();
    Vector3f listener{0.0f, 0.0f, 0.0f};
    se->updateListener(view, listener);
    SeContext& right = at(0, 0.5f * kUnit);
    right.playSe(kWalkRow);
    SeContext& left = at(1, -0.25f * kUnit);
    left.playSe(kWalkRow);
    // Volume and pan are worked out by this call, after the sounds exist. At 350 the volume is 1 -
    // 0.5, at 175 it is 0.75, while the pan here follows the side and not the distance.
    se->updateListener(view, listener);
    EXPECT_NEAR(seEvents()[right.handle].volume, 0.5f, 1e-4f);
    EXPECT_NEAR(seEvents()[right.handle].pan, 1.0f, 1e-3f);
    EXPECT_NEAR(seEvents()[left.handle].volume, 0.75f, 1e-4f);
    EXPECT_NEAR(seEvents()[left.handle].pan, 0.0f, 1e-3f);
}

TEST(SeVoiceMix, VolumeFallsWithTheKindsDistanceAndPanFollowsTheSide) {
    // rel is measured in hearing distances, so kind 1 has volume 1 - length: 0.2 gives 0.8. Kind 2
    // doubles the length, 1 - 0.4 = 0.6. Beyond the range the volume stops at 0 and does not turn
    // negative.
    const struct {
        const char* name;
        int kind;
        Vector3f rel;
        float volume, pan;
        bool nearVoice;
    } cases[] = {
        {"right", 1, {1.0f, 0.0f, 0.0f}, 0.0f, 1.0f, false},
        {"left", 1, {-1.0f, 0.0f, 0.0f}, 0.0f, 0.0f, false},
        {"ahead", 1, {0.0f, 1.0f, 0.0f}, 0.0f, 0.5f, false},
        {"behind", 1, {0.0f, -1.0f, 0.0f}, 0.0f, 0.5f, false},
        {"a kind-3 voice at 1.25 is out of hearing", 3, {1.25f, 0.0f, 0.0f}, 0.0f, 1.0f, false},
        {"a close kind-1 voice is near", 1, {0.0f, 0.0f, 0.2f}, 0.8f, 0.5f, true},
        {"a kind-2 voice counts double", 2, {-0.2f, 0.0f, 0.0f}, 0.6f, 0.0f, false},
        {"no voice", 0, {0.0f, 0.0f, 0.0f}, 0.0f, 0.5f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SeSystem::Mix mix = SeSystem::voiceMix(c.kind, c.rel);
        EXPECT_NEAR(mix.volume, c.volume, 1e-4f);
        EXPECT_NEAR(mix.pan, c.pan, 1e-4f);
        EXPECT_EQ(mix.nearVoice, c.nearVoice);
    }
}

// The battle music comes in at 400 and goes out only at 800 or with no fighting boss (nor captain).
TEST_F(SeSystemTest, BattleMusicComesInNearABossAndLeavesFarFromIt) {
    MusicState& music = musicState();
    music.players[0].active = music.players[1].active = 1;
    // Each step starts from the state the one before it left, so the order matters. 450 follows
    // 799 with the music on and leaves it on; from silence the same 450 would not start it. -1
    // means that no boss was found.
    const struct {
        float distance;
        bool on;
    } steps[] = {{401.0f, false}, {399.0f, true}, {799.0f, true}, {450.0f, true},
                 {800.0f, false}, {400.0f, true}, {-1.0f, false}, {900.0f, false}};
    for (const auto& step : steps) {
        se->updateBattleMusic(step.distance);
        EXPECT_EQ(se->battleMusicOn, step.on) << step.distance;
        EXPECT_EQ(music.altMusic, step.on) << step.distance;
    }
    // The frame update asks the bosses' seam.
    static float distance = 100.0f;
    // The hook returns -1 when the boss is beyond the limit the system passes, which ends the
    // music just like a missing boss.
    SeSystem::hooks.nearestBossDistance = [](float limit) { return distance <= limit ? distance : -1.0f; };
    Matrix4f view;
    view.makeIdentity();
    Vector3f listener{};
    se->updateListener(view, listener);
    EXPECT_TRUE(se->battleMusicOn);
    distance = 1000.0f;
    se->updateListener(view, listener);
    EXPECT_FALSE(se->battleMusicOn);
    // The hook and the music players outlive the test, so both are put back for the tests that
    // follow.
    SeSystem::hooks.nearestBossDistance = nullptr;
    music.players[0].active = music.players[1].active = 0;
}

// The event list shows every position of the item table, the empty ones too, and the owner line
// of each item with a context.
TEST_F(SeSystemTest, TheEventListShowsEveryPositionOfTheItemTable) {
    at(0, 10.0f).playSe(kWalkRow);
    std::string text;
    {
        ambrel::test::ModulePrints prints;
        ambrel::test::StdoutCapture out;
        se->listEvents();
        text = out.take();
    }
    EXPECT_NE(text.find("***** SE EVENTS ****** 1 / 16 \n"), std::string::npos) << text;
    EXPECT_NE(text.find("(0) : handle 0 , seContext = "), std::string::npos) << text;
    EXPECT_NE(text.find("(15) : handle -1 , seContext = 0\n"), std::string::npos) << text;
    std::size_t owners = 0;
    // Only position 0 has a context, so one owner line is expected among the sixteen positions.
    for (std::size_t at = text.find(" owner "); at != std::string::npos; at = text.find(" owner ", at + 1)) ++owners;
    EXPECT_EQ(owners, 1u);
    EXPECT_NE(text.find("(<pos>) handle 0 eventType 1 pos("), std::string::npos) << text;
}

TEST_F(SeSystemTest, AReleaseOfAContextWithoutAnItemChangesNothingAndAClosedSystemIsFatal) {
    SeContext& a = at(0, 10.0f);
    // A context without an item is answered with 0, even though the handle given is within the
    // table.
    EXPECT_EQ(se->destroyEvent(&a, 3), 0);
    se->closeCourse();
    // After closeCourse a new sound panics until endDay opens the system again.
    EXPECT_TRUE(se->closed);
    EXPECT_NE(ambrel::test::panicMessageOf([&] { a.playSe(kWalkRow); }).find("seSystem closed"), std::string::npos);
    se->endDay();
    EXPECT_FALSE(se->closed);
    a.playSe(kWalkRow);
    EXPECT_NE(a.handle, -1);
}

}  // namespace
}  // namespace vaudio
