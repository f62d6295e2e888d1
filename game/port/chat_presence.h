#pragma once
// The chat-presence thread: shows what is being played in the user's chat program (its rich
// presence), spoken to over the program's local pipe. The main game hands over the texts every
// frame it draws the day; the thread sends an activity when they change, at most every 5 s, and
// reports the menus once they have not been refreshed for 3 s.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace ambrel::platform {
class LocalPipe;
}

namespace ambrel::presence {

// The texts shared with the thread, and when they were last handed over.
struct Texts {
    std::string productTitle;
    std::string detailsText;
    std::string imageKey = "app";
    std::string stateText;
    double updatedAt = -1000.0;  // monotonic seconds
};

// The shared side: the texts under one mutex, stamped with the given monotonic clock.
class Board {
public:
    explicit Board(std::function<double()> now);
    void setProductTitle(const std::string& title);
    void setText(const char* details, const char* imageKey, const char* state);
    Texts copy() const;

private:
    std::function<double()> now_;
    mutable std::mutex lock_;
    Texts texts_;
};

// JSON string escaping: quotation mark, backslash and line feed get a backslash, other bytes below
// 0x20 become \u00XX, all other bytes (UTF-8 too) pass unchanged.
std::string jsonEscape(const std::string& text);

// The thread's side: one pass of its loop at a time, so tests drive it with their own clock.
class Client {
public:
    struct Options {
        std::string applicationId;
        std::uint64_t pid = 0;
        std::int64_t startTime = 0;             // wall-clock seconds since 1970
        std::string pipeName = "discord-ipc-";  // numbered 0 to 9
        std::function<double()> now;            // monotonic seconds
    };
    Client(const Board& board, Options options);
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // One pass of the loop, without its closing sleep of 0.5 s.
    void pass();
    bool connected() const { return pipe_ != nullptr; }
    // The activity object the texts give at `now`.
    static std::string activity(const Texts& texts, std::int64_t startTime, double now);

private:
    bool connect(double now);
    void closePipe();

    const Board& board_;
    Options options_;
    std::unique_ptr<platform::LocalPipe> pipe_;
    double nextAttempt_ = 0.0;
    double lastSend_ = -1000.0;
    std::string lastActivity_;
    std::uint64_t nonce_ = 0;
};

// The program's board, a heap object never freed: the detached thread may still read it while
// the process ends.
Board& board();

// `main`'s product title and the world frame's texts, on the program's board.
void setProductTitle(const std::string& title);
void setText(const char* details, const char* imageKey, const char* state);

// The thread is started at most once per process.
bool started();
void markStarted();

// Body of the presence thread (started detached); it runs until the process ends.
void thread();

}  // namespace ambrel::presence
