#pragma once
// The memory-card record of the game flow and the seam of the memory-card worker thread. The
// saves code fills in the card's operations and the worker's body; until then the application
// starts no worker.
#include <cstdint>

#include "src/sysBrisel/core_node.h"

class MemoryCard : public CoreNode {
public:
    static constexpr std::int32_t kSaveSize = 0x26000;  // bytes of the save written at day end

    MemoryCard() : CoreNode("memoryCard") {}

    std::int32_t saveSize = kSaveSize;
    std::int32_t fileIndex = -1;  // the game's file on the card, -1 none
};

namespace ambrel::card {

// The worker thread's body, taking one request at a time under its mutex and condition variable;
// installed by the saves code. Null: no worker is started.
using WorkerBody = void (*)(void* argument);
void setWorkerThread(WorkerBody body);
WorkerBody workerThread();

}  // namespace ambrel::card
