/*
 * Finds programs on PATH and runs them through the platform layer, turning filesystem paths into
 * host text on the way. Two of the starters end this process themselves, one after a detached
 * start and one with the child's exit code, while the capturing one hands its outcome back to the
 * caller. No state is kept between calls, so they can be used in any order.
 */
#include "tools/common/child_process.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <system_error>

#include "game/shell/paths/path_text.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/system_info.h"

namespace am {

namespace platform = ambrel::platform;

std::string hostPath(const std::filesystem::path& path) { return ambrel::paths::hostText(path).value_or(""); }

std::filesystem::path findOnPath(std::initializer_list<const char*> names) {
#ifdef _WIN32
    constexpr char kSeparator = ';';
#else
    constexpr char kSeparator = ':';
#endif
    const auto path = platform::getEnv("PATH");
    if (!path) return {};
    std::string_view rest = *path;
    // Each pass cuts one entry off the front of the text, so "/a::/b" with ':' gives "/a", an
    // empty entry that is skipped, and "/b".
    while (!rest.empty()) {
        const auto end = rest.find(kSeparator);
        std::string_view entry = rest.substr(0, end);
        // On the last entry `end` is npos; without this test `end + 1` would wrap to 0 and the
        // same entry would be searched forever.
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        // The size test keeps a lone quote character from counting as both the opening and the
        // closing one.
        if (entry.size() >= 2 && entry.front() == '"' && entry.back() == '"') entry = entry.substr(1, entry.size() - 2);
        if (entry.empty()) continue;
        const auto folder = ambrel::paths::pathFromHostText(entry);
        if (!folder) continue;
        for (const char* name : names) {
            const std::filesystem::path candidate = *folder / name;
            std::error_code ec;
            if (!std::filesystem::is_regular_file(candidate, ec)) continue;
            const std::filesystem::path absolute = std::filesystem::absolute(candidate, ec);
            // The file was found either way, so a failure to make it absolute still returns the
            // candidate as built.
            return ec ? candidate : absolute;
        }
    }
    return {};
}

std::string exitCodeText(int code) {
#ifdef _WIN32
    // An exit code held as -1 reads "4294967295" here; a signed print would show "-1".
    return std::to_string(static_cast<std::uint32_t>(code));
#else
    return std::to_string(code);
#endif
}

void startAndExit(const std::filesystem::path& program, const std::vector<std::string>& args) {
    // Coming back to the caller is the only failure signal, so code after a call handles the
    // failed start.
    if (platform::startDetached(hostPath(program), args, hostPath(program.parent_path()))) std::exit(0);
}

void runInFolderAndExit(const std::filesystem::path& folder, const std::filesystem::path& program,
                        const std::vector<std::string>& args) {
    if (!platform::setCurrentDirectory(hostPath(folder))) {
        std::fprintf(stderr, "No se pudo entrar en %s\n", ambrel::paths::displayText(folder).c_str());
        std::exit(1);
    }
    const auto result = platform::runProcess(hostPath(program), args, {});
    if (!result.started) {
        std::fprintf(stderr, "No se pudo iniciar %s (error %d)\n", ambrel::paths::displayText(program).c_str(),
                     result.startError);
        std::exit(1);
    }
    std::exit(result.exitCode);
}

bool runAndCapture(const std::filesystem::path& program, const std::vector<std::string>& args,
                   const std::filesystem::path& workingFolder, std::string& output, std::string& error) {
    platform::ProcessOptions options;
    options.captureOutput = true;
    options.captureStandardError = false;
    options.noWindow = true;
    options.workingDirectory = hostPath(workingFolder);
    auto result = platform::runProcess(hostPath(program), args, options);
    if (!result.started) {
        error = result.pipeFailed ? "CreatePipe failed" : "could not start " + ambrel::paths::displayText(program);
        return false;
    }
    // Moved before the exit code is tested, so a program that ran and failed still delivers its
    // text; when the start fails, `output` is not touched.
    output = std::move(result.output);
    if (result.exitCode != 0) {
        error = "exit status " + exitCodeText(result.exitCode);
        return false;
    }
    return true;
}

}  // namespace am
