#include "game/shell/game_main.h"

#include <cstdio>

#include "platform/files.h"
#include "src/sysBrisel/dvd.h"
#include "src/sysBrisel/os.h"

namespace ambrel::shell {

int runGame(int /*argc*/, char** /*argv*/, const Edition& edition) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    OSInit();
    DVDInit();
    const std::string assets = platform::absolutePath("assets");
    if (!platform::directoryExists(assets)) {
        std::printf("[PC Port] %s: no game data in %s\n", edition.programName, assets.c_str());
        std::printf("[PC Port] Install the data from your own disc with ambrel-launcher.\n");
    }
    std::printf("[PC Port] %s: the engine core is initialised; the game itself is not playable in this build yet.\n",
                edition.programName);
    return 0;
}

}  // namespace ambrel::shell
