#include "game/port/chat_presence.h"

#include <mutex>

namespace ambrel::presence {

namespace {

struct Presence {
    std::mutex lock;
    std::string text = "Free Ambrel";
    bool started = false;
};

Presence& presence() {
    static Presence record;
    return record;
}

}  // namespace

void setText(const std::string& text) {
    std::lock_guard<std::mutex> guard(presence().lock);
    presence().text = text;
}

std::string text() {
    std::lock_guard<std::mutex> guard(presence().lock);
    return presence().text;
}

bool started() {
    std::lock_guard<std::mutex> guard(presence().lock);
    return presence().started;
}

void markStarted() {
    std::lock_guard<std::mutex> guard(presence().lock);
    presence().started = true;
}

// No chat program is spoken to in this build: the thread ends at once.
void thread() {}

}  // namespace ambrel::presence
