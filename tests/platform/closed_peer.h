#pragma once
// What the stream tests share: writing to a peer that has gone away must fail with an error
// rather than end the process (SIGPIPE on POSIX hosts).
#include <string>

namespace ambrel::platform::test {

// Writes 64 KiB blocks through `write` until one fails, at most 200 (the host's buffers fill
// before that); true when a write failed.
template <typename Write>
bool writesFailAfterThePeerWentAway(Write write) {
    const std::string block(64 * 1024, 'x');
    for (int i = 0; i < 200; ++i) {
        if (!write(block.data(), block.size())) return true;
    }
    return false;
}

}  // namespace ambrel::platform::test
