/*
 * Fetches a release package, checks its signature, unpacks it and finds the launcher inside.
 * downloadUpdatePackage drives the steps in a fixed order: empty the work folder, require a key,
 * download package and signature, verify, extract, search. The signature covers a message built
 * from the version and the package's SHA-512, not the file directly. Both ZIP functions put entry
 * names through the same path rules. The signing key is shared by the whole process behind a lock,
 * while the work folder carries an unpacked update over to findPendingUpdate.
 */
#include "launcher/services/update_package.h"

#include <sodium.h>

#include <fstream>
#include <mutex>
#include <vector>

#include "game/shell/paths/game_folders.h"
#include "game/shell/paths/path_text.h"
#include "launcher/services/release_check.h"
#include "maplib/pack/zip_archive.h"
#include "tools/common/download.h"

#ifndef AMBREL_UPDATE_PUBLIC_KEY
#define AMBREL_UPDATE_PUBLIC_KEY ""
#endif

namespace budlet::launcher {
namespace fs = std::filesystem;

namespace {

// Starts with a space because it is appended to a finished phrase.
constexpr const char* kNoReleaseKey = " (this launcher was built without the release key, so it cannot update itself)";

// A release package holds the launcher, the game and the tools: far above the share packs' limits.
// Its end record is searched one byte further than the share packs', and an archive of no entries
// is read as empty wherever its directory is said to be.
constexpr ambrel::ZipLimits kPackageLimits{.fileSize = 0x7FFFFFFFULL,
                                           .entrySize = 0x7FFFFFFFULL,
                                           .totalSize = 0x7FFFFFFFULL,
                                           .entries = 65535,
                                           .endSearch = 22 + 65'536,
                                           .emptyNeedsDirectory = false};

// The lock guards both other members; the bytes count only while `set` is true.
struct SigningKey {
    std::mutex lock;
    bool set = false;
    std::array<std::uint8_t, 32> bytes{};
};

// The built-in key is decoded on the first call only. The setters also come through here, so the
// decoding is over before they store anything and cannot overwrite their key later.
SigningKey& signingKey() {
    static SigningKey key;
    static std::once_flag built;
    std::call_once(built, [] {
        const std::string hex = AMBREL_UPDATE_PUBLIC_KEY;
        std::size_t length = 0;
        // 64 hex digits make 32 bytes. The decoded length is checked as well, so text that stops
        // being hexadecimal partway leaves the key unset.
        key.set = hex.size() == 64 &&
                  sodium_hex2bin(key.bytes.data(), key.bytes.size(), hex.data(), hex.size(), nullptr, &length,
                                 nullptr) == 0 &&
                  length == 32;
    });
    return key;
}

bool readBytes(const fs::path& path, std::vector<std::uint8_t>& out) { return ambrel::readFileBytes(path, out); }

// Archivers on Windows may store '\\' between folders.
std::string slashName(const std::string& stored) {
    // Runs before the path rules, so "..\x" is judged as "../x" on every host.
    std::string name = stored;
    for (char& c : name) {
        if (c == '\\') c = '/';
    }
    return name;
}

// The two refusals are told apart for the message: an unsafe name is quoted in it, one that is not
// UTF-8 is reported as a damaged archive.
enum class EntryName { safe, unsafe, notUtf8 };

// The entry's path below the destination, or why there is none.
EntryName safeEntryPath(const std::string& name, fs::path& relative) {
    auto path = ambrel::paths::pathFromUtf8(name);
    if (!path) return EntryName::notUtf8;
    if (name.empty() || name.front() == '/') return EntryName::unsafe;
    // A drive ("C:") or stream name means nothing safe on Windows; refused on every host alike.
    if (name.find(':') != std::string::npos) return EntryName::unsafe;
    // Normalizing folds inner steps first: "a/../b" becomes "b" and is accepted, "a/../../b"
    // becomes "../b". Any climb that remains stands at the front, so looking at the first part is
    // enough.
    const fs::path normal = path->lexically_normal();
    if (normal.empty() || normal.has_root_name() || normal.has_root_directory()) return EntryName::unsafe;
    if (*normal.begin() == "..") return EntryName::unsafe;
    relative = normal;
    return EntryName::safe;
}

}  // namespace

// Nothing lasting belongs in this folder: each download and clearUpdateFolder delete it whole.
fs::path updateWorkFolder() { return ambrel::paths::cacheFolder() / "update"; }

void setUpdatePublicKey(const std::array<std::uint8_t, 32>& key) {
    SigningKey& k = signingKey();
    std::lock_guard<std::mutex> guard(k.lock);
    k.bytes = key;
    k.set = true;
}

void forgetUpdatePublicKey() {
    SigningKey& k = signingKey();
    std::lock_guard<std::mutex> guard(k.lock);
    // The old bytes stay, but verification looks at `set` first and never uses them.
    k.set = false;
}

bool hasUpdatePublicKey() {
    SigningKey& k = signingKey();
    std::lock_guard<std::mutex> guard(k.lock);
    return k.set;
}

// The signer must produce exactly these bytes. A change to the wording, the order or the line ends
// makes existing signatures fail.
std::string updateSignedMessage(const std::string& version, const std::string& packageDigest) {
    return "Free Ambrel release package\nversion=" + version + "\nsha512=" + packageDigest + "\n";
}

// Hashes the file in blocks of 64 KiB, so memory use does not grow with the package. `digest` is
// written only on success, as 128 hexadecimal digits.
bool packageDigest(const fs::path& package, std::string& digest) {
    // A repeated call returns 1, which is no failure; only a negative result is.
    if (sodium_init() < 0) return false;
    std::ifstream in(package, std::ios::binary);
    if (!in) return false;
    crypto_hash_sha512_state state;
    crypto_hash_sha512_init(&state);
    constexpr std::size_t kBlock = 1u << 16;
    std::vector<unsigned char> buffer(kBlock);
    while (in) {
        in.read(reinterpret_cast<char*>(buffer.data()), static_cast<std::streamsize>(kBlock));
        // The last read is usually short: 100000 bytes come as 65536 and then 34464. That read
        // also sets the fail state, so the count decides what is hashed, not the stream's state.
        const auto got = in.gcount();
        if (got > 0) crypto_hash_sha512_update(&state, buffer.data(), static_cast<unsigned long long>(got));
    }
    // Reaching the end sets the fail bit as well; only the bad bit tells of a read error.
    if (in.bad()) return false;
    std::array<unsigned char, crypto_hash_sha512_BYTES> bytes{};
    crypto_hash_sha512_final(&state, bytes.data());
    std::array<char, crypto_hash_sha512_BYTES * 2 + 1> hex{};
    sodium_bin2hex(hex.data(), hex.size(), bytes.data(), bytes.size());
    digest = hex.data();
    return true;
}

bool verifyUpdateSignature(const fs::path& package, const fs::path& signature, const std::string& version,
                           std::string& error) {
    // Set up front so that each failure below only appends its reason; success clears it.
    error = "the package could not be verified";
    if (sodium_init() < 0) return false;
    std::array<std::uint8_t, 32> key{};
    {
        SigningKey& k = signingKey();
        std::lock_guard<std::mutex> guard(k.lock);
        if (!k.set) {
            error += kNoReleaseKey;
            return false;
        }
        // Copied out so that the lock is not held while the whole package is hashed.
        key = k.bytes;
    }
    std::string digest;
    std::vector<std::uint8_t> sig;
    // The verify call takes no signature length and reads crypto_sign_BYTES (64) bytes, so the
    // size has to be settled here.
    if (!packageDigest(package, digest) || !readBytes(signature, sig) || sig.size() != crypto_sign_BYTES) {
        error += " (no valid signature)";
        return false;
    }
    // The signature names the release too: a package signed for another version is refused.
    const std::string message = updateSignedMessage(version, digest);
    if (crypto_sign_verify_detached(sig.data(), reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                                    key.data()) != 0) {
        error += " (the signature does not match this package of release " + version + ")";
        return false;
    }
    error.clear();
    return true;
}

bool downloadUpdatePackage(const ReleaseInfo& release, const std::string& launcherName, fs::path& packageFolder,
                           std::string& error) {
    const fs::path work = updateWorkFolder();
    const fs::path extracted = work / "extracted";
    std::error_code ec;
    // Leftovers of an earlier update must not mix with the new one. This call's error is
    // overwritten by the next, so only the creation of the folders is judged.
    fs::remove_all(work, ec);
    fs::create_directories(extracted, ec);
    if (ec) {
        error = "could not prepare the download folder: " + ec.message();
        return false;
    }
    // Without the release key no package could ever pass: say so before anything is fetched.
    if (!hasUpdatePublicKey()) {
        error = std::string("the package could not be verified") + kNoReleaseKey;
        return false;
    }
    const fs::path package = work / ambrel::paths::pathFromUtf8(release.packageName).value_or(kUpdatePackageName);
    // concat extends the file name ("ambrel-windows.zip.sig"), where '/' would add a folder level.
    const fs::path signature = fs::path(package).concat(".sig");
    // Nothing of a failed update may look like a package to finish at the next start.
    const auto fail = [&](std::string message) {
        std::error_code ignored;
        fs::remove(package, ignored);
        fs::remove(signature, ignored);
        fs::remove_all(extracted, ignored);
        fs::create_directories(extracted, ignored);
        error = std::move(message);
        return false;
    };
    // The signature link is built from this one, so the check covers both downloads. It is
    // case-sensitive.
    if (release.packageUrl.rfind("https://", 0) != 0) {
        return fail("the package could not be verified (its link is not HTTPS)");
    }
    std::string downloadError;
    if (!am::downloadToFile(release.packageUrl, package, downloadError)) {
        return fail("the download failed (" + downloadError + ")");
    }
    if (!am::downloadToFile(release.packageUrl + ".sig", signature, downloadError)) {
        return fail("the package could not be verified (no signature: " + downloadError + ")");
    }
    std::string verifyError;
    // Must stay ahead of the extraction: findPendingUpdate takes a launcher found in "extracted"
    // for a waiting update.
    if (!verifyUpdateSignature(package, signature, release.version, verifyError)) return fail(verifyError);
    std::string zipError;
    if (!extractZip(package, extracted, zipError)) {
        return fail("could not unpack " + release.packageName + " (" + zipError + ")");
    }
    if (!findLauncherIn(extracted, launcherName, packageFolder)) {
        return fail("the downloaded package has no launcher in it");
    }
    return true;
}

namespace {

// The archive read from its file where it is asked for: texture packs run to gigabytes.
class ZipFileBytes : public ambrel::ZipBytes {
public:
    // A file that cannot be opened or measured gets size 0, so every read of at least one byte
    // fails.
    explicit ZipFileBytes(const fs::path& path) : in_(path, std::ios::binary) {
        std::error_code ec;
        const auto length = fs::file_size(path, ec);
        size_ = ec || !in_ ? 0 : length;
    }
    std::uint64_t size() const override { return size_; }
    bool readAt(std::uint64_t offset, void* buffer, std::size_t length) const override {
        // Subtracting instead of adding keeps large values from overflowing. With size 100, offset
        // 90 and length 20, 20 > 10 refuses the read.
        if (offset > size_ || length > size_ - offset) return false;
        // An earlier short read leaves the stream in a failed state, in which seekg would not move
        // it.
        in_.clear();
        in_.seekg(static_cast<std::streamoff>(offset));
        in_.read(static_cast<char*>(buffer), static_cast<std::streamsize>(length));
        return static_cast<std::size_t>(in_.gcount()) == length;
    }

private:
    // Mutable because readAt is const yet moves the stream; two threads must not read through one
    // object at once.
    mutable std::ifstream in_;
    std::uint64_t size_ = 0;
};

// Where each entry goes below `destination`; false on the first name that would leave it.
bool entryTargets(const std::vector<ambrel::ZipRecord>& records, const fs::path& destination,
                  std::vector<fs::path>& targets, std::string& error) {
    for (const auto& record : records) {
        fs::path relative;
        const std::string name = slashName(record.name);
        switch (safeEntryPath(name, relative)) {
            case EntryName::safe:
                break;
            case EntryName::unsafe:
                error = "unsafe path in zip: " + name;
                return false;
            case EntryName::notUtf8:
                error = "damaged zip";
                return false;
        }
        // Added in record order: extractZip relies on targets[i] belonging to records[i].
        targets.push_back(destination / relative);
    }
    return true;
}

}  // namespace

bool checkZipNames(const fs::path& zip, std::string& error) {
    constexpr ambrel::ZipLimits kAnySize{~0ULL, ~0ULL, ~0ULL, 1'000'000};
    const ZipFileBytes archive(zip);
    std::vector<ambrel::ZipRecord> records;
    if (ambrel::readZipDirectory(archive, kAnySize, records) != ambrel::ZipFault::none) {
        error = "damaged zip";
        return false;
    }
    std::vector<fs::path> targets;
    // The destination is empty because only the verdict on the names matters; the targets are
    // thrown away.
    if (!entryTargets(records, fs::path(), targets, error)) return false;
    error.clear();
    return true;
}

// Holds the whole archive in memory and unpacks one entry at a time. A failure partway leaves the
// entries already written; downloadUpdatePackage removes them.
bool extractZip(const fs::path& zip, const fs::path& destination, std::string& error) {
    // Stands for each failure below that sets no message of its own.
    error = "damaged zip";
    std::vector<std::uint8_t> bytes;
    readBytes(zip, bytes);
    const ambrel::ZipMemory archive(bytes.data(), bytes.size());
    std::vector<ambrel::ZipRecord> records;
    const ambrel::ZipFault fault = ambrel::readZipDirectory(archive, kPackageLimits, records);
    if (fault != ambrel::ZipFault::none) return false;
    // Every name is checked before anything is written, so a refused archive writes nothing.
    std::vector<fs::path> targets;
    if (!entryTargets(records, destination, targets, error)) return false;
    for (std::size_t i = 0; i < records.size(); ++i) {
        // A copy, since the size may be changed below.
        ambrel::ZipRecord record = records[i];
        const std::string name = slashName(record.name);
        std::error_code ec;
        // back() needs a name that is not empty; entryTargets has already refused empty ones. A
        // trailing '/' marks a folder entry.
        if (name.back() == '/') {
            fs::create_directories(targets[i], ec);
            continue;
        }
        // A stored entry is its bytes as stored; its CRC-32 alone says whether they are whole.
        constexpr std::uint16_t kStored = 0;
        if (record.method == kStored) record.size = record.packedSize;
        std::vector<std::uint8_t> data;
        switch (ambrel::readZipRecord(archive, record, data)) {
            case ambrel::ZipFault::none:
                break;
            case ambrel::ZipFault::unsupported:
                error = "unsupported compression in zip (" + name + ")";
                return false;
            case ambrel::ZipFault::crc:
                error = "damaged zip (" + name + ")";
                return false;
            default:
                return false;
        }
        // An archive may list a file without, or before, its folder. An error here is not looked
        // at, because opening the file then fails.
        fs::create_directories(targets[i].parent_path(), ec);
        std::ofstream out(targets[i], std::ios::binary | std::ios::trunc);
        if (out) out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        if (!out) {
            error = "could not write " + ambrel::paths::displayText(targets[i]);
            return false;
        }
    }
    error.clear();
    return true;
}

// The first match wins, in whatever order the file system lists entries. A missing or unreadable
// root gives false.
bool findLauncherIn(const fs::path& root, const std::string& launcherName, fs::path& folder) {
    // A release unpacks into a folder or two of its own; the search goes three folders down.
    constexpr int kDeepestFolder = 3;
    std::error_code ec;
    fs::recursive_directory_iterator it(root, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // Depth is 0 for entries directly in the root. So "a/b/c/launcher" (depth 3) is still
        // found, but a folder at depth 3 is not entered.
        if (it.depth() >= kDeepestFolder) it.disable_recursion_pending();
        const std::string name = ambrel::paths::utf8Text(it->path().filename()).value_or(std::string{});
        std::error_code fileError;
        // A folder bearing the launcher's name is passed over.
        if ((name == launcherName || name == launcherName + ".real") && it->is_regular_file(fileError)) {
            folder = it->path().parent_path();
            return true;
        }
    }
    return false;
}

// Looks only for a launcher in "extracted" and so depends on downloadUpdatePackage emptying that
// folder when it fails.
bool findPendingUpdate(const std::string& launcherName, fs::path& folder) {
    const fs::path extracted = updateWorkFolder() / "extracted";
    std::error_code ec;
    return fs::is_directory(extracted, ec) && findLauncherIn(extracted, launcherName, folder);
}

// Calling it without a work folder is harmless, and a failed removal is not reported.
void clearUpdateFolder() {
    std::error_code ignored;
    fs::remove_all(updateWorkFolder(), ignored);
}

}  // namespace budlet::launcher
