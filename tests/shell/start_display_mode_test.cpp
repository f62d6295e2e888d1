// The display mode chosen at the game's start from the loaded settings and the listed modes.
#include <gtest/gtest.h>

#include <vector>

#include "game/shell/settings/display_settings.h"
#include "tests/shell/settings_test_support.h"

namespace {

namespace s = ambrel::settings;
using ambrel::test::SettingsTest;

struct StartModeCase {
    const char* name;
    bool fileFound;
    std::vector<s::DisplayMode> modes;
    int width, height;  // the loaded settings' window size
    // Index into modes. With an empty list 0 is still expected, while the window size stays as
    // loaded.
    int selected;
    int widthAfter, heightAfter;  // in both copies afterwards
};

TEST_F(SettingsTest, TheStartPicksTheSavedSizeElseTheDesktopAndWritesItsSize) {
    const std::vector<s::DisplayMode> modes = {{2560, 1440, false}, {1920, 1080, true}, {1280, 720, false}};
    const std::vector<s::DisplayMode> noDesktop = {{2560, 1440, false}, {1280, 720, false}};
    // The flag in a mode marks the desktop's. In the second case 1000x700 is not in the list, so
    // index 1, the flagged mode, is taken and its 1920x1080 replaces the loaded size.
    const StartModeCase cases[] = {
        {"SavedSizeListed", true, modes, 1280, 720, 2, 1280, 720},
        {"SavedSizeNotListed", true, modes, 1000, 700, 1, 1920, 1080},
        {"NoFileTakesTheDesktopEvenWhenTheSizeIsListed", false, modes, 1280, 720, 1, 1920, 1080},
        {"NoDesktopFlaggedTakesTheFirst", false, noDesktop, 1280, 720, 0, 2560, 1440},
        {"NoModesChangeNothing", true, {}, 1000, 700, 0, 1000, 700},
    };
    for (const StartModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        s::fileFound = c.fileFound;
        s::displayModes = c.modes;
        // No case expects -1, so a match shows that the call below set the index itself.
        s::selectedMode = -1;
        s::current.windowWidth = c.width;
        s::current.windowHeight = c.height;
        // Both records start with the same size, so the loop below catches a start that updates
        // only one of them.
        s::copyRecord(s::edited, s::current);
        s::selectStartMode();
        EXPECT_EQ(s::selectedMode, c.selected);
        for (const s::Settings* record : {&s::current, &s::edited}) {
            EXPECT_EQ(record->windowWidth, c.widthAfter);
            EXPECT_EQ(record->windowHeight, c.heightAfter);
        }
    }
}

}  // namespace
