// The settings panel and the options overlay driven through the program's own wiring and the
// real input poll: pushed key events, an injected keyboard state and virtual controllers. The
// dispatcher's choice of one consumer per tick, binding capture saved to the settings file, the
// keep-or-revert window of a display change and the texture-pack activation.
#include "game/shell/overlay/settings_panel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "game/content/texture_pack_install.h"
#include "game/content/texture_packs.h"
#include "game/port/card/memory_card_folders.h"
#include "game/port/overlay/options_overlay.h"
#include "game/port/quick_load_prompt.h"
#include "game/port/quick_save.h"
#include "game/port/ui/notification_log.h"
#include "game/shell/input/input_bindings.h"
#include "game/shell/overlay/binding_pages.h"
#include "game/shell/overlay/menu_dispatch.h"
#include "game/shell/overlay/menu_input.h"
#include "game/shell/overlay/options_overlay_input.h"
#include "game/shell/overlay/overlay_row_values.h"
#include "game/shell/overlay/overlay_rows.h"
#include "game/shell/overlay/texture_pack_pages.h"
#include "game/shell/port_helpers.h"
#include "game/shell/settings/content_settings.h"
#include "game/shell/wiring/wiring.h"
#include "platform/files.h"
#include "tests/shell/input_fixture.h"
#include "tests/shell/scoped_env.h"
#include "tests/shell/settings_test_support.h"
#include "tests/support/zip_writer.h"

namespace ambrel::test {
namespace {

namespace ov = ambrel::overlay;
namespace s = ambrel::settings;

bool gMenuUp = false;
bool setupMenuTakes() { return gMenuUp; }

class PanelTest : public InputTest {
protected:
    void SetUp() override {
        InputTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        static int counter = 0;
        const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
        dir_ = platform::joinPath(platform::temporaryDirectory(),
                                  "ambrel-panel-" + std::to_string(stamp) + "-" + std::to_string(counter++));
        ASSERT_TRUE(platform::createDirectories(dir_));
        previous_ = platform::currentDirectory();
        ASSERT_TRUE(platform::setCurrentDirectory(dir_));
        resetSettingsWorld();
        s::headless = true;
        resetOverlay();
        StdoutCapture quiet;
        shell::wireInput(pads_.data());
        shell::wireSettings();
        shell::wireOverlay();
        gMenuUp = false;
        menu::setConsumers({setupMenuTakes, nullptr});
    }
    void TearDown() override {
        resetOverlay();
        menu::setConsumers({});
        resetSettingsWorld();
        if (!previous_.empty()) platform::setCurrentDirectory(previous_);
        if (!dir_.empty()) platform::removeTree(dir_);
        InputTest::TearDown();
    }
    static void resetOverlay() {
        ov::settingsPanel = {};
        ov::optionsOverlay = {};
        ov::cancelBindingCapture();
        ov::bindingPlayer = 0;
        menu::waitRelease = false;
        menu::resetDispatch();
        menu::resetInputRepeat();
        menu::setClock(nullptr);
        quicksave::resetLoadPrompt();
        quicksave::setActive(false);
        quicksave::quickLoadRequest = {};
        ui::postNotification(false, "");
    }
    // A key pressed and released between two polls: only its event reaches the poll.
    void tap(SDL_Scancode key) {
        pushKey(key);
        poll();
    }
    // A key held down this poll (the state goes down), released after.
    void press(SDL_Scancode key) {
        hold(key);
        poll();
        hold(key, false);
        poll();
    }
    static std::string settingsText() { return platform::readTextFile(s::kFileName).value_or("<none>"); }

