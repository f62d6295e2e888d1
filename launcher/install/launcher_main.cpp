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
#include "launcher/services/release_check.h"
#include "launcher/services/update_package.h"
#include "platform/process.h"
#include "platform/system_info.h"
#include "tools/common/child_process.h"
#include "tools/common/disc_converter.h"
#include "tools/common/host_queries.h"
#include "tools/common/native_dialogs.h"

namespace budlet::launcher {
namespace fs = std::filesystem;
namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr int kMovedFromAttempts = 10;
constexpr auto kMovedFromWait = std::chrono::milliseconds(300);

bool isFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}
bool isFolder(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}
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
    for (; ai != a.end() && !ai->empty(); ++ai, ++bi) {
        if (bi == b.end() || *ai != *bi) return false;
    }
    return true;
}

// The folder an installation was moved away from; never the running launcher's own folder nor
// one that holds it, whatever the marker says.
void deleteMovedFrom(const fs::path& movedFrom, const fs::path& launcherDir) {
    if (movedFrom.empty() || !isFile(movedFrom / "assets" / ".budlet-assets")) return;
    if (holdsFolder(movedFrom, launcherDir)) return;
    for (int attempt = 0; attempt < kMovedFromAttempts; ++attempt) {
        std::error_code ec;
        const fs::file_status status = fs::status(movedFrom, ec);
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
    if (!sameBytes(package / programFile("ambrel-launcher"), self)) return;
    std::string error;
    if (installSuiteFiles(package, launcherDir, error)) clearUpdateFolder();
}

struct Context {
    LaunchOptions options;
    fs::path launcherDir;
    bool installedHere = false;
    bool validHere = false;
    fs::path game1Dir;
    fs::path game1Program;
    std::unique_ptr<InstallerUi> ui;
    ConversionWorkspace conversion;
    HubState hub;
};

std::string pickDiscImageText() { return utf8(am::pickDiscImage()); }

[[noreturn]] void playGame(Context& c, const fs::path& folder, const fs::path& program) {
    c.ui.reset();
    c.conversion.cleanUp();
    am::runInFolderAndExit(folder, program, {});
}

enum class Step { Retry, Done };

// One attempt of the install loop and finishing; sets `exitCode` when it ends the run.
Step installAttempt(Context& c, int& exitCode) {
    LaunchOptions& o = c.options;
    c.conversion.cleanUp();
    const auto fail = [&](const std::string& message) {
        if (reportInstallError(c.ui.get(), message)) return Step::Retry;
        exitCode = kExitFailure;
        return Step::Done;
    };
    // 1. The paths.
    if (o.installDirGiven) {
        if (o.installDir.empty()) o.installDir = am::nativeDataFolder();
    } else if (!c.ui && !am::nativeDialogsAvailable()) {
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
        o.rom = askDiscImagePath();
        if (o.rom.empty()) {
            std::fputs("No disc image was chosen.\n", stderr);
            exitCode = kExitFailure;
            return Step::Done;
        }
        o.installDir = askInstallFolder();
    } else {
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
        if (auto* window = dynamic_cast<InstallerWindow*>(c.ui.get())) window->setDefaultFolder(utf8(proposed));
        if (auto* hub = dynamic_cast<HubWindow*>(c.ui.get())) hub->setInstallTarget(0, utf8(proposed));
        std::string image;
        std::string folder;
        const auto folderPicker = [](const std::string& shown) {
            return utf8(am::pickFolderDialog("Choose the install folder", fromUtf8(shown)));
        };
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
                o.rom = c.ui ? fromUtf8(c.ui->runDialog(pickDiscImageText, "disc image picker")) : am::pickDiscImage();
            }
            if (o.rom.empty() && am::stdinIsTerminal()) o.rom = askDiscImagePath();
            if (o.rom.empty()) {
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
            if (o.dolphinTool.empty()) o.dolphinTool = locateConverter(c.ui != nullptr, c.ui.get());
            if (o.dolphinTool.empty()) {
                return fail(
                    "Compressed images need dolphin-tool from a Dolphin installation. Choose it when "
                    "prompted, or select an ISO/GCM. For command-line installs, use --dolphin-tool PATH.");
            }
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
                o.dolphinTool.clear();
                forgetDolphinTool();
                return fail(error);
            }
            image = c.conversion.imagePath();
        }
        // 5. Only plain images are read.
        std::string ext = ambrel::paths::utf8Text(image.extension()).value_or(std::string{});
        for (char& ch : ext) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
        if (ext != ".iso" && ext != ".gcm")
            return fail("Choose an ISO/GCM, or an RVZ/WIA/GCZ with dolphin-tool available.");
        // 6. The image is an intact dump.
        if (!o.skipVerify) {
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
        const bool installed = installAssets(image, o.installDir, error, [&](unsigned percent, const std::string& m) {
            if (c.ui) c.ui->showProgress(percent, m, m == kFinishingMessage ? kStageFinishing : kStageExtracting);
        });
        c.conversion.cleanUp();
        if (!installed) return fail(error);
    }
    // Finishing.
    if (c.ui) c.ui->showProgress(100, "Installing the launcher and game", kStageFinishing);
    std::string error;
    if (!installPrograms(c.launcherDir, o.installDir, error)) return fail(error);
    rememberInstallDir(o.installDir);
    if (fresh) {
        c.hub.games[0].installed = true;
        c.hub.games[0].dir = utf8(o.installDir);
        c.hub.games[0].program = utf8(gameProgramPath(o.installDir));
        if (c.ui && !c.ui->showComplete(utf8(o.installDir), !o.extractOnly)) {
            exitCode = kExitOk;
            return Step::Done;
        }
        std::printf("Installed in: %s\n", quotedPath(o.installDir).c_str());
        if (!o.extractOnly) std::fputs("The game will start now.\n", stdout);
        std::fflush(stdout);
    }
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

// Runs `work` on a worker thread while the hub keeps painting.
template <typename Work>
void whilePainting(HubWindow& hub, const std::string& name, Work work) {
    hub.runDialog(
        [&work] {
            work();
            return std::string{};
        },
        name);
}

// The launcher's self-update from the hub: the newest release, the user's yes, the signed
// package, its programs copied over this installation, and a restart.
void runUpdate(Context& c, HubWindow& hub) {
    ReleaseInfo info;
    std::string error;
    bool found = hub.latestRelease(info);
    if (!found) whilePainting(hub, "release check", [&] { found = queryLatestRelease(info, error); });
    if (!found) {
        hub.ask("Update", "Could not look for updates: " + error, "OK", "", true, "");
        return;
    }
    if (!isNewerVersion(info.version, launcherVersion())) {
        hub.ask("Update", std::string("Free Ambrel ") + launcherVersion() + " is the newest version.", "OK", "", false,
                "");
        return;
    }
    std::string offer = "Free Ambrel " + info.version;
    if (!info.title.empty()) offer += " - " + info.title;
    offer += std::string("\nYou have ") + launcherVersion() + ".";
    if (hub.ask("Update", offer, "Update to " + info.version, "Not now", false, "") != 0) return;
    fs::path package;
    bool downloaded = false;
    whilePainting(hub, "download",
                  [&] { downloaded = downloadUpdatePackage(info, programFile("ambrel-launcher"), package, error); });
    if (!downloaded) {
        hub.ask("Update", "The update did not finish: " + error, "OK", "", true, "");
        return;
    }
    if (!installSuiteFiles(package, c.launcherDir, error)) {
        hub.ask("Update", "The update did not finish: " + error, "OK", "", true, "");
        return;
    }
    clearUpdateFolder();
    c.ui.reset();
    am::startAndExit(c.launcherDir / programFile("ambrel-launcher"), {});
}

// A failed attempt of a hub install: true to go back to the install page.
bool askInstallRetry(HubWindow& hub, const std::string& message) {
    return hub.ask("Installation did not finish", message, "Back to setup", "Close", true, "") == 0;
}

// The second game's installation from the hub; true when the player chose to play it.
bool runBudlet2Install(Context& c, HubWindow& hub) {
    const fs::path proposed = collectInstallState(c.launcherDir, c.installedHere, c.game1Dir, false);
    hub.setInstallTarget(1, utf8(proposed));
    const auto folderPicker = [](const std::string& shown) {
        return utf8(am::pickFolderDialog("Choose the install folder", fromUtf8(shown)));
    };
    for (;;) {
        std::string imageText;
        std::string folderText;
        if (!hub.choosePaths(pickDiscImageText, folderPicker, imageText, folderText)) return false;
        fs::path image = fromUtf8(imageText);
        const fs::path chosen = fromUtf8(folderText);
        c.conversion.cleanUp();
        std::string error;
        bool ok = true;
        if (needsConversion(image)) {
            if (c.options.dolphinTool.empty()) c.options.dolphinTool = locateConverter(true, &hub);
            if (c.options.dolphinTool.empty()) {
                error =
                    "Compressed images need dolphin-tool from a Dolphin installation. Choose it when prompted, "
                    "or select an ISO/GCM.";
                ok = false;
            } else {
                const auto tick = [&] {
                    hub.showProgress(kPercentUnknown, "Preparing a temporary ISO", kStageConverting);
                };
                tick();
                const fs::path tool = c.options.dolphinTool;
                const auto convert = [&](const fs::path& in, const fs::path& out, std::string& e) {
                    return am::convertDiscImage(tool, in, out, tick, e);
                };
                if (c.conversion.prepareConversionWorkspace(image, convert, error)) {
                    image = c.conversion.imagePath();
                } else {
                    c.options.dolphinTool.clear();
                    forgetDolphinTool();
                    ok = false;
                }
            }
        }
        if (ok) {
            std::string ext = ambrel::paths::utf8Text(image.extension()).value_or(std::string{});
            for (char& ch : ext) ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
            if (ext != ".iso" && ext != ".gcm") {
                error = "Choose an ISO/GCM, or an RVZ/WIA/GCZ with dolphin-tool available.";
                ok = false;
            }
        }
        const fs::path gameDir = budlet2Folder(chosen);
        if (ok) {
            ok = installBudlet2Assets(image, gameDir, error, [&](unsigned percent, const std::string& m) {
                hub.showProgress(percent, m, m == kFinishingMessage ? kStageFinishing : kStageExtracting);
            });
        }
        ok = ok && installBudlet2Program(c.launcherDir, chosen, error) &&
             installPackage(c.launcherDir, chosen, error) && installSuiteFiles(c.launcherDir, chosen, error);
        c.conversion.cleanUp();
        if (!ok) {
            if (askInstallRetry(hub, error)) continue;
            return false;
        }
        const fs::path program = gameDir / programFile("budlet2_pc");
        hub.markInstalled(1, utf8(gameDir), utf8(program), "XQCE7K");
        c.hub.games[1] = {true, utf8(gameDir), utf8(program), "XQCE7K"};
        resolveBudlet2Dir(gameDir);
        rememberInstallDir(chosen);
        const std::string message = "Budlet 2 is installed in:\n" + utf8(gameDir) + "\n\nOpen " +
                                    programFile("ambrel-launcher") + " from\n" + utf8(chosen) + "\nto play again.";
        return hub.ask("Installation complete", message, "Play now", "Back", false, "") == 0;
    }
}

// Paints the hub and handles the player's choices until the window closes (0) or an
// installation asks for play (1).
int hubActionLoop(Context& c, HubWindow& hub) {
    for (;;) {
        const HubAction action = hub.waitForAction();
        const int game = actionGame(action);
        switch (actionCode(action)) {
            case kHubClosed:
                return 0;
            case kHubPlay:
                if (game == 1) {
                    const HubGame& second = c.hub.games[1];
                    playGame(c, fromUtf8(second.dir), fromUtf8(second.program));
                }
                playGame(c, c.game1Dir, c.game1Program);
            case kHubInstall: {
                if (game != 0) {
                    if (runBudlet2Install(c, hub)) {
                        const HubGame& second = c.hub.games[1];
                        playGame(c, fromUtf8(second.dir), fromUtf8(second.program));
                    }
                    break;
                }
                c.options.installDirGiven = false;
                int exitCode = kExitOk;
                while (installAttempt(c, exitCode) == Step::Retry) {
                }
                const HubGame& first = c.hub.games[0];
                if (first.installed) {
                    c.game1Dir = fromUtf8(first.dir);
                    c.game1Program = fromUtf8(first.program);
                    hub.markInstalled(0, first.dir, first.program, first.discId);
                }
                if (hub.playRequested()) return 1;
                break;
            }
            case kHubUpdate:
                runUpdate(c, hub);
                break;
            case kHubMapEditor:
            case kHubModelMaker: {
                const std::string& program =
                    actionCode(action) == kHubMapEditor ? c.hub.devOdizoProgram : c.hub.rozodEvodaProgram;
                if (!ambrel::platform::startDetached(program, {}, utf8(c.game1Dir))) {
                    hub.showNotice("Could not start " + program);
                }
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
            default:
                break;
        }
    }
}

int runHub(Context& c, std::unique_ptr<HubWindow> window, const FoundGames& found) {
    HubWindow& hub = *window;
    c.ui = std::move(window);
    hub.reportCrash(crashLogSources(c.options.crashLog, found));
    hub.setInstallHandler([&c, &hub] { return hubActionLoop(c, hub); });
    if (hubActionLoop(c, hub) == 1) playGame(c, c.game1Dir, gameProgramPath(c.game1Dir));
    return kExitOk;
}

}  // namespace

int runLauncher(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    const std::string programName = argc > 0 ? argv[0] : "ambrel-launcher";
    Context c;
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
    c.launcherDir = self.empty() ? fs::current_path(ec) : self.parent_path();
    c.installedHere = hasValidAssets(c.launcherDir) || hasSecondGame(budlet2Folder(c.launcherDir));
    if (c.installedHere) {
        finishPendingUpdate(self, c.launcherDir);
        rememberInstallDir(c.launcherDir);
    }

    c.game1Dir = c.launcherDir;
    if (fs::path over = pathFromEnvironment("AMBREL_BUDLET1_DIR"); !over.empty()) c.game1Dir = over;
    c.game1Program = gameProgramPath(c.game1Dir);
    if (fs::path over = pathFromEnvironment("AMBREL_BUDLET1_EXECUTABLE"); !over.empty()) c.game1Program = over;
    fs::path game2Dir = hasSecondGame(c.launcherDir) ? c.launcherDir : budlet2Folder(c.launcherDir);
    if (!hasSecondGame(game2Dir)) {
        const fs::path stored = readBudlet2DirKey();
        if (!stored.empty() && hasSecondGame(stored)) game2Dir = stored;
    }
    if (fs::path over = pathFromEnvironment("AMBREL_BUDLET2_DIR"); !over.empty()) game2Dir = over;
    fs::path game2Program = game2Dir / programFile("budlet2_pc");
    if (!isFile(game2Program)) game2Program = c.launcherDir / programFile("budlet2_pc");
    if (fs::path over = pathFromEnvironment("AMBREL_BUDLET2_EXECUTABLE"); !over.empty()) game2Program = over;
    const FoundGames found{c.launcherDir,
                           c.game1Dir,
                           c.game1Program,
                           hasValidAssets(c.game1Dir) && isFile(c.game1Program),
                           game2Dir,
                           game2Program,
                           isFile(game2Program) && hasSecondGame(game2Dir)};
    if (hasSecondGame(game2Dir)) resolveBudlet2Dir(game2Dir);

    const bool wrapped = isFile(c.launcherDir / (programFile("ambrel") + ".real")) &&
                         isFile(c.launcherDir / (programFile("ambrel-launcher") + ".real")) &&
                         isFolder(c.launcherDir / "lib");
    c.validHere = hasValidAssets(c.launcherDir) && (isFile(c.launcherDir / programFile("ambrel")) || wrapped);

    deleteMovedFrom(c.options.movedFrom, c.launcherDir);
    bool hubMode = isHubMode(args, c.options);
    if (!self.empty()) {
        if (const auto text = ambrel::paths::utf8Text(self)) ambrel::platform::setEnv("AMBREL_LAUNCHER", *text);
    }

    // A launcher started from a fresh download hands over to the installation it remembers.
    if (args.empty() && !c.installedHere) {
        const fs::path remembered = readInstallDirKey();
        if (!remembered.empty() && !ambrel::paths::samePath(remembered, c.launcherDir) &&
            isFile(remembered / programFile("ambrel-launcher")) &&
            (hasValidAssets(remembered) || hasSecondGame(budlet2Folder(remembered)))) {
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
        fs::remove(c.launcherDir / (programFile(stem) + ".old"), ec);
    }

    if (hubMode) {
        c.hub = buildHubState(found);
        std::string error;
        auto hub = HubWindow::open(c.hub, error);
        if (hub) return runHub(c, std::move(hub), found);
        std::fprintf(stderr, "Could not open the launcher window (%s); using the installer.\n", error.c_str());
    }
    if (c.validHere) {
        c.options.installDir = c.launcherDir;
        c.options.installDirGiven = true;
    }
    int exitCode = kExitOk;
    while (installAttempt(c, exitCode) == Step::Retry) {
    }
    return exitCode;
}

}  // namespace budlet::launcher
