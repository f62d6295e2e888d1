#pragma once
// The in-memory files of the custom versus arena, served to System::openFile ahead of the disc.

class RamStream;

namespace ambrel {

// A stream over one of the arena slot's compiled files (built first when needed), null for every
// other name, while a compile runs, when the build fails or when the file is empty. The new stream
// belongs to the caller and reads the slot's bytes until a later compile replaces them.
RamStream* openVirtualStageFile(const char* path);

// Makes the system object offer every prefixed path to openVirtualStageFile first.
void installVirtualStageFiles();

}  // namespace ambrel
