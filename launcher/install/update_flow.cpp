/*
 * Brings an installation up to date, either from a downloaded release or from a folder the user
 * extracted. runUpdate picks the route: without an installation beside the launcher it goes
 * straight to folderFlow, otherwise it looks for a release, offers it and downloads it. Both
 * routes end in installUpdate, which copies the programs and may ask its caller, through retry, to
 * go round again. UpdateContext carries the host, the installedHere flag and the folder to play
 * between these steps. Slow network calls run on a worker thread while the calling thread draws
 * progress.
 */
#include "launcher/install/update_flow.h"

#include <atomic>
#include <fstream>
#include <thread>

#include "game/shell/paths/key_files.h"
#include "game/shell/paths/path_text.h"
#include "launcher/hub/installed_data.h"
#include "launcher/hub/installer_ui.h"
#include "launcher/install/install_state.h"
#include "launcher/install/program_package.h"
#include "launcher/services/release_check.h"
#include "launcher/services/update_package.h"
#include "tools/common/child_process.h"
#include "tools/common/native_dialogs.h"

namespace budlet::launcher {
namespace fs = std::filesystem;
namespace {

// Starts in lower case because both offers append it after a semicolon.
constexpr const char* kSaved = "your saves, settings and packs stay as they are.";

// The error_code overload makes a missing or unreadable path count as no file instead of throwing.
bool isFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}
std::string utf8(const fs::path& path) { return ambrel::paths::utf8Text(path).value_or(std::string{}); }
std::string launcherName() { return programFile("ambrel-launcher"); }

// Runs `work` on a thread of its own while the hub keeps painting the progress.
template <typename Work>
void whileShowingProgress(UpdateHost& host, const std::string& stage, Work work) {
    // The worker uses this flag and the caller's captures by reference, so the join must come
    // before the return; after it the caller can read what work wrote without a lock. An exception
    // leaving work would terminate the process.
    std::atomic<bool> done{false};
    std::thread worker([&] {
        work();
        done.store(true, std::memory_order_release);
    });
    // At least one frame names the stage, however quickly the work ends.
    do {
        host.showProgress(kPercentUnknown, "", stage);
    } while (!done.load(std::memory_order_acquire));
    worker.join();
}

bool holdsLauncher(const fs::path& package) {
    return isFile(package / launcherName()) || isFile(package / (launcherName() + ".real"));
}

// The hand-extracted release: the chosen folder is the package (own installation) or the
// installation to update (from a download).
int folderFlow(UpdateContext& context, const fs::path& launcherDir) {
    const bool own = context.installedHere;
    for (;;) {
        const std::string title =
            own ? "Choose the folder of the new Free Ambrel download" : "Choose your Free Ambrel folder";
        const std::string answer =
            context.host.runDialog([&] { return context.host.pickFolder(title); }, "folder picker");
        if (answer.empty()) return kUpdateDone;
        const fs::path chosen = ambrel::paths::pathFromUtf8(answer).value_or(fs::path{});
        // The same pick plays opposite roles: with own set, the chosen folder supplies the files
        // and launcherDir receives them; otherwise launcherDir supplies them and the chosen folder
        // is updated.
        const fs::path package = own ? chosen : launcherDir;
        const fs::path installDir = own ? launcherDir : chosen;
        std::string message;
        // This test comes first because a folder that holds both an installation and its launcher
        // could pass the two later ones, and the copy would then have one folder as source and
        // target.
        if (ambrel::paths::samePath(package, installDir)) {
            message = own ? "That is this installation. Choose the folder where you extracted the new version."
                          : "That is the folder of this download. Choose the folder where the game is installed.";
        } else if (!hasValidAssets(installDir)) {
            message =
                "That folder has no Free Ambrel installation. Choose the folder where you installed the game: it "
                "has an \"assets\" folder inside.";
        } else if (!holdsLauncher(package)) {
            message =
                "That folder has no Free Ambrel download in it. Choose the folder where you extracted the new "
                "version.";
        }
        if (!message.empty()) {
            const int choice = context.host.ask("Choose another folder", message, "Choose again", "Cancel", true);
            if (choice == 0) continue;
            return choice == 1 ? kUpdateDone : kUpdateDismissed;
        }
        bool retry = false;
        const int result = installUpdate(context, package, installDir, retry);
        if (!retry) return result;
    }
}

}  // namespace

// The qualified name reaches the free function; an unqualified call would find this method again
// and recurse without end.
bool UpdateHost::queryLatestRelease(ReleaseInfo& info, std::string& error) {
    return budlet::launcher::queryLatestRelease(info, error);
}
bool UpdateHost::downloadUpdatePackage(const ReleaseInfo& release, fs::path& packageFolder, std::string& error) {
    return budlet::launcher::downloadUpdatePackage(release, launcherName(), packageFolder, error);
}
// A path that utf8 cannot convert becomes an empty string, which folderFlow takes as a cancelled
// choice.
std::string UpdateHost::pickFolder(const std::string& title) { return utf8(am::pickFolderDialog(title, {})); }
void UpdateHost::startAndExit(const fs::path& program) { am::startAndExit(program, {}); }

// Either of the second game's two programs is enough: budlet2_pc alone or budlet2_pc-usa alone
// will do. The folder counts as incomplete when both are absent, or when ambrel-devodizo is,
// whatever else is there.
bool isInstallIncomplete(const fs::path& installDir) {
    if (!isFile(installDir / programFile("ambrel-devodizo"))) return true;
    const fs::path second = budlet2Folder(installDir);
    return !isFile(second / programFile("budlet2_pc")) && !isFile(second / programFile("budlet2_pc-usa"));
}

