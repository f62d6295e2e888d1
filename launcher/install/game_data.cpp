/*
 * Installs the game data by extracting into a staging folder, checking and marking it there, and
 * renaming it to "assets" as the last step. The final name therefore appears with the markers
 * already inside. Failures between extraction and the rename delete the staging folder, while a
 * failed rename keeps it and tells the user where it is.
 */
#include "launcher/install/game_data.h"

#include <cstdio>
#include <fstream>
#include <thread>

#include "game/shell/paths/path_text.h"
#include "launcher/install/disc_extract.h"
#include "launcher/install/disc_image.h"
#include "platform/files.h"
#include "platform/system_info.h"

namespace budlet::launcher {
namespace fs = std::filesystem;
namespace {

// Five attempts with four pauses between them, 2.5 seconds of waiting in all.
constexpr int kMoveAttempts = 5;
constexpr int kMoveBackoffMs = 250;  // 250, 500, 750, 1000
constexpr unsigned kNoPercentYet = 101;

std::string utf8(const fs::path& path) { return ambrel::paths::utf8Text(path).value_or(std::string{}); }

// Text mode: the line ends as the host's text files do.
bool writeMarker(const fs::path& path, const std::string& line) {
    std::ofstream out(path);
    out << line << '\n';
    // Closing before the test flushes the buffer, so a write that fails at that point, on a full
    // disk for instance, is also reported.
    out.close();
    return static_cast<bool>(out);
}

}  // namespace

fs::path stagingFolder(const fs::path& folder) {
    // The process identifier keeps two launchers running at once out of each other's extraction.
    // The staging folder sits beside "assets", so the final move is a rename between neighbours
    // instead of a copy.
    return folder / ("assets.partial." + std::to_string(ambrel::platform::processId()));
}

std::error_code moveIntoPlace(const fs::path& destination, const fs::path& staging) {
    std::error_code result;
    for (int attempt = 0; attempt < kMoveAttempts; ++attempt) {
        std::error_code ec;
        // The link itself is examined, not its target, so a dangling symbolic link also counts as
        // an existing destination. The check is repeated on every attempt because the destination
        // may appear during a pause.
        const fs::file_status status = fs::symlink_status(destination, ec);
        if (fs::exists(status)) {
            result = std::make_error_code(std::errc::file_exists);
        } else if (ec && status.type() != fs::file_type::not_found) {
            // Some libraries set ec for a missing path too. That case is the wanted one and goes
            // on to the rename; other errors leave the destination's state unknown and must stop
            // it.
            result = ec;
        } else {
            fs::rename(staging, destination, result);
        }
        const bool transient = result == std::errc::permission_denied || result == std::errc::device_or_resource_busy;
        // Permission and busy errors are often brief, as when another program holds a file open,
        // so these two are retried. Success, file_exists and the rest return at once.
        if (!transient || attempt + 1 == kMoveAttempts) return result;
        std::this_thread::sleep_for(std::chrono::milliseconds(kMoveBackoffMs * (attempt + 1)));
    }
    return result;
}

bool installAssets(const fs::path& image, const fs::path& installDir, std::string& error,
                   const StageProgress& progress) {
    DiscIdentity identity;
    if (!openDiscImage(image, identity, error) || !identifyDisc(identity, error)) return false;
    const fs::path assets = installDir / "assets";
    const fs::path staging = stagingFolder(installDir);
    std::error_code ec;
    fs::create_directories(installDir, ec);
    if (ec) {
        error = "Could not create the install folder: " + ec.message();
        return false;
    }
    // A leftover folder with the same name is refused and not emptied, since its contents may
    // belong to someone else.
    if (fs::exists(fs::symlink_status(staging, ec))) {
        error =
            "A temporary extraction already exists at " + utf8(staging) + ". Remove it by hand if nothing is using it.";
        return false;
    }
    // identifyDisc has already accepted this identity, so the lookup finds its row: XQBP7K
    // revision 0 gives "ambrel-pal", which goes into the second marker.
    const auto disc = findSupportedDisc(identity);
    const std::string program = disc ? disc->programName : "ambrel";

    std::printf("Extracting the game data. Your disc image is not copied or modified...\n");
    unsigned last = kNoPercentYet;
    const auto textProgress = [&](unsigned done, unsigned total, const std::string& entry) {
        // Entries sharing a percentage are reported once: with 3000 entries, the 30th is the first
        // to show 1%. An empty total counts as finished and avoids dividing by zero.
        const unsigned percent = total == 0 ? 100 : static_cast<unsigned>(std::uint64_t{done} * 100 / total);
        if (percent == last) return;
        // The carriage return rewrites the same console line, and the trailing spaces cover the
        // end of a longer previous entry.
        std::printf("\r[%u%%] %s          ", percent, entry.c_str());
        std::fflush(stdout);
        if (progress) progress(percent, entry);
        last = percent;
    };
    std::string extractError;
    const bool extracted = extractDisc(image, staging, extractError, textProgress, true);
    std::printf("\n");
    const auto discard = [&] {
        std::error_code ignored;
        fs::remove_all(staging, ignored);
    };
    if (!extracted) {
        discard();
        error = "Extraction failed: " + extractError;
        return false;
    }
    // One known file stands for the whole data tree: a disc with an accepted header but other
    // contents stops here.
    if (!fs::is_regular_file(staging / "dataDir" / "parms" / "gamePrms.bin", ec)) {
        discard();
        error = "The image does not contain the expected dataDir tree.";
        return false;
    }
    if (!writeMarker(staging / ".budlet-assets", identity.gameId + " revision=" + std::to_string(identity.revision)) ||
        !writeMarker(staging / ".budlet-build", program)) {
        discard();
        error = "Could not write the installation markers in " + utf8(staging) + ".";
        return false;
    }
    if (fs::exists(fs::symlink_status(assets, ec))) {
        discard();
        error = "An assets folder already exists at " + utf8(assets) + ". It will not be overwritten automatically.";
        return false;
    }
    if (progress) progress(100, kFinishingMessage);
    // discard is not called on this path: the extraction is complete, and the message gives its
    // location.
    if (const std::error_code moved = moveIntoPlace(assets, staging)) {
        error = "Could not finish the installation: " + moved.message() +
                ". Close programs using the install folder. The extracted files remain at " + utf8(staging) +
                ". Choose another install folder, or remove that partial folder before trying again.";
        return false;
    }
    std::printf("Game data installed in %s\n", utf8(assets).c_str());
    return true;
}

}  // namespace budlet::launcher
