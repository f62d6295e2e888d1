#pragma once
// The splits-timer client: drives an outside splits timer's server (LiveSplit) with text commands
// over TCP, from a thread of its own. The main thread queues command lines and, once a frame,
// hands over the settings and resynchronises the timer after each new connection.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "platform/threads.h"

namespace ambrel::platform {
class TcpStream;
}

namespace ambrel::liveSplit {

inline constexpr int kDefaultPort = 16834;

// "%u:%02u:%02u.%03u": hours unbounded, then minutes, seconds and milliseconds.
std::string gameTimeText(std::uint64_t ms);

class Client {
public:
    using Clock = std::chrono::steady_clock;
    struct Options {
        std::function<Clock::time_point()> now;  // the steady clock unless given
        std::function<std::unique_ptr<platform::TcpStream>(const std::string& host, int port)> connect;
    };
    explicit Client(Options options = {});
    // Only test instances end; the program's client lives as long as the process.
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Queues the lines, in order, as one batch; nothing while not connected.
    void send(const char* const* lines, int count);
    void setTarget(const std::string& host, int port);
    // Stores the wanted state and wakes the thread when it changed.
    void setEnabled(bool on);
    bool enabled() const { return enabled_.load(); }
    bool connected() const { return connected_.load(); }
    // True once after each new connection.
    bool takeJustConnected() { return justConnected_.exchange(false); }

private:
    void run();
    void closeSocket(Clock::time_point now);
    void dropQueue();

    Options options_;
    platform::CriticalSection mutex_;
    platform::ConditionVariable wake_;
    std::deque<std::string> queue_;
    std::string host_;
    int port_ = kDefaultPort;
    std::atomic<bool> enabled_{false};
    std::atomic<bool> connected_{false};
    std::atomic<bool> justConnected_{false};
    std::atomic<bool> stopping_{false};
    std::unique_ptr<platform::TcpStream> socket_;
    Clock::time_point nextAttempt_{};
    platform::Thread thread_;
};

// What the upkeep reads each frame.
struct FrameState {
    bool speedrunOn = false;
    bool liveSplitOn = false;  // the setting `speedrunLiveSplit`
    std::string host;          // `speedrunLsHost`
    int port = kDefaultPort;   // `speedrunLsPort`
    bool timing = false;       // a run's clock is running
    std::uint64_t runMs = 0;   // the run's time
};

// Once a frame: creates the client on first need (mode and setting on), copies host and port,
// enables or disables it, and after a new connection resets the timer and, while a run is timing,
// starts it at the run's time.
void upkeep(Client*& client, const FrameState& state);
// The same on the program's one client.
void upkeep(const FrameState& state);

// The program's client: queues when it exists and is connected.
void send(const char* const* lines, int count);
// The client exists, is enabled and is connected (a client just disabled may still hold its link).
bool connected();

}  // namespace ambrel::liveSplit
