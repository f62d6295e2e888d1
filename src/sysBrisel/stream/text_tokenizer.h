#pragma once
// A forward-only tokenizer over a text stream: tokens are separated by blanks and commas,
// may be single- or double-quoted, "#" and "//" start comments to the end of the line, and
// a 0xFF byte ends the text. The stream is read through one shared 32 KB window.
#include <cstdint>

class Stream;

class TextTokenizer {
public:
    static constexpr int kWindowSize = 0x8000;  // 32 KB shared by all tokenizers
    static constexpr int kRefillSize = 0x4000;  // refilled half a window at a time
    static constexpr int kTokenCapacity = 255;  // longer tokens and lines are cut
    static constexpr std::uint8_t kEndOfText = 0xFF;

    explicit TextTokenizer(Stream& stream);
    TextTokenizer(const TextTokenizer&) = delete;
    TextTokenizer& operator=(const TextTokenizer&) = delete;

    // Without force, does nothing until half the window has been consumed; returns the bytes read.
    int fill(bool force);
    bool atEnd();  // skips blanks; true at the end of the data or at a 0xFF byte
    char* readToken();
    bool isToken(const char* word) const;
    int skipLine();  // leaves the rest of the line in the token; returns the new cursor
    bool isBlockEnd();

    // Called at every frame reset: the window is given up, and its memory kept for the next
    // tokenizer, since only one is in use at a time.
    static void resetSharedWindow();

    Stream* stream = nullptr;
    std::uint8_t* window = nullptr;  // window[0] is the byte at absolute position windowOffset
    char token[kTokenCapacity + 1] = {};
    int total = 0;         // bytes in the stream when the tokenizer was made
    int bytesRead = 0;     // absolute
    int windowOffset = 0;  // absolute position of window[0]
    int cursor = 0;        // absolute position of the next character to examine

private:
    static bool isBlank(int c);
    static bool isQuote(int c) { return c == '"' || c == '\''; }
    void slideWindow();  // drops the first half of the window and reads the next piece
    // The byte at an absolute position at or after the window's start; 0 at and past the end.
    int byteAt(int position);
    void skipBlanks();
    // Copies characters from the cursor into the token while `keep` holds, up to the end of
    // the data; tabs become spaces and what passes the token's capacity is dropped.
    template <typename Keep>
    void takeWhile(Keep keep);
};
