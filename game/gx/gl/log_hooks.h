#pragma once
// How the GL back end writes to the game's log stream, which lives in the engine core above it:
// start-up fills the hooks in; without them the lines are dropped, as the log stream drops them
// before it exists.

namespace ambrel::gl {

struct LogHooks {
    void (*writeLog)(const char* text) = nullptr;  // the text, with its line feed, onto the log stream
};
void setLogHooks(const LogHooks& hooks);
const LogHooks& logHooks();

// Formats the line (at most 1024 bytes) and hands it to the log stream.
void logLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace ambrel::gl
