// The help window's actions, and a new map copied from the game's own arena.
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <string>

#include "maplib/document/text_table.h"
#include "platform/files.h"
#include "tests/shell/scoped_env.h"
#include "tests/tools/common/gui_fixture.h"
#include "tools/common/config.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/map_files.h"

namespace am::test {
namespace {

using ambrel::test::ScopedEnv;
// Opens the help window, clicks its actions and checks what they do to the open map, the screen
// and the backup file. The first test instead draws the whole app, since the welcome page and the
// F1 key belong to it. The other tests go through openHelp, and must call it again after each
// action that closes the window. The window is found by its title together with the "###help" id.
constexpr const char* kHelp = "Ayuda###help";

class HelpWindowTest : public GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        // Redirected before the App is used, so that whatever finds its settings folder through
        // APPDATA works in the test's own folder.
        env_.set("APPDATA", path("appdata"));
        setDisplaySize(1000, 800);
        ambrel::setLanguageSpanish(1);
        // A fixed clock keeps anything timed by ticks the same on every run.
        app_.ticks = [] { return std::uint64_t{500000}; };
    }
    void TearDown() override {
        // The language is global, so it is put back for the tests that run after this one.
        ambrel::setLanguageSpanish(0);
        GuiFixture::TearDown();
    }
    std::function<void()> help() {
        return [this] { app_.drawHelp(); };
    }
    void openHelp() {
        // The request is only a flag, and the window appears when drawHelp runs. The ASSERT below
        // leaves just this helper when it fails, not the test that called it.
        app_.helpRequested = true;
        frame(help());
        frame(help());
        ASSERT_NE(ImGui::FindWindowByName(kHelp), nullptr);
    }
    bool shown(const char* label) {
        ImVec2 at;
        return findItem(kHelp, label, help(), at);
    }
    ScopedEnv env_;
    App app_;
};

TEST_F(HelpWindowTest, TheArenaCopyIsANewUnsavedMapWithTheCameraTurnedAsItWas) {
    ambrel::MapDoc old;
    old.name = "viejo";
    app_.doc.reset(old, path("viejo/map.json"));
    app_.doc.touch();
    // Touching and committing leaves an undo step behind, so the empty undo stack checked after
    // the copy means that it was really cleared.
    app_.doc.commit(false);
    app_.hiddenList = {makeRef(ElementKind::VsRocket, 0)};
    app_.lockedList = {makeRef(ElementKind::VsBase, 1)};
    app_.camera.yaw = 1.25f;
    app_.camera.pitch = 0.5f;
    // Yaw, pitch and target all get unusual values, to tell the ones the copy keeps from the one
    // it resets.
    app_.camera.target = {300.0f, 20.0f, -40.0f};
    app_.screen = 2;
    app_.newMapMode = 1;  // the copy is offered for VS, last on the page
    const auto home = [this] { app_.frame(); };
    frame(home);
    frame(home);
    ImGuiWindow* page = ImGui::FindWindowByName("###welcome");
    ASSERT_NE(page, nullptr);
    // ScrollMax is known only after the page has been laid out, hence the two frames before. The
    // new scroll takes effect in the frame that follows.
    ImGui::SetScrollY(page, page->ScrollMax.y);
    frame(home);
    ASSERT_TRUE(click("###welcome", "Copiar la arena del juego", home));

    EXPECT_EQ(app_.screen, 3);
    const ambrel::MapDoc& map = app_.doc.doc;
    EXPECT_EQ(map.name, "Mi arena");
    EXPECT_EQ(map.author, "");
    EXPECT_EQ(map.walls.size(), 9u);
    EXPECT_EQ(map.props.size(), 64u);
    EXPECT_TRUE(map.rotate180);
    EXPECT_TRUE(app_.doc.undoStack.empty());
    // The copy has no path yet and still does not count as changed, so leaving it untouched loses
    // nothing of the user's.
    EXPECT_FALSE(app_.hasUnsavedChanges());
    EXPECT_EQ(app_.doc.path, "");
    EXPECT_TRUE(app_.hiddenList.empty());
    EXPECT_TRUE(app_.lockedList.empty());
    EXPECT_EQ(app_.camera.target, (std::array<float, 3>{0.0f, 0.0f, 0.0f}));
    // The view is centred and set to distance 4000, while the angles stay as they were.
    EXPECT_FLOAT_EQ(app_.camera.distance, 4000.0f);
    EXPECT_FLOAT_EQ(app_.camera.yaw, 1.25f);
    EXPECT_FLOAT_EQ(app_.camera.pitch, 0.5f);
    ASSERT_FALSE(app_.toasts.empty());

    // In the editor, F1 opens the help.
    setKeyDown(ImGuiCompat::Key::F1, true);
    // One frame sees the key go down and the next sees it up, which makes a single press.
    frame(home);
    setKeyDown(ImGuiCompat::Key::F1, false);
    frame(home);
    const ImGuiWindow* window = ImGui::FindWindowByName(kHelp);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->Active);
}

