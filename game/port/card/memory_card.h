#pragma once
// The memory-card record of the game flow, its card-error flag, and the seam through which the
// application's constructor starts the memory-card worker thread.
#include <atomic>
#include <cstdint>

#include "src/sysBrisel/node/core_node.h"

namespace ambrel::card {

// Set when a card request ended with an input/output error (the worker sets it); the save code
// clears it at the start of each save and the card screens read it after waiting for the worker.
// Atomic: the worker thread writes it while the main thread reads it.
std::atomic<std::uint8_t>& cardErrorFlag();

// Registers the request lock and starts the worker thread; installed by the wiring place. Null:
// no worker is started.
using WorkerStart = void (*)();
void setWorkerStart(WorkerStart start);
WorkerStart workerStart();

}  // namespace ambrel::card

class MemoryCard : public CoreNode {
public:
    static constexpr std::int32_t kSaveSize = 0x26000;  // bytes of the save written at day end

    MemoryCard() : CoreNode("memoryCard") {}

    // The card-error byte of the record; one flag for the process, shared with the worker.
    static std::atomic<std::uint8_t>& cardError() { return ambrel::card::cardErrorFlag(); }

    std::int32_t saveSize = kSaveSize;
    std::int32_t fileIndex = -1;  // the game's file on the card, -1 none
};
