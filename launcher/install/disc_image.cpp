/*
 * Reads a disc image's identity from its first bytes and looks it up in a two-row table that also
 * holds the reference digest and the program name. openDiscImage fills a DiscIdentity, and
 * identifyDisc turns a failed lookup into a message that lists the table. The table is one mutable
 * object shared by the whole process, so digests set through setExpectedDigests are what later
 * lookups return.
 */
#include "launcher/install/disc_image.h"

#include <array>
#include <fstream>

#include "game/shell/paths/path_text.h"

#ifndef AMBREL_DISC_DIGEST_USA
// The release's build supplies the digests of intact dumps (the CMake settings AMBREL_DISC_DIGEST_USA
// and AMBREL_DISC_DIGEST_EUROPE); a build without them (zeros) cannot check an image and says so
// (--skip-verify installs without the check).
#define AMBREL_DISC_DIGEST_USA "0000000000000000000000000000000000000000000000000000000000000000"
#endif
#ifndef AMBREL_DISC_DIGEST_EUROPE
#define AMBREL_DISC_DIGEST_EUROPE "0000000000000000000000000000000000000000000000000000000000000000"
#endif

namespace budlet::launcher {
namespace {

constexpr std::size_t kIdLength = 6;
// Just long enough to reach the revision byte at offset 7.
constexpr std::size_t kHeaderBytes = 8;

std::array<SupportedDisc, 2>& table() {
    static std::array<SupportedDisc, 2> rows = {
        SupportedDisc{"XQBE7K", 1, "Budlet USA Rev. 1", AMBREL_DISC_DIGEST_USA, "ambrel"},
        SupportedDisc{"XQBP7K", 0, "Budlet Europa (En, Fr, De, Es, It)", AMBREL_DISC_DIGEST_EUROPE, "ambrel-pal"},
    };
    return rows;
}

}  // namespace

// Meant for use after a failed open: it asks the file system again for the reason. A status query
// that fails for any other cause ends in the permissions text.
std::string discOpenError(const std::filesystem::path& image) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(image, ec);
    const char* why = status.type() == std::filesystem::file_type::not_found ? "there is no such file"
                      : status.type() == std::filesystem::file_type::directory
                          ? "that is a folder"
                          : "the file cannot be read (check its permissions)";
    return "Could not open the disc image " + ambrel::paths::displayText(image) + ": " + why + ".";
}

bool openImageFile(const std::filesystem::path& image, std::ifstream& in, std::ios::openmode extra) {
    std::error_code ec;
    if (std::filesystem::is_directory(image, ec)) return false;
    in.open(image, std::ios::binary | extra);
    return static_cast<bool>(in);
}

bool openDiscImage(const std::filesystem::path& image, DiscIdentity& identity, std::string& error) {
    std::ifstream in;
    if (!openImageFile(image, in)) {
        error = discOpenError(image);
        return false;
    }
    char header[kHeaderBytes] = {};
    // A file shorter than 8 bytes fails here, before identity is touched.
    if (!in.read(header, kHeaderBytes)) {
        error = "That file is too small to be a Quadrel disc.";
        return false;
    }
    identity.gameId.assign(header, kIdLength);
    identity.revision = static_cast<std::uint8_t>(header[kDiscRevisionAt]);
    return true;
}

std::optional<SupportedDisc> findSupportedDisc(const DiscIdentity& identity) {
    if (identity.gameId.size() != kIdLength) return std::nullopt;
    for (const SupportedDisc& row : table()) {
        // Both fields must match: XQBE7K with revision 1 finds the first row, with revision 0 it
        // finds nothing. The row is returned as a copy, so a later digest change does not reach
        // it.
        if (row.gameId == identity.gameId && row.revision == identity.revision) return row;
    }
    return std::nullopt;
}

bool identifyDisc(const DiscIdentity& identity, std::string& error) {
    if (findSupportedDisc(identity)) return true;
    error = "Unrecognised disc: " + identity.gameId + ", revision " + std::to_string(identity.revision) +
            ".\n\nSupported discs:";
    for (const SupportedDisc& row : table()) {
        error += "\n  - " + row.displayName + " (" + row.gameId + ", revision " + std::to_string(row.revision) + ")";
    }
    return false;
}

// Row 0 is the first disc and every other number gives the second, so no index falls outside the
// table. The reference points into the shared table and sees later digest changes.
const SupportedDisc& supportedDisc(int row) { return table()[row == 0 ? 0 : 1]; }

void setExpectedDigests(const std::string& usa, const std::string& europe) {
    table()[0].expectedDigest = usa;
    table()[1].expectedDigest = europe;
}

}  // namespace budlet::launcher
