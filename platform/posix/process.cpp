// Child processes on POSIX hosts: posix_spawn for waited children, a double fork for detached ones.
#include "platform/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <shared_mutex>

#include "platform/posix/environment_lock.h"

extern char** environ;

namespace ambrel::platform {

namespace {

// Shell convention for a child ended by a signal: 128 plus the signal number.
constexpr int kSignalExitBase = 128;
// Exit code of a child whose program could not be executed.
constexpr int kExecFailedExit = 127;
constexpr std::size_t kReadChunk = 4096;

// argv for exec: the program name, then the arguments, then a null.
std::vector<char*> makeArgv(const std::string& program, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.reserve(args.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// The child's exit code; `peakMemoryBytes`, when given, receives its peak resident memory.
int waitForExit(pid_t pid, std::uint64_t* peakMemoryBytes = nullptr) {
    int status = 0;
    rusage usage{};
    while (::wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR) return -1;
    }
#ifdef __APPLE__
    constexpr std::uint64_t kMaxRssUnit = 1;  // bytes there
#else
    constexpr std::uint64_t kMaxRssUnit = 1024;  // kilobytes
#endif
    if (peakMemoryBytes != nullptr && usage.ru_maxrss > 0)
        *peakMemoryBytes = static_cast<std::uint64_t>(usage.ru_maxrss) * kMaxRssUnit;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return kSignalExitBase + WTERMSIG(status);
    return -1;
}

class FileActions {
public:
    FileActions() { ::posix_spawn_file_actions_init(&actions_); }
    ~FileActions() { ::posix_spawn_file_actions_destroy(&actions_); }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;
    posix_spawn_file_actions_t* get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

}  // namespace

ProcessResult runProcess(const std::string& program, const std::vector<std::string>& args,
                         const ProcessOptions& options) {
    ProcessResult result;
    auto argv = makeArgv(program, args);
    FileActions actions;
    int pipeFds[2] = {-1, -1};
    if (options.captureOutput) {
        if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
            result.pipeFailed = true;
            result.startError = errno;
            return result;
        }
        // The duplicates lose close-on-exec; the originals close themselves at exec.
        ::posix_spawn_file_actions_adddup2(actions.get(), pipeFds[1], STDOUT_FILENO);
        if (options.captureStandardError) {
            ::posix_spawn_file_actions_adddup2(actions.get(), pipeFds[1], STDERR_FILENO);
        }
    }
    if (!options.workingDirectory.empty()) {
        ::posix_spawn_file_actions_addchdir_np(actions.get(), options.workingDirectory.c_str());
    }
    pid_t pid = -1;
    int spawned = 0;
    {
        // The child's exec reads the environment table in our memory.
        const std::shared_lock guard(posix::environmentLock());
        spawned = ::posix_spawnp(&pid, program.c_str(), actions.get(), nullptr, argv.data(), environ);
    }
    if (options.captureOutput) ::close(pipeFds[1]);
    if (spawned != 0) {
        if (options.captureOutput) ::close(pipeFds[0]);
        result.startError = spawned;
        return result;
    }
    result.started = true;
    if (options.captureOutput) {
        char buffer[kReadChunk];
        for (;;) {
            const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            result.output.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(pipeFds[0]);
    }
    result.exitCode = waitForExit(pid, &result.peakMemoryBytes);
    return result;
}

bool startDetached(const std::string& program, const std::vector<std::string>& args,
                   const std::string& workingDirectory, int* startError) {
    // Everything the children need is made before forking: they only call async-signal-safe functions.
    auto argv = makeArgv(program, args);
    const char* dir = workingDirectory.empty() ? nullptr : workingDirectory.c_str();
    // The grandchild reports a failed exec (or chdir) through this pipe; a clean exec closes it silently.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        if (startError) *startError = errno;
        return false;
    }
    pid_t middle = -1;
    {
        // The children's copy of the environment table must not be caught half changed.
        const std::shared_lock guard(posix::environmentLock());
        middle = ::fork();
    }
    if (middle < 0) {
        if (startError) *startError = errno;
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (middle == 0) {
        ::close(report[0]);
        ::setsid();
        const pid_t child = ::fork();
        if (child == 0) {
            int error = 0;
            if (dir && ::chdir(dir) != 0) {
                error = errno;
            } else {
                ::execvp(argv[0], argv.data());
                error = errno;
            }
            [[maybe_unused]] const auto written = ::write(report[1], &error, sizeof error);
            ::_exit(kExecFailedExit);
        }
        // The middle child ends at once, so the grandchild belongs to init and leaves no zombie here.
        ::_exit(child < 0 ? kExecFailedExit : 0);
    }
    ::close(report[1]);
    const bool middleOk = waitForExit(middle) == 0;
    int error = 0;
    ssize_t n;
    do {
        n = ::read(report[0], &error, sizeof error);
    } while (n < 0 && errno == EINTR);
    ::close(report[0]);
    const bool started = middleOk && n == 0;
    if (!started && startError) *startError = n == static_cast<ssize_t>(sizeof error) ? error : ECHILD;
    return started;
}

}  // namespace ambrel::platform
