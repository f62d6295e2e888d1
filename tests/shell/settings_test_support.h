/*
 * Puts the settings, graphics options and run modes, which are shared by the whole process, back
 * to a known start before and after each test of the fixture. The reset runs once the temporary
 * folder is ready and again before it goes away, so changes made by one test do not reach the
 * next. The load and save helpers run the real settings code with standard output captured, so a
 * test can check the messages as well as the result.
 */
#pragma once
// A clean settings world for each test: its own working folder (so its own settings file),
// default records, no run modes, no host, English unless the test says otherwise.
#include <optional>
#include <string>

#include "game/custom/mission_play.h"
#include "game/gx/frame/scene_target.h"
#include "game/gx/gl/gl_options.h"
#include "game/gx/gl/graphics_options.h"
#include "game/port/coop_state.h"
#include "game/port/hard_mode.h"
#include "game/port/speedrun_mode.h"
#include "game/shell/settings/display_settings.h"
#include "game/shell/settings/settings.h"
#include "game/shell/settings/settings_accessors.h"
#include "game/shell/settings/settings_host.h"
#include "game/shell/settings/settings_language.h"
#include "game/shell/settings/sim_settings.h"
#include "platform/files.h"
#include "tests/shell/scoped_env.h"
#include "tests/support/output_capture.h"
#include "tests/support/temp_dir_test.h"

namespace ambrel::test {

inline void resetSettingsWorld() {
    namespace s = ambrel::settings;
    // The console look is left through its setter, before the records below are replaced. Headless
    // is raised for that call and lowered again further down.
    if (s::consoleLookOn()) {
        StderrCapture quiet;
        s::headless = true;
        s::setConsoleLook(false);
    }
    s::current = s::Settings{};
    s::setDefaults();
    // Copied only after the defaults are in, so that all three records start out equal.
    s::edited = s::current;
    s::lockedSnapshot = s::current;
    s::simLocked = false;
    s::fileFound = false;
    s::fileUnreadable = false;
    s::refusedSave = {};
    s::displayChangePending = false;
    s::headless = false;
    s::bulkStepping = false;
    s::setHost({});
    s::forgetLanguage();
    s::firstPersonView[0] = s::firstPersonView[1] = 0;
    s::displayModes.clear();
    s::desktopWidth = s::desktopHeight = 0;
    s::resolutionChoices.clear();
    s::resolutionPickerOpen = false;
    gl::settingsState() = {};
    gl::textureFiltering() = {};
    gl::fogAllowed() = false;
    gl::perPixelLighting() = false;
    gl::renderScale() = 1.0f;
    gx::aspectMode() = 0;
    ambrel::speedrun::setActive(false);
    runmodes::setHard(false);
    setMissionActive(false);
    coop::setTwoPlayers(false);
    coop::setSecondCaptainPending(false);
    coop::clearCommitted();
}

class SettingsTest : public TempDirTest {
protected:
    void SetUp() override {
        TempDirTest::SetUp();
        // Cleared before the reset forgets the language, so a value from the developer's shell
        // does not choose it.
        env_.set("AMBREL_LANGUAGE", std::nullopt);
        resetSettingsWorld();
    }
    void TearDown() override {
        resetSettingsWorld();
        TempDirTest::TearDown();
    }
    static void writeSettingsFile(const std::string& text) {
        // A failed assertion returns from this helper only: the test is marked failed, but its
        // body goes on.
        ASSERT_TRUE(platform::writeFile(ambrel::settings::kFileName, text.data(), text.size()));
    }
    static std::string settingsFile() { return platform::readTextFile(ambrel::settings::kFileName).value_or("<none>"); }
    // Loads quietly; returns what the loader printed.
    static std::string load() {
        StdoutCapture out;
        ambrel::settings::load();
        return out.take();
    }
    static bool save(std::string* printed = nullptr) {
        StdoutCapture out;
        const bool saved = ambrel::settings::save();
        if (printed) *printed = out.take();
        return saved;
    }

    ScopedEnv env_;
};

}  // namespace ambrel::test
