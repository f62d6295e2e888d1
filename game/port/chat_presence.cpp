/*
 * Sends a JSON activity over a local pipe when the shared texts have changed. The game side writes
 * its texts to the program's Board under a mutex; the presence thread calls Client::pass with a
 * 0.5 s sleep between passes, and each pass copies the texts, builds the activity and sends it if
 * it differs from the last one sent. A failed drain or write drops the pipe, and a later pass
 * connects again. A Client's own state has no lock, so one thread must make all calls to pass.
 */
#include "game/port/chat_presence.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "platform/local_pipe.h"
#include "platform/system_info.h"
#include "platform/threads.h"

#ifndef AMBREL_DISCORD_APPLICATION_ID
#define AMBREL_DISCORD_APPLICATION_ID "0000000000000000000"
#endif

namespace ambrel::presence {

namespace {

constexpr double kFreshSeconds = 3.0;
constexpr double kSendEverySeconds = 5.0;
constexpr double kAttemptEverySeconds = 15.0;
constexpr int kPipes = 10;
constexpr std::uint32_t kHandshake = 0;
constexpr std::uint32_t kFrame = 1;

// Puts an 8-byte header before the payload: the opcode, then the payload length, both
// little-endian whatever the host's byte order. Opcode 1 with 300 bytes of payload gives 01 00 00
// 00 2C 01 00 00.
std::string frame(std::uint32_t opcode, const std::string& payload) {
    std::string bytes(8, '\0');
    const auto length = static_cast<std::uint32_t>(payload.size());
    for (int i = 0; i < 4; ++i) {
        bytes[static_cast<std::size_t>(i)] = static_cast<char>((opcode >> (8 * i)) & 0xFF);
        bytes[static_cast<std::size_t>(4 + i)] = static_cast<char>((length >> (8 * i)) & 0xFF);
    }
    return bytes + payload;
}

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

Board::Board(std::function<double()> now) : now_(std::move(now)) {}

void Board::setProductTitle(const std::string& title) {
    // updatedAt is left alone, so a new title does not make old texts count as fresh.
    std::lock_guard<std::mutex> guard(lock_);
    texts_.productTitle = title;
}

void Board::setText(const char* details, const char* imageKey, const char* state) {
    const double now = now_();
    std::lock_guard<std::mutex> guard(lock_);
    texts_.detailsText = details ? details : "";
    texts_.imageKey = imageKey ? imageKey : "app";
    texts_.stateText = state ? state : "";
    texts_.updatedAt = now;
}

Texts Board::copy() const {
    std::lock_guard<std::mutex> guard(lock_);
    return texts_;
}

std::string jsonEscape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Where char is signed, UTF-8 bytes are negative and would pass the test for below 0x20;
        // the cast prevents that.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"') {
            out += "\\\"";
        } else if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

Client::Client(const Board& board, Options options) : board_(board), options_(std::move(options)) {
    if (!options_.now) options_.now = steadySeconds;
}

// Defaulted here because unique_ptr's deleter needs the complete LocalPipe, which the header only
// declares.
Client::~Client() = default;

std::string Client::activity(const Texts& texts, std::int64_t startTime, double now) {
    // pass reads the clock before it copies the board, so updatedAt can be slightly later than
    // now; the negative difference still counts as fresh.
    const bool fresh = now - texts.updatedAt < kFreshSeconds;
    const std::string details = fresh ? texts.productTitle + " - " + texts.detailsText : texts.productTitle;
    const std::string state = fresh ? texts.stateText : "In the menus";
    std::string out = "{\"details\":\"" + jsonEscape(details) + "\"";
    if (!state.empty()) out += ",\"state\":\"" + jsonEscape(state) + "\"";
    out += ",\"timestamps\":{\"start\":" + std::to_string(startTime) + "}";
    out += ",\"assets\":{\"large_image\":\"" + jsonEscape(fresh ? texts.imageKey : "app");
    out += "\",\"large_text\":\"" + jsonEscape(fresh ? texts.detailsText : "Free Ambrel") + "\"";
    if (fresh) out += ",\"small_image\":\"app\",\"small_text\":\"Free Ambrel\"";
    out += "}}";
    return out;
}

void Client::closePipe() { pipe_.reset(); }

bool Client::connect(double now) {
    if (now < nextAttempt_) return false;
    // Set before trying, so a failed attempt has to wait too: after one at 20 s the next comes at
    // 35 s or later.
    nextAttempt_ = now + kAttemptEverySeconds;
    for (int i = 0; i < kPipes && !pipe_; ++i)
        pipe_ = platform::LocalPipe::connect(options_.pipeName + std::to_string(i));
    if (!pipe_) return false;
    const std::string handshake =
        frame(kHandshake, "{\"v\":1,\"client_id\":\"" + jsonEscape(options_.applicationId) + "\"}");
    // A new connection has been sent no activity, so the current one must count as changed.
    // lastSend_ is kept, which holds the 5 s spacing across reconnects.
    lastActivity_.clear();
    if (!pipe_->writeAll(handshake.data(), handshake.size())) {
        closePipe();
        return false;
    }
    return true;
}

void Client::pass() {
    const double now = options_.now();
    if (!pipe_ && !connect(now)) return;
    // Nothing the chat program sends is read for meaning: it is only drained.
    if (!pipe_->discardAvailable(4096)) {
        closePipe();
        return;
    }
    const std::string current = activity(board_.copy(), options_.startTime, now);
    // A change within the 5 s is not queued: a later pass compares again and sends only the texts
    // current by then.
    if (current == lastActivity_ || now - lastSend_ < kSendEverySeconds) return;
    ++nonce_;
    const std::string payload = "{\"cmd\":\"SET_ACTIVITY\",\"args\":{\"pid\":" + std::to_string(options_.pid) +
                                ",\"activity\":" + current + "},\"nonce\":\"" + std::to_string(nonce_) + "\"}";
    const std::string bytes = frame(kFrame, payload);
    if (!pipe_->writeAll(bytes.data(), bytes.size())) {
        closePipe();
        return;
    }
    // Stored only after a successful write, so an activity that failed to go out is tried again.
    lastActivity_ = current;
    lastSend_ = now;
}

namespace {

std::atomic<bool> running{false};

}  // namespace

Board& board() {
    // The static is initialised once even if the game and the presence thread make the first call
    // together.
    static Board* const shared = new Board(steadySeconds);
    return *shared;
}

void setProductTitle(const std::string& title) { board().setProductTitle(title); }

void setText(const char* details, const char* imageKey, const char* state) {
    board().setText(details, imageKey, state);
}

bool started() { return running.load(); }

void markStarted() { running.store(true); }

void thread() {
    Client::Options options;
    options.applicationId = AMBREL_DISCORD_APPLICATION_ID;
    options.pid = platform::processId();
    options.startTime = static_cast<std::int64_t>(std::time(nullptr));
    Client client(board(), std::move(options));
    // markStarted must have run before this point, or the loop ends without a single pass.
    while (running.load()) {
        client.pass();
        platform::sleepMilliseconds(500);
    }
}

}  // namespace ambrel::presence
