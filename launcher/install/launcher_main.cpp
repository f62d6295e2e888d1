/*
 * Runs the launcher from its arguments to its exit code: it works out which games are installed,
 * then opens the hub window or goes straight to the install steps. runLauncher fills one Context
 * that the hub loop, the install attempt and the update flow share, so a game installed inside the
 * hub changes what Play starts afterwards. installAttempt is a single pass that either asks to be
 * repeated or sets an exit code, and its callers loop on it. Starting a game never returns to the
 * caller: playGame hands the process over or throws PlayedBySeam, which runLauncher turns into an
 * exit code.
 */
#include "launcher/install/launcher_main.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "game/shell/paths/key_files.h"
#include "game/shell/paths/path_text.h"
#include "launcher/hub/hd_textures.h"
#include "launcher/hub/hub_window.h"
#include "launcher/hub/installed_data.h"
#include "launcher/hub/installer_ui.h"
#include "launcher/install/disc_conversion.h"
#include "launcher/install/disc_verify.h"
#include "launcher/install/game_data.h"
#include "launcher/install/home_actions.h"
#include "launcher/install/hub_state.h"
#include "launcher/install/install_state.h"
#include "launcher/install/installer_window.h"
#include "launcher/install/launch_options.h"
#include "launcher/install/program_package.h"
#include "launcher/install/second_game.h"
#include "launcher/install/text_installer.h"
#include "launcher/install/update_flow.h"
#include "launcher/services/release_check.h"
#include "launcher/services/update_package.h"
#include "platform/process.h"
#include "platform/system_info.h"
#include "tools/common/child_process.h"
#include "tools/common/disc_converter.h"
#include "tools/common/download.h"
#include "tools/common/host_queries.h"
#include "tools/common/native_dialogs.h"

