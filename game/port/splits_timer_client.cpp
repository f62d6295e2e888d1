/*
 * Runs a worker thread that owns the socket and loops between being disabled, waiting to connect
 * and serving a link. Other threads reach it through atomic flags and, under the mutex, the target
 * and the queue of command lines. The worker connects, sends and reads without holding that mutex.
 * A per-frame upkeep passes the settings on and, after a new connection, brings the outside timer
 * to the state of the run.
 */
#include "game/port/splits_timer_client.h"

#include <cinttypes>
#include <cstdio>

#include "platform/tcp_socket.h"

namespace ambrel::liveSplit {

namespace {

constexpr auto kRetry = std::chrono::seconds(3);
constexpr auto kConnectedWait = std::chrono::milliseconds(250);
constexpr auto kDisabledWait = std::chrono::milliseconds(500);
constexpr std::size_t kReceiveLimit = 256;

// Never freed: the thread outlives every static destructor.
Client* gClient = nullptr;

}  // namespace

std::string gameTimeText(std::uint64_t ms) {
    // Hours do not wrap: 3,723,004 ms becomes 1:02:03.004.
    char text[48];
    std::snprintf(text, sizeof text, "%" PRIu64 ":%02u:%02u.%03u", ms / 3600000u,
                  static_cast<unsigned>(ms / 60000u % 60u), static_cast<unsigned>(ms / 1000u % 60u),
                  static_cast<unsigned>(ms % 1000u));
    return text;
}

Client::Client(Options options) : options_(std::move(options)) {
    if (!options_.now) options_.now = [] { return Clock::now(); };
    if (!options_.connect) options_.connect = platform::TcpStream::connect;
    thread_ = platform::Thread([this] { run(); });
}

Client::~Client() {
    // The flag is set before the mutex is taken. The worker tests it under that mutex before
    // waiting, so it either sees the flag or is already waiting and gets the wake.
    stopping_ = true;
    mutex_.enter();
    wake_.wakeAll();
    mutex_.leave();
    thread_.join();
}

void Client::send(const char* const* lines, int count) {
    // Lines offered without a link are dropped, not saved up; upkeep resynchronises the timer
    // after the next connection.
    if (!connected_.load()) return;
    platform::ScopedLock lock(mutex_);
    for (int i = 0; i < count; ++i) queue_.push_back(std::string(lines[i]) + "\r\n");
    wake_.wakeAll();
}

void Client::setTarget(const std::string& host, int port) {
    // A new target does not end a live link; the worker reads it at its next connection attempt.
    platform::ScopedLock lock(mutex_);
    host_ = host;
    port_ = port;
}

void Client::setEnabled(bool on) {
    if (enabled_.load() == on) return;
    enabled_ = on;
    platform::ScopedLock lock(mutex_);
    wake_.wakeAll();
}

void Client::dropQueue() {
    platform::ScopedLock lock(mutex_);
    queue_.clear();
}

void Client::closeSocket(Clock::time_point now) {
    connected_ = false;
    socket_.reset();
    nextAttempt_ = now + kRetry;
}

void Client::run() {
    nextAttempt_ = options_.now();
    while (!stopping_) {
        if (!enabled_) {
            connected_ = false;
            socket_.reset();
            platform::ScopedLock lock(mutex_);
            queue_.clear();
            if (!enabled_ && !stopping_) wake_.waitFor(mutex_, kDisabledWait);
            continue;
        }
        if (!socket_) {
            if (options_.now() < nextAttempt_) {
                platform::ScopedLock lock(mutex_);
                if (enabled_ && !stopping_) wake_.waitFor(mutex_, kConnectedWait);
                continue;
            }
            std::string host;
            int port = 0;
            {
                platform::ScopedLock lock(mutex_);
                host = host_;
                port = port_;
            }
            // Set before connecting, so the three seconds count from the start of the attempt.
            // Host and port were copied out so that setTarget need not wait for a slow connect.
            nextAttempt_ = options_.now() + kRetry;
            socket_ = options_.connect(host, port);
            if (socket_) {
                socket_->setNoDelay(true);
                // The queue is emptied before connected_ is raised. Lines left from an earlier
                // link go, while lines queued for the new one cannot be lost.
                dropQueue();
                connected_ = true;
                justConnected_ = true;
            } else {
                platform::ScopedLock lock(mutex_);
                if (enabled_ && !stopping_) wake_.waitFor(mutex_, kConnectedWait);
            }
            continue;
        }
        std::string batch;
        {
            platform::ScopedLock lock(mutex_);
            // The timeout takes an idle link on to the read below about four times a second, so a
            // closed peer is noticed even with nothing to send.
            if (queue_.empty() && enabled_ && !stopping_) wake_.waitFor(mutex_, kConnectedWait);
            while (!queue_.empty()) {
                batch += queue_.front();
                queue_.pop_front();
            }
        }
        if (!enabled_) continue;
        if (!batch.empty() && !socket_->sendAll(batch.data(), batch.size())) {
            closeSocket(options_.now());
            continue;
        }
        // What the server sends is read and thrown away; a closed or failed peer ends the link.
        if (!socket_->discardReadable(kReceiveLimit)) closeSocket(options_.now());
    }
    connected_ = false;
    socket_.reset();
}

void upkeep(Client*& client, const FrameState& state) {
    const bool wanted = state.speedrunOn && state.liveSplitOn;
    if (client == nullptr) {
        if (!wanted) return;
        client = new Client();
    }
    client->setTarget(state.host, state.port);
    client->setEnabled(wanted);
    // Taking the flag clears it, so each new link is resynchronised once. Only the clock is
    // restored; earlier splits are not sent again.
    if (!client->connected() || !client->takeJustConnected()) return;
    if (state.timing) {
        const std::string time = "setgametime " + gameTimeText(state.runMs);
        const char* lines[] = {"reset", "starttimer", "initgametime", time.c_str()};
        client->send(lines, 4);
    } else {
        const char* lines[] = {"reset"};
        client->send(lines, 1);
    }
}

void upkeep(const FrameState& state) { upkeep(gClient, state); }

void send(const char* const* lines, int count) {
    if (gClient != nullptr) gClient->send(lines, count);
}

bool connected() { return gClient != nullptr && gClient->enabled() && gClient->connected(); }

}  // namespace ambrel::liveSplit
