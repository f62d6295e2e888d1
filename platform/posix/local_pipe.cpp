// Local pipes as Unix-domain stream sockets.
#include "platform/local_pipe.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "platform/posix/socket_io.h"
#include "platform/system_info.h"

namespace ambrel::platform {

struct LocalPipe::Impl {
    int fd = -1;
};

struct LocalPipeListener::Impl {
    int fd = -1;
    std::string path;
};

namespace {

// With XDG_RUNTIME_DIR at /run/user/1000 the name "game" becomes /run/user/1000/game; with the
// variable unset or empty it becomes /tmp/game. Both connect and listen build their path here, so
// two processes meet only when they see the same directory.
std::string socketPath(const std::string& name) {
    const std::optional<std::string> runtime = getEnv("XDG_RUNTIME_DIR");
    const std::string dir = runtime && !runtime->empty() ? *runtime : std::string("/tmp");
    return dir + "/" + name;
}

// False when the path does not fit the address.
bool makeAddress(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    // The copy below includes the terminating null, so a path as long as the array is refused too:
    // on Linux, where sun_path has 108 bytes, 107 characters fit and 108 do not.
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

}  // namespace

LocalPipe::LocalPipe(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

LocalPipe::~LocalPipe() {
    if (impl_ && impl_->fd >= 0) ::close(impl_->fd);
}

std::unique_ptr<LocalPipe> LocalPipe::connect(const std::string& name) {
    sockaddr_un address;
    if (!makeAddress(socketPath(name), address)) return nullptr;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->fd = fd;
    return std::unique_ptr<LocalPipe>(new LocalPipe(std::move(impl)));
}

bool LocalPipe::writeAll(const char* data, std::size_t size) { return posix::sendAll(impl_->fd, data, size); }

// Reads and drops pieces until a poll with no wait finds nothing more; `chunk` bounds one recv
// (4096 at most), not the total. A closed peer also polls as readable, and its recv of 0 ends the
// loop with false. `chunk` must be above 0, because a recv of no bytes gives 0 as well.
bool LocalPipe::discardAvailable(std::size_t chunk) {
    char buffer[4096];
    const std::size_t want = chunk < sizeof buffer ? chunk : sizeof buffer;
    while (posix::readable(impl_->fd, 0)) {
        if (::recv(impl_->fd, buffer, want, 0) <= 0) return false;
    }
    return true;
}

// A result of 0 means the peer closed, while -1 covers both a timeout and a failed receive.
int LocalPipe::read(char* out, std::size_t size, int timeoutMs) {
    if (!posix::readable(impl_->fd, timeoutMs)) return -1;
    const ssize_t got = ::recv(impl_->fd, out, size, 0);
    return got < 0 ? -1 : static_cast<int>(got);
}

LocalPipeListener::LocalPipeListener(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Closing a bound Unix socket leaves its file in the directory, so the path is unlinked as well;
// otherwise a later bind to the same name would fail.
LocalPipeListener::~LocalPipeListener() {
    if (!impl_ || impl_->fd < 0) return;
    ::close(impl_->fd);
    ::unlink(impl_->path.c_str());
}

std::unique_ptr<LocalPipeListener> LocalPipeListener::listen(const std::string& name) {
    const std::string path = socketPath(name);
    sockaddr_un address;
    if (!makeAddress(path, address)) return nullptr;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    // bind creates the socket file and fails when the path already exists, so a second listener on
    // a name in use gets null.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->fd = fd;
    impl->path = path;
    return std::unique_ptr<LocalPipeListener>(new LocalPipeListener(std::move(impl)));
}

std::unique_ptr<LocalPipe> LocalPipeListener::accept(int timeoutMs) {
    if (!posix::readable(impl_->fd, timeoutMs)) return nullptr;
    const int fd = ::accept4(impl_->fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return nullptr;
    auto impl = std::make_unique<LocalPipe::Impl>();
    impl->fd = fd;
    return std::unique_ptr<LocalPipe>(new LocalPipe(std::move(impl)));
}

}  // namespace ambrel::platform
