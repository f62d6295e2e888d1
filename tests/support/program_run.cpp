/*
 * Runs programs through platform::runProcess, with one more try in Windows builds when the first
 * result shows the program was never reached. The second result replaces the first whatever it is,
 * so there is no loop. The two runners differ in what they take as proof of a failed start.
 * Elsewhere each call runs the program exactly once.
 */
#include "tests/support/program_run.h"

#include <cstdio>

namespace ambrel::test {

#ifdef _WIN32
namespace {
// The loader's "DLL initialisation failed" status (0xC0000142): the process was made but ended
// before any of the program's own code ran; under wine it comes now and then under load.
constexpr int kLoaderFailed = static_cast<int>(0xC0000142u);

// Output rules out a loader failure: something ran, and running it again could repeat its effects.
bool neverReachedTheProgram(const platform::ProcessResult& result) {
    return !result.started || (result.exitCode == kLoaderFailed && result.output.empty());
}
}  // namespace
#endif

std::string hostProgram(std::string path) {
#ifdef _WIN32
    // "/tmp/a" becomes "Z:/tmp/a"; a relative path or one that already names a drive is left
    // alone.
    if (!path.empty() && path[0] == '/') path = "Z:" + path;
#endif
    return path;
}

platform::ProcessResult runStartedProgram(const std::string& program, const std::vector<std::string>& args,
                                          const platform::ProcessOptions& options) {
    platform::ProcessResult result = platform::runProcess(program, args, options);
#ifdef _WIN32
    if (neverReachedTheProgram(result)) {
        std::fprintf(stderr, "%s did not start (started %d, start error %d, exit %d); once more\n", program.c_str(),
                     result.started ? 1 : 0, result.startError, result.exitCode);
        result = platform::runProcess(program, args, options);
    }
#endif
    return result;
}

platform::ProcessResult runPrintingProgram(const std::string& program, const std::vector<std::string>& args,
                                           const platform::ProcessOptions& options) {
    platform::ProcessResult result = platform::runProcess(program, args, options);
#ifdef _WIN32
    // Silence with -1 counts as a failed start only because these programs always print;
    // runStartedProgram cannot assume that and leaves such a result as it is.
    if (neverReachedTheProgram(result) || (result.exitCode == -1 && result.output.empty())) {
        std::fprintf(stderr, "%s did not start (started %d, start error %d, exit %d); once more\n", program.c_str(),
                     result.started ? 1 : 0, result.startError, result.exitCode);
        result = platform::runProcess(program, args, options);
    }
#endif
    // Comes after the retry, so the error is the last attempt's, and applies on every platform.
    if (!result.started)
        result.output += "\n(" + program + " did not start: error " + std::to_string(result.startError) + ")";
    return result;
}

}  // namespace ambrel::test
