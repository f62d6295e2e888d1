// Environment, executable path, known folders and console detection on POSIX hosts.
#include "platform/system_info.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <shared_mutex>
#include <vector>

#include "platform/posix/environment_lock.h"

namespace ambrel::platform {

namespace posix {

// The function-local static is built on first use, so callers running during static initialisation
// can lock it too. Readers of the environment, including process starts, share it; setEnv and
// unsetEnv hold it alone.
std::shared_mutex& environmentLock() {
    static std::shared_mutex lock;
    return lock;
}

}  // namespace posix

std::optional<std::string> getEnv(const std::string& name) {
    const std::shared_lock guard(posix::environmentLock());
    const char* value = std::getenv(name.c_str());
    if (!value) return std::nullopt;
    // The copy is made while the guard is still held, because a later setenv or unsetenv may
    // invalidate the text that getenv points to.
    return std::string(value);
}

bool setEnv(const std::string& name, const std::string& value) {
    const std::unique_lock guard(posix::environmentLock());
    return ::setenv(name.c_str(), value.c_str(), 1) == 0;
}

bool unsetEnv(const std::string& name) {
    const std::unique_lock guard(posix::environmentLock());
    return ::unsetenv(name.c_str()) == 0;
}

std::vector<std::string> programArguments(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

std::string executablePath() {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return {};
        // readlink adds no null and cuts a long path silently, so a completely filled buffer
        // counts as possibly cut: 256 bytes into 256 leads to another try with 512.
        if (static_cast<std::size_t>(n) < buffer.size()) return std::string(buffer.data(), static_cast<std::size_t>(n));
        buffer.resize(buffer.size() * 2);
    }
}

std::string localAppDataDirectory() {
    // The XDG base-directory rules ignore a relative XDG_DATA_HOME.
    if (auto xdg = getEnv("XDG_DATA_HOME"); xdg && !xdg->empty() && (*xdg)[0] == '/') return *xdg;
    std::string home;
    if (auto env = getEnv("HOME"); env && !env->empty()) {
        home = *env;
    } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) {
        home = pw->pw_dir;
    }
    if (home.empty()) return {};
    while (home.size() > 1 && home.back() == '/') home.pop_back();
    // With trailing slashes trimmed, "/home/u/" gives "/home/u/.local/share". A home of "/" is
    // dropped, giving "/.local/share" instead of a path with two leading slashes.
    return (home == "/" ? "" : home) + "/.local/share";
}

std::string knownDownloadsDirectory() { return {}; }

bool hasConsole() { return ::isatty(STDOUT_FILENO) == 1; }

unsigned long processId() { return static_cast<unsigned long>(::getpid()); }

bool standardInputIsTerminal() { return ::isatty(STDIN_FILENO) == 1; }

void useUtf8Console() {}

bool standardOutputUnseen() {
    struct stat info {};
    if (::fstat(STDOUT_FILENO, &info) != 0) return true;  // closed
    // Files and pipes keep what is printed, so they count as seen; /dev/null is a character device
    // but no terminal, so it falls through and gives true.
    if (S_ISREG(info.st_mode) || S_ISFIFO(info.st_mode)) return false;
    return ::isatty(STDOUT_FILENO) != 1;
}

}  // namespace ambrel::platform