    std::string dir_, previous_;
};

TEST_F(PanelTest, F1AndBacktickPushedAsKeyEventsOpenAndCloseThePanelAndBlankThePads) {
    SDL_StartTextInput();  // a text entry was running: the panel takes the keyboard from it
    tap(SDL_SCANCODE_F1);
    ASSERT_TRUE(ov::settingsPanelOpen());
    EXPECT_FALSE(SDL_IsTextInputActive());
    EXPECT_EQ(ov::settingsPanel.page, ov::kDisplayPage);
    EXPECT_EQ(menu::lastConsumer(), menu::Consumer::SettingsPanel);
    hold(SDL_SCANCODE_RETURN);  // the game's A would be down: the panel takes it
    poll();
    EXPECT_EQ(pads_[0].buttons & input::kPadA, 0);
    hold(SDL_SCANCODE_RETURN, false);
    tap(SDL_SCANCODE_GRAVE);
    EXPECT_FALSE(ov::settingsPanelOpen());
    EXPECT_EQ(ov::settingsPanel.page, -1);
    tap(SDL_SCANCODE_GRAVE);
    EXPECT_TRUE(ov::settingsPanelOpen());
}

// Each tick's input goes to exactly one consumer, by the fixed order.
TEST_F(PanelTest, TheDispatcherGivesEachTicksInputToOneConsumer) {
    struct Case {
        const char* what;
        bool setupMenu;
        bool overlayOpen;
        bool panelOpen;
        SDL_Scancode key;
        menu::Consumer consumer;
        bool panelAfter;
        bool overlayAfter;
    };
    const Case cases[] = {
        {"F1 with nothing open opens the panel", false, false, false, SDL_SCANCODE_F1, menu::Consumer::SettingsPanel,
         true, false},
        {"F1 under a setup menu does nothing", true, false, false, SDL_SCANCODE_F1, menu::Consumer::SetupMenu, false,
         false},
        {"F1 under the options overlay does nothing", false, true, false, SDL_SCANCODE_F1,
         menu::Consumer::OptionsOverlay, false, true},
        {"Escape goes to the overlay and closes it", false, true, false, SDL_SCANCODE_ESCAPE,
         menu::Consumer::OptionsOverlay, false, false},
        {"Escape under a setup menu leaves the overlay open", true, true, false, SDL_SCANCODE_ESCAPE,
         menu::Consumer::SetupMenu, false, true},
        {"Escape closes the open panel", false, false, true, SDL_SCANCODE_ESCAPE, menu::Consumer::SettingsPanel, false,
         false},
        {"a setup menu keeps the panel as it is", true, false, true, SDL_SCANCODE_ESCAPE, menu::Consumer::SetupMenu,
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetOverlay();
        if (c.panelOpen) ov::openSettingsPanel();
        if (c.overlayOpen) ov::open(ov::kDisplayPage);
        gMenuUp = c.setupMenu;
        tap(c.key);
        EXPECT_EQ(menu::lastConsumer(), c.consumer);
        EXPECT_EQ(ov::settingsPanelOpen(), c.panelAfter);
        EXPECT_EQ(ov::isOpen(), c.overlayAfter);
    }
}

TEST_F(PanelTest, TabKeysWrapAndBackClosesThePanel) {
    tap(SDL_SCANCODE_F1);
    tap(SDL_SCANCODE_Q);
    EXPECT_EQ(ov::settingsPanel.page, ov::kAchievementsPage);
    tap(SDL_SCANCODE_TAB);
    EXPECT_EQ(ov::settingsPanel.page, ov::kDisplayPage);
    tap(SDL_SCANCODE_DOWN);
    EXPECT_EQ(ov::settingsPanel.focus, 1);
    tap(SDL_SCANCODE_UP);
    tap(SDL_SCANCODE_UP);
    EXPECT_EQ(ov::settingsPanel.focus, ov::rowCount(ov::kDisplayPage) - 1);
    tap(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(ov::settingsPanelOpen());
}

// Clicking another row only focuses it; clicking the focused row confirms it; a click on a tab
// switches to it and the close mark closes the panel.
TEST_F(PanelTest, ClicksFocusRowsConfirmTheFocusedOneAndSwitchTabs) {
    tap(SDL_SCANCODE_F1);
    const std::vector<int> list = ov::listEntriesFor(ov::kGameplayPage, 256);
    ov::settingsPanel.page = ov::kGameplayPage;
    int slot = -1;
    for (std::size_t i = 0; i < list.size() && i < 14; ++i) {
        if (list[i] == 1) slot = static_cast<int>(i);
    }
    ASSERT_GE(slot, 0);
    const float y = (88.0f + 22.0f * static_cast<float>(slot) + 5.0f) / 480.0f;
    const s::Settings before = s::edited;
    menu::noteMenuClick(200.0f / 640.0f, y);
    poll();
    EXPECT_EQ(ov::settingsPanel.focus, 1);
    EXPECT_EQ(s::fileText(s::edited), s::fileText(before)) << "focusing changes nothing";
    menu::noteMenuClick(200.0f / 640.0f, y);
    poll();
    int present = -1;
    const bool hasChoices = !ov::rowChoices(ov::kGameplayPage, 1, present).empty() && present >= 0;
    if (hasChoices) {
        EXPECT_TRUE(ov::settingsPanel.choiceListOpen) << "confirm opens the row's choices";
    }
    menu::noteMenuClick((54.0f + 63.0f * 2 + 20.0f) / 640.0f, 55.0f / 480.0f);
    poll();
    EXPECT_EQ(ov::settingsPanel.page, ov::kControlsPage);
    menu::noteMenuClick(570.0f / 640.0f, 55.0f / 480.0f);
    poll();
    EXPECT_FALSE(ov::settingsPanelOpen());
}

// A key captured on the keyboard page is an edit: the settings in force and the file are as they
// were until the panel closes, which keeps it and writes the settings file, whole, through the
// atomic replace (no temporary file is left beside it).
TEST_F(PanelTest, AKeyCaptureWritesTheSettingsFile) {
    s::headless = false;  // the file is written
    tap(SDL_SCANCODE_F1);
    ov::settingsPanel.keyboardPageOpen = true;
    ov::settingsPanel.keyboardRow = 3;  // "Y"
    hold(SDL_SCANCODE_RETURN);
    poll();  // Return starts the capture of the first key ...
    ASSERT_TRUE(menu::keyCaptureRunning());
    poll();  // ... and the capture waits while it is held
    EXPECT_TRUE(menu::waitRelease);
    hold(SDL_SCANCODE_RETURN, false);
    poll();
    EXPECT_FALSE(menu::waitRelease);
    const std::int32_t before = s::current.keyBindings[3];
    ASSERT_NE(before, SDL_SCANCODE_H);
    tap(SDL_SCANCODE_H);
    EXPECT_FALSE(menu::keyCaptureRunning());
    EXPECT_EQ(s::edited.keyBindings[3], SDL_SCANCODE_H);
    EXPECT_EQ(s::current.keyBindings[3], before) << "only the edited setting changes";
    EXPECT_FALSE(platform::fileExists(s::kFileName)) << "nothing is saved yet";
    // Escape during a capture changes nothing; Delete stores no key.
    tap(SDL_SCANCODE_RIGHT);
    ASSERT_TRUE(menu::keyCaptureRunning());
    EXPECT_TRUE(ov::bindingCapture.secondary);
    menu::waitRelease = false;
    tap(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(menu::keyCaptureRunning());
    EXPECT_EQ(s::edited.keyBindings2[3], s::defaultKeyBindings2()[3]);
    tap(SDL_SCANCODE_RIGHT);
    menu::waitRelease = false;
    tap(SDL_SCANCODE_DELETE);
    EXPECT_EQ(s::edited.keyBindings2[3], 0);
    ov::closeSettingsPanel();
    EXPECT_EQ(s::current.keyBindings[3], SDL_SCANCODE_H);
    EXPECT_EQ(s::current.keyBindings2[3], 0);
    EXPECT_EQ(settingsText(), s::fileText(s::current));
    EXPECT_FALSE(platform::fileExists(std::string(s::kFileName) + ".tmp"));
}

// A View press opens the panel; acting for player 2 (without a second controller the first one
// drives it) the controller page captures into the gp2_ bindings and saves them.
TEST_F(PanelTest, AControllerCaptureForPlayerTwoWritesItsOwnBindings) {
    s::headless = false;
    const SDL_JoystickID pad = attachPad("first");
    poll();
    ASSERT_NE(input::playerController(0), nullptr);
    setButton(pad, SDL_CONTROLLER_BUTTON_BACK, true);
    poll();
    setButton(pad, SDL_CONTROLLER_BUTTON_BACK, false);
    poll();
    ASSERT_TRUE(ov::settingsPanelOpen());
    ov::settingsPanel.actingPlayer = 1;
    ov::bindingPlayer = 1;
    ov::settingsPanel.padPageOpen = true;
    ov::settingsPanel.padRow = 2;
    tap(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(menu::padCaptureRunning());
    poll();  // nothing held any more: the wait ends
    EXPECT_FALSE(menu::waitRelease);
    setButton(pad, SDL_CONTROLLER_BUTTON_Y, true);
    poll();
    EXPECT_FALSE(menu::padCaptureRunning());
    EXPECT_EQ(s::edited.padBindings2[2], SDL_CONTROLLER_BUTTON_Y);
    EXPECT_EQ(s::edited.padBindings[2], input::kPadDefault);
    EXPECT_NE(s::current.padBindings2[2], SDL_CONTROLLER_BUTTON_Y) << "kept when the panel closes";
    // The View press during a capture's wait does not close the panel.
    setButton(pad, SDL_CONTROLLER_BUTTON_BACK, true);
    poll();
    EXPECT_TRUE(ov::settingsPanelOpen());
    setButton(pad, SDL_CONTROLLER_BUTTON_Y, false);
    setButton(pad, SDL_CONTROLLER_BUTTON_BACK, false);
    poll();
    ov::closeSettingsPanel();
    EXPECT_EQ(s::current.padBindings2[2], SDL_CONTROLLER_BUTTON_Y);
    EXPECT_EQ(s::current.padBindings[2], input::kPadDefault);
    EXPECT_EQ(settingsText(), s::fileText(s::current));
}

// The guide's selection stays within its lines; K (a back key elsewhere) leaves it open, B and
// Return close it. Left on the keyboard page restores both keys of the action.
TEST_F(PanelTest, TheGuideScrollsWithinItsLinesAndClosesOnBackOrConfirm) {
    tap(SDL_SCANCODE_F1);
    ov::settingsPanel.guideOpen = true;
    tap(SDL_SCANCODE_UP);
    EXPECT_EQ(ov::settingsPanel.guideLine, 0);
    const int last = static_cast<int>(ov::guideLines.size()) - 1;
    ASSERT_GT(last, 2);
    ov::settingsPanel.guideLine = last;
    tap(SDL_SCANCODE_DOWN);
    EXPECT_EQ(ov::settingsPanel.guideLine, last);
    tap(SDL_SCANCODE_K);
    EXPECT_TRUE(ov::settingsPanel.guideOpen);
    tap(SDL_SCANCODE_B);
    EXPECT_FALSE(ov::settingsPanel.guideOpen);
    ov::settingsPanel.guideOpen = true;
    tap(SDL_SCANCODE_RETURN);
    EXPECT_FALSE(ov::settingsPanel.guideOpen);
    EXPECT_TRUE(ov::settingsPanelOpen());

    ov::settingsPanel.keyboardPageOpen = true;
    ov::settingsPanel.keyboardRow = 1;
    s::edited.keyBindings[1] = SDL_SCANCODE_H;
    s::edited.keyBindings2[1] = 0;
    tap(SDL_SCANCODE_LEFT);
    EXPECT_EQ(s::edited.keyBindings[1], s::defaultKeyBindings()[1]);
    EXPECT_EQ(s::edited.keyBindings2[1], s::defaultKeyBindings2()[1]);
    EXPECT_FALSE(menu::keyCaptureRunning());
}

// The restart prompts speak English in the English interface: the panel's texture-pack prompt
// closes the page too; the overlay's names the HD model when one also waits.
TEST_F(PanelTest, TheRestartPromptsPostTheirEnglishNotices) {
    tap(SDL_SCANCODE_F1);
    ov::settingsPanel.texturePacksOpen = true;
    ov::settingsPanel.texturePackRestartPending = true;
    tap(SDL_SCANCODE_RETURN);
    ui::Notification note = ui::currentNotification();
    EXPECT_STREQ(note.text, "Texture packs active. Restart the game to apply them.");
    EXPECT_TRUE(note.error);
    EXPECT_FALSE(ov::settingsPanel.texturePackRestartPending);
    EXPECT_FALSE(ov::settingsPanel.texturePacksOpen);
    ov::settingsPanel.hdModelRestartPending = true;
    tap(SDL_SCANCODE_ESCAPE);  // back closes it silently
    EXPECT_FALSE(ov::settingsPanel.hdModelRestartPending);
    EXPECT_STREQ(ui::currentNotification().text, "Texture packs active. Restart the game to apply them.");
    tap(SDL_SCANCODE_F1);

    struct Case {
        bool hdToo;
        const char* text;
        bool error;
    };
    const Case cases[] = {
        {false, "Texture pack active. Restart the game to apply it.", true},
        {true, "HD model installed. Restart the game to apply it.", false},
    };
    for (const Case& c : cases) {
        ov::open(ov::kGraphicsPage);
        ov::settingsPanel.texturePackRestartPending = true;
        ov::settingsPanel.hdModelRestartPending = c.hdToo;
        tap(SDL_SCANCODE_RETURN);
        note = ui::currentNotification();
        EXPECT_STREQ(note.text, c.text);
        EXPECT_EQ(note.error, c.error);
        EXPECT_FALSE(ov::restartPending());
        EXPECT_TRUE(ov::isOpen());
        ov::close();
    }
}

// In the options overlay, back during the keep countdown takes back the display change only.
TEST_F(PanelTest, TheOverlaysBackDuringTheCountdownRevertsOnlyTheDisplay) {
    ov::open(ov::kDisplayPage);
    s::edited.lockOn = 2;
    s::edited.windowWidth = 1024;
    s::headless = false;
    s::noteDisplayChange(SDL_GetTicks());
    s::headless = true;
    tap(SDL_SCANCODE_DOWN);  // nothing but confirm and back is read
    EXPECT_EQ(ov::optionsOverlay.focusRow, 0);
    std::uint32_t start = 0;
    ASSERT_TRUE(s::displayChangeWaiting(start));
    tap(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(s::displayChangeWaiting(start));
    EXPECT_TRUE(ov::isOpen()) << "back answered the countdown, not the overlay";
    EXPECT_EQ(s::edited.windowWidth, s::current.windowWidth);
    EXPECT_EQ(s::edited.lockOn, 2);
}

// The timed revert of a display change takes back the display fields only.
TEST_F(PanelTest, TheKeepCountdownRevertsOnlyTheDisplayChange) {
    tap(SDL_SCANCODE_F1);
    s::edited.lockOn = 2;  // an unsaved edit elsewhere
    s::edited.windowWidth = 1024;
    s::headless = false;
    s::noteDisplayChange(SDL_GetTicks() - s::kDisplayConfirmMs);  // shown 8 s ago
    s::headless = true;
    std::uint32_t start = 0;
    ASSERT_TRUE(s::displayChangeWaiting(start));
    poll();
    EXPECT_FALSE(s::displayChangeWaiting(start));
    EXPECT_EQ(s::edited.windowWidth, s::current.windowWidth);
    EXPECT_EQ(s::edited.lockOn, 2);
    // J keeps a change inside its window.
    s::edited.windowWidth = 800;
    s::headless = false;
    s::noteDisplayChange(SDL_GetTicks());
    s::headless = true;
    tap(SDL_SCANCODE_J);
    EXPECT_FALSE(s::displayChangeWaiting(start));
    EXPECT_EQ(s::current.windowWidth, 800);
}

TEST_F(PanelTest, TheOptionsOverlayMovesWithRepeatAndClosesOnBack) {
    std::uint32_t now = 1000;
    static std::uint32_t* clock = nullptr;
    clock = &now;
    menu::setClock([] { return *clock; });
    ov::open(ov::kDisplayPage);
    const int n = ov::rowCount(ov::kDisplayPage);
    ASSERT_GT(n, 2);
    hold(SDL_SCANCODE_DOWN);
    poll();
    EXPECT_EQ(ov::optionsOverlay.focusRow, 1);
    now += 449;
    poll();
    EXPECT_EQ(ov::optionsOverlay.focusRow, 1);
    now += 1;
    poll();
    EXPECT_EQ(ov::optionsOverlay.focusRow, 2);
    hold(SDL_SCANCODE_DOWN, false);
    poll();
    ov::optionsOverlay.focusRow = 0;
    hold(SDL_SCANCODE_UP);
    poll();
    EXPECT_EQ(ov::optionsOverlay.focusRow, n - 1);
    hold(SDL_SCANCODE_UP, false);
    tap(SDL_SCANCODE_TAB);  // page keys change nothing
    EXPECT_EQ(ov::optionsOverlay.page, ov::kDisplayPage);
    tap(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(ov::isOpen());
}

// A .activate file naming a pack in another letter case selects the pack's real folder.
TEST_F(PanelTest, AnActivationFileInOtherLetterCaseSelectsTheRealFolder) {
    s::headless = false;
    ASSERT_TRUE(platform::createDirectories("Load/Textures/xqbp"));
    ASSERT_TRUE(platform::writeFile("Load/Textures/xqbp/a.png", "x", 1));
    ASSERT_TRUE(platform::writeFile("Load/Textures/.activate", "XQBP  \r\n", 8));
    texpack::advanceCatalogueGeneration();
    texpack::applyPendingActivation();
    EXPECT_EQ(s::current.texturePack, "xqbp");
    EXPECT_EQ(s::current.texturePackEnabled, 1);
    EXPECT_EQ(s::edited.texturePack, "xqbp");
    EXPECT_NE(settingsText().find("xqbp"), std::string::npos);
    EXPECT_FALSE(platform::fileExists("Load/Textures/.activate"));
}

bool gAtTitle = false;

// The Quick Load key opens the panel on the Data tab at the Quick Load row and asks for the
// confirmation; where a load cannot be tried, the reason is posted as an error and nothing is armed.
TEST_F(PanelTest, TheQuickLoadKeyOpensTheQuickLoadRowAndPostsWhyItCannotLoad) {
    ScopedEnv env;
    env.set("AMBREL_SAVE_DIR", platform::joinPath(dir_, "saves"));
    card::resetSaveFolderForTests();
    struct Case {
        const char* what;
        bool quickSave;
        bool atTitle;
        bool saveFile;
        const char* message;  // the start of the posted error
    };
    const Case cases[] = {
        {"Quick Save off", false, true, true, "Quick Save is off. Turn it on above, then restart the game."},
        {"nowhere a load starts", true, false, true, "Only in a day, on the title screen or in the file select."},
        {"at the title without quick saves", true, true, false, "There is no quick save yet."},
        {"at the title with an unreadable quick save", true, true, true, "Quick Load refused: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetOverlay();
        quicksave::setActive(c.quickSave);
        gAtTitle = c.atTitle;
        quicksave::PromptHost host = quicksave::promptHost();
        host.atTitle = [] { return gAtTitle; };
        host.atCardSelect = nullptr;
        host.post = ui::postNotification;
        quicksave::setPromptHost(host);
        const std::string save = quicksave::pathForSlot(1);
        platform::removeFile(save);
        if (c.saveFile) {
            ASSERT_TRUE(platform::createDirectories(platform::joinPath(dir_, "saves/quicksave")));
            ASSERT_TRUE(platform::writeFile(save, "not a quick save", 16));
        }
        press(SDL_SCANCODE_F7);
        ASSERT_TRUE(ov::settingsPanelOpen());
        EXPECT_EQ(ov::settingsPanel.page, ov::kDataPage);
        EXPECT_EQ(ov::settingsPanel.focus, ov::quickLoadRow());
        EXPECT_FALSE(quicksave::loadPromptArmed());
        const ui::Notification note = ui::currentNotification();
        EXPECT_TRUE(note.error);
        EXPECT_EQ(std::string(note.text).rfind(c.message, 0), 0u) << note.text;
        EXPECT_FALSE(input::quickLoadRequested);  // taken by the dispatcher, or lapsed with the tick
        // With the panel open the key is not a request: a capture or the tab stays as it is.
        tap(SDL_SCANCODE_E);
        press(SDL_SCANCODE_F7);
        EXPECT_EQ(ov::settingsPanel.page, ov::kAchievementsPage);
    }
    card::resetSaveFolderForTests();
}

// "Reset all settings to defaults" puts the defaults into both copies, saves them and drops a
// pending keep-or-revert window.
TEST_F(PanelTest, ResettingAllSettingsSavesTheDefaultsAndEndsTheKeepWindow) {
    s::setDefaults();
    const std::int32_t deadZone = s::current.stickDeadZone;
    s::current.stickDeadZone = deadZone + 7;
    s::copyRecord(s::edited, s::current);
    s::displayChangePending = true;
    const ov::PageRows rows = ov::pageRows(ov::kDataPage);
    int reset = -1;
    for (std::size_t i = 0; i < rows.rows.size(); ++i) {
        if (rows.rows[i].kind == ov::kActionRow && rows.rows[i].id == ov::action_row::kResetAllSettings) {
            reset = static_cast<int>(i);
        }
    }
    ASSERT_GE(reset, 0);
    ov::adjustRow(ov::kDataPage, reset, 0, true);
    EXPECT_EQ(s::current.stickDeadZone, deadZone);
    EXPECT_EQ(s::edited.stickDeadZone, deadZone);
    EXPECT_FALSE(s::displayChangePending);
    EXPECT_NE(settingsText().find("stickDeadZone = " + std::to_string(deadZone) + "\n"), std::string::npos)
        << settingsText();
}

struct ShareSeen {
    int cleared = 0, rebuilt = 0;
    bool importOk = true;
    std::string path, message, error;
} gShare;

// A share pack chosen in the custom maps menu is imported and its outcome goes to that menu's
// lines; it leaves the install-busy flag of the texture and model pages alone.
TEST_F(PanelTest, AChosenSharePackIsImportedAndItsOutcomeShown) {
    ov::SharePackHooks hooks;
    hooks.clearLines = [] { ++gShare.cleared; };
    hooks.importSharePack = [](const std::string& path, std::string& message) {
        gShare.path = path;
        message = gShare.importOk ? "Forest Trip" : "The pack has no maps.";
        return gShare.importOk;
    };
    hooks.setMessage = [](const std::string& text) { gShare.message = text; };
    hooks.setError = [](const std::string& text) { gShare.error = text; };
    hooks.rebuildMissionList = [](bool rescan) { gShare.rebuilt += rescan ? 1 : 0; };
    ov::setSharePackHooks(hooks);
    struct Case {
        bool chosen, importOk;
        const char *message, *error;
        int calls;
    };
    const Case cases[] = {
        {true, true, "Installed: Forest Trip", "", 1},
        {true, false, "", "The pack has no maps.", 1},
        {false, true, "", "", 0},
    };
    for (const Case& c : cases) {
        gShare = {};
        gShare.importOk = c.importOk;
        ov::installBusy = true;
        filePickerResult = {true, 2, c.chosen, "C:/packs/forest.zip"};
        ov::takeFileChoice();
        EXPECT_FALSE(filePickerResult.pending);
        EXPECT_EQ(gShare.message, c.message);
        EXPECT_EQ(gShare.error, c.error);
        EXPECT_EQ(gShare.cleared, c.calls);
        EXPECT_EQ(gShare.rebuilt, c.calls);
        EXPECT_EQ(gShare.path, c.calls != 0 ? "C:/packs/forest.zip" : "");
        EXPECT_TRUE(ov::installBusy);
    }
    ov::installBusy = false;
    ov::setSharePackHooks({});
}

// Where no file dialog can be shown, the texture and model pages say so in the notification line and
// the share-pack import in the custom maps menu's error line.
TEST_F(PanelTest, WhenNoFileDialogCanBeShownTheUserIsTold) {
    ov::SharePackHooks hooks;
    hooks.importSharePack = [](const std::string&, std::string&) { return true; };
    hooks.setError = [](const std::string& text) { gShare.error = text; };
    ov::setSharePackHooks(hooks);
    for (const std::int32_t kind : {1, 100, 105}) {
        SCOPED_TRACE(kind);
        ui::postNotification(false, "");
        filePickerResult = {true, kind, false, "", true};
        ov::takeFileChoice();
        EXPECT_FALSE(filePickerResult.pending);
        EXPECT_STREQ(ui::currentNotification().text, kNoFileDialogText);
        EXPECT_TRUE(ui::currentNotification().error);
    }
    gShare = {};
    filePickerResult = {true, 2, false, "", true};
    ov::takeFileChoice();
    EXPECT_EQ(gShare.error, kNoFileDialogText);
    ov::setSharePackHooks({});

    // A dialog that was shown and cancelled says nothing.
    ui::postNotification(false, "");
    filePickerResult = {true, 1, false, ""};
    ov::takeFileChoice();
    EXPECT_STREQ(ui::currentNotification().text, "");
}

// A texture pack zip chosen on the Texture Packs page is installed by the next panel frame and its
// outcome posted; a new choice starts its file count afresh, so the page never shows the last
// install's count while the user is still choosing.
TEST_F(PanelTest, AChosenTexturePackZipIsInstalledAndItsCountStartsAfresh) {
    const std::vector<std::uint8_t> zip = zipArchive({{"Load/Textures/XQBE7K/tex1_a.png", "a"}, {"x.txt", "x"}});
    ASSERT_TRUE(platform::writeFile("pack.zip", zip.data(), zip.size()));
    filePickerResult = {true, 1, true, "pack.zip"};
    ov::installBusy = true;
    ov::takeFileChoice();
    EXPECT_FALSE(ov::installBusy);
    EXPECT_STREQ(ui::currentNotification().text, "Texture pack installed (1 files). Activate it in the list.");
    EXPECT_FALSE(ui::currentNotification().error);
    EXPECT_TRUE(platform::fileExists("Load/Textures/XQBE7K/tex1_a.png"));
    EXPECT_EQ(texpack::installProgress(), 1u);
    EXPECT_EQ(texpack::listPacks(), std::vector<std::string>{"XQBE7K"});

#ifndef _WIN32            // there the picker is the system's modal dialog
    ScopedEnv noDesktop;  // no dialog can be shown: the picker answers "none" at once
    noDesktop.set("DISPLAY", std::nullopt);
    noDesktop.set("WAYLAND_DISPLAY", std::nullopt);
    ov::activateTexturePackRow(1, texpack::listPacks());
    EXPECT_TRUE(ov::installBusy);
    EXPECT_EQ(texpack::installProgress(), 0u);
    ov::takeFileChoice();
    EXPECT_FALSE(ov::installBusy);
#endif

    filePickerResult = {true, 1, true, "missing.zip"};
    ov::takeFileChoice();
    EXPECT_STREQ(ui::currentNotification().text, "Not a readable .zip file.");
    EXPECT_TRUE(ui::currentNotification().error);
}

// An HD model slot switches on and off only once its model files are there; the Budlet slot needs
// all three colours.
TEST_F(PanelTest, HdModelSlotsToggleOnlyWhenInstalled) {
    ASSERT_TRUE(platform::createDirectories("Load/Models/BudletHD"));
    for (const char* name : {"budl_blue.ahm", "budl_red.ahm"}) {
        ASSERT_TRUE(platform::writeFile(std::string("Load/Models/BudletHD/") + name, "m", 1));
    }
    ov::toggleHdModelSlot(3);
    EXPECT_EQ(s::current.hdModelsDisabled, 0);
    ASSERT_TRUE(platform::writeFile("Load/Models/BudletHD/budl_yellow.ahm", "m", 1));
    ov::toggleHdModelSlot(3);
    ov::toggleHdModelSlot(0);  // not installed
    EXPECT_EQ(s::current.hdModelsDisabled, 1 << 3);
    EXPECT_EQ(s::edited.hdModelsDisabled, 1 << 3);
    EXPECT_NE(settingsText().find("hdModelsDisabled = 8\n"), std::string::npos) << settingsText();
}

// The options overlay's Texture Packs and HD Models pages act on their rows as the panel's pages
// do, and their rows show an install that is under way.
TEST_F(PanelTest, TheOptionsOverlaysPackAndModelPagesActOnTheirRows) {
    ASSERT_TRUE(platform::createDirectories("Load/Textures/XQBE7K"));
    ASSERT_TRUE(platform::writeFile("Load/Textures/XQBE7K/tex1_a.png", "a", 1));
    ASSERT_TRUE(platform::createDirectories("Load/Models/BudletHD"));
    for (const char* name : {"budl_blue.ahm", "budl_red.ahm", "budl_yellow.ahm"}) {
        ASSERT_TRUE(platform::writeFile(std::string("Load/Models/BudletHD/") + name, "m", 1));
    }
    ov::open(ov::kTexturePacksPage);
    ov::optionsOverlay.focusRow = 2;  // the installed pack
    tap(SDL_SCANCODE_RETURN);
    EXPECT_EQ(s::current.texturePack, "XQBE7K");
    EXPECT_EQ(s::current.texturePackEnabled, 1);
    EXPECT_STREQ(ui::currentNotification().text, "Pack selected. Applies next time the game starts.");
    ov::installBusy = true;
    EXPECT_EQ(ov::rowValue(ov::kTexturePacksPage, 1), "Installing...");
    ov::installBusy = false;
    EXPECT_EQ(ov::rowValue(ov::kTexturePacksPage, 1), "A: choose zip");

    ov::open(ov::kHdModelsPage);
    ov::optionsOverlay.focusRow = 3;  // the Budlet slot, installed
    press(SDL_SCANCODE_RIGHT);
    EXPECT_EQ(s::current.hdModelsDisabled, 1 << 3);
    EXPECT_EQ(ov::rowValue(ov::kHdModelsPage, 3), "Off");
    press(SDL_SCANCODE_LEFT);
    EXPECT_EQ(s::current.hdModelsDisabled, 0);
#ifndef _WIN32            // there the picker is the system's modal dialog
    ScopedEnv noDesktop;  // no dialog can be shown: the picker answers "none" at once
    noDesktop.set("DISPLAY", std::nullopt);
    noDesktop.set("WAYLAND_DISPLAY", std::nullopt);
    ov::optionsOverlay.focusRow = 0;
    tap(SDL_SCANCODE_RETURN);
    EXPECT_TRUE(ov::installBusy);
    EXPECT_EQ(ov::rowValue(ov::kHdModelsPage, 0), "Installing...");
    EXPECT_EQ(ov::rowValue(ov::kHdModelsPage, 1), "Not installed");
    ov::takeFileChoice();
    EXPECT_FALSE(ov::installBusy);
    EXPECT_EQ(ov::rowValue(ov::kHdModelsPage, 0), "Not installed");
#endif
}

}  // namespace
}  // namespace ambrel::test
