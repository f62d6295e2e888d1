/*
 * Hashes a whole image in blocks and compares the result, as text, with the digest of the disc its
 * header names. verifyDiscImage picks the expected row first, then lets hashDiscImage read the
 * file and report percentages. Both leave a message for the user in error when they return false.
 */
#include "launcher/install/disc_verify.h"

#include <fstream>
#include <vector>

#include "game/port/quicksave/sha256.h"
#include "launcher/install/disc_image.h"

namespace budlet::launcher {
namespace {
constexpr std::size_t kReadBlock = 1u << 20;
// No real percentage equals 101, so the first one computed differs from it and is reported.
constexpr unsigned kNoPercentYet = 101;
}  // namespace

// Writes the high half of a byte first, so 0x3F becomes "3f". The digits must stay lower-case
// because verifyDiscImage compares the text exactly with the table's digest.
std::string sha256Hex(const std::array<std::uint8_t, 32>& digest) {
    static const char* const kHex = "0123456789abcdef";
    std::string text;
    for (std::uint8_t byte : digest) {
        text += kHex[byte >> 4];
        text += kHex[byte & 0xF];
    }
    return text;
}

bool hashDiscImage(const std::filesystem::path& image, std::string& digest, std::string& error,
                   const PercentProgress& progress) {
    std::ifstream in;
    if (!openImageFile(image, in, std::ios::ate)) {
        error = discOpenError(image);
        return false;
    }
    const auto size = static_cast<std::uint64_t>(in.tellg());
    in.seekg(0);
    ambrel::quicksave::Sha256 hash;
    std::vector<char> buffer(kReadBlock);
    std::uint64_t done = 0;
    unsigned last = kNoPercentYet;
    while (done < size) {
        // The last block may be shorter: a 2.5 MiB image is read as 1, 1 and 0.5 MiB. Since want
        // never exceeds what is left, a smaller count from the read means a failure and not the
        // normal end of the file.
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(size - done, kReadBlock));
        in.read(buffer.data(), static_cast<std::streamsize>(want));
        if (static_cast<std::size_t>(in.gcount()) != want) {
            error =
                "Could not read the whole image: it may be damaged, or the drive it is on is returning read "
                "errors.";
            return false;
        }
        hash.update(reinterpret_cast<const std::uint8_t*>(buffer.data()), want);
        done += want;
        if (progress) {
            // For that 2.5 MiB image the reports are 40, 80 and 100. An empty file never enters
            // the loop, so size is not zero in this division.
            const auto percent = static_cast<unsigned>(done * 100 / size);
            if (percent != last) {
                progress(percent);
                last = percent;
            }
        }
    }
    digest = sha256Hex(hash.finish());
    return true;
}

bool verifyDiscImage(const std::filesystem::path& image, std::string& error, const PercentProgress& progress) {
    DiscIdentity identity;
    std::string ignored;
    // An image that cannot be opened or is not recognised is measured against the first row, so
    // there is a disc to name in the messages.
    SupportedDisc expected = supportedDisc(0);
    if (openDiscImage(image, identity, ignored)) {
        if (auto row = findSupportedDisc(identity)) expected = *row;
    }
    // A build made without the release's digests has nothing to compare with: say so, rather than
    // blame the user's copy; an image that cannot be opened is reported as such first.
    if (expected.expectedDigest.find_first_not_of('0') == std::string::npos) {
        if (std::ifstream in; !openImageFile(image, in)) {
            error = discOpenError(image);
            return false;
        }
        error = "This launcher carries no reference digest for " + expected.displayName +
                ", so it cannot check the image. --skip-verify installs without the check.";
        return false;
    }
    std::string found;
    // hashDiscImage has already filled error when it fails, so it is passed on unchanged.
    if (!hashDiscImage(image, found, error, progress)) return false;
    if (found == expected.expectedDigest) return true;
    error = "This image does not match an intact dump of " + expected.displayName +
            ".\nExpected: " + expected.expectedDigest + "\nFound:    " + found +
            "\n\nThe likeliest cause is a copy that was damaged in transit. Copy the file again from the original and "
            "check the hash before installing. If you are sure your dump is good and simply differs from the "
            "reference one, --skip-verify skips this check.";
    return false;
}

}  // namespace budlet::launcher
