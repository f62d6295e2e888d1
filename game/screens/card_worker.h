#pragma once
// The memory-card worker thread: the save code on the main thread posts one request at a time
// into the shared request block; the worker runs its card calls and stores the result, and the
// poster polls until the block is idle again.
#include <atomic>
#include <cstdint>
#include <string>

#include "game/port/card/memory_card.h"  // the card-error flag the worker sets

namespace ambrel::card {

enum RequestCode : std::int32_t {
    kRequestMount = 1,
    kRequestUnmount = 2,
    kRequestDelete = 5,
    kRequestRead = 6,       // the whole file into a buffer of `length` bytes; another size is refused
    kRequestSafeWrite = 7,  // argument: the address of the file's status record
    kRequestOverwrite = 9,
};

constexpr std::int32_t kIdleChannel = -1;

// The single request block shared by the worker and every poster.
struct CardRequest {
    std::atomic<std::int32_t> channel{kIdleChannel};  // card slot; -1 while idle
    std::int32_t code = 0;
    std::uint64_t argument = 0;  // a file number, or a status record's address
    void* buffer = nullptr;
    std::int32_t offset = 0;
    std::int32_t length = 0;
    std::atomic<std::int32_t> result{0};  // -1 while pending
    // Slot A's folder in the run mode of the moment the request was posted.
    std::string folder;
};
CardRequest& cardRequest();

// Registers the request lock and starts the worker (once per process).
void startWorker();
// The worker's request loop; never returns.
void* workerMain(void* unused);

// Posts a request on channel 0. A request offered while another is pending or running waits
// until the block is idle and is then posted, so it is never dropped.
void postRequest(std::int32_t code, std::uint64_t argument, void* buffer, std::int32_t offset, std::int32_t length);
// Polls until the block is idle; the result of the last request is then in the block.
void waitWorker();
bool workerIdle();
std::int32_t lastRequestResult();

// Runs one request's card calls on the calling thread and returns its result; the worker's body.
// The worker raises the card-error flag when a request ends with an input/output error and when a
// request that writes the card (delete, safe write, overwrite) ends with any failure.
std::int32_t runRequest(std::int32_t channel, std::int32_t code, std::uint64_t argument, void* buffer,
                        std::int32_t offset, std::int32_t length);

}  // namespace ambrel::card
