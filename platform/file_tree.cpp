// Written once for both hosts over std::filesystem; paths go through UTF-8 explicitly so that
// Windows never uses its ANSI code page for them.
#include "platform/file_tree.h"

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/files.h"

namespace ambrel::platform {

namespace fs = std::filesystem;

namespace {

fs::path toPath(const std::string& utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }

std::string toUtf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace

bool pathExists(const std::string& path) {
    std::error_code error;
    // Does not follow links, so a dangling link counts as existing. A status that cannot be read
    // gives false, the same as a missing path.
    const fs::file_status status = fs::symlink_status(toPath(path), error);
    return !error && status.type() != fs::file_type::not_found && status.type() != fs::file_type::none;
}

std::optional<std::int64_t> lastWriteTicks(const std::string& path) {
    std::error_code error;
    const fs::path host = toPath(path);
    if (!fs::is_regular_file(host, error) || error) return std::nullopt;
    const fs::file_time_type time = fs::last_write_time(host, error);
    if (error) return std::nullopt;
    // The clock's epoch and tick length depend on the standard library, so compare these values
    // only with others from the same build.
    return static_cast<std::int64_t>(time.time_since_epoch().count());
}

std::optional<std::uint64_t> availableSpace(const std::string& path) {
    std::error_code error;
    const fs::space_info space = fs::space(toPath(path), error);
    if (error) return std::nullopt;
    // What an unprivileged process may use, which can be less than the free space.
    return static_cast<std::uint64_t>(space.available);
}

std::optional<bool> sameFileObject(const std::string& a, const std::string& b) {
    std::error_code error;
    const bool same = fs::equivalent(toPath(a), toPath(b), error);
    // An error, such as neither path existing, is kept apart from a plain "different".
    if (error) return std::nullopt;
    return same;
}

namespace {

// Walks the tree itself: the library's recursive copy into an existing folder fails on some hosts.
bool copyInto(const fs::path& from, const fs::path& to) {
    std::error_code error;
    fs::create_directories(to, error);
    // An existing folder is no error to create_directories, so `error` is tested and not its
    // return value.
    if (error || !fs::is_directory(to)) return false;
    bool ok = true;
    for (fs::directory_iterator it(from, error), end; !error && it != end; it.increment(error)) {
        const fs::path source = it->path();
        const fs::path target = to / source.filename();
        // Skipped without clearing `ok`: a leftover temporary does not make the copy fail.
        if (isReplaceTemporary(toUtf8(source.filename()))) continue;
        std::error_code kind;
        if (fs::is_directory(source, kind)) {
            // The recursive call stands left of && so that an earlier failure does not stop the
            // remaining folders from being copied.
            ok = copyInto(source, target) && ok;
        } else if (fs::is_regular_file(source, kind)) {
            std::error_code copy;
            fs::copy_file(source, target, fs::copy_options::overwrite_existing, copy);
            ok = !copy && ok;
        } else {
            ok = false;  // special files and dangling links are not copied
        }
    }
    // A folder that cannot be opened or advanced ends the loop early, and only `error` shows it.
    return ok && !error;
}

}  // namespace

// Merges into `to`: files of the same name are overwritten, and files found only there stay. On
// false, part of the tree may already be copied.
bool copyTree(const std::string& from, const std::string& to) {
    std::error_code error;
    if (!fs::is_directory(toPath(from), error)) return false;
    return copyInto(toPath(from), toPath(to));
}

bool renamePath(const std::string& from, const std::string& to) {
    std::error_code error;
    // Checked first because a POSIX rename silently replaces an existing file.
    if (pathExists(to)) return false;
    fs::rename(toPath(from), toPath(to), error);
    return !error;
}

std::optional<std::vector<std::string>> listFilesBelow(const std::string& folder, std::vector<std::string>* partial) {
    std::error_code error;
    const fs::path root = toPath(folder);
    if (!fs::is_directory(root, error)) return std::nullopt;
    std::vector<std::string> files;
    // With no options set, links to folders are not descended into, and a folder without read
    // permission is an error instead of being skipped.
    fs::recursive_directory_iterator it(root, fs::directory_options::none, error);
    for (const fs::recursive_directory_iterator end; !error && it != end; it.increment(error)) {
        std::error_code kind;
        if (!fs::is_regular_file(it->path(), kind)) continue;  // follows a link to a file
        if (isReplaceTemporary(toUtf8(it->path().filename()))) continue;
        // Relative to the root with '/' on every host: root "saves" and file "saves/a/b.dat" give
        // "a/b.dat".
        const std::u8string name = it->path().lexically_relative(root).generic_u8string();
        files.emplace_back(name.begin(), name.end());
    }
    if (error) {
        // Filled only when the walk breaks off, with the files found so far; on success, or when
        // `folder` is no directory, `partial` is left untouched.
        if (partial != nullptr) *partial = std::move(files);
        return std::nullopt;
    }
    return files;
}

// Works on the text alone: "saves/a" gives "saves", and a bare name gives an empty string.
std::string parentDirectory(const std::string& path) { return toUtf8(toPath(path).parent_path()); }

}  // namespace ambrel::platform
