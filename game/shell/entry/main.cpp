#include <cstdint>

#include "game/shell/game_main.h"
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

int main(int argc, char** argv) {
    ambrel::shell::LinkedParts parts;
    parts.allocatorReport = ambrel::mem::printAllocatorReport;
#ifdef AMBREL_EUROPEAN_EDITION
    return ambrel::shell::runGame(argc, argv, {"ambrel-pal", true}, parts);
#else
    return ambrel::shell::runGame(argc, argv, {"ambrel", false}, parts);
#endif
}
