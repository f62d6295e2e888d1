#pragma once
// Local byte pipes between programs of one machine, found by a bare name: a named pipe
// "\\.\pipe\NAME" on Windows, a Unix-domain stream socket NAME in $XDG_RUNTIME_DIR (or /tmp when
// it is unset) elsewhere. A client connects, writes and reads; a listener stands in for the
// serving program in tests. A write to a peer that has gone away fails; it never ends the process.
#include <cstddef>
#include <memory>
#include <string>

namespace ambrel::platform {

class LocalPipe {
public:
    // Opens the existing pipe `name` for reading and writing; null when nothing serves it.
    static std::unique_ptr<LocalPipe> connect(const std::string& name);
    ~LocalPipe();
    LocalPipe(const LocalPipe&) = delete;
    LocalPipe& operator=(const LocalPipe&) = delete;

    // Writes every byte; false as soon as a write fails or writes nothing.
    bool writeAll(const char* data, std::size_t size);
    // Reads whatever has arrived, without waiting, and throws it away, `chunk` bytes at a time.
    // False when the peer closed the pipe or a read failed.
    bool discardAvailable(std::size_t chunk);
    // Waits up to `timeoutMs` for data and reads it into `out`: the count read, 0 when the peer
    // closed, -1 on a failure or when nothing arrived in time.
    int read(char* out, std::size_t size, int timeoutMs);
    // Reads exactly `size` bytes, each wait at most `timeoutMs`; false when they did not come.
    bool readExactly(char* out, std::size_t size, int timeoutMs);

private:
    struct Impl;
    explicit LocalPipe(std::unique_ptr<Impl> impl);
    friend class LocalPipeListener;
    std::unique_ptr<Impl> impl_;
};

class LocalPipeListener {
public:
    // Serves the pipe `name`; null when it cannot be made (another serves it already).
    static std::unique_ptr<LocalPipeListener> listen(const std::string& name);
    ~LocalPipeListener();
    LocalPipeListener(const LocalPipeListener&) = delete;
    LocalPipeListener& operator=(const LocalPipeListener&) = delete;

    // The next client, waiting up to `timeoutMs`; null when none came.
    std::unique_ptr<LocalPipe> accept(int timeoutMs);

private:
    struct Impl;
    explicit LocalPipeListener(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace ambrel::platform
