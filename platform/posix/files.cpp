// Files and folders on POSIX hosts: names are bytes, so UTF-8 passes through unchanged.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/host_files.h"
#include "platform/system_info.h"

namespace ambrel::platform {

namespace {

constexpr mode_t kNewFileMode = 0666;       // narrowed by the user's umask
constexpr mode_t kNewDirectoryMode = 0777;  // narrowed by the user's umask
constexpr std::size_t kReadChunk = 64 * 1024;
// Names tried for the temporary file of a replace before giving up.
constexpr int kTemporaryNameAttempts = 100;
// Links followed before a chain is taken for a loop (the kernel's own limit).
constexpr int kMaxLinkHops = 40;
// Room for a link's name when the file system reports no size for it.
constexpr off_t kLinkNameGuess = 4096;

bool statPath(const std::string& path, struct stat& st) { return ::stat(path.c_str(), &st) == 0; }

int openRetrying(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(path, flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool writeAll(int fd, const void* data, std::size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The folder holding `path`, for syncing the entry of a renamed file.
std::string parentOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Makes a rename durable. Some file systems cannot sync folders; the rename itself has happened then.
void syncDirectory(const std::string& dir) {
    const int fd = openRetrying(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

bool syncFile(const std::string& path) {
    const int fd = openRetrying(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Where a replace writes. A link is followed to the file it names, so that the link stays a
// link; anything but a regular file (or nothing yet) at the end refuses the write.
std::optional<std::string> replaceTarget(const std::string& path) {
    std::string target = path;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat st;
        if (::lstat(target.c_str(), &st) != 0) {
            if (errno == ENOENT) return target;
            return std::nullopt;
        }
        if (!S_ISLNK(st.st_mode)) {
            if (S_ISREG(st.st_mode)) return target;
            return std::nullopt;
        }
        std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : kLinkNameGuess) + 1, '\0');
        const ssize_t length = ::readlink(target.c_str(), link.data(), link.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= link.size()) return std::nullopt;
        link.resize(static_cast<std::size_t>(length));
        target = link.front() == '/' ? link : joinPath(parentOf(target), link);
    }
    return std::nullopt;  // a loop of links
}

bool removeTreeAt(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
    if (!S_ISDIR(st.st_mode)) return ::unlink(path.c_str()) == 0 || errno == ENOENT;
    if (DIR* dir = ::opendir(path.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            removeTreeAt(path + "/" + name);
        }
        ::closedir(dir);
    }
    return ::rmdir(path.c_str()) == 0 || errno == ENOENT;
}

}  // namespace

bool fileExists(const std::string& path) {
    struct stat st;
    return statPath(path, st) && S_ISREG(st.st_mode);
}

bool directoryExists(const std::string& path) {
    struct stat st;
    return statPath(path, st) && S_ISDIR(st.st_mode);
}

bool createDirectories(const std::string& path) {
    if (path.empty()) return false;
    if (directoryExists(path)) return true;
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        pos = path.find('/', pos + 1);
        const std::string prefix = path.substr(0, pos);
        if (prefix.empty() || directoryExists(prefix)) continue;
        if (::mkdir(prefix.c_str(), kNewDirectoryMode) != 0 && errno != EEXIST) return false;
    }
    return directoryExists(path);
}

NewDirectory createNewDirectory(const std::string& path) {
    if (!path.empty() && ::mkdir(path.c_str(), kNewDirectoryMode) == 0) return NewDirectory::created;
    return !path.empty() && errno == EEXIST ? NewDirectory::exists : NewDirectory::failed;
}

bool removeFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool removeTree(const std::string& path) {
    if (path.empty()) return false;
    return removeTreeAt(path);
}

bool host::listInto(const std::string& path, std::vector<std::string>& names) {
    DIR* dir = ::opendir(path.c_str());
    if (!dir) return false;
    // readdir gives null both at the end and on an error; only errno tells them apart.
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(std::move(name));
        errno = 0;
    }
    const bool failed = errno != 0;
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return !failed;
}

std::optional<std::uint64_t> fileSize(const std::string& path) {
    struct stat st;
    if (!statPath(path, st) || !S_ISREG(st.st_mode)) return std::nullopt;
    return static_cast<std::uint64_t>(st.st_size);
}

std::optional<std::vector<std::uint8_t>> readFile(const std::string& path) {
    const int fd = openRetrying(path.c_str(), O_RDONLY);
    if (fd < 0) return std::nullopt;
    std::vector<std::uint8_t> data;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        data.reserve(static_cast<std::size_t>(st.st_size));
    // Read to the end rather than trusting the size: files can grow, and some report none.
    std::size_t used = 0;
    for (;;) {
        data.resize(used + kReadChunk);
        const ssize_t n = ::read(fd, data.data() + used, kReadChunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        used += static_cast<std::size_t>(n);
    }
    ::close(fd);
    data.resize(used);
    return data;
}

std::uint64_t host::currentProcessId() { return static_cast<std::uint64_t>(::getpid()); }

bool host::processRunning(std::uint64_t id) {
    // 0 and the values that turn negative as a pid_t name process groups, not one process.
    if (id == 0 || id > static_cast<std::uint64_t>(std::numeric_limits<pid_t>::max())) return false;
    return ::kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM;
}

BoundedReadStatus host::readRegularUpTo(const std::string& path, std::size_t limit, std::string& data) {
    struct stat st;
    if (!statPath(path, st)) {
        return errno == ENOENT ? BoundedReadStatus::missing : BoundedReadStatus::failed;
    }
    if (!S_ISREG(st.st_mode)) {
        return BoundedReadStatus::notRegular;
    }
    // Non-blocking, so that a pipe put there after the check cannot hold the open.
    const int fd = openRetrying(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return BoundedReadStatus::failed;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return BoundedReadStatus::notRegular;
    }
    while (data.size() < limit) {
        const std::size_t used = data.size();
        data.resize(std::min(limit, used + kReadChunk));
        const ssize_t n = ::read(fd, data.data() + used, data.size() - used);
        if (n < 0 && errno == EINTR) {
            data.resize(used);
            continue;
        }
        if (n <= 0) {
            data.resize(used);
            if (n < 0) {
                ::close(fd);
                return BoundedReadStatus::failed;
            }
            break;
        }
        data.resize(used + static_cast<std::size_t>(n));
    }
    ::close(fd);
    return BoundedReadStatus::ok;
}

bool writeFile(const std::string& path, const void* data, std::size_t size) {
    const int fd = openRetrying(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, kNewFileMode);
    if (fd < 0) return false;
    const bool written = writeAll(fd, data, size);
    const bool closed = ::close(fd) == 0;
    return written && closed;
}

bool moveReplacing(const std::string& from, const std::string& to) {
    if (!syncFile(from)) return false;
    if (::rename(from.c_str(), to.c_str()) != 0) return false;
    syncDirectory(parentOf(to));
    if (parentOf(from) != parentOf(to)) syncDirectory(parentOf(from));
    return true;
}

void prepareReplace(const std::string& linkOrFile) {
    if (const auto target = replaceTarget(linkOrFile)) host::sweepLeftoversOnce(*target);
}

namespace {

// The replace itself: a fresh temporary beside `path` (its name built in `temporary`), written,
// synced and renamed over `path`, then the entry made durable in `folder`.
bool replaceVia(const std::string& path, const std::string& folder, std::string& temporary, const void* data,
                std::size_t size) {
    static std::atomic<unsigned> counter{0};
    int fd = -1;
    for (int attempt = 0; attempt < kTemporaryNameAttempts && fd < 0; ++attempt) {
        host::makeTemporaryName(temporary, path, host::currentProcessId(), counter++);
        fd = openRetrying(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL, kNewFileMode);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    const bool written = writeAll(fd, data, size) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    syncDirectory(folder);
    return true;
}

}  // namespace

bool replaceFile(const std::string& linkOrFile, const void* data, std::size_t size) {
    const auto target = replaceTarget(linkOrFile);
    if (!target) return false;
    const std::string& path = *target;
    host::sweepLeftoversOnce(path);
    std::string temporary;
    return replaceVia(path, parentOf(path), temporary, data, size);
}

PreparedReplace::PreparedReplace(std::string path) : path_(std::move(path)), folder_(parentOf(path_)) {
    temporary_.reserve(path_.size() + host::kTemporaryNameExtra);
    prepareReplace(path_);
}

bool replaceFile(PreparedReplace& file, const void* data, std::size_t size) {
    if (file.path_.empty()) return false;
    struct stat st;
    if (::lstat(file.path_.c_str(), &st) == 0) {
        // A link is followed the general way; anything but a regular file refuses the write there.
        if (S_ISLNK(st.st_mode) || !S_ISREG(st.st_mode)) return replaceFile(file.path_, data, size);
    } else if (errno != ENOENT) {
        return false;
    }
    return replaceVia(file.path_, file.folder_, file.temporary_, data, size);
}

std::string currentDirectory() {
    std::string buffer(256, '\0');
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size())) {
            buffer.resize(std::char_traits<char>::length(buffer.c_str()));
            return buffer;
        }
        if (errno != ERANGE) return {};
        buffer.resize(buffer.size() * 2);
    }
}

bool setCurrentDirectory(const std::string& path) { return ::chdir(path.c_str()) == 0; }

std::string absolutePath(const std::string& path) {
    const std::string full = !path.empty() && path[0] == '/' ? path : joinPath(currentDirectory(), path);
    // Lexical clean-up: drop "." and empty pieces, let ".." take back the previous piece.
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= full.size()) {
        const auto end = std::min(full.find('/', start), full.size());
        const std::string piece = full.substr(start, end - start);
        if (piece == "..") {
            if (!pieces.empty()) pieces.pop_back();
        } else if (!piece.empty() && piece != ".") {
            pieces.push_back(piece);
        }
        start = end + 1;
    }
    std::string result;
    for (const auto& piece : pieces) result += "/" + piece;
    return result.empty() ? "/" : result;
}

std::string temporaryDirectory() {
    const std::string tmp = getEnv("TMPDIR").value_or(std::string{});
    std::string dir = tmp.empty() ? "/tmp" : tmp;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

std::string joinPath(std::string_view a, std::string_view b) {
    if (a.empty()) return std::string(b);
    if (b.empty()) return std::string(a);
    std::string result(a);
    if (result.back() != '/') result += '/';
    while (!b.empty() && b.front() == '/') b.remove_prefix(1);
    result += b;
    return result;
}

std::string lastFileErrorText() {
    const int error = errno;
    if (error == 0) return "unknown error";
    return std::strerror(error);  // the program's file calls are made on the main thread
}

}  // namespace ambrel::platform
