/*
 * Installs the second game from a disc image the user picks, converting a compressed image first,
 * then unpacking its files and copying the programs. runBudlet2Install holds the loop and goes
 * back to the choice of paths when the user wants another attempt. The assets come before the
 * programs, because the program is chosen by the disc identifier of the game folder. Unpacking
 * goes to a staging folder that is moved to "assets" at the end, so a failed extraction leaves no
 * partial "assets". Failures travel up as false with a message.
 */
#include "launcher/install/second_game.h"

#include <fstream>

#include "game/shell/paths/path_text.h"
#include "launcher/hub/hub_state.h"
#include "launcher/install/disc_conversion.h"
#include "launcher/install/disc_extract.h"
#include "launcher/install/disc_image.h"
#include "launcher/install/install_state.h"
#include "launcher/install/program_package.h"
#include "tools/common/disc_converter.h"
#include "tools/common/native_dialogs.h"

namespace budlet::launcher {
namespace fs = std::filesystem;
namespace {

// No percentage from 0 to 100 equals it, so the first progress call gets past the check for
// repeats.
constexpr unsigned kNoPercentYet = 101;

std::string utf8(const fs::path& path) { return ambrel::paths::utf8Text(path).value_or(std::string{}); }

bool isFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// A spot check of four paths, made on the staging folder before the marker is written and the tree
// gets its final name.
bool hasRequiredFiles(const fs::path& tree) {
    std::error_code ec;
    return fs::is_directory(tree / "user", ec) && isFile(tree / "AudioRes" / "Conductor.arc") &&
           fs::is_directory(tree / "AudioRes" / "Seqs", ec) && isFile(tree / "message" / "font_foreign.szs");
}

}  // namespace

bool installBudlet2Assets(const fs::path& image, const fs::path& gameDir, std::string& error,
                          const StageProgress& progress) {
    DiscIdentity identity;
    if (!openDiscImage(image, identity, error)) return false;
    if (identity.gameId != "XQCE7K" && identity.gameId != "XQCP7K") {
        // Tells another game from another release of this one: "XQCX7K" starts with "XQC" and gets
        // the second message, "ABCE01" the first.
        if (identity.gameId.rfind("XQC", 0) != 0) {
            error = "This is not a Budlet 2 disc (" + identity.gameId +
                    "). Choose Budlet 2 USA (XQCE7K) or Europe (XQCP7K).";
        } else {
            error = "Budlet 2 needs the USA (XQCE7K) or European (XQCP7K) disc; this one is " + identity.gameId + ".";
        }
        return false;
    }
    std::error_code ec;
    fs::create_directories(gameDir, ec);
    if (ec) {
        error = "Could not create the install folder: " + ec.message();
        return false;
    }
    const fs::path assets = gameDir / "assets";
    const fs::path staging = stagingFolder(gameDir);
    if (fs::exists(fs::symlink_status(assets, ec))) {
        error = "An assets folder already exists at " + utf8(assets) + ". It will not be overwritten automatically.";
        return false;
    }
    // Refusing a staging folder found here matters for discard below, which removes the whole
    // folder and must hit nothing but this call's own extraction.
    if (fs::exists(fs::symlink_status(staging, ec))) {
        error =
            "A temporary extraction already exists at " + utf8(staging) + ". Remove it by hand if nothing is using it.";
        return false;
    }
    unsigned last = kNoPercentYet;
    const auto percentProgress = [&](unsigned done, unsigned total, const std::string& entry) {
        // Widened to 64 bits because done * 100 passes the 32-bit limit once done exceeds
        // 42,949,672. 3 of 8 gives 37, and a total of 0 counts as 100 instead of dividing by zero.
        const unsigned percent = total == 0 ? 100 : static_cast<unsigned>(std::uint64_t{done} * 100 / total);
        if (percent == last) return;
        last = percent;
        if (progress) progress(percent, entry);
    };
    const auto discard = [&] {
        std::error_code ignored;
        fs::remove_all(staging, ignored);
    };
    std::string extractError;
    if (!extractDisc(image, staging, extractError, percentProgress, true)) {
        discard();
        error = "Extraction failed: " + extractError;
        return false;
    }
    if (!hasRequiredFiles(staging)) {
        discard();
        error =
            "The image is incomplete or modified (missing Budlet 2 files). Use a full, unmodified dump (not NKit or "
            "trimmed).";
        return false;
    }
    {
        // Written inside the staging folder so that it appears together with the files;
        // installSuiteFiles looks for this marker before it updates a remembered folder.
        std::ofstream marker(staging / ".budlet2-assets");
        marker << identity.gameId << "\nextracted_from=" << utf8(image.filename()) << "\n";
        // Closed before the test so that a failed flush is noticed too, and no open handle remains
        // in the folder about to be moved.
        marker.close();
        if (!marker) {
            discard();
            error = "Could not write the installation markers in " + utf8(staging) + ".";
            return false;
        }
    }
    // Calls progress directly, since percentProgress would drop this message if 100 had already
    // been reported.
    if (progress) progress(100, kFinishingMessage);
    // The extraction is complete by now, so unlike the earlier failures this one keeps the staging
    // folder and names it in the message.
    if (const std::error_code moved = moveIntoPlace(assets, staging)) {
        error = "Could not finish the installation: " + moved.message() +
                ". Close programs using the install folder. The extracted files remain at " + utf8(staging) + ".";
        return false;
    }
    return true;
}

bool installBudlet2Program(const fs::path& package, const fs::path& installDir, std::string& error) {
    const fs::path gameDir = budlet2Folder(installDir);
    // The identifier belongs to the game folder, so the assets have to be installed first.
    // Whichever program is chosen, it is stored as "budlet2_pc", the name runBudlet2Install hands
    // to the hub.
    const std::string name = programFile(budlet2DiscId(gameDir) == "XQCE7K" ? "budlet2_pc-usa" : "budlet2_pc");
    fs::path source = package / name;
    if (!isFile(source)) source = package / "budlet2" / name;
    if (!isFile(source)) {
        error = "The package is incomplete: missing " + name + ".";
        return false;
    }
    const fs::path launcher = package / programFile("ambrel-launcher");
    if (!isSameFile(source, gameDir / programFile("budlet2_pc")) &&
        !installFile(source, gameDir / programFile("budlet2_pc"), error)) {
        return false;
    }
    if (isFile(launcher) && !isSameFile(launcher, installDir / programFile("ambrel-launcher")) &&
        !installFile(launcher, installDir / programFile("ambrel-launcher"), error)) {
        return false;
    }
    return true;
}

// Answer 0 is the first button, "Back to setup"; any other answer ends the installation.
bool askInstallRetry(HubInstallHost& hub, const std::string& message) {
    return hub.ask("Installation did not finish", message, "Back to setup", "Close", true) == 0;
}

// Returns true just for "Play now" after a finished install. False covers cancelling, giving up
// and choosing "Back" after success; installed is filled in before that last question, so the
// caller can tell it apart. dolphinTool goes in and out: a tool found in one attempt serves the
// next.
bool runBudlet2Install(HubInstallHost& hub, const fs::path& launcherDir, const fs::path& proposedFolder,
                       fs::path& dolphinTool, ConversionWorkspace& conversion, HubGame& installed) {
    hub.showInstallPage(1, utf8(proposedFolder));
    const auto imagePicker = [] { return utf8(am::pickDiscImage()); };
    const auto folderPicker = [](const std::string& shown) {
        return utf8(
            am::pickFolderDialog("Choose the install folder", ambrel::paths::pathFromUtf8(shown).value_or(fs::path{})));
    };
    for (;;) {
        std::string imageText;
        std::string folderText;
        if (!hub.choosePaths(imagePicker, folderPicker, imageText, folderText)) return false;
        // Not const, because attempt puts the temporary ISO in its place. Each round sets it anew
        // from the chosen text, so a retry does not start from a converted file that cleanUp has
        // dealt with.
        fs::path image = ambrel::paths::pathFromUtf8(imageText).value_or(fs::path{});
        const fs::path chosen = ambrel::paths::pathFromUtf8(folderText).value_or(fs::path{});
        const fs::path gameDir = budlet2Folder(chosen);
        // One attempt; the conversion folder goes whatever its outcome.
        const auto attempt = [&](std::string& error) {
            if (needsConversion(image)) {
                if (dolphinTool.empty()) dolphinTool = locateConverter(true, &hub);
                if (dolphinTool.empty()) {
                    error =
                        "Compressed images need dolphin-tool from a Dolphin installation. Choose it when prompted, "
                        "or select an ISO/GCM.";
                    return false;
                }
                const auto tick = [&] {
                    hub.showProgress(kPercentUnknown, "Preparing a temporary ISO", kStageConverting);
                };
                tick();
                const fs::path tool = dolphinTool;
                const auto convert = [&](const fs::path& in, const fs::path& out, std::string& e) {
                    return am::convertDiscImage(tool, in, out, tick, e);
                };
                std::error_code ec;
                const fs::path absolute = fs::absolute(image, ec);
                if (!conversion.prepareConversionWorkspace(ec ? image : absolute, convert, error)) {
                    // The failure may lie with the tool, so both the path and the remembered
                    // choice are dropped and the next attempt looks for it again.
                    dolphinTool.clear();
                    forgetDolphinTool();
                    return false;
                }
                image = conversion.imagePath();
            }
            // After a conversion image names the temporary ISO, so the converter's result is
            // tested here as well.
            if (!isPlainDiscImage(image)) {
                error = "Choose an ISO/GCM, or an RVZ/WIA/GCZ with dolphin-tool available.";
                return false;
            }
            return installBudlet2Assets(
                       image, gameDir, error,
                       [&](unsigned percent, const std::string& m) {
                           hub.showProgress(percent, m, m == kFinishingMessage ? kStageFinishing : kStageExtracting);
                       }) &&
                   installBudlet2Program(launcherDir, chosen, error) && installPackage(launcherDir, chosen, error) &&
                   installSuiteFiles(launcherDir, chosen, error);
        };
        std::string error;
        const bool ok = attempt(error);
        conversion.cleanUp();
        if (!ok) {
            if (askInstallRetry(hub, error)) continue;
            return false;
        }
        const fs::path program = gameDir / programFile("budlet2_pc");
        // Whatever the disc's region, the hub knows the second game by the USA identifier.
        hub.markInstalled(1, utf8(gameDir), utf8(program), "XQCE7K");
        installed = {true, utf8(gameDir), utf8(program), "XQCE7K"};
        resolveBudlet2Dir(gameDir);
        rememberInstallDir(chosen);
        const std::string message = "Budlet 2 is installed in:\n" + utf8(gameDir) + "\n\nOpen " +
                                    programFile("ambrel-launcher") + " from\n" + utf8(chosen) + "\nto play again.";
        return hub.ask("Installation complete", message, "Play now", "Back", false) == 0;
    }
}

}  // namespace budlet::launcher
