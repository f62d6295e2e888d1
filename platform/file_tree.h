#pragma once
// Whole folder trees and questions about paths that the plain file helpers do not answer.
// Names are UTF-8 on both hosts.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ambrel::platform {

// True when anything stands at the path: a file, a folder, a link (even a dangling one) or a
// special file.
bool pathExists(const std::string& path);
// Whether two paths name the same file-system object; nullopt when that cannot be told (for
// example when one of them does not exist).
std::optional<bool> sameFileObject(const std::string& a, const std::string& b);
// Copies the folder `from` with everything in it to `to` (made with its missing parents),
// overwriting files that exist there. A replace temporary left by a killed writer is not copied.
// False when anything could not be copied; what was copied stays.
bool copyTree(const std::string& from, const std::string& to);
// Renames a file or folder; the target must not exist. False on failure.
bool renamePath(const std::string& from, const std::string& to);
// Every regular file below `folder` as a path relative to it with '/' between its parts, in no
// particular order. A link counts by what it points to, and links to folders are not entered;
// replace temporaries left by killed writers are left out. nullopt when the folder cannot be walked whole;
// `partial`, when given, then receives the files found before the walk failed.
std::optional<std::vector<std::string>> listFilesBelow(const std::string& folder,
                                                       std::vector<std::string>* partial = nullptr);
// The last-write time of a regular file in the file system's own ticks (only their order means
// anything); nullopt when the path is not a regular file or its time cannot be read.
std::optional<std::int64_t> lastWriteTicks(const std::string& path);
// The bytes available to this user on the volume holding `path`; nullopt when that cannot be asked.
std::optional<std::uint64_t> availableSpace(const std::string& path);
// The folder holding `path` (empty when the path has no parent part).
std::string parentDirectory(const std::string& path);

}  // namespace ambrel::platform
