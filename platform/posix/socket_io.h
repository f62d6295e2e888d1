#pragma once
// What the stream sockets of this host share: waiting for data and sending without SIGPIPE.
#include <poll.h>
#include <sys/socket.h>

#include <cstddef>

namespace ambrel::platform::posix {

// True when data (or the peer's close) can be read within `timeoutMs`.
inline bool readable(int fd, int timeoutMs) {
    pollfd p{};
    p.fd = fd;
    p.events = POLLIN;
    return ::poll(&p, 1, timeoutMs) > 0;
}

// Sends every byte; false as soon as a send returns 0 or less.
inline bool sendAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        // MSG_NOSIGNAL: a peer that went away gives an error here, not SIGPIPE.
        const ssize_t sent = ::send(fd, data, size, MSG_NOSIGNAL);
        if (sent <= 0) return false;
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

}  // namespace ambrel::platform::posix
