/*
 * Keeps the latest buttons of each pad in atomics, so publisher and readers need no lock, and
 * fetches the whole status on demand through one installed reader. Both paths check the pad number
 * before using it.
 */
#include "src/sysBrisel/console/pad_status.h"

#include <atomic>

namespace ambrel::pad {
namespace {
std::atomic<std::uint16_t> gButtons[kPadCount];
}  // namespace

void publishButtons(int pad, std::uint16_t buttons) {
    if (pad >= 0 && pad < kPadCount) gButtons[pad].store(buttons);
}

std::uint16_t buttons(int pad) { return pad >= 0 && pad < kPadCount ? gButtons[pad].load() : 0; }

}  // namespace ambrel::pad

namespace ambrel::pad {
namespace {
StatusReader gStatusReader = nullptr;
}  // namespace

void setStatusReader(StatusReader reader) { gStatusReader = reader; }
StatusReader statusReader() { return gStatusReader; }

Status status(int pad) {
    if (pad < 0 || pad >= kPadCount || gStatusReader == nullptr) return kUnconnectedPad;
    return gStatusReader(pad);
}

}  // namespace ambrel::pad
