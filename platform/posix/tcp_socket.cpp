// TCP streams on POSIX sockets.
#include "platform/tcp_socket.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/posix/socket_io.h"

namespace ambrel::platform {

struct TcpStream::Impl {
    int fd = -1;
};

struct TcpListener::Impl {
    int fd = -1;
    int port = 0;
};

TcpStream::TcpStream(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

TcpStream::~TcpStream() {
    if (impl_ && impl_->fd >= 0) ::close(impl_->fd);
}

std::unique_ptr<TcpStream> TcpStream::connect(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0) return nullptr;
    int fd = -1;
    for (const addrinfo* a = found; a != nullptr; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) break;
        ::close(fd);
        fd = -1;
    }
    ::freeaddrinfo(found);
    if (fd < 0) return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->fd = fd;
    return std::unique_ptr<TcpStream>(new TcpStream(std::move(impl)));
}

// TCP_NODELAY turns off Nagle's algorithm, so small writes go out at once instead of waiting to be
// merged with later ones.
void TcpStream::setNoDelay(bool on) {
    const int value = on ? 1 : 0;
    ::setsockopt(impl_->fd, IPPROTO_TCP, TCP_NODELAY, &value, sizeof value);
}

bool TcpStream::sendAll(const char* data, std::size_t size) { return posix::sendAll(impl_->fd, data, size); }

// Makes a single recv of at most 256 bytes: with 1000 bytes waiting and a limit of 1000, 744 stay
// for later calls. Nothing waiting is a success; a closed peer polls as readable and then gives 0,
// hence false. `limit` must be above 0 for the same reason.
bool TcpStream::discardReadable(std::size_t limit) {
    if (!posix::readable(impl_->fd, 0)) return true;
    char buffer[256];
    const std::size_t want = limit < sizeof buffer ? limit : sizeof buffer;
    return ::recv(impl_->fd, buffer, want, 0) > 0;
}

int TcpStream::receive(char* out, std::size_t size, int timeoutMs) {
    if (!posix::readable(impl_->fd, timeoutMs)) return -1;
    const ssize_t got = ::recv(impl_->fd, out, size, 0);
    return got < 0 ? -1 : static_cast<int>(got);
}

TcpListener::TcpListener(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

TcpListener::~TcpListener() {
    if (impl_ && impl_->fd >= 0) ::close(impl_->fd);
}

std::unique_ptr<TcpListener> TcpListener::listen(const std::string& address, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // AI_NUMERICHOST makes getaddrinfo refuse host names, so listening never waits on a name
    // lookup.
    hints.ai_flags = AI_NUMERICHOST | AI_PASSIVE;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (::getaddrinfo(address.c_str(), service.c_str(), &hints, &found) != 0) return nullptr;
    const int fd = ::socket(found->ai_family, found->ai_socktype | SOCK_CLOEXEC, found->ai_protocol);
    bool ok = fd >= 0;
    if (ok) {
        // SO_REUSEADDR has to be set before bind; it lets a restarted listener take its port again
        // while old connections still linger in TIME_WAIT.
        const int one = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        ok = ::bind(fd, found->ai_addr, found->ai_addrlen) == 0 && ::listen(fd, 8) == 0;
    }
    ::freeaddrinfo(found);
    if (!ok) {
        if (fd >= 0) ::close(fd);
        return nullptr;
    }
    // The port is read back from the bound socket because a request for port 0 lets the kernel
    // choose. sockaddr_storage has room for either address family, and ntohs turns the port from
    // network to host byte order.
    sockaddr_storage bound{};
    socklen_t length = sizeof bound;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
    auto impl = std::make_unique<Impl>();
    impl->fd = fd;
    impl->port = bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                                             : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    return std::unique_ptr<TcpListener>(new TcpListener(std::move(impl)));
}

int TcpListener::port() const { return impl_->port; }

std::unique_ptr<TcpStream> TcpListener::accept(int timeoutMs) {
    if (!posix::readable(impl_->fd, timeoutMs)) return nullptr;
    // An accepted socket does not inherit close-on-exec from the listener, so it is asked for here
    // to keep the connection out of programs this process starts.
    const int fd = ::accept4(impl_->fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return nullptr;
    auto impl = std::make_unique<TcpStream::Impl>();
    impl->fd = fd;
    return std::unique_ptr<TcpStream>(new TcpStream(std::move(impl)));
}

}  // namespace ambrel::platform
