#pragma once
// Key files: small text files named after a configuration key that hold one folder or program
// path on their first line ("budlet2_dir", "dolphin_tool" in the configuration folder,
// "install_dir" in the user-data folder). In a portable "config" folder a value inside the game
// folder is kept relative to it, so the game folder can be moved as a whole. Also the copying of
// key files between the two settings locations and the move between them.
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

namespace ambrel::paths {

// Both paths are non-empty and name the same file-system object (or, when either does not
// exist, the same place).
bool samePath(const std::filesystem::path& a, const std::filesystem::path& b);
// The folder that relative values of this key file are relative to: the game folder for a key
// file in a portable "config" folder, else empty.
std::filesystem::path keyFileBase(const std::filesystem::path& keyFile);

// The stored path; empty when there is none. A first line that is not valid UTF-8 gives an
// empty path and, in the second form, std::errc::illegal_byte_sequence for the caller to report.
std::filesystem::path readKeyFile(const std::filesystem::path& keyFile);
std::filesystem::path readKeyFile(const std::filesystem::path& keyFile, std::error_code& error);
// Stores the value (relative to the key file's base where it lies inside it) and says whether
// it was written. A value that cannot be put into UTF-8 is not written (illegal_byte_sequence).
bool writeKeyFile(const std::filesystem::path& keyFile, const std::filesystem::path& value);
bool writeKeyFile(const std::filesystem::path& keyFile, const std::filesystem::path& value, std::error_code& error);

// Copies the key files that `to` lacks from `from`; gives how many were written.
std::uint32_t copyKeyFiles(const std::filesystem::path& from, const std::filesystem::path& to);
// Once at the launcher's start: fills a new portable "config" folder from the user's key files;
// true when at least one was copied.
bool adoptUserKeyFiles();
// The launcher's switch "Keep settings in the game folder". True on success or when nothing had
// to be done; `message` always gets the sentence to show.
bool moveSettingsLocation(bool toGameFolder, std::string& message);

}  // namespace ambrel::paths
