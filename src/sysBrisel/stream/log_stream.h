#pragma once
// The log stream: carries the game's debug text, line by line, to standard output.
#include "src/sysBrisel/stream/stream.h"

class LogStream final : public Stream {
public:
    static constexpr int kLineCapacity = 255;  // characters of one line, not counting its zero

    LogStream() = default;

    void read(void* buffer, int length) override;
    // Appends the characters: a line feed flushes the line, a tab becomes two spaces, and a
    // full line is flushed before the next character goes in.
    void write(const void* buffer, int length) override;
    // Prints the line when the system's debug-print flag is set; empties it either way.
    void flush() override;

    char line[kLineCapacity + 1] = {};
    int lineLength = 0;

private:
    void append(char c);
};
