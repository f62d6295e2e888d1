/*
 * Splits text into tokens through a window that only slides forward over the stream. The cursor
 * and bytesRead are absolute positions, and byteAt turns them into window indexes, sliding when
 * the wanted byte is not loaded yet. Each token overwrites the previous one in the same buffer, so
 * a caller must copy what it wants to keep. The window is shared too: constructing another
 * tokenizer clears the text an earlier one still holds.
 */
#include "src/sysBrisel/stream/text_tokenizer.h"

#include <algorithm>
#include <cstring>

#include "src/sysBrisel/stream/stream.h"

namespace {
std::uint8_t* sWindow = nullptr;        // the window of the current frame
std::uint8_t* sWindowMemory = nullptr;  // kept across frame resets and reused
}  // namespace

void TextTokenizer::resetSharedWindow() { sWindow = nullptr; }

TextTokenizer::TextTokenizer(Stream& source) : stream(&source) {
    if (sWindow == nullptr) {
        if (sWindowMemory == nullptr) sWindowMemory = new std::uint8_t[kWindowSize];
        sWindow = sWindowMemory;
    }
    window = sWindow;
    std::memset(window, 0, kWindowSize);
    total = std::max(0, stream->getPending());
    // Forced, because with the cursor at 0 an ordinary fill would load nothing.
    fill(true);
}

bool TextTokenizer::isBlank(int c) { return c == '\0' || c == '\t' || c == '\n' || c == '\r' || c == ' ' || c == ','; }

void TextTokenizer::slideWindow() {
    std::memmove(window, window + kRefillSize, kRefillSize);
    windowOffset += kRefillSize;
    const int count = std::min(kRefillSize, total - bytesRead);
    // The kept half now starts at index 0 and the new piece follows it: with bytesRead 0x8000 and
    // windowOffset 0x4000 it lands at index 0x4000.
    stream->read(window + (bytesRead - windowOffset), count);
    bytesRead += count;
}

int TextTokenizer::fill(bool force) {
    if (!force && cursor - windowOffset < kRefillSize) return 0;
    const int before = bytesRead;
    if (bytesRead > 0) {
        slideWindow();
    } else {
        const int count = std::min(kWindowSize, total);
        stream->read(window, count);
        bytesRead = count;
    }
    return bytesRead - before;
}

int TextTokenizer::byteAt(int position) {
    // Lets callers look one byte ahead at the end of the data, and guarantees that the loop below
    // finishes, since bytes remain to be read.
    if (position >= total) return 0;
    // A long token or run of blanks can pass what the window holds: slide it forward.
    while (position >= bytesRead) slideWindow();
    return window[position - windowOffset];
}

void TextTokenizer::skipBlanks() {
    while (cursor < total && isBlank(byteAt(cursor))) ++cursor;
}

template <typename Keep>
void TextTokenizer::takeWhile(Keep keep) {
    int length = 0;
    for (; cursor < total; ++cursor) {
        int c = byteAt(cursor);
        if (!keep(c)) break;
        if (c == '\t') c = ' ';
        // The cursor moves on even when the token is full, so the next token does not start in the
        // tail of a cut one.
        if (length < kTokenCapacity) token[length++] = static_cast<char>(c);
    }
    token[length] = '\0';
}

bool TextTokenizer::atEnd() {
    fill(false);
    skipBlanks();
    return cursor >= total || byteAt(cursor) == kEndOfText;
}

char* TextTokenizer::readToken() {
    fill(false);
    for (;;) {
        if (cursor >= total) {
            token[0] = '\0';
            break;
        }
        const int c = byteAt(cursor);
        if (isQuote(c)) {
            ++cursor;
            // Two quotes in a row give an empty token, just as the end of the data does; atEnd
            // tells them apart. Either quote character closes the token, whichever opened it.
            if (cursor < total && isQuote(byteAt(cursor))) {
                token[0] = '\0';
                ++cursor;
                break;
            }
            takeWhile([](int ch) { return !isQuote(ch); });
            if (cursor < total) ++cursor;  // the closing quote
            break;
        }
        // Comments are recognised only where a token would start: a//b remains one token.
        if (c == '#' || (c == '/' && byteAt(cursor + 1) == '/')) {
            skipLine();
            skipBlanks();  // an indented line after a comment starts with its first word
            continue;
        }
        takeWhile([](int ch) { return !isBlank(ch); });
        break;
    }
    // Leaves the cursor on the next token, which isBlockEnd needs because it skips no blanks
    // itself.
    skipBlanks();
    return token;
}

bool TextTokenizer::isToken(const char* word) const { return token[0] != '\0' && std::strcmp(token, word) == 0; }

int TextTokenizer::skipLine() {
    fill(false);
    takeWhile([](int ch) { return ch != '\n' && ch != '\r'; });
    // Takes the whole run of line ends, so a CR LF pair and any empty lines after it go together.
    while (cursor < total) {
        const int c = byteAt(cursor);
        if (c != '\n' && c != '\r') break;
        ++cursor;
    }
    return cursor;
}

bool TextTokenizer::isBlockEnd() {
    fill(false);
    return cursor < total && byteAt(cursor) == '}';
}
