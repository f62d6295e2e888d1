#include "game/port/memory_card_folders.h"

#include "platform/files.h"

namespace ambrel::card {

// Until the memory-card code chooses its folders, saves belong to the folder the game runs in.
std::string saveFolder() { return platform::currentDirectory(); }

}  // namespace ambrel::card
