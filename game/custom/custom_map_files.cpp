#include "game/custom/custom_map_files.h"

#include <cstring>

#include "game/custom/current_custom_map.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/system.h"

namespace ambrel {

RamStream* openVirtualStageFile(const char* path) {
    if (path == nullptr || arenaStore.compiling) return nullptr;
    ArenaStore& a = arenaStore;
    const char* const names[4] = {kArenaModelName, kArenaSceneName, kArenaDefaultGenName, kArenaPlantsGenName};
    std::vector<std::uint8_t>* const buffers[4] = {&a.arenaModel, &a.arenaScene, &a.arenaDefaultGen, &a.arenaPlantsGen};
    int which = 0;
    while (which < 4 && std::strcmp(path, names[which]) != 0) ++which;
    if (which == 4) return nullptr;
    if (!ensureArenaBuilt() || buffers[which]->empty()) return nullptr;
    // A view of the buffer, not a copy: it stays readable until a later compile replaces it.
    return new RamStream(buffers[which]->data(), int(buffers[which]->size()));
}

void installVirtualStageFiles() { gsys->setVirtualFileSource(&openVirtualStageFile); }

}  // namespace ambrel
