// A small program the process tests start. The first argument says what it does:
//   echo ARGS...     prints each argument on its own line, between '[' and ']'
//   exit CODE        exits with CODE
//   stderr TEXT      prints TEXT to standard error
//   cwd              prints the working directory
//   env NAME         prints the variable's value, or "(unset)"
//   console          prints 1 when standard output is a console, else 0
//   write PATH TEXT  writes TEXT to PATH (through a replace, so a reader never sees half of it)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/files.h"
#include "platform/system_info.h"

namespace {

// Exit code for a request the child does not understand.
constexpr int kUsageError = 64;

}  // namespace

int main(int argc, char** argv) {
    namespace platform = ambrel::platform;
    if (argc < 2) return kUsageError;
    const std::string mode = argv[1];
    if (mode == "echo") {
        for (int i = 2; i < argc; ++i) std::printf("[%s]\n", argv[i]);
        return 0;
    }
    if (mode == "exit" && argc == 3) return std::atoi(argv[2]);
    if (mode == "stderr" && argc == 3) {
        std::fprintf(stderr, "%s\n", argv[2]);
        return 0;
    }
    if (mode == "cwd") {
        std::printf("%s\n", platform::currentDirectory().c_str());
        return 0;
    }
    if (mode == "env" && argc == 3) {
        const auto value = platform::getEnv(argv[2]);
        std::printf("%s\n", value ? value->c_str() : "(unset)");
        return 0;
    }
    if (mode == "console") {
        std::printf("%d\n", platform::hasConsole() ? 1 : 0);
        return 0;
    }
    if (mode == "write" && argc == 4) return platform::replaceFile(argv[2], std::string(argv[3])) ? 0 : 1;
    return kUsageError;
}
