#pragma once
// The update work folder ("update" in the cache folder): the downloaded release package, checked
// against its signature before anything is unpacked, and the unpacked package in "extracted".
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

namespace budlet::launcher {

struct ReleaseInfo;

std::filesystem::path updateWorkFolder();
// Downloads the package and its signature (the package link + ".sig", 64 bytes of Ed25519), checks
// it, unpacks it into "extracted" and names the folder holding the launcher. A failure leaves no
// package and nothing in "extracted".
bool downloadUpdatePackage(const ReleaseInfo& release, const std::string& launcherName,
                           std::filesystem::path& packageFolder, std::string& error);
// True when every entry was written; names that would leave `destination` are refused.
bool extractZip(const std::filesystem::path& zip, const std::filesystem::path& destination, std::string& error);
// Reads only the archive's directory (from the file, a piece at a time): true when it is a ZIP whose
// every name passes the rules of `extractZip`, so it may be handed to an unpacker.
bool checkZipNames(const std::filesystem::path& zip, std::string& error);
bool findLauncherIn(const std::filesystem::path& root, const std::string& launcherName, std::filesystem::path& folder);
bool findPendingUpdate(const std::string& launcherName, std::filesystem::path& folder);
void clearUpdateFolder();

// The key that release packages are signed with: set at build time (AMBREL_UPDATE_PUBLIC_KEY,
// 64 hex digits, made by scripts/sign-release.py); without one every update is refused before
// anything is fetched. Tests put their own in.
void setUpdatePublicKey(const std::array<std::uint8_t, 32>& key);
// As a build without a key (tests).
void forgetUpdatePublicKey();
bool hasUpdatePublicKey();
// What a release's signature covers: the release's version (its published tag) and the package's
// SHA-512 in lower-case hexadecimal, so a package signed for one release cannot pass as another.
std::string updateSignedMessage(const std::string& version, const std::string& packageDigest);
bool packageDigest(const std::filesystem::path& package, std::string& digest);
bool verifyUpdateSignature(const std::filesystem::path& package, const std::filesystem::path& signature,
                           const std::string& version, std::string& error);

}  // namespace budlet::launcher
