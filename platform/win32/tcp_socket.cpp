// TCP streams on Windows sockets 2.2.
#include "platform/tcp_socket.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <mutex>

namespace ambrel::platform {

struct TcpStream::Impl {
    SOCKET socket = INVALID_SOCKET;
};

struct TcpListener::Impl {
    SOCKET socket = INVALID_SOCKET;
    int port = 0;
};

namespace {

// The sockets library is started once for the process and stays started.
void startSockets() {
    // A first caller on another thread waits here until WSAStartup has returned, so no thread
    // reaches getaddrinfo too early.
    static std::once_flag once;
    std::call_once(once, [] {
        WSADATA data;
        WSAStartup(MAKEWORD(2, 2), &data);
    });
}

// Waits for one socket: 0 polls without blocking and a negative time waits without limit. A
// hang-up or socket error counts as readable too, so the recv or accept that follows reports it. A
// failed poll returns a negative number and looks like a time-out.
bool readable(SOCKET s, int timeoutMs) {
    WSAPOLLFD p{};
    p.fd = s;
    p.events = POLLRDNORM;
    return WSAPoll(&p, 1, timeoutMs) > 0;
}

}  // namespace

TcpStream::TcpStream(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

TcpStream::~TcpStream() {
    if (impl_ && impl_->socket != INVALID_SOCKET) closesocket(impl_->socket);
}

// Tries the resolved addresses in order and keeps the first that connects; null means the lookup
// failed or none of them did.
std::unique_ptr<TcpStream> TcpStream::connect(const std::string& host, int port) {
    startSockets();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0) return nullptr;
    SOCKET s = INVALID_SOCKET;
    for (const addrinfo* a = found; a != nullptr; a = a->ai_next) {
        s = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (s == INVALID_SOCKET) continue;
        if (::connect(s, a->ai_addr, static_cast<int>(a->ai_addrlen)) == 0) break;
        closesocket(s);
        // The reset matters after the last address: INVALID_SOCKET is what the check below the
        // loop takes as failure.
        s = INVALID_SOCKET;
    }
    freeaddrinfo(found);
    if (s == INVALID_SOCKET) return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->socket = s;
    return std::unique_ptr<TcpStream>(new TcpStream(std::move(impl)));
}

void TcpStream::setNoDelay(bool on) {
    const BOOL value = on ? TRUE : FALSE;
    setsockopt(impl_->socket, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&value), sizeof value);
}

// A send may take only part of the data, so the loop advances by what was taken. On false, earlier
// bytes may already have gone out.
bool TcpStream::sendAll(const char* data, std::size_t size) {
    while (size > 0) {
        // send takes an int length; the 1 GiB cap keeps the cast positive, so 3 GiB needs at least
        // three rounds.
        const int chunk = size > 0x40000000u ? 0x40000000 : static_cast<int>(size);
        const int sent = ::send(impl_->socket, data, chunk, 0);
        if (sent <= 0) return false;
        data += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

// Never waits: with nothing pending the answer is true. Otherwise one recv drops at most 256
// bytes, so 1000 pending bytes need several calls. For a nonzero limit, false means the peer
// closed or the connection failed.
bool TcpStream::discardReadable(std::size_t limit) {
    if (!readable(impl_->socket, 0)) return true;
    char buffer[256];
    const int want = static_cast<int>(limit < sizeof buffer ? limit : sizeof buffer);
    return ::recv(impl_->socket, buffer, want, 0) > 0;
}

// Returns the byte count, which may be less than size, or 0 once the peer has closed; -1 stands
// for a time-out and an error alike.
int TcpStream::receive(char* out, std::size_t size, int timeoutMs) {
    if (!readable(impl_->socket, timeoutMs)) return -1;
    const int want = size > 0x40000000u ? 0x40000000 : static_cast<int>(size);
    const int got = ::recv(impl_->socket, out, want, 0);
    return got < 0 ? -1 : got;
}

TcpListener::TcpListener(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

TcpListener::~TcpListener() {
    if (impl_ && impl_->socket != INVALID_SOCKET) closesocket(impl_->socket);
}

std::unique_ptr<TcpListener> TcpListener::listen(const std::string& address, int port) {
    startSockets();
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // AI_NUMERICHOST accepts only a literal address, so a host name fails here without a lookup.
    hints.ai_flags = AI_NUMERICHOST | AI_PASSIVE;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (getaddrinfo(address.c_str(), service.c_str(), &hints, &found) != 0) return nullptr;
    const SOCKET s = ::socket(found->ai_family, found->ai_socktype, found->ai_protocol);
    bool ok = s != INVALID_SOCKET;
    if (ok) {
        ok = ::bind(s, found->ai_addr, static_cast<int>(found->ai_addrlen)) == 0 && ::listen(s, 8) == 0;
    }
    freeaddrinfo(found);
    if (!ok) {
        if (s != INVALID_SOCKET) closesocket(s);
        return nullptr;
    }
    // Asking for port 0 lets the system choose one, so the real port is read back from the bound
    // socket.
    sockaddr_storage bound{};
    int length = sizeof bound;
    getsockname(s, reinterpret_cast<sockaddr*>(&bound), &length);
    auto impl = std::make_unique<Impl>();
    impl->socket = s;
    impl->port = bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                                             : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    return std::unique_ptr<TcpListener>(new TcpListener(std::move(impl)));
}

int TcpListener::port() const { return impl_->port; }

// Null covers both a time-out and a failed accept. The new stream owns its own socket, and the
// listener stays open.
std::unique_ptr<TcpStream> TcpListener::accept(int timeoutMs) {
    if (!readable(impl_->socket, timeoutMs)) return nullptr;
    const SOCKET s = ::accept(impl_->socket, nullptr, nullptr);
    if (s == INVALID_SOCKET) return nullptr;
    auto impl = std::make_unique<TcpStream::Impl>();
    impl->socket = s;
    return std::unique_ptr<TcpStream>(new TcpStream(std::move(impl)));
}

}  // namespace ambrel::platform
