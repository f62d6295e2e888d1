#pragma once
// The text rules every message screen shares: the table of special numbers that screens fill
// before showing a text, the typewriter step with its wait characters, and the rewrites of a
// message text (special numbers, singular/plural choices, the names of the player's controls).
// Texts are 8-bit strings where a byte of 0x80 or more starts a two-byte character and ESC starts
// a tag. Every rewrite works within the capacity it is given and cuts the text there, never
// writing past it: button names come from live bindings and can be long.
#include <cstddef>
#include <cstdint>

namespace zen {

constexpr int kSpecialNumberCount = 100;
constexpr std::size_t kMessageTextBytes = 1024;  // a text box's text with its end byte
constexpr char kEsc = 0x1B;

// Entry n (0..99) of the shared table; writes outside the table are logged and ignored.
void setSpecialNumber(int n, std::int32_t value);
std::int32_t specialNumber(int n);

// The full stop and comma characters (two bytes each) and the one-byte characters after which
// typing pauses, each a text of at most 7 bytes.
struct WaitChars {
    static constexpr std::size_t kSlotBytes = 8;
    char fullStop[kSlotBytes] = {};
    char comma[kSlotBytes] = {};
    char oneByte[kSlotBytes] = {};
};

constexpr float kWaitPause = 0.25f;  // seconds after a wait character or an ESC "TM" tag

// One typewriter step at `pos`; true at the end of the text (nothing changes then). `pause`
// receives the seconds to wait before the next step.
bool typeStep(const WaitChars& wait, const char* text, int& pos, float& pause);

// Fills a wait-character table from "screen/blo/wait_char.blo".
void loadWaitCharacters(WaitChars& table);

// ESC "d" n / ESC "d" n n become the special number, ESC "Z" k sets the number width, ESC "TM"
// goes; other tags stay for the text box.
void expandSpecialNumbers(char* text, std::size_t capacity);
// The final-result form: a negative number prints as k asterisks (k from the last ESC "Z").
void expandSpecialNumbersMasked(char* text, std::size_t capacity);
// ESC "D" n "[" A "]" "[" B "]" becomes A when special number n is 1, else B.
void resolveChoiceTags(char* text, std::size_t capacity);

// The console buttons a text can name and the colours their names show in.
constexpr const char* kButtonLetters = "abcxyzlr";
constexpr const char* kTextColour = "b4ffff";
extern const char* const kButtonColours[8];

// ESC + a button letter becomes the control's name between colour tags; ESC "m" becomes "! ".
void cnvButtonIcon(char* text, std::size_t capacity);

}  // namespace zen
