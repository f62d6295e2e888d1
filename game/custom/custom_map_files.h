#pragma once
// The in-memory files of the custom versus arena, served to System::openFile ahead of the disc.

class RamStream;

namespace ambrel {

// A stream over the in-memory file for one of the arena slot's paths, null for every other path.
RamStream* openVirtualStageFile(const char* path);

// Makes the system object offer every prefixed path to openVirtualStageFile first.
void installVirtualStageFiles();

}  // namespace ambrel
