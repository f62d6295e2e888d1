// Written once for both hosts over std::filesystem; paths go through UTF-8 explicitly so that
// Windows never uses its ANSI code page for them.
#include "platform/file_tree.h"

#include <filesystem>
#include <system_error>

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
    const fs::file_status status = fs::symlink_status(toPath(path), error);
    return !error && status.type() != fs::file_type::not_found && status.type() != fs::file_type::none;
}

std::optional<bool> sameFileObject(const std::string& a, const std::string& b) {
    std::error_code error;
    const bool same = fs::equivalent(toPath(a), toPath(b), error);
    if (error) return std::nullopt;
    return same;
}

bool copyTree(const std::string& from, const std::string& to) {
    std::error_code error;
    const fs::path target = toPath(to);
    fs::create_directories(target, error);
    if (error) return false;
    fs::copy(toPath(from), target, fs::copy_options::recursive | fs::copy_options::overwrite_existing, error);
    return !error;
}

bool renamePath(const std::string& from, const std::string& to) {
    std::error_code error;
    if (pathExists(to)) return false;
    fs::rename(toPath(from), toPath(to), error);
    return !error;
}

std::string parentDirectory(const std::string& path) { return toUtf8(toPath(path).parent_path()); }

}  // namespace ambrel::platform
