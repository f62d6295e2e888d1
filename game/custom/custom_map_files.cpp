#include "game/custom/custom_map_files.h"

#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/system.h"

namespace ambrel {

// No custom map is built yet, so no path is served from memory.
RamStream* openVirtualStageFile(const char* /*path*/) { return nullptr; }

void installVirtualStageFiles() {
    gsys->setVirtualFileSource([](const char* path) -> Stream* { return openVirtualStageFile(path); });
}

}  // namespace ambrel
