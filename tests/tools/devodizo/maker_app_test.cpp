// The map maker's application object driven through its interface on a window-less Dear ImGui:
// the set-up and the catalogue, opening, saving, undo and redo, the backup, closing, and the
// messages, settings and texts around them.
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#endif

#include "maplib/document/map_json.h"
#include "maplib/document/text_table.h"
#include "platform/files.h"
#include "tests/shell/scoped_env.h"
#include "tests/tools/ambrel_test_assets/asset_profiles.h"
#include "tests/tools/common/gui_fixture.h"
#include "tests/tools/common/scripted_dialogs.h"
#include "tests/tools/devodizo/editor_fixture.h"
#include "tools/common/config.h"
#include "tools/common/game_finder.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/language_picker.h"
#include "tools/devodizo/map_files.h"
#include "tools/devodizo/notifications.h"

namespace am::test {
namespace {

namespace platform = ambrel::platform;
using ambrel::test::ScopedEnv;
using Key = ImGuiCompat::Key;

// Handed to setDisplaySize in SetUp before a frame runs, so the tests of this fixture lay out the
// interface on the same 1600 by 900 display and the items they click have room.
constexpr int kDisplayWidth = 1600;
constexpr int kDisplayHeight = 900;

// Owns one App and drives it as a user would: ui_ runs a frame of it, click and press act on what
// that frame draws, and dialogs_ answers the file dialogs. Time stands still unless a test adds to
// now_, which makes delays, expiry and the backup interval exact. Only the catalogue and the
// compiler need real waiting, which is why some loops here also sleep.
class MakerAppTest : public GuiFixture {
protected:
    // The environment is redirected before a test calls init or saves a Config, so what the
    // program derives from these two variables falls in the test's own folder. The cache test
    // depends on this: it blocks path("local") to make the cache unwritable.
    void SetUp() override {
        GuiFixture::SetUp();
        env_.set("APPDATA", path("appdata"));
        env_.set("LOCALAPPDATA", path("local"));
        setDisplaySize(kDisplayWidth, kDisplayHeight);
        ambrel::setLanguageSpanish(0);
        // The application's clock reads now_ in milliseconds at each call, so adding 1000 moves it
        // on by one second without any waiting.
        app_.ticks = [this] { return now_; };
    }
    // The language is a process-wide setting, not part of app_. Setting it back keeps a test that
    // switched to Spanish, or stopped halfway, from changing the texts later tests look for.
    void TearDown() override {
        ambrel::setLanguageSpanish(0);
        GuiFixture::TearDown();
    }