namespace budlet::launcher {
namespace fs = std::filesystem;
namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
// Ten tries with 300 ms after a failed one give a folder that is still in use about three seconds
// before the deletion is given up.
constexpr int kMovedFromAttempts = 10;
constexpr auto kMovedFromWait = std::chrono::milliseconds(300);

bool isFile(const fs::path& path) {
    std::error_code ec;
    // The error_code form makes a missing or unreadable path answer false instead of throwing.
    return fs::is_regular_file(path, ec);
}
bool isFolder(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}
// Text that cannot be converted becomes empty, here and in fromUtf8, so callers test for an empty
// result rather than an error.
std::string utf8(const fs::path& path) { return ambrel::paths::utf8Text(path).value_or(std::string{}); }
fs::path fromUtf8(const std::string& text) { return ambrel::paths::pathFromUtf8(text).value_or(fs::path{}); }

bool hasSecondGame(const fs::path& folder) { return isFile(folder / "assets" / ".budlet2-assets"); }

// `outer` is `inner` or one of its parents (both resolved as far as they exist).
bool holdsFolder(const fs::path& outer, const fs::path& inner) {
    std::error_code ec;
    const fs::path a = fs::weakly_canonical(outer, ec);
    if (ec) return true;  // cannot tell: keep the folder
    const fs::path b = fs::weakly_canonical(inner, ec);
    if (ec) return true;
    auto ai = a.begin();
    auto bi = b.begin();
    // Compares whole path components, so /games/bud does not hold /games/budlet although its text
    // is a prefix. An empty component, which a trailing slash leaves at the end, stops the walk
    // and does not count as a difference.
    for (; ai != a.end() && !ai->empty(); ++ai, ++bi) {
        // When `inner` runs out first it is the shorter path and cannot lie inside `outer`.
        if (bi == b.end() || *ai != *bi) return false;
    }
    return true;
}

// The folder an installation was moved away from; never the running launcher's own folder nor
// one that holds it, whatever the marker says.
void deleteMovedFrom(const fs::path& movedFrom, const fs::path& launcherDir) {
    // Without the first game's marker file nothing is deleted, so a mistyped --moved-from leaves
    // the folder it names alone.
    if (movedFrom.empty() || !isFile(movedFrom / "assets" / ".budlet-assets")) return;
    if (holdsFolder(movedFrom, launcherDir)) return;
    // The marker is tested before the loop and not in it: a try may delete the marker and then
    // fail on another file, and the next tries still have to remove the rest.
    for (int attempt = 0; attempt < kMovedFromAttempts; ++attempt) {
        std::error_code ec;
        const fs::file_status status = fs::status(movedFrom, ec);
        // A try that succeeded is noticed here on the next round, when the folder no longer
        // exists.
        if (ec || !fs::exists(status)) return;
        fs::remove_all(movedFrom, ec);
        if (ec) std::this_thread::sleep_for(kMovedFromWait);
    }
}

// Whole-file comparison; a read or size error counts as different.
bool sameBytes(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    const auto sizeA = fs::file_size(a, ec);
    if (ec) return false;
    const auto sizeB = fs::file_size(b, ec);
    if (ec || sizeA != sizeB) return false;
    std::ifstream inA(a, std::ios::binary);
    std::ifstream inB(b, std::ios::binary);
    constexpr std::size_t kBlock = 1u << 16;
    std::vector<char> bufA(kBlock);
    std::vector<char> bufB(kBlock);
    // Reads in blocks of 65536 bytes with a shorter last one: 150000 bytes are compared as 65536,
    // 65536 and 18928. Two files of size zero skip the loop and count as equal.
    for (std::uintmax_t left = sizeA; left > 0;) {
        const auto n = static_cast<std::streamsize>(std::min<std::uintmax_t>(left, kBlock));
        if (!inA.read(bufA.data(), n) || !inB.read(bufB.data(), n)) return false;
        if (!std::equal(bufA.begin(), bufA.begin() + n, bufB.begin())) return false;
        left -= static_cast<std::uintmax_t>(n);
    }
    return true;
}

// An update whose launcher already replaced the running one gets the rest of its programs.
void finishPendingUpdate(const fs::path& self, const fs::path& launcherDir) {
    fs::path package;
    if (self.empty() || !findPendingUpdate(programFile("ambrel-launcher"), package)) return;
    // The package is used only when its launcher is byte for byte the running one. Otherwise the
    // launcher has not been replaced by this package, and the package is left where it is.
    if (!sameBytes(package / programFile("ambrel-launcher"), self)) return;
    std::string error;
    // The update folder is cleared only after the copy succeeded, so a failed copy leaves the
    // package for a later start.
    if (installSuiteFiles(package, launcherDir, error)) clearUpdateFolder();
}

// Thrown by a play that a test's seam stands in for: the run ends with the seam's code.
struct PlayedBySeam {
    int exitCode = 0;
};

// What one run knows and shares between its flows. `found` is the result of looking at the folders
// at the start, `hub` is the state built from it for the window; after a first install
// adoptFirstGame updates both.
struct Context {
    const LauncherSeams* seams = nullptr;
    LaunchOptions options;
    fs::path launcherDir;
    // True when either game's data belongs to the launcher's folder. validHere asks for more: the
    // first game's data together with its program in that folder.
    bool installedHere = false;
    bool validHere = false;
    fs::path game1Dir;
    fs::path game1Program;
    // Null in text mode, otherwise an InstallerWindow or a HubWindow. The steps that need one of
    // the two find out with dynamic_cast.
    std::unique_ptr<InstallerUi> ui;
    ConversionWorkspace conversion;
    HubState hub;
    FoundGames found;
    bool finishChecked = false;  // the hub loop's finish-mode update runs once a process
    int hubExitCode = kExitOk;   // a failure inside the hub that ends the run once the hub loop ends
};

std::string pickDiscImageText() { return utf8(am::pickDiscImage()); }

// Control must not come back from here, since callers still hold references to the window that is
// destroyed. The window and the temporary ISO are released by hand because the process ends
// without unwinding the stack. With a seam the exception unwinds it instead, and Context is
// destroyed as runLauncher returns.
[[noreturn]] void playGame(Context& c, const fs::path& folder, const fs::path& program) {
    if (c.seams && c.seams->play) throw PlayedBySeam{c.seams->play(folder, program)};
    c.ui.reset();
    c.conversion.cleanUp();
    am::runInFolderAndExit(folder, program, {});
}

enum class Step { Retry, Done };

// A fresh installation becomes the first game of this run: play, the tools and the characters
// all use it from now on, also from a hub loop entered again before the install attempt returns.
void adoptFirstGame(Context& c, const fs::path& installDir) {
    c.game1Dir = installDir;
    c.game1Program = gameProgramPath(installDir);
    c.found.game1Dir = c.game1Dir;
    c.found.game1Program = c.game1Program;
    // Set without looking at the disk: the caller gets here only after the data and the programs
    // were both installed.
    c.found.game1Installed = true;
    // The whole state is built again but only the first game's parts and the tool programs are
    // copied. `found` still describes the second game as it was at the start, so copying
    // everything could undo a second game installed during this run.
    const HubState fresh = buildHubState(c.found);
    c.hub.games[0] = fresh.games[0];
    c.hub.noGameInstalled = false;
    c.hub.devOdizoProgram = fresh.devOdizoProgram;
    c.hub.rozodEvodaProgram = fresh.rozodEvodaProgram;
    // Null in text mode and with the plain installer window; then only the Context changes.
    if (auto* hub = dynamic_cast<HubWindow*>(c.ui.get())) {
        const HubGame& first = c.hub.games[0];
        hub->markInstalled(0, first.dir, first.program, first.discId);
        hub->setToolPrograms(c.hub.devOdizoProgram, c.hub.rozodEvodaProgram);
    }
}

// One attempt of the install loop and finishing; sets `exitCode` when it ends the run.
Step installAttempt(Context& c, int& exitCode) {
    // A reference into the Context, so the choices of one attempt are still there in the next: a
    // retry in text mode keeps the image and asks for the folder alone.
    LaunchOptions& o = c.options;
    // An attempt that failed after converting, for example in the image check, leaves its
    // temporary ISO behind; it is removed before a new one is made.
    c.conversion.cleanUp();
    // Common end of the failing steps: the user is told and may go back for another attempt,
    // otherwise the run ends with the failure code.
    const auto fail = [&](const std::string& message) {
        if (reportInstallError(c.ui.get(), message)) return Step::Retry;
        exitCode = kExitFailure;
        return Step::Done;
    };
    // 1. The paths.
    if (o.installDirGiven) {
        // A folder given in advance skips the questions about paths; an empty one means the
        // default data folder.
        if (o.installDir.empty()) o.installDir = am::nativeDataFolder();
    } else if (!c.ui && !am::nativeDialogsAvailable()) {
        // The text installer needs a terminal to read answers from. Without one, a terminal is
        // opened for it first, and when that works this run has nothing left to do and ends as a
        // success.
        if (!am::stdinIsTerminal()) {
            if (am::openTerminalInstaller()) {
                exitCode = kExitOk;
                return Step::Done;
            }
            std::fputs(
                "The graphical installer needs Zenity or KDialog.\nInstall zenity (Debian/Ubuntu: sudo apt "
                "install zenity; Arch: sudo pacman -S zenity)\nor run ambrel-launcher from a terminal to use "
                "the text installer.\n",
                stderr);
            exitCode = kExitFailure;
            return Step::Done;
        }
        // An image given with --rom is taken: only the folder is asked.
        if (o.rom.empty()) {
            o.rom = askDiscImagePath();
        } else {
            announceTextInstaller();
        }
        if (o.rom.empty()) {
            std::fputs("No disc image was chosen.\n", stderr);
            exitCode = kExitFailure;
            return Step::Done;
        }
        o.installDir = askInstallFolder();
    } else {
        // A window that is already there, the hub or the one from an earlier attempt, is used
        // again.
        if (!c.ui) {
            std::string error;
            auto window = InstallerWindow::open(error);
            if (!window) {
                std::fprintf(stderr, "Could not open the installer: %s\n", error.c_str());
                exitCode = kExitFailure;
                return Step::Done;
            }
            c.ui = std::move(window);
        }
        const fs::path proposed = collectInstallState(c.launcherDir, c.installedHere, c.game1Dir, false);
        // At most one of the two casts succeeds; the same proposed folder goes to whichever window
        // is in use.
        if (auto* window = dynamic_cast<InstallerWindow*>(c.ui.get())) window->setDefaultFolder(utf8(proposed));
        if (auto* hub = dynamic_cast<HubWindow*>(c.ui.get())) hub->setInstallTarget(0, utf8(proposed));
        std::string image;
        std::string folder;
        const auto folderPicker = [](const std::string& shown) {
            return utf8(am::pickFolderDialog("Choose the install folder", fromUtf8(shown)));
        };
        // Leaving the pages is not a failure: the code stays 0, which also lets the hub carry on
        // when the attempt was started from it.
        if (!c.ui->choosePaths(pickDiscImageText, folderPicker, image, folder)) {
            exitCode = kExitOk;
            return Step::Done;
        }
        o.rom = fromUtf8(image);
        o.installDir = fromUtf8(folder);
    }
    // 2. Data already there: only the programs.
    const bool fresh = !hasValidAssets(o.installDir);
    if (fresh) {
        // 3. The image.
        if (o.rom.empty()) {
            if (am::nativeDialogsAvailable()) {
                // Reached without an image when, for instance, only the folder was given on the
                // command line. The native dialog is tried first, then the terminal.
                o.rom = c.ui ? fromUtf8(c.ui->runDialog(pickDiscImageText, "disc image picker")) : am::pickDiscImage();
            }
            if (o.rom.empty() && am::stdinIsTerminal()) o.rom = askDiscImagePath();
            if (o.rom.empty()) {
                // With a window, choosing nothing counts as a cancel and ends with 0; without one
                // it is reported as a failure.
                if (c.ui) {
                    exitCode = kExitOk;
                    return Step::Done;
                }
                std::fputs("No disc image was chosen.\n", stderr);
                exitCode = kExitFailure;
                return Step::Done;
            }
        }
        fs::path image = o.rom;
        // 4. A compressed image.
        if (needsConversion(image)) {
            // A converter from the command line or from an earlier attempt is kept; the search
            // runs only when there is none.
            if (o.dolphinTool.empty()) o.dolphinTool = locateConverter(c.ui != nullptr, c.ui.get());
            if (o.dolphinTool.empty()) {
                return fail(
                    "Compressed images need dolphin-tool from a Dolphin installation. Choose it when "
                    "prompted, or select an ISO/GCM. For command-line installs, use --dolphin-tool PATH.");
            }
            // Called once before the conversion and then handed to the converter as its callback.
            // It has no percentage to show and does nothing without a window.
            const auto tick = [&] {
                if (c.ui) c.ui->showProgress(kPercentUnknown, "Preparing a temporary ISO", kStageConverting);
            };
            tick();
            std::fputs("Converting the disc to a temporary ISO...\n", stdout);
            std::fflush(stdout);
            const fs::path tool = o.dolphinTool;
            const auto convert = [&](const fs::path& in, const fs::path& out, std::string& error) {
                return am::convertDiscImage(tool, in, out, tick, error);
            };
            std::error_code ec;
            const fs::path absolute = fs::absolute(image, ec);
            std::string error;
            if (!c.conversion.prepareConversionWorkspace(ec ? image : absolute, convert, error)) {
                // A failed conversion may be the tool's fault, so both the path in the options and
                // the remembered one are dropped. The next attempt then finds o.dolphinTool empty
                // and looks for a converter again.
                o.dolphinTool.clear();
                forgetDolphinTool();
                return fail(error);
            }
            // From here `image` is the temporary ISO while o.rom keeps the user's choice, so a
            // retry starts again from the original file.
            image = c.conversion.imagePath();
        }
        // 5. Only plain images are read.
        if (!isPlainDiscImage(image)) return fail("Choose an ISO/GCM, or an RVZ/WIA/GCZ with dolphin-tool available.");
        // 6. The image is an intact dump.
        if (!o.skipVerify) {
            // In text mode the line is left open on purpose: " ok." completes it after a good
            // check.
            if (c.ui) {
                c.ui->showProgress(0, "", kStageChecking);
            } else {
                std::fputs("Checking the image...", stdout);
                std::fflush(stdout);
            }
            std::string error;
            const bool verified = verifyDiscImage(image, error, [&](unsigned percent) {
                if (c.ui) c.ui->showProgress(percent, "", kStageChecking);
            });
            if (!verified) {
                // Ends the open "Checking the image..." line so that the error starts on a line of
                // its own.
                if (!c.ui) {
                    std::fputs("\n", stdout);
                    std::fflush(stdout);
                }
                return fail(error);
            }
            if (!c.ui) std::fputs(" ok.\n", stdout);
        }
        // 7. The game data.
        std::string error;
        // The message text picks the stage: kFinishingMessage switches the window to the finishing
        // stage, and any other message is shown as extracting.
        const bool installed = installAssets(image, o.installDir, error, [&](unsigned percent, const std::string& m) {
            if (c.ui) c.ui->showProgress(percent, m, m == kFinishingMessage ? kStageFinishing : kStageExtracting);
        });
        // Comes before the result is tested, so the temporary ISO goes away whether or not the
        // data was installed.
        c.conversion.cleanUp();
        if (!installed) return fail(error);
    }
    // Finishing.
    if (c.ui) c.ui->showProgress(100, "Installing the launcher and game", kStageFinishing);
    std::string error;
    if (!installPrograms(c.launcherDir, o.installDir, error)) return fail(error);
    // Stored only once the programs are in place, since a launcher started from a fresh download
    // later hands over to the folder remembered here.
    rememberInstallDir(o.installDir);
    if (fresh) {
        adoptFirstGame(c, o.installDir);
        // A false answer ends the run with 0 before the game starts; the installation itself is
        // complete and stays.
        if (c.ui && !c.ui->showComplete(utf8(o.installDir), !o.extractOnly)) {
            exitCode = kExitOk;
            return Step::Done;
        }
        std::printf("Installed in: %s\n", quotedPath(o.installDir).c_str());
        if (!o.extractOnly) std::fputs("The game will start now.\n", stdout);
        std::fflush(stdout);
    }
    // Stands before the check for the game's program, so an extract-only run succeeds without it.
    if (o.extractOnly) {
        exitCode = kExitOk;
        return Step::Done;
    }
    const fs::path program = gameProgramPath(o.installDir);
    if (!isFile(program)) {
        std::fprintf(stderr, "The game executable is not next to the launcher: %s\n", quotedPath(program).c_str());
        exitCode = kExitFailure;
        return Step::Done;
    }
    playGame(c, o.installDir, program);
}

// The update flows talk to the user through the hub.
class HubUpdateHost final : public UpdateHost {
public:
    // Keeps only a reference, so the window has to outlive the host; updateFromHub makes one for a
    // single update.
    explicit HubUpdateHost(HubWindow& hub) : hub_(hub) {}
    int ask(const std::string& title, const std::string& message, const std::string& first, const std::string& second,
            bool failure) override {
        return hub_.ask(title, message, first, second, failure, "");
    }
    void showProgress(unsigned percent, const std::string& detail, const std::string& stage) override {
        hub_.showProgress(percent, detail, stage);
    }
    std::string runDialog(const std::function<std::string()>& dialog, const std::string& name) override {
        return hub_.runDialog(dialog, name);
    }
    bool latestRelease(ReleaseInfo& info) override { return hub_.latestRelease(info); }

private:
    HubWindow& hub_;
};

// 1 when the hub loop ends; plays the updated folder's game when asked.
int updateFromHub(Context& c, HubWindow& hub, bool finishMode) {
    HubUpdateHost host(hub);
    fs::path playFolder;
    const int result = runUpdate(host, c.launcherDir, c.installedHere, playFolder, finishMode);
    // The program is looked up in the folder the update flow returned, which need not be the
    // folder c.game1Program points into.
    if (result == kUpdatePlay) playGame(c, playFolder, gameProgramPath(playFolder));
    return result == kUpdateDismissed ? 1 : 0;
}

// The install flows talk to the user through the hub.
class HubFlows final : public HubInstallHost {
public:
    explicit HubFlows(HubWindow& hub) : hub_(hub) {}
    bool choosePaths(const std::function<std::string()>& imagePicker,
                     const std::function<std::string(const std::string&)>& folderPicker, std::string& image,
                     std::string& installDir) override {
        return hub_.choosePaths(imagePicker, folderPicker, image, installDir);
    }
    std::string runDialog(const std::function<std::string()>& dialog, const std::string& name) override {
        return hub_.runDialog(dialog, name);
    }
    void showProgress(unsigned percent, const std::string& detail, const std::string& stage) override {
        hub_.showProgress(percent, detail, stage);
    }
    void showError(const std::string& message) override { hub_.showError(message); }
    bool askBackToSetup(const std::string& message) override { return hub_.askBackToSetup(message); }
    bool showComplete(const std::string& installDir, bool gameStarts) override {
        return hub_.showComplete(installDir, gameStarts);
    }
    void showInstallPage(int game, const std::string& defaultFolder) override {
        hub_.setInstallTarget(game, defaultFolder);
    }
    int ask(const std::string& title, const std::string& message, const std::string& first, const std::string& second,
            bool failure) override {
        return hub_.ask(title, message, first, second, failure, "");
    }
    void markInstalled(int game, const std::string& dir, const std::string& program,
                       const std::string& discId) override {
        hub_.markInstalled(game, dir, program, discId);
    }

private:
    HubWindow& hub_;
};

// Paints the hub and handles the player's choices until the window closes (0) or Play was asked
// for while the install pages waited and the launcher's folder holds the game (1).
int hubActionLoop(Context& c, HubWindow& hub) {
    // An installation that an older launcher updated only partly is finished first, once a run.
    if (c.installedHere && !c.finishChecked) {
        // Set before the update runs, so a hub loop entered again during it does not start the
        // same update twice.
        c.finishChecked = true;
        if (isInstallIncomplete(c.launcherDir) && updateFromHub(c, hub, true) == 1) return 0;
    }
    for (;;) {
        const HubAction action = hub.waitForAction();
        // One action value carries both a code and a game index, which the two helpers take apart.
        const int game = actionGame(action);
        switch (actionCode(action)) {
            case kHubClosed:
                return 0;
            case kHubPlay: {
                const HubGame& entry = c.hub.games[game == 1 ? 1 : 0];
                // Leaves the switch, not the loop: with nothing to play the hub waits for the next
                // choice.
                if (!entry.installed || entry.program.empty()) break;
                // playGame does not return, so the line after it serves the first game alone and
                // the case needs no break.
                if (game == 1) playGame(c, fromUtf8(entry.dir), fromUtf8(entry.program));
                playGame(c, c.game1Dir, c.game1Program);
            }
            case kHubInstall: {
                if (game != 0) {
                    HubFlows flows(hub);
                    // The second game goes beside the first one unless the launcher's own folder wins.
                    const fs::path proposed = collectInstallState(c.launcherDir, c.installedHere, c.game1Dir, true);
                    if (runBudlet2Install(flows, c.launcherDir, proposed, c.options.dolphinTool, c.conversion,
                                          c.hub.games[1])) {
                        const HubGame& second = c.hub.games[1];
                        playGame(c, fromUtf8(second.dir), fromUtf8(second.program));
                    }
                    break;
                }
                // Makes the attempt ask for its paths on the hub's pages instead of taking a
                // folder fixed in advance.
                c.options.installDirGiven = false;
                int exitCode = kExitOk;
                while (installAttempt(c, exitCode) == Step::Retry) {
                }
                // A failure the user did not retry ends the run with its code, like one outside the hub.
                if (exitCode != kExitOk) c.hubExitCode = exitCode;
                // Tests the shared code and not the local one, because a loop entered again inside
                // the attempt may have recorded a failure of its own.
                if (c.hubExitCode != kExitOk) return 0;
                // Play asked for on the hub while the install pages waited: only a launcher folder
                // that holds the game plays it; otherwise the launcher ends.
                if (hub.playRequested()) return c.validHere ? 1 : 0;
                break;
            }
            case kHubUpdate:
                if (updateFromHub(c, hub, false) == 1) return 0;
                break;
            case kHubMapEditor:
            case kHubModelMaker: {
                // The tools replace the launcher like the games, run from the first game's folder.
                const std::string& program =
                    actionCode(action) == kHubMapEditor ? c.hub.devOdizoProgram : c.hub.rozodEvodaProgram;
                if (!program.empty()) playGame(c, c.game1Dir, fromUtf8(program));
                break;
            }
            case kHubCharacters:
                installCharacterPack(hub, c.game1Dir);
                break;
            case kHubHdTextures: {
                const HubGame& g = c.hub.games[game == 0 ? 0 : 1];
                runTexturePackDownload(hub, game, g.program, g.dir);
                break;
            }
            default:  // "Change folder" and any later code: the update flow
                if (updateFromHub(c, hub, false) == 1) return 0;
                break;
        }
    }
}

int runHub(Context& c, std::unique_ptr<HubWindow> window, const FoundGames& found) {
    // Taken before the pointer moves into the Context. The window object stays where it is, so the
    // reference remains valid as long as c.ui owns it.
    HubWindow& hub = *window;
    c.ui = std::move(window);
    hub.reportCrash(crashLogSources(c.options.crashLog, found));
    // Lets the window run the same action loop again from inside its own calls. Both loops work on
    // one Context, which is why finishChecked and hubExitCode live there and not in the loop.
    hub.setInstallHandler([&c, &hub] { return hubActionLoop(c, hub); });
    // A recorded failure wins over a request to play, so the run then ends with that code and no
    // game starts.
    if (hubActionLoop(c, hub) == 1 && c.hubExitCode == kExitOk) {
        playGame(c, c.launcherDir, gameProgramPath(c.launcherDir));
    }
    return c.hubExitCode;
}

}  // namespace

