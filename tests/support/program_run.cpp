#include "tests/support/program_run.h"

#include <algorithm>
#include <cstdio>

namespace ambrel::test {

#ifdef _WIN32
namespace {
// The loader's "DLL initialisation failed" status (0xC0000142): the process was made but ended
// before any of the program's own code ran; under wine it comes now and then under load.
constexpr int kLoaderFailed = static_cast<int>(0xC0000142u);

bool neverReachedTheProgram(const platform::ProcessResult& result) {
    return !result.started || (result.exitCode == kLoaderFailed && result.output.empty());
}
}  // namespace
#endif

std::string hostProgram(std::string path) {
#ifdef _WIN32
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
    if (neverReachedTheProgram(result) || (result.exitCode == -1 && result.output.empty())) {
        std::fprintf(stderr, "%s did not start (started %d, start error %d, exit %d); once more\n", program.c_str(),
                     result.started ? 1 : 0, result.startError, result.exitCode);
        result = platform::runProcess(program, args, options);
    }
#endif
    if (!result.started)
        result.output += "\n(" + program + " did not start: error " + std::to_string(result.startError) + ")";
    return result;
}

std::string withoutCarriageReturns(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

::testing::AssertionResult printsInOrder(const std::string& output, const std::vector<std::string>& texts) {
    std::size_t at = 0;
    for (const std::string& text : texts) {
        const std::size_t found = output.find(text, at);
        if (found == std::string::npos) {
            return ::testing::AssertionFailure() << "missing (in order): \"" << text << "\"\n--- output ---\n"
                                                 << output;
        }
        at = found + text.size();
    }
    return ::testing::AssertionSuccess();
}

}  // namespace ambrel::test
