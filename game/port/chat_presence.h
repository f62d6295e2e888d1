#pragma once
// The chat-presence thread: shows what is being played in the user's chat program. The presence
// text is shared with that thread under its own lock.
#include <string>

namespace ambrel::presence {

void setText(const std::string& text);
std::string text();

// The thread is started at most once per process.
bool started();
void markStarted();

// Body of the presence thread (started detached).
void thread();

}  // namespace ambrel::presence
