#include "game/screens/card_worker.h"

#include <cstring>
#include <mutex>
#include <string>

#include "game/port/card/card_service.h"
#include "game/port/card/card_trace.h"
#include "game/port/card/memory_card_folders.h"
#include "src/sysBrisel/console/os.h"

namespace ambrel::card {

namespace {

constexpr std::size_t kNameBuffer = 33;  // 32 bytes of a status's name and a terminator
constexpr char kTemporaryMark = '~';

CardRequest gRequest;
os::OSThread gWorkerThread{};
std::once_flag gStartOnce;

std::int32_t mount(std::int32_t channel) {
    const std::int32_t result = CARDMount(channel);
    if (result == kCardReady || result == kCardBroken) return checkSlot(channel);
    return result;
}

// The buffer holds exactly `size` bytes (the card image): a file of another size is damaged and is
// not read at all, so the buffer is never overrun nor left part old, part new.
std::int32_t readWhole(std::int32_t channel, std::int32_t number, void* destination, std::int32_t size) {
    FileStatus status{};
    std::int32_t result = CARDGetStatus(channel, number, &status);
    if (result < 0) return result;
    if (size <= 0 || status.length != static_cast<std::uint32_t>(size)) return kCardBroken;
    FileHandle handle{};
    if ((result = CARDFastOpen(channel, number, &handle)) < 0) return result;
    if ((result = CARDRead(&handle, destination, size, 0)) < 0) return result;
    return closeFile(&handle);
}

// The console wrote a "~" copy, deleted the old file and renamed the copy, so a stop in between
// left the save only under the "~" name. Here the whole file goes through one atomic replace: the
// card holds the old file or the new one at every moment, and nothing half-written is listed.
std::int32_t safeWrite(std::int32_t channel, const FileStatus* status, const void* data) {
    if (status == nullptr) return kCardFatalError;
    char name[kNameBuffer] = {};
    std::memcpy(name, status->name, sizeof status->name);
    const std::size_t length = std::strlen(name);
    if (length == sizeof status->name) return kCardNameTooLong;
    if (name[0] == kTemporaryMark) return kCardFatalError;
    // The card's temporary name is one longer than the name; its limit stays the write's limit.
    if (length + 1 > static_cast<std::size_t>(kMaxNameLength)) return kCardNameTooLong;
    return writeWholeFile(channel, name, *status, data);
}

std::int32_t overwrite(std::int32_t channel, std::int32_t number, const void* source, std::int32_t offset,
                       std::int32_t length) {
    FileStatus status{};
    std::int32_t result = CARDGetStatus(channel, number, &status);
    if (result < 0) return result;
    FileHandle handle{};
    if ((result = CARDFastOpen(channel, number, &handle)) < 0) return result;
    if ((result = CARDWrite(&handle, source, length, offset)) < 0) return result;
    return closeFile(&handle);
}

bool writesTheCard(std::int32_t code) {
    return code == kRequestDelete || code == kRequestSafeWrite || code == kRequestOverwrite;
}

}  // namespace

CardRequest& cardRequest() { return gRequest; }

std::int32_t runRequest(std::int32_t channel, std::int32_t code, std::uint64_t argument, void* buffer,
                        std::int32_t offset, std::int32_t length) {
    const auto number = static_cast<std::int32_t>(argument);
    switch (code) {
        case kRequestMount:
            return mount(channel);
        case kRequestUnmount:
            return unmountSlot(channel);
        case kRequestDelete:
            return CARDFastDelete(channel, number);
        case kRequestRead:
            return readWhole(channel, number, buffer, length);
        case kRequestSafeWrite:
            return safeWrite(channel, reinterpret_cast<const FileStatus*>(static_cast<std::uintptr_t>(argument)),
                             buffer);
        case kRequestOverwrite:
            return overwrite(channel, number, buffer, offset, length);
        default:
            return kCardFatalError;  // no other code is ever posted
    }
}

void* workerMain(void*) {
    for (;;) {
        lockRequests();
        while (gRequest.channel.load() == kIdleChannel) waitForRequest();
        const std::int32_t channel = gRequest.channel.load();
        const std::int32_t code = gRequest.code;
        const std::uint64_t argument = gRequest.argument;
        void* const buffer = gRequest.buffer;
        const std::int32_t offset = gRequest.offset;
        const std::int32_t length = gRequest.length;
        std::string folder = gRequest.folder;
        unlockRequests();

        std::int32_t result;
        {
            const FixedSlotFolder fixed(std::move(folder));
            result = runRequest(channel, code, argument, buffer, offset, length);
        }

        lockRequests();
        // A write that was refused (no room, no entry, a bad name) failed as surely as one that broke.
        if (result == kCardIoError || (result < 0 && writesTheCard(code))) cardErrorFlag().store(1);
        gRequest.result.store(result);  // before the block reads idle
        gRequest.channel.store(kIdleChannel);
        unlockRequests();
    }
}

void startWorker() {
    std::call_once(gStartOnce, [] {
        initRequestLock();
        os::createThread(&gWorkerThread, workerMain, nullptr);
        OSResumeThread(&gWorkerThread);
    });
}

void postRequest(std::int32_t code, std::uint64_t argument, void* buffer, std::int32_t offset, std::int32_t length) {
    for (;;) {
        lockRequests();
        if (gRequest.channel.load() == kIdleChannel) {
            gRequest.offset = offset;
            gRequest.length = length;
            gRequest.result.store(kCardBusy);
            gRequest.code = code;
            gRequest.argument = argument;
            gRequest.buffer = buffer;
            gRequest.folder = slotFolder(0);
            gRequest.channel.store(0);  // every request of the game uses slot A
            signalRequest();
            unlockRequests();
            return;
        }
        unlockRequests();
        os::yieldThread();
    }
}

void waitWorker() {
    while (gRequest.channel.load() != kIdleChannel) os::yieldThread();
}

bool workerIdle() { return gRequest.channel.load() == kIdleChannel; }
std::int32_t lastRequestResult() { return gRequest.result.load(); }

}  // namespace ambrel::card
