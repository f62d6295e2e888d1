#pragma once
// Files and folders with UTF-8 names. Windows uses the wide-character calls underneath.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ambrel::platform {

bool fileExists(const std::string& path);       // a regular file
bool directoryExists(const std::string& path);  // a folder
// Makes the folder and its missing parents; true when it exists afterwards.
bool createDirectories(const std::string& path);
// Makes one folder, whose parent must exist, only when nothing is at its path yet: of two callers
// that race for one name, exactly one gets `created`.
enum class NewDirectory { created, exists, failed };
NewDirectory createNewDirectory(const std::string& path);
bool removeFile(const std::string& path);
// Removes a folder and everything in it; true when it is gone afterwards.
bool removeTree(const std::string& path);
// Names (not paths) of the entries of a folder, sorted; empty when it cannot be read.
std::vector<std::string> listDirectory(const std::string& path);
// The same, but nullopt when the folder cannot be opened or its listing fails part-way, for
// callers that must tell an empty folder from one they could not read.
std::optional<std::vector<std::string>> readDirectory(const std::string& path);
std::optional<std::uint64_t> fileSize(const std::string& path);

// Whole-file read; nullopt when the file cannot be opened or read.
std::optional<std::vector<std::uint8_t>> readFile(const std::string& path);
std::optional<std::string> readTextFile(const std::string& path);
// Whole read of a regular file of at most `maxSize` bytes, links followed. Nothing else is
// read: a pipe or a device could block or never end.
enum class BoundedReadStatus { ok, missing, notRegular, tooLarge, failed };
struct BoundedRead {
    BoundedReadStatus status = BoundedReadStatus::failed;
    std::string text;  // the file's bytes when the status is ok
};
BoundedRead readRegularFile(const std::string& path, std::size_t maxSize);
// Plain (non-atomic) whole-file write, truncating.
bool writeFile(const std::string& path, const void* data, std::size_t size);

// The line end a text-mode stream writes on this host; files written whole through replaceFile
// that users or other programs read as text use it.
#ifdef _WIN32
inline constexpr std::string_view kTextLineEnd = "\r\n";
#else
inline constexpr std::string_view kTextLineEnd = "\n";
#endif

// Moves `from` over `to` atomically (replacing it if present), with write-through.
bool moveReplacing(const std::string& from, const std::string& to);
// User data is written through this: temporary file in the same folder, flush, sync,
// atomic replace. On failure the old file is left intact and false is returned.
bool replaceFile(const std::string& path, const void* data, std::size_t size);
// replaceFile's temporary is the target's name + ".tmp-" + process id + "-" + a counter. A process
// that is killed while it writes leaves one behind: the first replaceFile of a process into a
// folder removes the ones there of processes that no longer run, and copies and listings of user
// files leave such names out.
bool isReplaceTemporary(std::string_view name);
// Does ahead of time what the first replaceFile into the folder of `path` would (its sweep of
// leftovers), so that a replace during a frame does no more than its own write.
void prepareReplace(const std::string& path);
void removeReplaceLeftovers(const std::string& folder);
// One file's replace with its names made ahead: the target, its folder and room for the temporary's
// name are built once (with the sweep prepareReplace does), so that a write during a frame allocates
// nothing. The write is the same atomic replace as replaceFile's; a link at the path is still
// followed at each write (that costs its lookup).
class PreparedReplace {
public:
    PreparedReplace() = default;
    explicit PreparedReplace(std::string path);
    const std::string& path() const { return path_; }

private:
    friend bool replaceFile(PreparedReplace& file, const void* data, std::size_t size);
    std::string path_;
    std::string folder_;
    std::string temporary_;  // reserved for the longest name a temporary of this path takes
#ifdef _WIN32
    std::wstring widePath_;
    std::wstring wideTemporary_;
#endif
};
// Empty (default-made) preparations refuse the write.
bool replaceFile(PreparedReplace& file, const void* data, std::size_t size);
// The host's own words for why the last file call of this thread failed ("Is a directory",
// "Access is denied."), for messages that name the cause; "unknown error" when the host has none.
std::string lastFileErrorText();
// The same with a temporary of the caller's choosing (in the target's folder), for folders whose
// readers must know what a leftover temporary is called.
bool replaceFileVia(const std::string& path, const std::string& temporary, const void* data, std::size_t size);
inline bool replaceFile(const std::string& path, std::string_view text) {
    return replaceFile(path, text.data(), text.size());
}

std::string currentDirectory();
bool setCurrentDirectory(const std::string& path);
std::string absolutePath(const std::string& path);
std::string temporaryDirectory();
// Joins two path pieces with the platform's separator ('/' is accepted on both).
std::string joinPath(std::string_view a, std::string_view b);

}  // namespace ambrel::platform
