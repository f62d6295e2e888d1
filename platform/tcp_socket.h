#pragma once
// TCP streams for the game's small text clients (the splits timer): a blocking connection tried
// over every address a host name resolves to, and a listener for the stand-in servers of tests.
// A send to a peer that has gone away fails; it never ends the process.
#include <cstddef>
#include <memory>
#include <string>

namespace ambrel::platform {

class TcpStream {
public:
    // Resolves `host` with the port written in decimal as the service, for stream sockets of any
    // address family, and connects to the first address that accepts, in the order returned.
    // Null when the name does not resolve or no address connects.
    static std::unique_ptr<TcpStream> connect(const std::string& host, int port);
    ~TcpStream();
    TcpStream(const TcpStream&) = delete;
    TcpStream& operator=(const TcpStream&) = delete;

    void setNoDelay(bool on);
    // Sends every byte; false as soon as a send returns 0 or less.
    bool sendAll(const char* data, std::size_t size);
    // Reads whatever has arrived, without waiting, and throws it away (at most `limit` bytes).
    // False when the peer closed the connection or the receive failed.
    bool discardReadable(std::size_t limit);
    // Waits up to `timeoutMs` for data and reads it into `out`: the count read, 0 when the peer
    // closed, -1 on a failure or when nothing arrived in time.
    int receive(char* out, std::size_t size, int timeoutMs);

private:
    struct Impl;
    explicit TcpStream(std::unique_ptr<Impl> impl);
    friend class TcpListener;
    std::unique_ptr<Impl> impl_;
};

class TcpListener {
public:
    // Listens on the numeric address `address` ("127.0.0.1", "::1"); port 0 takes a free one.
    // Null when the address cannot be bound.
    static std::unique_ptr<TcpListener> listen(const std::string& address, int port);
    ~TcpListener();
    TcpListener(const TcpListener&) = delete;
    TcpListener& operator=(const TcpListener&) = delete;

    int port() const;
    // The next connection, waiting up to `timeoutMs`; null when none came.
    std::unique_ptr<TcpStream> accept(int timeoutMs);

private:
    struct Impl;
    explicit TcpListener(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace ambrel::platform