    // The files of the maker folder that the assets check asks for.
    std::string writeAssets() {
        // Holds the profile's own entries by pointer, narrowed to the two files compared below;
        // the other assets of the profile are not written, which keeps the set-up short.
        std::vector<const ambrel::test::RequiredAsset*> checked;
        for (const auto* asset : ambrel::test::assetsOf(*ambrel::test::assetProfileNamed("maker"))) {
            const std::string file = asset->path;
            if (file == "dataDir/stages/chal0.ini" || file == "dataDir/courses/practice/practice.mod")
                checked.push_back(asset);
        }
        // The call is spelled out in full because this member hides the free function of the same
        // name. EXPECT is used since gtest's ASSERT macros return without a value and cannot stand
        // in a function returning a string.
        EXPECT_TRUE(ambrel::test::writeAssets(checked, path("assets")));
        return path("assets");
    }
    // Makes the folder before the file: "maps/claro/map.json" first needs maps/claro. The text
    // comes from the program's own writer, so opening it also exercises the round trip. Returns
    // the full path, ready for openMap, init or a dialog's answer.
    std::string writeMap(const std::string& name, const ambrel::MapDoc& map) {
        const std::string file = path(name);
        platform::createDirectories(file.substr(0, file.find_last_of("/\\")));
        const std::string text = ambrel::writeMapJson(map);
        EXPECT_TRUE(platform::writeFile(file, text.data(), text.size()));
        return file;
    }
    std::string writeMap(const std::string& name, const char* title) {
        ambrel::MapDoc map;
        map.name = title;
        return writeMap(name, map);
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) frame(ui_);
    }
    // Frames until the catalogue thread has finished and the screen moved on.
    void waitForCatalog() {
        // Bounded by time, not frames: on a loaded machine indexing the data takes many frames.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(180);
        // Screen 1 is the waiting page. Running out of time is not reported here, so callers check
        // app_.screen themselves. A catalogue that fails stays on screen 1 and would use up the
        // whole 180 seconds; tests of failure therefore wait for catalogReady instead.
        while (app_.screen == 1 && std::chrono::steady_clock::now() < until) {
            frame(ui_);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // The keys go down together in one frame, so Ctrl is held when Z arrives, and come up in the
    // next. Without that second frame a following press of the same key would not count as a new
    // one.
    void press(std::initializer_list<Key> keys) {
        for (Key key : keys) setKeyDown(key, true);
        frame(ui_);
        for (Key key : keys) setKeyDown(key, false);
        frame(ui_);
    }
    // A prop added as a tool would add it.
    void edit() {
        // The x position grows with the number of props (100 for the first, 101 for the second),
        // so that no two props added in a row lie on the same spot. touch() announces the change;
        // tests run a frame afterwards before they count undo steps.
        ambrel::MapProp prop;
        prop.asset = "objects/weeds/weed1.mod";
        prop.pos[0] = 100.0 + static_cast<double>(app_.doc.doc.props.size());
        app_.doc.doc.props.push_back(prop);
        app_.doc.touch();
    }
    // Joins the messages with a line break after each, so one comparison checks their texts, their
    // order and that there are no others.
    std::string messages() const {
        std::string all;
        for (const Toast& toast : app_.toasts) all += toast.text + "\n";
        return all;
    }

    // Members are destroyed in reverse order of declaration. The environment, the dialogs and the
    // clock stand before app_ so that they outlive it: app_.ticks reads now_, and the application
    // may still use the others while it shuts down.
    ScopedEnv env_;
    ScriptedDialogs dialogs_;
    std::uint64_t now_ = 1000;
    App app_;
    std::function<void()> ui_ = [this] { app_.frame(); };
};

// One long walk through a first run: no settings are stored, so the set-up page comes first, then
// the catalogue, the home page, the editor, and a close that is called off. Each part starts from
// the state the one before it left, so the order matters.
TEST_F(MakerAppTest, SetUpOpenEditSaveAndClose) {
    writeAssets();
    std::string error;
    ASSERT_TRUE(app_.init("", error)) << error;
    ASSERT_EQ(app_.screen, 0);
    frames(2);

    // The folder chosen in the dialog is checked, and "Start" stores what the check accepted.
    dialogs_.answer(path("."));
    ASSERT_TRUE(click("Ambrel Map Maker", "Browse...##a", ui_));
    ASSERT_EQ(dialogs_.requests().size(), 1u);
    EXPECT_EQ(dialogs_.requests()[0].title, "Free Ambrel - Choose the game's assets folder");
    EXPECT_EQ(std::string(app_.setupAssetsPath), path("."));
    ASSERT_TRUE(click("Ambrel Map Maker", "Start", ui_));
    EXPECT_EQ(app_.screen, 1);
    Config saved;
    ASSERT_TRUE(saved.load());
    std::string checkError;
    // The dialog answered with the parent of the assets folder. What is stored must be the folder
    // checkAssets found from there, not the text in the field; hence it equals the check's result,
    // differs from path(".") and contains "assets".
    EXPECT_EQ(saved.assetsDir, checkAssets(path("."), checkError));
    EXPECT_NE(saved.assetsDir, path("."));
    EXPECT_NE(saved.assetsDir.find("assets"), std::string::npos);
    waitForCatalog();
    ASSERT_EQ(app_.screen, 2);
    EXPECT_EQ(app_.assetIndex.dataDir, saved.assetsDir + "/dataDir");
    EXPECT_EQ(app_.preview.dataDir(), saved.assetsDir + "/dataDir");

    ambrel::MapDoc map;
    map.name = "Claro del rocío";
    map.maxX = 1800;
    const std::string file = writeMap("maps/claro/map.json", map);
    dialogs_.answer(file);
    // waitForCatalog stops as soon as the screen number changes. This frame lets the home page be
    // drawn before its child window is looked up by name.
    frames(1);
    ASSERT_TRUE(click(childWindowName("/##home_left_"), "Open a map file...", ui_));
    ASSERT_EQ(app_.screen, 3);
    EXPECT_EQ(app_.doc.path, file);
    EXPECT_EQ(messages(), "Opened «Claro del rocío».\n");

    // One step per gesture; undo and redo through the keys; Ctrl+S writes what is edited.
    edit();
    frames(1);
    ASSERT_EQ(app_.doc.undoStack.size(), 1u);
    press({Key::LeftCtrl, Key::Z});
    EXPECT_TRUE(app_.doc.doc.props.empty());
    press({Key::LeftCtrl, Key::Y});
    ASSERT_EQ(app_.doc.doc.props.size(), 1u);
    // A duplicate of the selection is a step of its own, undone and redone by the keys.
    app_.doc.selection = {ElementRef{static_cast<std::uint32_t>(ElementKind::Prop), 0, 0}};
    // Works on the selection set above, prop 0, and puts the copy after it as prop 1. The copy
    // counts as a second undo step, so one Ctrl+Z goes back to one prop rather than none.
    app_.duplicateSelection();
    frames(1);
    ASSERT_EQ(app_.doc.doc.props.size(), 2u);
    ASSERT_EQ(app_.doc.undoStack.size(), 2u);
    press({Key::LeftCtrl, Key::Z});
    EXPECT_EQ(app_.doc.doc.props.size(), 1u);
    press({Key::LeftCtrl, Key::Y});
    ASSERT_EQ(app_.doc.doc.props.size(), 2u);
    // The copy has to be moved in x, or it would lie exactly on the original and could not be told
    // from it.
    EXPECT_NE(app_.doc.doc.props[1].pos[0], app_.doc.doc.props[0].pos[0]);
    press({Key::LeftCtrl, Key::S});
    EXPECT_FALSE(app_.doc.modified);
    std::string text;
    ASSERT_TRUE(readTextFile(file, text));
    ambrel::MapDoc back;
    ASSERT_TRUE(ambrel::parseMapJson(text.data(), text.size(), back, error)) << error;
    // Writing both documents out again compares everything the format stores without naming each
    // field. What the writer leaves out is not covered by this.
    EXPECT_EQ(ambrel::writeMapJson(back), ambrel::writeMapJson(app_.doc.doc));

    // Closing with unsaved changes only asks; without them it ends.
    edit();
    frames(1);
    // requestClose only raises a flag when there is unsaved work; the dialog picks it up in a
    // later frame and lowers it. Cancelling must leave neither an open popup nor quitRequested
    // behind, or the program would stay blocked or end after all.
    EXPECT_FALSE(app_.requestClose());
    EXPECT_TRUE(app_.confirmCloseRequested);
    EXPECT_FALSE(app_.quitRequested);
    frames(2);
    EXPECT_FALSE(app_.confirmCloseRequested) << "taken by the dialog";
    ASSERT_TRUE(click("Quit", "Cancel", ui_));
    frames(1);
    // With both flags Dear ImGui ignores the name and tells whether any popup is open at any
    // level.
    EXPECT_FALSE(ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel));
    EXPECT_FALSE(app_.quitRequested);
}

TEST_F(MakerAppTest, StartUpMapOpensOnceTheCatalogueIsReadyAndCloseOnHomeEndsAtOnce) {
    Config config;
    // Stored settings with a folder that passes the check let init skip the set-up page and go
    // straight to screen 1.
    config.assetsDir = writeAssets();
    ASSERT_TRUE(config.save());
    const std::string broken = path("broken.json");
    ASSERT_TRUE(platform::writeFile(broken, "{", 1));
    std::string error;
    // init succeeds although the file holds just an opening brace: the start-up map is read once
    // the catalogue is ready, so its fault shows up as a message after waitForCatalog.
    ASSERT_TRUE(app_.init(broken, error));
    ASSERT_EQ(app_.screen, 1);
    waitForCatalog();
    // An unreadable start-up map leaves the user on the home screen with the parser's reason.
    EXPECT_EQ(app_.screen, 2);
    // rfind with position 0 can match at the very start only, so a result of 0 means "begins with"
    // and the rest of the parser's message is left open.
    EXPECT_EQ(messages().rfind("That map file is damaged: ", 0), 0u) << messages();
    EXPECT_TRUE(app_.requestClose());
    EXPECT_TRUE(app_.quitRequested);
}

TEST_F(MakerAppTest, ADamagedStartUpMapIsToldWholeAndReadableOnTheHomePage) {
    Config config;
    config.assetsDir = writeAssets();
    ASSERT_TRUE(config.save());
    // A map cut off inside its ground's base64: the reader's message quotes the whole run it read.
    const std::string cut = R"({"format": 1, "mode": "vs", "terrain": {"heights": ")" + std::string(1200, 'A');
    const std::string broken = path("cut.json");
    ASSERT_TRUE(platform::writeFile(broken, cut.data(), cut.size()));
    std::string error;
    ASSERT_TRUE(app_.init(broken, error));
    waitForCatalog();
    frames(2);
    ASSERT_EQ(app_.screen, 2);
    ASSERT_EQ(app_.toasts.size(), 1u);
    const std::string& text = app_.toasts[0].text;
    EXPECT_EQ(text.rfind("That map file is damaged: " + broken + ": ", 0), 0u) << text;
    EXPECT_EQ(text.find("[json.exception"), std::string::npos) << text;
    // The 1200 letters in the file must not reach the user: a run of 41 of them anywhere in the
    // message fails. The limit of 400 below covers the whole text, path included.
    EXPECT_EQ(text.find(std::string(41, 'A')), std::string::npos) << text;
    EXPECT_LT(text.size(), 400u) << text;
    // On the home page itself, not in Dear ImGui's window for stray items.
    const ImGuiWindow* stray = ImGui::FindWindowByName("Debug##Default");
    // Dear ImGui begins this fallback window in each frame and marks it inactive at the end if
    // nothing was drawn in it. Existing is therefore no failure, being active is: it means that
    // items were submitted outside a window.
    EXPECT_TRUE(stray == nullptr || !stray->Active);
}

TEST_F(MakerAppTest, TheEditorCompilesTheOpenedMapAndEachChange) {
    Config config;
    config.assetsDir = writeAssets();
    ASSERT_TRUE(config.save());
    ambrel::MapDoc map;
    map.name = "Claro del rocío";
    map.pieces = {ambrel::VsPiece{0, 300, 0, ""}};
    map.ponds = {ambrel::MapPond{}};
    std::string error;
    ASSERT_TRUE(app_.init(writeMap("maps/claro/map.json", map), error)) << error;
    waitForCatalog();
    ASSERT_EQ(app_.screen, 3);
    // Frames of 20 ms until the result of the document as it is now has been taken.
    auto compiled = [this] {
        // Each turn moves the application's clock by 20 ms, to get past the delay between
        // requests, and sleeps 5 ms of real time for the compiler to work in. The generation must
        // equal the current change count; a result for an earlier state of the document does not
        // end the wait.
        for (int i = 0; i < 3000 && app_.previewResult.generation != static_cast<std::uint32_t>(app_.doc.changeCount);
             ++i) {
            now_ += 20;
            frame(ui_);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // Compared once more because the loop also ends after 3000 turns without a result.
        return app_.previewResult.generation == static_cast<std::uint32_t>(app_.doc.changeCount);
    };
    ASSERT_TRUE(compiled());
    EXPECT_TRUE(app_.previewResult.built) << app_.previewResult.message;
    EXPECT_TRUE(app_.previewResult.playable) << app_.previewResult.message;
    EXPECT_GT(app_.previewResult.vertexCount, 0u);
    EXPECT_EQ(app_.docForCompile().folder, path("maps/claro"));
    // The pond's surface, raised by 1 over the compiled water.
    ASSERT_FALSE(app_.waterTris.empty());
    // The water is a plain list of corners, three for each triangle.
    EXPECT_EQ(app_.waterTris.size() % 3, 0u);
    for (const Vec3& p : app_.waterTris) EXPECT_FLOAT_EQ(p.y, -4.0f + 1.0f);

    // A change is handed over once 0.16 s have passed since the last request, not before.
    now_ += 1000;
    frame(ui_);
    app_.doc.doc.maxX = 1700;
    app_.doc.touch();
    const std::int32_t first = app_.doc.changeCount;
    now_ += 100;
    // Over a second has gone by since the last request, so this change need not wait and is handed
    // over in the first frame that sees it.
    frame(ui_);
    EXPECT_EQ(app_.lastCompileCounter, first);
    app_.doc.doc.maxX = 1750;
    app_.doc.touch();
    now_ += 100;
    frame(ui_);
    // Just 100 ms after the request for 1700, the change to 1750 is still held back and the
    // counter stays at the first change. compiled() then adds 20 ms a frame, reaches 160 ms after
    // about three, and the newer state goes out.
    EXPECT_EQ(app_.lastCompileCounter, first);
    ASSERT_TRUE(compiled());
    EXPECT_TRUE(app_.previewResult.built) << app_.previewResult.message;
    EXPECT_FALSE(app_.previewResult.fullModel.positions.empty());
}

TEST_F(MakerAppTest, AFailedCatalogueShowsItsReasonAndLeadsBackToTheSetUp) {
    // The folder vanished after the check: the build fails and says why.
    app_.config.assetsDir = path("gone");
    // Two rounds show that the way back to the set-up leaves the application able to start a
    // catalogue again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The second start waits for the finished first thread.
        app_.startCatalog();
        // Waits for the thread's own flag, at least ten seconds if it never comes, since a failed
        // build does not leave screen 1. The frames after it let the interface take the result and
        // draw the reason.
        for (int i = 0; i < 2000 && !app_.catalogReady.load(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        frames(3);
        ASSERT_EQ(app_.screen, 1);
        EXPECT_FALSE(app_.catalogError.empty());
        ASSERT_TRUE(click("Getting ready", "Choose another folder", ui_));
        EXPECT_EQ(app_.screen, 0);
    }
}

TEST_F(MakerAppTest, ACacheThatCannotBeWrittenIsToldAndNoOtherGameFolderIsOffered) {
    // An existing dataDir, though empty, gets the build past the game's files, so that what fails
    // is the cache and not the folder the user chose.
    ASSERT_TRUE(platform::createDirectories(path("game/assets/dataDir")));
    app_.config.assetsDir = path("game/assets");
    // A file where the cache folder would be made: the folder cannot be written, whoever runs.
    ASSERT_TRUE(platform::writeFile(path("local"), "x", 1));
    for (int attempt = 0; attempt < 2; ++attempt) {
        // The second round has no start of its own: the build it waits for was begun by the click
        // on "Try again" at the end of the first.
        if (attempt == 0) app_.startCatalog();
        for (int i = 0; i < 2000 && !app_.catalogReady.load(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        frames(3);
        ASSERT_EQ(app_.screen, 1);
        EXPECT_TRUE(app_.catalogCacheFailed);
        EXPECT_NE(app_.catalogError.find(path("local")), std::string::npos) << app_.catalogError;
        ImVec2 centre;
        // Choosing other game files would not make the cache writable, so that button must be
        // missing here, unlike after a failed build.
        EXPECT_FALSE(findItem("Getting ready", "Choose another folder", ui_, centre));
        // Trying again builds once more, here with the same outcome.
        ASSERT_TRUE(click("Getting ready", "Try again", ui_));
    }
}

TEST_F(MakerAppTest, OpeningFramesTheMapAndRefusesWhatIsNoMap) {
    ambrel::MapDoc wide;
    wide.name = "Ancho";
    app_.openMap(writeMap("wide.json", wide));
    EXPECT_FLOAT_EQ(app_.camera.distance, 4000.0f);
    EXPECT_FLOAT_EQ(app_.camera.orthoHalfHeight, 1440.0f);
    ambrel::MapDoc square = wide;
    square.minZ = -1600;
    square.maxZ = 1600;
    square.minX = 0;
    square.maxX = 3200;
    app_.openMap(writeMap("square.json", square));
    // The square map runs from 0 to 3200 in x, so the camera has to aim at its middle, 1600, and
    // not at the origin.
    EXPECT_FLOAT_EQ(app_.camera.target[0], 1600.0f);
    EXPECT_FLOAT_EQ(app_.camera.distance, 4000.0f);
    // Kept to prove that a refused file does not touch the open document: the version and the path
    // must still be those of square.json after each attempt.
    const int loads = app_.doc.historyVersion;
    Config settings;
    ASSERT_TRUE(settings.load());
    EXPECT_EQ(settings.lastMap, path("square.json"));
    // The latest map comes first, so the list is in the reverse of the order of opening.
    EXPECT_EQ(settings.recentMaps, (std::vector<std::string>{path("square.json"), path("wide.json")}));

    const struct {
        const char* name;
        std::string text;
        std::string message;
    } refused[] = {
        // The file and why, as the command line's map and the lists' need.
        {"missing.json", "", "Cannot open the map " + path("missing.json") + ": it does not exist"},
        {"text.json", "no json", "That map file is damaged: "},
        {"array.json", "[1, 2]", "That map file is damaged: "},
        // A value of the wrong kind is told with where it stands in the file.
        {"kind.json", R"({"format": 1, "mode": "vs", "meta": {"name": 5}})",
         "That map file is damaged: " + path("kind.json") + ": /meta/name: type must be string, but is number"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        // An empty text marks the file that must not exist, so it is not written.
        if (!c.text.empty()) {
            ASSERT_TRUE(platform::writeFile(path(c.name), c.text.data(), c.text.size()));
        }
        app_.openMap(path(c.name));
        EXPECT_EQ(app_.toasts.back().level, 2);
        EXPECT_EQ(app_.toasts.back().text.rfind(c.message, 0), 0u) << app_.toasts.back().text;
        EXPECT_EQ(app_.doc.historyVersion, loads);
        EXPECT_EQ(app_.doc.path, path("square.json"));
    }
}

#ifndef _WIN32
// Opening a FIFO for reading blocks until something opens it for writing, and nothing does here.
// The kind of file has to be checked first; otherwise this test would hang rather than fail.
TEST_F(MakerAppTest, AFifoIsRefusedRatherThanReadUntilItEnds) {
    const std::string fifo = path("map.json");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    app_.openMap(fifo);
    ASSERT_FALSE(app_.toasts.empty());
    EXPECT_EQ(app_.toasts.back().text, "Cannot open the map " + fifo + ": it is not a regular file");
    EXPECT_EQ(app_.doc.historyVersion, 0);
}

TEST_F(MakerAppTest, ASaveThatCannotBeWrittenWholeKeepsTheOldFile) {
    ambrel::MapDoc map;
    map.name = "Viejo";
    const std::string file = writeMap("map.json", map);
    std::string before;
    ASSERT_TRUE(readTextFile(file, before));
    app_.openMap(file);
    edit();  // the new text is a little longer than the old one
    // A disk that fills up: writes past a few bytes more than the old file fail (and raise no signal).
    struct sigaction ignore {};
    // The default action of SIGXFSZ ends the process. Ignored, it lets the write fail with an
    // error that saveMap can handle.
    ignore.sa_handler = SIG_IGN;
    struct sigaction old {};
    sigaction(SIGXFSZ, &ignore, &old);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    // Only the soft limit is lowered; with the hard limit kept, the process may raise it again.
    // Sixteen bytes are too few for the added prop, whose asset name alone takes 23, so the save
    // is sure to break off.
    const rlimit small{static_cast<rlim_t>(before.size() + 16), limit.rlim_max};
    setrlimit(RLIMIT_FSIZE, &small);
    const bool saved = app_.saveMap();
    // The limit holds for the whole process, so it is lifted right after the save, before anything
    // else writes a file.
    setrlimit(RLIMIT_FSIZE, &limit);
    sigaction(SIGXFSZ, &old, nullptr);
    EXPECT_FALSE(saved);
    std::string after;
    ASSERT_TRUE(readTextFile(file, after));
    EXPECT_EQ(after, before);
    // No frame has run since edit(), so the change may still be pending rather than counted as
    // modified; either shows that the failed save did not mark the work as stored.
    EXPECT_TRUE(app_.doc.modified || app_.doc.pending);
    EXPECT_EQ(app_.toasts.back().level, 2);
}
#endif

TEST_F(MakerAppTest, BackupEveryTwoMinutesAndAtOnceBeforeAnotherMapReplacesUnsavedWork) {
    app_.openMap(writeMap("first.json", "Primero"));
    // Starts the interval now. The checks below then fall at 119 seconds, one short of the two
    // minutes, and at exactly 120, when the backup is due.
    app_.lastAutosaveTime = app_.clockSeconds();
    const std::string backup = platform::joinPath(configDir(), "autosave.json");
    app_.autosave();
    EXPECT_FALSE(platform::fileExists(backup));  // nothing unsaved
    edit();
    now_ += 119000;
    app_.autosave();
    EXPECT_FALSE(platform::fileExists(backup));
    now_ += 1000;
    app_.autosave();
    ASSERT_TRUE(platform::fileExists(backup));
    // Removed so that the file found below must be a new one. With 10 of the 120 seconds gone, the
    // interval cannot have written it; opening the other map did.
    ASSERT_TRUE(platform::removeFile(backup));

    // Ten seconds after an edit another map is opened: the edit is in the backup.
    edit();
    now_ += 10000;
    // Taken before openMap, which replaces the document the backup is compared with.
    const std::string edited = ambrel::writeMapJson(app_.doc.doc);
    app_.openMap(writeMap("second.json", "Segundo"));
    std::string text;
    ASSERT_TRUE(readTextFile(backup, text));
    EXPECT_EQ(text, edited);
    EXPECT_EQ(app_.doc.doc.name, "Segundo");
}

TEST_F(MakerAppTest, FieldsAreCutAtCharacterBoundariesAndUnreadablePathsAreNoFolder) {
    const struct {
        std::string text;
        std::size_t size;
        std::string kept;
    } cases[] = {
        {"abc", 8, "abc"},
        {"abcdefgh", 4, "abc"},
        {"ab\xC3\xA9", 5, "ab\xC3\xA9"},
        {"ab\xC3\xA9", 4, "ab"},
        {"abc\xC3\xA9", 5, "abc"},       // é would need the terminator's byte
        {"a\xF0\x9F\x8C\xB1x", 4, "a"},  // a four-byte character cut after two
        {std::string(1030, 'x'), kSetupFieldBytes, std::string(1023, 'x')},
    };
    // The field is filled with '#' first, so a missing terminator would show in the result. The
    // size includes that terminator: in 5 bytes, "abc" and é would need 6, and the first byte of é
    // alone would fit but is no character, so "abc" remains.
    for (const auto& c : cases) {
        std::vector<char> field(c.size, '#');
        copyToField(field.data(), field.size(), c.text);
        EXPECT_EQ(std::string(field.data()), c.kept) << c.text.size() << " in " << c.size;
    }

    // A configured folder that is no UTF-8 (a hand-edited file) shows the set-up, not an exception.
    Config config;
    // The byte FF does not occur in UTF-8. The 1023 bytes just fit the set-up field with its
    // terminator, so the bad byte reaches the field and the frames below have to draw it.
    config.assetsDir = std::string(1020, 'a') + "\xC3\xA9\xFF";
    ASSERT_TRUE(config.save());
    std::string error;
    ASSERT_NO_THROW(ASSERT_TRUE(app_.init("", error)));
    EXPECT_EQ(app_.screen, 0);
    ASSERT_NO_THROW(frames(2));
}

TEST_F(MakerAppTest, TheGameProgramFieldWarnsOfWhatIsNoFileAndStartStoresItsText) {
    writeAssets();
    std::string error;
    ASSERT_TRUE(app_.init("", error)) << error;
    dialogs_.answer(path("."));
    frames(2);
    ASSERT_TRUE(click("Ambrel Map Maker", "Browse...##a", ui_));
    ASSERT_TRUE(platform::writeFile(path("game.exe"), "MZ", 2));
    // The pixels of one frame drawn in the warning's colour.
    const auto warningPixels = [this] {
        frame(ui_);
        const RgbaImage image = screenshot();
        int count = 0;
        // Four bytes to a pixel. A difference of 2 in each channel is let through for rounding,
        // and the cases ask for more than 20 such pixels, so that a few stray ones do not count as
        // a warning.
        for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
            const auto near = [&](std::size_t at, int value) { return std::abs(image.pixels[at] - value) <= 2; };
            if (near(i, 245) && near(i + 1, 194) && near(i + 2, 71)) ++count;
        }
        return count;
    };
    const struct {
        std::string field;
        bool warns;
    } cases[] = {{"", false}, {path("game.exe"), false}, {path("missing.exe"), true}, {path("assets"), true}};
    for (const auto& c : cases) {
        copyToField(app_.setupGamePath, sizeof app_.setupGamePath, c.field);
        EXPECT_EQ(warningPixels() > 20, c.warns) << c.field;
    }

    // A folder is only warned of: "Start" stays open and stores the text as it stands.
    ASSERT_TRUE(click("Ambrel Map Maker", "Start", ui_));
    EXPECT_EQ(app_.screen, 1);
    Config saved;
    ASSERT_TRUE(saved.load());
    // The last case left the folder in the field, and that is the text "Start" has to store.
    EXPECT_EQ(saved.gameExe, path("assets"));
    waitForCatalog();
}

TEST_F(MakerAppTest, NotificationsKeepTheLastFourAndExpireByLevel) {
    ::testing::internal::CaptureStderr();
    // Four messages of level 0 and then an error of level 2. The list drops the oldest, m0, while
    // the log on the error stream still has all five.
    for (int i = 0; i < 5; ++i) app_.notify(i == 4 ? 2 : 0, "m" + std::to_string(i));
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(log, "[devodizo] m0\n[devodizo] m1\n[devodizo] m2\n[devodizo] m3\n[devodizo] m4\n");
    ASSERT_EQ(app_.toasts.size(), 4u);
    EXPECT_EQ(app_.toasts.front().text, "m1");
    // The clock stands at 1000 ms: information lasts four seconds, 1 + 4 = 5, and an error seven,
    // 1 + 7 = 8. At 5.5 seconds, further down, only the error is left; the message from opening
    // the map has expired with the others.
    EXPECT_DOUBLE_EQ(app_.toasts.front().expiresAt, 5.0);
    EXPECT_DOUBLE_EQ(app_.toasts.back().expiresAt, 8.0);
    app_.openMap(writeMap("shown.json", "Visto"));
    app_.screen = 3;
    now_ = 5500;  // the information messages are gone, the error stays
    frames(1);
    ASSERT_EQ(app_.toasts.size(), 1u);
    EXPECT_EQ(app_.toasts[0].text, "m4");
}

TEST_F(MakerAppTest, WithoutADialogProgramTheFileChoicesSayWhatToInstall) {
    am::test::ScriptedDialogs dialogs;
    dialogs.availableAnswer = false;
    const std::string missing =
        "No file dialog can be shown: install zenity or kdialog (on Debian: sudo apt install zenity).";
    // The folder given to exportPack was not created, yet the same message is expected: whether a
    // dialog can be shown is settled before anything else can be complained of.
    const std::function<void()> choices[] = {[&] { app_.openMapDialog(); }, [&] { app_.importLevel(); },
                                             [&] { app_.exportPack(path("campaign")); }};
    for (const auto& choose : choices) {
        app_.toasts.clear();
        choose();
        ASSERT_EQ(app_.toasts.size(), 1u);
        EXPECT_EQ(app_.toasts[0].level, 2);
        EXPECT_EQ(app_.toasts[0].text, missing);
    }
    // No dialog may even be asked for; the message has to come from the check beforehand.
    EXPECT_TRUE(dialogs.requests().empty());
}

TEST(ReadableParserMessage, DropsTheLibrarysTagAndCutsWhatNoPersonReads) {
    const std::string run(300, 'Q');
    // An accent across the cut goes whole or not at all.
    const std::string accented = std::string(23, 'x') + "\xC3\xA9" + std::string(20, 'x');
    const struct {
        std::string raw, shown;
    } cases[] = {
        {"[json.exception.type_error.302] type must be string, but is number", "type must be string, but is number"},
        {"last read: '\"" + run + "'", "last read: '\"" + std::string(22, 'Q') + "..."},
        {accented, std::string(23, 'x') + "..."},
        {"no json", "no json"},
    };
    // A long run is cut after 24 bytes: in the second case the two quotation marks and 22 letters.
    // In the accented one, 23 letters leave room for half of é, so it is dropped whole.
    for (const auto& c : cases) EXPECT_EQ(readableParserMessage(c.raw), c.shown) << c.raw;
    // Many short words stop after a few lines.
    std::string words;
    for (int i = 0; i < 200; ++i) words += "word ";
    const std::string shown = readableParserMessage(words);
    // The limit is 320 bytes of text and the three dots, far below the 1000 bytes put in.
    EXPECT_LE(shown.size(), 323u);
    EXPECT_TRUE(shown.ends_with("...")) << shown;
}

TEST_F(MakerAppTest, SnapRoundsHalvesAwayFromZeroWhenOn) {
    const struct {
        bool on;
        double value;
        double snapped;
    } cases[] = {{true, 37.5, 50.0}, {true, -37.5, -50.0}, {true, 12.4, 0.0}, {false, 37.5, 37.5}};
    for (const auto& c : cases) {
        app_.config.snap = c.on;
        app_.config.snapStep = 25.0f;
        // With a step of 25, 37.5 is 1.5 steps and goes to 2, giving 50; -37.5 goes to -2, giving
        // -50, where adding a half and rounding down would give -25. 12.4 is just under half a
        // step and falls to 0.
        EXPECT_DOUBLE_EQ(app_.snap(c.value), c.snapped) << c.value;
    }
}

TEST_F(MakerAppTest, LanguageSwitchSavesOnlyAChangeAndStagesShowTheirAreaNames) {
    Config config;
    // Neither of the two languages in use, so that the first click on "Español" is a real change
    // and must be saved.
    config.language = "fr";
    const auto picker = [&] {
        ImGui::Begin("picker");
        languagePicker(config);
        ImGui::End();
    };
    frame(picker);
    frame(picker);
    ASSERT_TRUE(click("picker", "Español", picker));
    EXPECT_EQ(config.language, "es");
    EXPECT_EQ(ambrel::languageSpanish(), 1);
    Config saved;
    ASSERT_TRUE(saved.load());
    EXPECT_EQ(saved.language, "es");
    // With the file gone, a needless save would bring it back, which is how the second click is
    // checked.
    ASSERT_TRUE(platform::removeFile(platform::joinPath(configDir(), "config.json")));
    ASSERT_TRUE(click("picker", "Español", picker));
    EXPECT_FALSE(platform::fileExists(platform::joinPath(configDir(), "config.json")));  // no change, no save
    EXPECT_EQ(stageDisplayName("stages/last.ini"), "La Prueba Final");
    ambrel::setLanguageSpanish(0);

    const struct {
        const char* stage;
        const char* name;
    } stages[] = {
        {"stages/chal0.ini", "Impact Site"},
        {"stages/practice.ini", "Impact Site"},
        {"stages/chal0/extra.ini", "stages/chal0/extra.ini"},
        {"stages/stage1.ini", "The Forest of Hope"},
        {"x/chal2/y", "The Forest Navel"},
        {"stages/stage3.ini", "The Distant Spring"},
        {"stages/last.ini", "The Final Trial"},
        {"stages/other.ini", "stages/other.ini"},
    };
    // A stage without a known name comes back as its path. The match is not by whole path: chal2
    // is recognised in the middle of one, while chal0 as a folder name is not.
    for (const auto& s : stages) EXPECT_EQ(stageDisplayName(s.stage), s.name) << s.stage;

    // Course models by their exact path only.
    const struct {
        const char* course;
        const char* name;
    } courses[] = {
        {"courses/practice/practice.mod", "Impact Site"},
        {"courses/stage1/forest.mod", "The Forest of Hope"},
        {"courses/stage2/cave.mod", "The Forest Navel"},
        {"courses/stage3/yakusima.mod", "The Distant Spring"},
        {"courses/laststage/garden.mod", "The Final Trial"},
        {"courses/route/route.mod", "Travel map"},
        {"courses/stage1/Forest.mod", ""},
        {"data/courses/stage1/forest.mod", ""},
        {"map:courses/stage1/forest.mod", ""},
    };
    // Unlike a stage, an unknown course gives an empty name. A capital letter or a prefix such as
    // "data/" or "map:" is enough to miss.
    for (const auto& c : courses) EXPECT_EQ(courseDisplayName(c.course), c.name) << c.course;
    ambrel::setLanguageSpanish(1);
    EXPECT_EQ(courseDisplayName("courses/stage1/forest.mod"), "Bosque de la Esperanza");
    ambrel::setLanguageSpanish(0);
}

}  // namespace
}  // namespace am::test