int runLauncher(int argc, char** argv, const LauncherSeams& seams) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    const std::string programName = argc > 0 ? argv[0] : "ambrel-launcher";
    // The launcher's downloads name its version (the tools' name none).
    am::setUserAgentVersion(launcherVersion());
    Context c;
    c.seams = &seams;
    // Help and a bad argument print the same text and leave before any folder is looked at; only
    // the exit codes differ, 0 and 2.
    switch (parseLaunchOptions(args, c.options)) {
        case ParseOutcome::Help:
            std::fputs(usageText(programName).c_str(), stdout);
            return kExitOk;
        case ParseOutcome::BadArgument:
            std::fputs(usageText(programName).c_str(), stdout);
            return kExitUsage;
        case ParseOutcome::Run:
            break;
    }
    ambrel::paths::adoptUserKeyFiles();

    const fs::path self = am::ownExecutablePath();
    std::error_code ec;
    // When the executable's own path is unknown the current folder stands in for it; the pending
    // update and AMBREL_LAUNCHER are then skipped.
    c.launcherDir = self.empty() ? fs::current_path(ec) : self.parent_path();
    c.installedHere = hasValidAssets(c.launcherDir) || hasSecondGame(budlet2Folder(c.launcherDir));
    if (c.installedHere) {
        // Runs before the games are looked for, so programs that the update brings are already in
        // place when `found` is filled.
        finishPendingUpdate(self, c.launcherDir);
        rememberInstallDir(c.launcherDir);
    }

    c.game1Dir = c.launcherDir;
    // The folder is settled first because the program's default path is derived from it. With only
    // AMBREL_BUDLET1_DIR set, the program is expected in that folder; AMBREL_BUDLET1_EXECUTABLE
    // replaces the program alone.
    if (fs::path over = pathFromEnvironment("AMBREL_BUDLET1_DIR"); !over.empty()) c.game1Dir = over;
    c.game1Program = gameProgramPath(c.game1Dir);
    if (fs::path over = pathFromEnvironment("AMBREL_BUDLET1_EXECUTABLE"); !over.empty()) c.game1Program = over;
    // The launcher's own folder comes first, then the folder that belongs to it, then the stored
    // one, each accepted by its marker file. AMBREL_BUDLET2_DIR is applied last and wins even
    // without a marker.
    fs::path game2Dir = hasSecondGame(c.launcherDir) ? c.launcherDir : budlet2Folder(c.launcherDir);
    if (!hasSecondGame(game2Dir)) {
        const fs::path stored = readBudlet2DirKey();
        if (!stored.empty() && hasSecondGame(stored)) game2Dir = stored;
    }
    if (fs::path over = pathFromEnvironment("AMBREL_BUDLET2_DIR"); !over.empty()) game2Dir = over;
    fs::path game2Program = game2Dir / programFile("budlet2_pc");
    // The second game's program may also lie beside the launcher while its data is elsewhere.
    if (!isFile(game2Program)) game2Program = c.launcherDir / programFile("budlet2_pc");
    if (fs::path over = pathFromEnvironment("AMBREL_BUDLET2_EXECUTABLE"); !over.empty()) game2Program = over;
    // Filled by position, with several paths of the same type in a row: a swapped pair would still
    // compile, so the order has to follow the struct's members.
    c.found = FoundGames{c.launcherDir,
                         c.game1Dir,
                         c.game1Program,
                         hasValidAssets(c.game1Dir) && isFile(c.game1Program),
                         game2Dir,
                         game2Program,
                         isFile(game2Program) && hasSecondGame(game2Dir)};
    const FoundGames& found = c.found;
    if (hasSecondGame(game2Dir)) resolveBudlet2Dir(game2Dir);

    // Programs that carry the extra suffix ".real" beside a lib folder also count as a complete
    // game, even when there is no plain game program.
    const bool wrapped = isFile(c.launcherDir / (programFile("ambrel") + ".real")) &&
                         isFile(c.launcherDir / (programFile("ambrel-launcher") + ".real")) &&
                         isFolder(c.launcherDir / "lib");
    c.validHere = hasValidAssets(c.launcherDir) && (isFile(c.launcherDir / programFile("ambrel")) || wrapped);

    deleteMovedFrom(c.options.movedFrom, c.launcherDir);
    bool hubMode = isHubMode(args, c.options);
    if (!self.empty()) {
        // Put into the environment so that programs started later inherit the path of this
        // launcher.
        if (const auto text = ambrel::paths::utf8Text(self)) ambrel::platform::setEnv("AMBREL_LAUNCHER", *text);
    }

    // A launcher started from a fresh download hands over to the installation it remembers.
    if (args.empty() && !c.installedHere) {
        const fs::path remembered = readInstallDirKey();
        // The samePath test keeps a launcher from starting itself over and over when the
        // remembered folder is its own.
        if (!remembered.empty() && !ambrel::paths::samePath(remembered, c.launcherDir) &&
            isFile(remembered / programFile("ambrel-launcher")) &&
            (hasValidAssets(remembered) || hasSecondGame(budlet2Folder(remembered)))) {
            // A download that brings the game's program renews the remembered installation first.
            // If that fails, the message is printed and the installation is started as it is.
            if (isFile(c.launcherDir / programFile("ambrel"))) {
                std::string error;
                if (!installPrograms(c.launcherDir, remembered, error)) {
                    std::fprintf(stderr, "Could not update %s: %s\n", quotedPath(remembered).c_str(), error.c_str());
                }
            }
            am::startAndExit(remembered / programFile("ambrel-launcher"), {});
        }
    }
    for (const char* stem : {"ambrel-launcher", "ambrel"}) {
        // Errors go into `ec` and are not looked at: a file that is missing or still in use must
        // not stop the start.
        fs::remove(c.launcherDir / (programFile(stem) + ".old"), ec);
    }

    if (hubMode) {
        c.hub = buildHubState(found);
        std::string error;
        auto hub = HubWindow::open(c.hub, error);
        if (hub) {
            if (seams.hubOpened) seams.hubOpened(*hub);
            // A play through the seam is thrown from deep inside the hub's loops and is caught
            // here, after they have unwound.
            try {
                return runHub(c, std::move(hub), found);
            } catch (const PlayedBySeam& played) {
                return played.exitCode;
            }
        }
        std::fprintf(stderr, "Could not open the launcher window (%s); using the installer.\n", error.c_str());
    }
    // With the game already in the launcher's folder the attempt has nothing to ask: it finds
    // valid data, skips the image, renews the programs and starts the game.
    if (c.validHere) {
        c.options.installDir = c.launcherDir;
        c.options.installDirGiven = true;
    }
    int exitCode = kExitOk;
    try {
        while (installAttempt(c, exitCode) == Step::Retry) {
        }
    } catch (const PlayedBySeam& played) {
        return played.exitCode;
    }
    return exitCode;
}

}  // namespace budlet::launcher
