#include "tools/common/child_process.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "game/shell/paths/path_text.h"
#include "platform/files.h"
#include "platform/process.h"

namespace am {

namespace platform = ambrel::platform;

std::string hostPath(const std::filesystem::path& path) { return ambrel::paths::hostText(path).value_or(""); }

std::string exitCodeText(int code) {
#ifdef _WIN32
    return std::to_string(static_cast<std::uint32_t>(code));
#else
    return std::to_string(code);
#endif
}

void startAndExit(const std::filesystem::path& program, const std::vector<std::string>& args) {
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
        error = "could not start " + ambrel::paths::displayText(program);
        return false;
    }
    output = std::move(result.output);
    if (result.exitCode != 0) {
        error = "exit status " + exitCodeText(result.exitCode);
        return false;
    }
    return true;
}

}  // namespace am
