// Local pipes as Windows named pipes.
#include "platform/local_pipe.h"

#include <windows.h>

#include "platform/win32/wide_string.h"

namespace ambrel::platform {

// Owns the pipe handle, which LocalPipe's destructor closes.
struct LocalPipe::Impl {
    HANDLE handle = INVALID_HANDLE_VALUE;
};

struct LocalPipeListener::Impl {
    // Kept because accept needs the full name again for each new instance.
    std::wstring path;
    HANDLE pending = INVALID_HANDLE_VALUE;  // the instance the next client connects to
};

namespace {

// The name "demo" becomes "\\.\pipe\demo", the namespace where Windows keeps local named pipes.
std::wstring pipePath(const std::string& name) { return L"\\\\.\\pipe\\" + win32::toWide(name); }

// Bytes waiting in the pipe; -1 when the pipe broke.
long long available(HANDLE handle) {
    // Peeking takes nothing out of the pipe and doesn't block. On failure the last error stays
    // readable, and read depends on that.
    DWORD count = 0;
    if (!PeekNamedPipe(handle, nullptr, 0, nullptr, &count, nullptr)) return -1;
    return count;
}

// A server instance that answers a connection check at once, so accepting can wait with a limit.
HANDLE makeInstance(const std::wstring& path, bool first) {
    // The first-instance flag makes creation fail when a pipe of this name already exists, so
    // listen returns null for a name in use. Later instances must leave it out, since they join
    // the existing name.
    const DWORD openMode = PIPE_ACCESS_DUPLEX | (first ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0);
    return CreateNamedPipeW(path.c_str(), openMode, PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_NOWAIT,
                            PIPE_UNLIMITED_INSTANCES, 4096, 4096, 0, nullptr);
}

}  // namespace

LocalPipe::LocalPipe(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

LocalPipe::~LocalPipe() {
    if (impl_ && impl_->handle != INVALID_HANDLE_VALUE) CloseHandle(impl_->handle);
}

std::unique_ptr<LocalPipe> LocalPipe::connect(const std::string& name) {
    // This is a single attempt without waiting: if no server listens or no instance is free, the
    // caller gets null.
    const HANDLE handle =
        CreateFileW(pipePath(name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->handle = handle;
    return std::unique_ptr<LocalPipe>(new LocalPipe(std::move(impl)));
}

// Sends in pieces of at most 65536 bytes: 150000 bytes go out as 65536, 65536 and 18928. On false,
// some of the data may already have been sent.
bool LocalPipe::writeAll(const char* data, std::size_t size) {
    while (size > 0) {
        const DWORD want = size > 0x10000 ? 0x10000 : static_cast<DWORD>(size);
        DWORD written = 0;
        // A write that reports success but moves nothing also ends the loop, which would otherwise
        // never finish.
        if (!WriteFile(impl_->handle, data, want, &written, nullptr) || written == 0) return false;
        data += written;
        size -= written;
    }
    return true;
}

bool LocalPipe::discardAvailable(std::size_t chunk) {
    char buffer[4096];
    const DWORD want = static_cast<DWORD>(chunk < sizeof buffer ? chunk : sizeof buffer);
    for (;;) {
        // Reading only after a non-zero count keeps ReadFile from blocking on an empty pipe. An
        // emptied pipe gives true, a broken one false.
        const long long count = available(impl_->handle);
        if (count < 0) return false;
        if (count == 0) return true;
        DWORD got = 0;
        if (!ReadFile(impl_->handle, buffer, want, &got, nullptr)) return false;
    }
}

// Returns the number of bytes read, 0 when the other end has closed the pipe, and -1 on a time-out
// or another error. It doesn't wait to fill the buffer: whatever has arrived is handed over.
int LocalPipe::read(char* out, std::size_t size, int timeoutMs) {
    // Pipes opened for plain blocking use have no read limit of their own: wait by peeking.
    const ULONGLONG until = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        const long long count = available(impl_->handle);
        if (count < 0) return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
        if (count > 0) break;
        // The clock is checked after the peek, so a zero or negative time-out still picks up data
        // that is already waiting.
        if (GetTickCount64() >= until) return -1;
        Sleep(2);
    }
    DWORD got = 0;
    const DWORD want = size > 0x10000 ? 0x10000 : static_cast<DWORD>(size);
    if (!ReadFile(impl_->handle, out, want, &got, nullptr)) return -1;
    return static_cast<int>(got);
}

LocalPipeListener::LocalPipeListener(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Closes only the instance still waiting for a client; accepted pipes own their handles and
// outlive the listener.
LocalPipeListener::~LocalPipeListener() {
    if (impl_ && impl_->pending != INVALID_HANDLE_VALUE) CloseHandle(impl_->pending);
}

std::unique_ptr<LocalPipeListener> LocalPipeListener::listen(const std::string& name) {
    auto impl = std::make_unique<Impl>();
    impl->path = pipePath(name);
    impl->pending = makeInstance(impl->path, true);
    if (impl->pending == INVALID_HANDLE_VALUE) return nullptr;
    return std::unique_ptr<LocalPipeListener>(new LocalPipeListener(std::move(impl)));
}

std::unique_ptr<LocalPipe> LocalPipeListener::accept(int timeoutMs) {
    // An earlier accept may have failed to create its replacement instance, so creation is tried
    // again here.
    if (impl_->pending == INVALID_HANDLE_VALUE) impl_->pending = makeInstance(impl_->path, false);
    if (impl_->pending == INVALID_HANDLE_VALUE) return nullptr;
    const ULONGLONG until = GetTickCount64() + static_cast<ULONGLONG>(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        // On a non-blocking instance this call returns at once, and ERROR_PIPE_CONNECTED is the
        // answer that says a client is there.
        if (!ConnectNamedPipe(impl_->pending, nullptr) && GetLastError() == ERROR_PIPE_CONNECTED) break;
        // On a time-out the instance stays pending, so a client that connects between two calls is
        // found by the next accept.
        if (GetTickCount64() >= until) return nullptr;
        Sleep(2);
    }
    // The connected instance reads and writes blocking like the client's end.
    DWORD mode = PIPE_READMODE_BYTE | PIPE_WAIT;
    SetNamedPipeHandleState(impl_->pending, &mode, nullptr, nullptr);
    auto stream = std::make_unique<LocalPipe::Impl>();
    // The handle moves to the new pipe before pending is overwritten. If no replacement can be
    // made, this client is still returned.
    stream->handle = impl_->pending;
    impl_->pending = makeInstance(impl_->path, false);
    return std::unique_ptr<LocalPipe>(new LocalPipe(std::move(stream)));
}

}  // namespace ambrel::platform