TEST_F(HelpWindowTest, TheBackupButtonAppearsWithTheBackupAndRecoveryLeavesItUnsaved) {
    app_.config.assetsDir = "/juego/files";
    app_.config.gameExe = "/juego/ambrel";
    ambrel::MapDoc map;
    map.name = "respaldo";
    app_.doc.reset(map, "");
    openHelp();
    EXPECT_TRUE(shown("Ver el tutorial otra vez"));
    // No backup has been written yet, so the button must be missing here for its later appearance
    // to mean anything.
    EXPECT_FALSE(shown("Recuperar copia automática"));

    app_.doc.touch();
    app_.autosave(true);
    const std::string backup = ambrel::platform::joinPath(configDir(), "autosave.json");
    ASSERT_TRUE(ambrel::platform::fileExists(backup));
    frame(help());
    ASSERT_TRUE(click(kHelp, "Recuperar copia automática", help()));
    EXPECT_EQ(app_.doc.doc.name, "respaldo");
    // The recovered map gets no path, so the backup file is not taken for the map's own file, and
    // the map stays marked as unsaved.
    EXPECT_EQ(app_.doc.path, "");
    EXPECT_TRUE(app_.hasUnsavedChanges());
    EXPECT_EQ(app_.config.recentMaps.front(), backup);
    // With AnyPopupId ImGui ignores the name and asks whether any popup is open at this level.
    // Recovery closes the help, which is why it is opened again below.
    EXPECT_FALSE(ImGui::IsPopupOpen(kHelp, ImGuiPopupFlags_AnyPopupId));

    openHelp();
    ASSERT_TRUE(click(kHelp, "Ver el tutorial otra vez", help()));
    EXPECT_EQ(app_.tutorialStep, 0);

    app_.screen = 3;
    openHelp();
    ASSERT_TRUE(click(kHelp, "Cambiar carpetas del juego", help()));
    EXPECT_EQ(app_.screen, 0);
    // The setup page is filled in from the configured folders, and going there leaves the open map
    // alone.
    EXPECT_STREQ(app_.setupAssetsPath, "/juego/files");
    EXPECT_STREQ(app_.setupGamePath, "/juego/ambrel");
    EXPECT_EQ(app_.doc.doc.name, "respaldo");
}

TEST_F(HelpWindowTest, RecoveringTheBackupOverAnotherMapKeepsTheBackupUntilTheRecoveredMapIsBackedUp) {
    ambrel::MapDoc map;
    map.name = "respaldo";
    app_.doc.reset(map, "");
    app_.doc.touch();
    app_.autosave(true);
    const std::string backup = ambrel::platform::joinPath(configDir(), "autosave.json");
    std::string before;
    // Keeps the backup's text as it was, to compare after the recovery.
    ASSERT_TRUE(readTextFile(backup, before));
    // Another map with changes of its own is open when the backup is recovered.
    map.name = "actual";
    app_.doc.reset(map, "");
    app_.doc.touch();
    openHelp();
    ASSERT_TRUE(click(kHelp, "Recuperar copia automática", help()));
    EXPECT_EQ(app_.doc.doc.name, "respaldo");
    std::string after;
    ASSERT_TRUE(readTextFile(backup, after));
    // Were the open map "actual" backed up on the way, it would overwrite the only copy of the map
    // just recovered.
    EXPECT_EQ(after, before);
    // A backup that cannot be read recovers nothing and leaves the open map where it was.
    app_.doc.reset(map, "mapas/actual/map.json");
    // A lone brace is not complete JSON, so reading it must fail. The map has a path this time, so
    // that losing the path would show.
    ASSERT_TRUE(ambrel::platform::writeFile(backup, "{", 1));
    openHelp();
    ASSERT_TRUE(click(kHelp, "Recuperar copia automática", help()));
    EXPECT_EQ(app_.doc.doc.name, "actual");
    EXPECT_EQ(app_.doc.path, "mapas/actual/map.json");
}

}  // namespace
}  // namespace am::test
