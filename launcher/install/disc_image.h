#pragma once
// The identity of a console disc image (game identifier and revision from its header) and the
// table of the two discs the first game's installation accepts.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace budlet::launcher {

struct DiscIdentity {
    std::string gameId;  // the 6 header bytes as they are
    std::uint8_t revision = 0;
};

struct SupportedDisc {
    std::string gameId;
    std::uint8_t revision = 0;
    std::string displayName;
    std::string expectedDigest;  // lower-case hexadecimal SHA-256 of an intact full dump
    std::string programName;     // the game program that plays it, without extension
};

// Header fields (big-endian).
constexpr std::uint32_t kDiscRevisionAt = 0x007;
constexpr std::uint32_t kDiscFstOffsetAt = 0x424;

bool openDiscImage(const std::filesystem::path& image, DiscIdentity& identity, std::string& error);
// "Could not open the disc image" with the path and why, for an image that did not open.
std::string discOpenError(const std::filesystem::path& image);
// Opens an image for binary reading (with `extra` modes such as std::ios::ate). A folder is no
// image, though some hosts open one as a file whose reads then fail.
bool openImageFile(const std::filesystem::path& image, std::ifstream& in, std::ios::openmode extra = {});
bool identifyDisc(const DiscIdentity& identity, std::string& error);
std::optional<SupportedDisc> findSupportedDisc(const DiscIdentity& identity);
// The two rows, USA first.
const SupportedDisc& supportedDisc(int row);
// The release's digests, replaceable so that synthetic images can pass the verification in tests.
void setExpectedDigests(const std::string& usa, const std::string& europe);

}  // namespace budlet::launcher
