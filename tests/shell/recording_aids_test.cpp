/*
 * Exercises the recording aids: the camera override with its save file, the HUD and graphics
 * toggles, the look direction, the Ctrl+digit keys and the free camera's step. The override lives
 * in the global cameraOverride, which startCameraOverride fills and the other camera calls change
 * only while it is active. Saving and restoring go through record_camera.txt in the working
 * directory, so those tests run in a temporary folder. What an aid tells the user is checked as
 * exact text on stderr.
 */
#include "game/shell/input/recording_aids.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "game/shell/settings/settings.h"
#include "game/shell/settings/settings_accessors.h"
#include "tests/support/output_capture.h"
#include "tests/support/temp_dir_test.h"

namespace ambrel::record {
namespace {

class RecordingAidsTest : public test::TempDirTest {
protected:
    // The override is global and would otherwise stay active for the next test;
    // WithoutTheOverrideSaveAndRestoreDoNothing needs it off at its start.
    void TearDown() override {
        endCameraOverride();
        TempDirTest::TearDown();
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // restoreCamera opens the file.
    static void write(const char* text) { std::ofstream("record_camera.txt") << text; }
};

TEST_F(RecordingAidsTest, SavedCameraComesBackToSixDecimals) {
    startCameraOverride(1.5f, -2.0f, 3.25f, 0.1f, 0.2f);
    cameraOverride.roll = 0.3f;
    test::StderrCapture capture;
    saveCamera();
    EXPECT_EQ(capture.take(), "[RECORD] camera saved to record_camera.txt\n");
    std::ifstream in("record_camera.txt");
    std::string line;
    std::getline(in, line);
    // The order in the file is x, y, z, pitch, yaw, roll.
    EXPECT_EQ(line, "1.500000 -2.000000 3.250000 0.100000 0.200000 0.300000");

    // Starting again overwrites the position and sets the roll back to 0, so the values checked
    // after the restore can have come only from the file.
    startCameraOverride(9, 9, 9, 0, 0);
    EXPECT_EQ(cameraOverride.roll, 0.0f);
    test::StderrCapture again;
    restoreCamera();
    EXPECT_EQ(again.take(), "[RECORD] camera restored\n");
    EXPECT_FLOAT_EQ(cameraOverride.x, 1.5f);
    EXPECT_FLOAT_EQ(cameraOverride.y, -2.0f);
    EXPECT_FLOAT_EQ(cameraOverride.z, 3.25f);
    EXPECT_FLOAT_EQ(cameraOverride.pitch, 0.1f);
    EXPECT_FLOAT_EQ(cameraOverride.yaw, 0.2f);
    EXPECT_FLOAT_EQ(cameraOverride.roll, 0.3f);
}

TEST_F(RecordingAidsTest, CameraFileErrorsLeaveTheCameraAlone) {
    startCameraOverride(1, 2, 3, 0.5f, 0.25f);
    struct Case {
        const char* content;  // null: no file
        const char* message;
    };
    // The case without a file has to come first, because the files written by the later cases stay
    // in the folder.
    const Case cases[] = {
        {nullptr, "[RECORD] no record_camera.txt yet (Ctrl+7 saves one)\n"},
        {"1 2 3 4 5\n", "[RECORD] record_camera.txt is not a saved camera\n"},
        {"camera\n", "[RECORD] record_camera.txt is not a saved camera\n"},
    };
    for (const Case& c : cases) {
        if (c.content) write(c.content);
        test::StderrCapture capture;
        restoreCamera();
        EXPECT_EQ(capture.take(), c.message);
        EXPECT_EQ(cameraOverride.x, 1.0f);
        // A line with five of the six numbers is refused whole. Taking over what could be read
        // would turn the pitch from 0.5 into 4.
        EXPECT_EQ(cameraOverride.pitch, 0.5f);
    }
}

TEST_F(RecordingAidsTest, WithoutTheOverrideSaveAndRestoreDoNothing) {
    write("7 7 7 7 7 7\n");
    EXPECT_FALSE(cameraOverrideActive());
    test::StderrCapture capture;
    saveCamera();
    restoreCamera();
    EXPECT_EQ(capture.take(), "");
    // 7 stands in each place of the file, so a restore that went ahead would show here; the
    // unchanged line below shows that the save wrote nothing either.
    EXPECT_EQ(cameraOverride.x == 7.0f, false);
    std::ifstream in("record_camera.txt");
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "7 7 7 7 7 7");
}

TEST(RecordingAids, HudToggleSaysWhatItDid) {
    // The HUD flag is global and may start either way. Two toggles bring it back, and the expected
    // order of the messages follows from the start value.
    const bool before = hudHidden();
    test::StderrCapture capture;
    toggleHud();
    toggleHud();
    EXPECT_EQ(capture.take(),
              before ? "[RECORD] HUD shown\n[RECORD] HUD hidden\n" : "[RECORD] HUD hidden\n[RECORD] HUD shown\n");
    EXPECT_EQ(hudHidden(), before);
}

TEST(RecordingAids, LookDirection) {
    // This is pi/2 radians. Yaw 0 looks toward -z, a positive yaw turns toward -x and a positive
    // pitch tips up to +y.
    const float halfTurn = std::acos(-1.0f) / 2;
    struct Case {
        float pitch, yaw, dx, dy, dz;
    };
    const Case cases[] = {{0, 0, 0, 0, -1}, {0, halfTurn, -1, 0, 0}, {halfTurn, 0, 0, 1, 0}, {0, -halfTurn, 1, 0, 0}};
    for (const Case& c : cases) {
        const Direction d = lookDirection(c.pitch, c.yaw);
        // The tolerance is needed because the cosine of a float pi/2 is a tiny number, not exactly
        // 0.
        EXPECT_NEAR(d.dx, c.dx, 1e-6f);
        EXPECT_NEAR(d.dy, c.dy, 1e-6f);
        EXPECT_NEAR(d.dz, c.dz, 1e-6f);
    }
}

// keyToggled remembers, for each digit, whether key and Ctrl were already down together, and
// answers true only on the change to that state. Letting go of either one arms it again, so calls
// must also be made while nothing is pressed.
TEST(RecordingAids, DigitKeysToggleOncePerPressWithCtrl) {
    constexpr int kScancodeOf1 = 30;
    constexpr int kScancodeOf8 = 37;
    std::uint8_t keys[512] = {};
    const auto press = [&](int scancode, bool down) { keys[scancode] = down ? 1 : 0; };

    press(kScancodeOf1, true);
    EXPECT_FALSE(input::keyToggled(1, keys, 512, false)) << "no Ctrl";
    EXPECT_TRUE(input::keyToggled(1, keys, 512, true));
    EXPECT_FALSE(input::keyToggled(1, keys, 512, true)) << "held";
    press(kScancodeOf1, false);
    EXPECT_FALSE(input::keyToggled(1, keys, 512, true));
    press(kScancodeOf1, true);
    EXPECT_TRUE(input::keyToggled(1, keys, 512, true)) << "pressed again with Ctrl still held";
    EXPECT_FALSE(input::keyToggled(1, keys, 512, false)) << "Ctrl released";
    EXPECT_TRUE(input::keyToggled(1, keys, 512, true)) << "and held again";

    EXPECT_FALSE(input::keyToggled(8, keys, 512, true));
    press(kScancodeOf8, true);
    EXPECT_TRUE(input::keyToggled(8, keys, 512, true));
    press(kScancodeOf1, false);
    // With a length of 30 the last valid index is 29, so scancode 30 lies outside and counts as
    // not pressed, even when the byte there says down.
    EXPECT_FALSE(input::keyToggled(1, keys, kScancodeOf1, true)) << "a state array too short for the key";
    press(kScancodeOf1, true);
    EXPECT_FALSE(input::keyToggled(1, keys, kScancodeOf1, true));
}

// The free camera's step: turns wrap and the pitch stops at its limit, the frame time is clamped
// to 0.1 s, the speed follows Shift and Alt, and nothing moves while the override is off.
TEST_F(RecordingAidsTest, FreeCameraStepTurnsMovesAndClamps) {
    FreeCameraKeys none;
    stepFreeCamera(1.0f, none, 1.0f, 1.0f);  // off: nothing to move
    EXPECT_FALSE(cameraOverrideActive());

    startCameraOverride(0, 0, 0, 0, 3.1f);
    FreeCameraKeys turn;
    turn.turnLeft = true;
    turn.lookUp = true;
    stepFreeCamera(0.1f, turn, 0.0f, -1.0f);  // the mouse looks up too: past the pitch limit
    // A turn of 0.1 s adds 0.16: 3.1 + 0.16 = 3.26 is past pi, so a full turn is taken off and the
    // yaw becomes about -3.02.
    EXPECT_NEAR(cameraOverride.yaw, 3.1f + 0.16f - 2.0f * 3.14159265f, 1e-5f);
    // The limit is pi/2 - 0.02, just short of straight up.
    EXPECT_FLOAT_EQ(cameraOverride.pitch, 1.5507964f);

    struct Case {
        bool fast, slow;
        float dt;
        float distance;
    };
    // The plain speed is 320 units a second: 0.05 s gives 16, four times that when fast and a
    // quarter when slow. The last case asks for 1 s but moves as for 0.1 s, which is 32.
    for (const Case& c : {Case{false, false, 0.05f, 16.0f}, Case{true, false, 0.05f, 64.0f},
                          Case{false, true, 0.05f, 4.0f}, Case{false, false, 1.0f, 32.0f}}) {
        startCameraOverride(0, 0, 0, 0, 0);
        FreeCameraKeys keys;
        keys.forward = true;
        keys.fast = c.fast;
        keys.slow = c.slow;
        stepFreeCamera(c.dt, keys, 0.0f, 0.0f);
        EXPECT_NEAR(cameraOverride.z, -c.distance, 1e-4f) << c.fast << c.slow << c.dt;  // yaw 0 looks toward -z
    }
    FreeCameraKeys roll;
    roll.rollRight = true;
    stepFreeCamera(0.1f, roll, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(cameraOverride.roll, 0.12f);
    // rollRight is still held in this step, so the reset must win over it: the result is 0, not
    // 0.12 or 0.24.
    roll.rollReset = true;
    stepFreeCamera(0.1f, roll, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(cameraOverride.roll, 0.0f);
}

}  // namespace
}  // namespace ambrel::record

namespace ambrel::record {
namespace {

// Ctrl+2's toggle flips the settings' console look each time and the line is printed once per
// toggle (the settings print it; the aid adds nothing of its own).
TEST(RecordingAids, GraphicsLookToggleFlipsTheConsoleLookAndSaysSoOnce) {
    settings::headless = true;  // no GL back end here
    const bool before = settings::consoleLookOn();
    test::StderrCapture capture;
    toggleGraphicsLook();
    EXPECT_EQ(settings::consoleLookOn(), !before);
    // The look is a global setting and this test has no fixture to reset it, so the second toggle
    // also puts it back.
    toggleGraphicsLook();
    EXPECT_EQ(settings::consoleLookOn(), before);
    EXPECT_EQ(capture.take(), before ? "[RECORD] graphics: Free Ambrel\n[RECORD] graphics: original\n"
                                     : "[RECORD] graphics: original\n[RECORD] graphics: Free Ambrel\n");
    settings::headless = false;
}

}  // namespace
}  // namespace ambrel::record