// When retry comes back true the returned result carries no meaning and the caller starts its
// round again. kUpdatePlay is possible only without installedHere, since an installation updating
// itself restarts its launcher instead.
int installUpdate(UpdateContext& context, const fs::path& package, const fs::path& installDir, bool& retry) {
    retry = false;
    const fs::path marker = installDir / "assets" / ".budlet-build";
    std::error_code ec;
    // A marker already there is left alone, so a second try after a half-finished copy keeps what
    // the first one recorded.
    if (!fs::exists(marker, ec)) {
        // Written before the programs change, so the edition is the one the folder has now.
        std::ofstream(marker, std::ios::binary) << editionProgramName(installDir) << '\n';
    }
    context.host.showProgress(kPercentUnknown, "", "Installing the update");
    std::string error;
    if (installPackage(package, installDir, error) && installSuiteFiles(package, installDir, error)) {
        // These two steps run only after both copies succeeded, and before any question, because
        // startAndExit may end the process.
        clearUpdateFolder();
        rememberInstallDir(installDir);
        if (context.installedHere) {
            const int choice = context.host.ask("Free Ambrel updated",
                                                "The new version is installed. The launcher restarts now to use it.",
                                                "Restart", "", false);
            if (choice < 0) return kUpdateDismissed;
            context.host.startAndExit(installDir / launcherName());
            return kUpdateDone;
        }
        const int choice = context.host.ask(
            "Free Ambrel updated",
            "The game in " + utf8(installDir) + " is up to date.\nYour saves, settings and packs are untouched.",
            "Play now", "Close", false);
        if (choice == 0) {
            context.playFolder = installDir;
            return kUpdatePlay;
        }
        return choice == 1 ? kUpdateDone : kUpdateDismissed;
    }
    const int choice = context.host.ask("Update did not finish", error, "Try again", "Cancel", true);
    if (choice == 0) retry = true;
    return choice < 0 ? kUpdateDismissed : kUpdateDone;
}

int runUpdate(UpdateHost& host, const fs::path& launcherDir, bool installedHere, fs::path& playFolder,
              bool finishMode) {
    UpdateContext context{host, installedHere, {}};
    // playFolder is written only for kUpdatePlay; on other results the caller's value stays
    // untouched.
    const auto finish = [&](int result) {
        if (result == kUpdatePlay) playFolder = context.playFolder;
        return result;
    };
    if (!installedHere) return finish(folderFlow(context, launcherDir));

    const std::string current = launcherVersion();
    const bool incomplete = isInstallIncomplete(launcherDir);
    ReleaseInfo release;
    std::string error;
    // A release already held by the host saves the network query. error then stays empty, which
    // further down selects the up-to-date message rather than the one about GitHub.
    bool found = host.latestRelease(release);
    if (!found) {
        whileShowingProgress(host, "Checking for updates", [&] { found = host.queryLatestRelease(release, error); });
    }
    const bool newer = found && isNewerVersion(release.version, current);
    // An incomplete installation is offered its own version again, but not an older one: with an
    // incomplete 1.4, release 1.4 is offered and 1.3 is not. A complete one is offered only a
    // newer release.
    const bool offered = found && (newer || (incomplete && !isNewerVersion(current, release.version)));
    if (!offered) {
        // Finish mode stays silent when there is nothing to offer, also when the check itself
        // failed.
        if (finishMode) return kUpdateDone;
        const int choice =
            error.empty()
                ? host.ask("Free Ambrel is up to date", "You have the latest version (" + current + ").", "Close",
                           "Update from a folder", false)
                : host.ask("Could not check for updates",
                           "GitHub could not be reached: " + error +
                               ".\nCheck your connection, or update from a folder where you extracted a new version.",
                           "Close", "Update from a folder", true);
        if (choice == 1) return finish(folderFlow(context, launcherDir));
        return choice == 0 ? kUpdateDone : kUpdateDismissed;
    }
    const int offer =
        newer ? host.ask("Update available",
                         "Free Ambrel " + release.version + (release.title.empty() ? "" : " - " + release.title) +
                             "\nYou have " + current + ". The update downloads and installs by itself; " + kSaved,
                         "Update now", "Not now", false)
              : host.ask("Finish the update",
                         "Budlet 2 and the map editor are not installed yet: the previous launcher only updated "
                         "Budlet 1.\nFree Ambrel " +
                             release.version + " downloads again and installs the rest; " + kSaved,
                         "Finish now", "Not now", false);
    if (offer != 0) return offer == 1 ? kUpdateDone : kUpdateDismissed;
    for (;;) {
        // Each round starts with a fresh path and flag, so a retry after a failed install
        // downloads again instead of reusing the earlier package.
        fs::path package;
        bool downloaded = false;
        whileShowingProgress(host, "Downloading Free Ambrel " + release.version,
                             [&] { downloaded = host.downloadUpdatePackage(release, package, error); });
        if (!downloaded) {
            const int choice = host.ask("Download failed", "Could not get the update: " + error + ".", "Try again",
                                        "Use a downloaded folder", true);
            if (choice == 0) continue;
            if (choice == 1) return finish(folderFlow(context, launcherDir));
            return kUpdateDismissed;
        }
        bool retry = false;
        const int result = installUpdate(context, package, launcherDir, retry);
        if (!retry) return finish(result);
    }
}

}  // namespace budlet::launcher
