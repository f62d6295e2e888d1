#pragma once
// Child processes: start, wait, exit code, captured output, detached start.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ambrel::platform {

struct ProcessResult {
    bool started = false;     // false: the program could not be started at all
    int exitCode = -1;        // on POSIX, a child ended by a signal gives 128 + the signal number
    std::string output;       // what was captured (see ProcessOptions)
    int startError = 0;       // when not started: the host's error code (errno, or the Windows error)
    bool pipeFailed = false;  // not started because the output pipe could not be made
    // The child's peak resident memory; 0 when the host does not tell (Windows).
    std::uint64_t peakMemoryBytes = 0;
};

struct ProcessOptions {
    std::string workingDirectory;  // empty: the caller's
    bool captureOutput = false;
    // With captureOutput: false captures standard output alone and leaves standard error the caller's.
    bool captureStandardError = true;
    // Windows: a console child gets no console window of its own. Ignored elsewhere.
    bool noWindow = false;
};

// Runs `program` with `args` (no shell in between) and waits for it. A name without a folder is
// looked up on the PATH.
ProcessResult runProcess(const std::string& program, const std::vector<std::string>& args,
                         const ProcessOptions& options = {});
// Starts `program` without waiting and without keeping a handle; true when it started. When it
// did not start, `startError` (when given) receives the host's error code.
bool startDetached(const std::string& program, const std::vector<std::string>& args,
                   const std::string& workingDirectory = {}, int* startError = nullptr);

}  // namespace ambrel::platform
