// The sim-settings string, its hash, the recording lock and the overlay's lock reasons.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "tests/shell/settings_test_support.h"

namespace {

namespace s = ambrel::settings;
using ambrel::test::SettingsTest;

// Compared verbatim with what lockReason() returns, so a rewording there has to be matched here.
const char* const kRecorded =
    "Fixed until this day ends: the day is being recorded, and this setting changes the game.";
const char* const kReleased = "[PC Settings] deterministic recording: day over, sim-relevant settings unlocked\n";

// The host callbacks capture nothing, so the state they report has to be static. They read it when
// called, which lets a test end the day or plug in a controller after setHost(). Static values
// also outlive a test, hence the reset in SetUp().
struct DayState {
    static inline bool running = false;
    static inline bool controller = false;
    static inline bool gyro = false;
    static s::Host host() {
        s::Host h;
        h.recordedDayRunning = [] { return running; };
        h.controllerConnected = [] { return controller; };
        h.gyroInUse = [] { return gyro; };
        return h;
    }
};

class SimSettingsTest : public SettingsTest {
protected:
    // The base fixture is set up first, then the host is installed with a day already running. A
    // lock taken by a test therefore stays in force until that test sets DayState::running to
    // false.
    void SetUp() override {
        SettingsTest::SetUp();
        DayState::running = true;
        DayState::controller = false;
        DayState::gyro = false;
        s::setHost(DayState::host());
    }
    // Takes the lock and returns what it printed. Tests that don't care about that text still call
    // this, so the message stays out of the output they capture later.
    static std::string lock() {
        ambrel::test::StdoutCapture out;
        s::lockForRecordedDay();
        return out.take();
    }
};

TEST_F(SimSettingsTest, DefaultStringStartsWithTheMarkerAndEndsWithLanguageAndMap) {
    const std::string text = s::simcfg();
    // rfind() with position 0 can match only at the very start, so a result of 0 means "starts
    // with".
    EXPECT_EQ(text.rfind("simcfg=1;fpsMode=0;chainActions=0;", 0), 0u) << text;
    const std::string tail =
        "dayMinutes=0;coopSplit=0;coopMergeCamera=0;debugKeys=0;gyroEnabled=0;mouseWheelAction=0;"
        "coopPlayers=1;language=0;vsMap=;";
    // Must be an ASSERT: with a shorter string the subtraction below would wrap around and
    // substr() would throw.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST_F(SimSettingsTest, NegativeValuesAndLanguageAreNumbers) {
    s::current.naviHealthPct = -1;
    env_.set("AMBREL_LANGUAGE", "es");
    // Has to follow the change to the environment, so that simcfg() works the language out again;
    // "es" then appears as the number 3.
    s::forgetLanguage();
    const std::string text = s::simcfg();
    EXPECT_NE(text.find(";naviHealthPct=-1;"), std::string::npos);
    EXPECT_NE(text.find(";language=3;"), std::string::npos);
}

TEST_F(SimSettingsTest, MapIdIsEscaped) {
    // Covers both separators, the percent sign, DEL, a byte above 0x7F and a newline. Each becomes
    // % and two uppercase hex digits, so ; turns into %3B, while the space stays as it is. Without
    // this a map id could end its own field early and look like further settings.
    s::current.vsMap = std::string("a;b=c%d e\x7f\xc3") + '\n';
    const std::string text = s::simcfg();
    const std::string tail = "vsMap=a%3Bb%3Dc%25d e%7F%C3%0A;";
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

TEST_F(SimSettingsTest, OnlySimulationFieldsChangeTheString) {
    const std::string base = s::simcfg();
    const std::uint64_t hash = s::simcfgHash();
    // These five fields must leave both string and hash untouched. dayLength below is the
    // counterexample, and it is written under a different name, dayMinutes.
    s::current.faceCursor = 1;
    s::current.texturePack = "pack";
    s::current.bloom = 3;
    s::current.gamma = 1.5f;
    s::current.windowWidth = 640;
    EXPECT_EQ(s::simcfg(), base);
    EXPECT_EQ(s::simcfgHash(), hash);
    s::current.dayLength = 7;
    EXPECT_NE(std::string(s::simcfg()).find(";dayMinutes=7;"), std::string::npos);
    EXPECT_NE(s::simcfgHash(), hash);
}

TEST_F(SimSettingsTest, HashIsFnv1aOfTheString) {
    // Empty input mixes in no bytes, so this is the hash's starting value.
    EXPECT_EQ(s::fnv1a64(""), 0xcbf29ce484222325ull);
    EXPECT_EQ(s::fnv1a64("a"), 0xaf63dc4c8601ec8cull);
    EXPECT_EQ(s::fnv1a64("foobar"), 0x85944171f73967e8ull);
    EXPECT_EQ(s::simcfgHash(), s::fnv1a64(s::simcfg()));
}

TEST_F(SimSettingsTest, AppendBuildersWriteNameValueEntries) {
    std::string text = "x=1;";
    // Written as a subtraction because 2147483648 does not fit an int; this gives the lowest int
    // without leaving that type. The builders add to the text already there, so x=1; must survive.
    s::appendField(text, "captain0", -2147483647 - 1);
    // The semicolon inside the value becomes %3B, and only the one that closes the field stays
    // raw.
    s::appendTextField(text, "arena", "50% off=yes;");
    EXPECT_EQ(text, "x=1;captain0=-2147483648;arena=50%25 off%3Dyes%3B;");
}

TEST_F(SimSettingsTest, LockPrintsTheHash) {
    char expected[160];
    // %016llx pads the hash with zeros to 16 digits, and the cast makes the argument match that
    // format whichever type std::uint64_t is.
    std::snprintf(expected, sizeof expected,
                  "[PC Settings] deterministic recording: sim-relevant settings fixed for this day (hash %016llx)\n",
                  static_cast<unsigned long long>(s::simcfgHash()));
    EXPECT_EQ(lock(), expected);
    EXPECT_TRUE(s::simLocked);
}

TEST_F(SimSettingsTest, SavingDuringTheRecordedDayPutsThePinnedValuesBack) {
    // Set before lock(), so 120 is the pinned value. The edit to 400 then reaches current through
    // copyRecord(), whose first argument is the destination. Saving puts 120 back into current,
    // edited and the file, while coopPlayers and gamma keep their edited values.
    s::current.budlLimit = 120;
    lock();
    s::edited.budlLimit = 400;
    s::edited.coopPlayers = 2;
    s::edited.gamma = 1.5f;
    s::copyRecord(s::current, s::edited);
    std::string printed;
    ASSERT_TRUE(save(&printed));
    EXPECT_EQ(printed, "[PC Settings] Saved budlet_settings.conf\n");
    EXPECT_EQ(s::current.budlLimit, 120);
    EXPECT_EQ(s::edited.budlLimit, 120);
    EXPECT_EQ(s::current.coopPlayers, 2);  // not pinned
    EXPECT_EQ(s::current.gamma, 1.5f);
    EXPECT_NE(settingsFile().find("\nbudlLimit = 120\n"), std::string::npos);

    // With the day over, save() drops the lock before it writes: the release line comes first and
    // 400 reaches the file. The third save prints no release line, because the lock is already
    // gone.
    DayState::running = false;
    s::current.budlLimit = 400;
    ASSERT_TRUE(save(&printed));
    EXPECT_EQ(printed, std::string(kReleased) + "[PC Settings] Saved budlet_settings.conf\n");
    EXPECT_FALSE(s::simLocked);
    EXPECT_NE(settingsFile().find("\nbudlLimit = 400\n"), std::string::npos);
    ASSERT_TRUE(save(&printed));
    EXPECT_EQ(printed, "[PC Settings] Saved budlet_settings.conf\n");
}

TEST_F(SimSettingsTest, LockedRowsDuringTheRecordedDay) {
    lock();
    struct Row {
        int kind, id;
        bool locked;
    };
    const Row rows[] = {{0, 6, true},  {1, 4, true},  {3, 1, true},   {3, 16, true},  {3, 43, true},
                        {3, 4, true},  {3, 44, true}, {3, 38, false}, {3, 0, false},  {0, 1, false},
                        {1, 5, false}, {2, 7, false}, {4, 3, false},  {11, 1, false}, {9, 0, false}};
    for (const auto& row : rows) {
        // A row marked false may still give some other reason; it just must not give the recording
        // one.
        EXPECT_EQ(s::lockReason(row.kind, row.id) == kRecorded, row.locked) << row.kind << "/" << row.id;
    }
    EXPECT_TRUE(s::simLocked);
}

TEST_F(SimSettingsTest, LockReasonReleasesAnExpiredLockOnce) {
    lock();
    DayState::running = false;
    // Row 3/16 is covered by the lock, so it shows the ordinary Lock-On reason only once the
    // expired lock has been released. The capture starts after lock(), and its single release line
    // shows that the second query releases nothing.
    s::edited.lockOn = 0;
    ambrel::test::StdoutCapture out;
    EXPECT_EQ(s::lockReason(3, 16), "Turn on Lock-On first.");
    EXPECT_EQ(s::lockReason(3, 17), "");
    EXPECT_EQ(out.take(), kReleased);
    EXPECT_FALSE(s::simLocked);
}

TEST_F(SimSettingsTest, UncoveredRowsDoNotReleaseTheLock) {
    lock();
    DayState::running = false;
    ambrel::test::StdoutCapture out;
    // Row 2/3 is not covered by the lock, so neither call may release it even though the day is
    // over. Row 0/6 is covered, and asking about it does.
    EXPECT_EQ(s::lockReason(2, 3), "");
    s::releaseExpiredLock(2, 3);
    EXPECT_TRUE(s::simLocked);
    s::releaseExpiredLock(0, 6);
    EXPECT_FALSE(s::simLocked);
    EXPECT_EQ(out.take(), kReleased);
}

TEST_F(SimSettingsTest, HardModeLocksItsRowsBeforeTheRecording) {
    ambrel::runmodes::setHard(true);
    lock();
    // Row 3/4 is also covered by the recording lock, so the Hard mode text has to win when both
    // apply. Row 3/6 falls through to the recording text.
    for (const int id : {4, 5, 11, 12, 13}) EXPECT_EQ(s::lockReason(3, id), "Locked by Hard mode for this save file.");
    EXPECT_EQ(s::lockReason(3, 6), kRecorded);
}

// One overlay row, the state to arrange for it and the reason expected; an empty reason means the
// row is free to change.
struct ReasonCase {
    int kind, id;
    std::function<void()> arrange;
    std::string reason;
};

TEST_F(SimSettingsTest, OrdinaryReasons) {
    // No lock is taken here, so row 3/43 gives its Free Camera reason although a recording would
    // pin it. The rsAimMode value 2 frees row 1/10 but still blocks row 10/0, which needs 1.
    const ReasonCase cases[] = {
        {0, 1, [] { s::edited.displayMode = 2; }, "Borderless always uses the desktop resolution."},
        {0, 1, [] { s::edited.displayMode = 1; }, ""},
        {1, 9, [] {}, "Connect a controller first."},
        {1, 10, [] { DayState::controller = true; }, "Turn on Right Stick Aim first."},
        {1, 10, [] { DayState::controller = true, s::edited.rsAimMode = 2; }, ""},
        {1, 0, [] { s::edited.controlMode = 0; }, "Only used with the Mouse Cursor control scheme."},
        {1, 0, [] { s::edited.controlMode = 1; }, ""},
        {1, 7, [] {}, "No gyro found. Connect a pad with a gyro."},
        {1, 7, [] { DayState::gyro = true; }, ""},
        {1, 6, [] { s::edited.gyroEnabled = 0; }, "Turn on Gyro Aiming first."},
        {2, 8, [] { s::edited.colourGrading = 0; }, "Turn on Colour Adjustments first."},
        {2, 8, [] { s::edited.colourGrading = 1; }, ""},
        {3, 0, [] { DayState::controller = true; },
         "A controller is connected, so the cursor is aimed with its stick (Classic). Unplug it to use Mouse Cursor."},
        {3, 43, [] { s::edited.freeCamera = 0; }, "Turn on Free Camera first."},
        {4, 3, [] {}, "Only while you are the guest of an online co-op session."},
        {7, 0, [] { s::edited.gyroEnabled = 0; }, "Turn on Gyro Aiming first."},
        {10, 0, [] {}, "Connect a controller first."},
        {10, 0, [] { DayState::controller = true, s::edited.rsAimMode = 2; },
         "Set Right Stick Aim to Hold button first."},
        {10, 0, [] { DayState::controller = true, s::edited.rsAimMode = 1; }, ""},
        {11, 1, [] {}, "Quick Save is off. Turn it on above, then restart the game."},
        {12, 0, [] {}, ""},
    };
    for (const auto& c : cases) {
        DayState::controller = false;
        DayState::gyro = false;
        // Undoes the edits of the previous case, so each arrange() starts from the same state and
        // the order of the cases doesn't matter.
        s::edited = s::current;
        c.arrange();
        EXPECT_EQ(s::lockReason(c.kind, c.id), c.reason) << c.kind << "/" << c.id;
    }
}

TEST_F(SimSettingsTest, QuickSaveRowReasons) {
    // Static so that the lambdas below can use them without a capture.
    static bool loading = false, playing = false, allowed = false;
    static std::string refusal;
    s::Host h;
    h.quickSaveActive = [] { return true; };
    h.quickLoadUnderway = [] { return loading; };
    h.dayBeingPlayed = [] { return playing; };
    h.modeAllowsQuickSave = [] { return allowed; };
    h.modeName = [] { return "Challenge Mode"; };
    h.quickLoadRefusal = [] { return refusal; };
    s::setHost(h);
    // The blocking conditions are lifted one at a time to pin their order: at first all three hold
    // and the quick load wins, then the missing day, then the mode.
    loading = true;
    EXPECT_EQ(s::lockReason(11, 1), "A quick load is under way.");
    loading = false;
    EXPECT_EQ(s::lockReason(11, 1), "Only while a day is being played.");
    playing = true;
    EXPECT_EQ(s::lockReason(11, 1), "Quick Save does not work in Challenge Mode.");
    allowed = true;
    EXPECT_EQ(s::lockReason(11, 1), "");
    refusal = "No quick save yet.";
    // Row 11/2 passes on the host's refusal text unchanged.
    EXPECT_EQ(s::lockReason(11, 2), "No quick save yet.");
}

}  // namespace
