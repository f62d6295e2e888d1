#include <cstdint>
#include <string>
#include <vector>

#include "game/shell/game_main.h"
#include "platform/system_info.h"
#include "src/sysBrisel/system/global_allocator.h"

// Hybrid-graphics drivers read these from the program file and then run it on the discrete GPU.
#if defined(_WIN32)
#define AMBREL_EXPORTED __declspec(dllexport)
#else
#define AMBREL_EXPORTED __attribute__((visibility("default"), used))
#endif
extern "C" {
AMBREL_EXPORTED std::uint32_t NvOptimusEnablement = 1;
AMBREL_EXPORTED std::uint32_t AmdPowerXpressRequestHighPerformance = 1;
}

int main(int argc, char** argvHost) {
    // Windows hands main its arguments in the ANSI code page; every file call takes UTF-8, so a
    // path with letters outside that page would not open. They live as long as the process.
    static std::vector<std::string> arguments = ambrel::platform::programArguments(argc, argvHost);
    static std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    argc = static_cast<int>(arguments.size());
    ambrel::shell::LinkedParts parts;
    parts.allocatorReport = ambrel::mem::printAllocatorReport;
#ifdef AMBREL_EUROPEAN_EDITION
    return ambrel::shell::runGame(argc, argv.data(), {"ambrel-pal", true}, parts);
#else
    return ambrel::shell::runGame(argc, argv.data(), {"ambrel", false}, parts);
#endif
}
