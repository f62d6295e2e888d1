/*
 * Rewrites the ESC tags of message texts in place and steps a typewriter through a text. The
 * special numbers form one table shared by all messages: setSpecialNumber fills it, expansion
 * prints from it and the choice tags pick a wording by it, so the numbers must be set before a
 * text is processed. Rewritten text is built in a local buffer limited by the caller's capacity
 * and then copied back. The typewriter keeps its position and pause with the caller.
 */
#include "game/screens/message_text.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "game/audio/system_sounds.h"
#include "game/screens/q2d_screen.h"
#include "game/screens/q2d_text_box.h"
#include "game/screens/screen_prompt_hooks.h"
#include "src/sysBrisel/system/module_log.h"

namespace zen {
namespace {

const ambrel::ModuleLog kLog{"UxSubSection"};

constexpr unsigned char kTwoByteLead = 0x80;  // a byte of this or more starts a two-byte character
constexpr int kTextBoxTagCount = 19;
// Text-box tags the typewriter skips whole, so that they take effect at once.
constexpr const char* kTextBoxTags[kTextBoxTagCount] = {"CC", "GC", "CA", "GA", "TB", "BS", "CU", "CD", "CL", "CR",
                                                        "LU", "LD", "HM", "ST", "FX", "FY", "SH", "SV", "GM"};
constexpr int kMostChoiceBytes = 255;  // a chosen alternative holds 1 to this many bytes
constexpr int kFirstChoiceNumber = 1;
constexpr int kLastChoiceNumber = 5;
constexpr std::size_t kButtonNameBytes = 64;
constexpr int kNumberBytes = 32;

std::int32_t sSpecialNumbers[kSpecialNumberCount] = {};

bool isTwoByte(char c) { return static_cast<unsigned char>(c) >= kTwoByteLead; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Bytes of the character at text (1, or 2 for a whole two-byte character).
std::size_t charBytes(const char* text) { return isTwoByte(text[0]) && text[1] != '\0' ? 2 : 1; }

// A text being rebuilt within a capacity: bytes that do not fit are dropped, and a two-byte
// character is kept whole or not at all.
struct BoundedText {
    char* data;
    std::size_t capacity;
    std::size_t length = 0;

    BoundedText(char* out, std::size_t cap) : data(out), capacity(cap) {
        if (capacity > 0) data[0] = '\0';
    }
    bool put(const char* bytes, std::size_t n) {
        // One byte is reserved for the terminator: with capacity 4 and 2 bytes held, one more byte
        // fits but a two-byte character is refused. Testing for zero first keeps capacity - 1 from
        // wrapping round.
        if (capacity == 0 || length + n > capacity - 1) return false;
        std::memcpy(data + length, bytes, n);
        length += n;
        data[length] = '\0';
        return true;
    }
    bool put(const char* text) { return put(text, std::strlen(text)); }
    // As much of text as fits, in whole characters.
    void putFit(const char* text, std::size_t bytes = SIZE_MAX) {
        const char* end = bytes == SIZE_MAX ? nullptr : text + bytes;
        while (*text != '\0' && text != end) {
            const std::size_t n = charBytes(text);
            // Copying ends at the first character that does not fit, so no later, shorter one can
            // slip in after a gap.
            if (!put(text, n)) return;
            text += n;
        }
    }
};

void copyBack(char* text, std::size_t capacity, const char* work) {
    std::strncpy(text, work, capacity - 1);
    // strncpy writes no terminator when the source fills the space. The capacity must be at least
    // 1, which expand checks.
    text[capacity - 1] = '\0';
}

// Replaces number tags from left to right. A width set by ESC Z holds for the number tags after it
// until the next one: with 7 in slot 0, ESC Z3 followed by ESC d0 prints 007. The masked form
// differs in hiding negative values and in logging nothing.
void expand(char* text, std::size_t capacity, bool masked) {
    if (text == nullptr || capacity == 0) return;
    char work[kMessageTextBytes];
    BoundedText out(work, capacity < sizeof work ? capacity : sizeof work);
    char format[8] = "%d";
    int width = 0;
    const char* p = text;
    while (*p != '\0') {
        if (*p != kEsc) {
            const std::size_t n = charBytes(p);
            if (!out.put(p, n)) break;
            p += n;
            continue;
        }
        const char t = p[1];
        if (t == 'T' && p[2] == 'M') {
            p += 3;
        } else if (t == 'Z') {
            if (p[2] == '\0') break;
            if (!isDigit(p[2])) {
                ++p;  // the ESC alone goes
                continue;
            }
            width = p[2] - '0';
            if (!masked) kLog.print("zero_long = %d\n", width);
            // Widths 0 and 1 need no padding and go back to plain "%d"; a width of 4 gives "%04d".
            if (width >= 2) {
                std::snprintf(format, sizeof format, "%%0%dd", width);
                if (!masked) kLog.print("formatStr = '%s'\n", format);
            } else {
                std::snprintf(format, sizeof format, "%%d");
            }
            p += 3;
        } else if (t == 'd') {
            if (p[2] == '\0') break;
            if (!isDigit(p[2])) {
                p += 2;
                continue;
            }
            int index = p[2] - '0';
            int used = 3;
            // A second digit belongs to the slot number, so ESC d12 reads slot 12 and not slot 1
            // followed by a 2.
            if (isDigit(p[3])) {
                index = index * 10 + (p[3] - '0');
                used = 4;
            }
            const std::int32_t value = sSpecialNumbers[index];
            char number[kNumberBytes];
            // A negative value shows as one star per digit of the width, so width 3 gives three
            // stars and width 0 prints nothing.
            if (masked && value < 0) {
                int k = 0;
                for (; k < width && k < kNumberBytes - 1; ++k) number[k] = '*';
                number[k] = '\0';
            } else {
                std::snprintf(number, sizeof number, format, value);
            }
            // A number that does not fit whole ends the text here instead of appearing cut short.
            if (!out.put(number)) break;
            p += used;
        } else {
            if (!masked) kLog.print("ERR ? \n");
            if (!out.put(p, 1)) break;  // the ESC stays, so that text-box tags reach the box
            ++p;
        }
    }
    copyBack(text, capacity, work);
}

}  // namespace

// Indexed by a letter's position in kButtonLetters, so both must keep the same order.
const char* const kButtonColours[8] = {"00ff00", "ff0000", "ffff00", "808080", "808080", "4040ff", "808080", "808080"};

void setSpecialNumber(int n, std::int32_t value) {
    if (n < 0 || n >= kSpecialNumberCount) {
        kLog.print("setSpecialNumber(%d) out of range\n", n);
        return;
    }
    kLog.print("setSpecialNumber(%d, %d)\n", n, value);
    sSpecialNumbers[n] = value;
}

// Slots outside the table read as 0.
std::int32_t specialNumber(int n) { return n >= 0 && n < kSpecialNumberCount ? sSpecialNumbers[n] : 0; }

// Passes one character or tag per call and returns true only at the end of the text, where the
// position stays put. The pause is cleared on each call, so the caller must take it up before the
// next step.
bool typeStep(const WaitChars& wait, const char* text, int& pos, float& pause) {
    pause = 0.0f;
    const char* p = text + pos;
    if (*p == '\0') return true;
    // An empty slot in the wait table matches nothing. A match needs both bytes, and it pauses
    // without the typing sound.
    if (wait.fullStop[0] != '\0' && p[0] == wait.fullStop[0] && p[1] != '\0' && p[1] == wait.fullStop[1]) {
        kLog.print("Hit MARU !!\n");
        pause = kWaitPause;
        pos += 2;
        return false;
    }
    if (wait.comma[0] != '\0' && p[0] == wait.comma[0] && p[1] != '\0' && p[1] == wait.comma[1]) {
        kLog.print("Hit TEN !!\n");
        pause = kWaitPause;
        pos += 2;
        return false;
    }
    if (*p == kEsc) {
        const char t = p[1];
        // The third byte is read only if the second is not the terminator.
        const char u = t != '\0' ? p[2] : '\0';
        bool textBoxTag = false;
        for (const char* tag : kTextBoxTags) textBoxTag = textBoxTag || (t == tag[0] && u == tag[1]);
        if (textBoxTag) {
            const char* close = std::strchr(p, ']');
            if (close != nullptr) {
                kLog.print("SKIP '%.*s'\n", static_cast<int>(close - p + 1), p);
                // The whole bracket goes in one silent step: ESC CC[00ff00] advances 11 bytes.
                pos += static_cast<int>(close - p) + 1;
            } else {
                // With no closing bracket left in the text, only the ESC and its two letters are
                // passed.
                pos += 3;
            }
        } else if (t == 'T' && u == 'M') {
            pause = kWaitPause;
            pos += 3;
        } else if (t == 'Z') {
            pos += 2;
        } else {
            kLog.print("Tag ERROR !!! (%s)\n", p);
            // Only the ESC is passed, so the letters after it are typed as ordinary text.
            pos += 1;
        }
        return false;
    }
    // strchr also finds the terminator, but the test at the top has already ruled out a zero byte.
    if (!isTwoByte(*p) && std::strchr(wait.oneByte, *p) != nullptr) {
        kLog.print("Hit HANKAKU WAIT!!\n");
        vaudio::playSystemSe(vaudio::SYSSE_TYPEWRITER);
        pause = kWaitPause;
        pos += 1;
        return false;
    }
    vaudio::playSystemSe(vaudio::SYSSE_TYPEWRITER);
    pos += static_cast<int>(charBytes(p));
    return false;
}

void loadWaitCharacters(WaitChars& table) {
    // The layout is needed only until its strings are copied into the table, so a local screen is
    // enough.
    Q2DScreen screen;
    screen.set("screen/blo/wait_char.blo", false, false);
    char* const slots[3] = {table.fullStop, table.comma, table.oneByte};
    const char* const tags[3] = {"maru", "ten", "han"};
    for (int k = 0; k < 3; ++k) {
        Q2DPane* pane = screen.search(Q2DPane::tagOf(tags[k]), true);
        const Q2DTextBox* box =
            pane != nullptr && pane->kind == Q2DPane::kTextBox ? static_cast<Q2DTextBox*>(pane) : nullptr;
        // A pane that is absent or no text box leaves its slot empty, which turns that wait off in
        // typeStep. Longer strings are cut to the slot size.
        std::snprintf(slots[k], WaitChars::kSlotBytes, "%s", box != nullptr ? box->textOrEmpty() : "");
    }
}

void expandSpecialNumbers(char* text, std::size_t capacity) { expand(text, capacity, false); }

void expandSpecialNumbersMasked(char* text, std::size_t capacity) { expand(text, capacity, true); }

// Replaces ESC Dn[a][b] with a when special number n is 1 and with b otherwise. With ESC
// D2[day][days], slot 2 holding 1 gives "day" and 5 gives "days". A malformed tag ends the pass
// and leaves the rest of the text as it is.
void resolveChoiceTags(char* text, std::size_t capacity) {
    if (text == nullptr || capacity == 0) return;
    std::size_t i = 0;
    while (text[i] != '\0') {
        if (text[i] != kEsc) {
            i += charBytes(text + i);
            continue;
        }
        if (text[i + 1] != 'D') {
            ++i;
            continue;
        }
        const char n = text[i + 2];
        // A text ending after the D fails the range test, so the byte beyond its terminator is not
        // read.
        if (n < '0' + kFirstChoiceNumber || n > '0' + kLastChoiceNumber || text[i + 3] != '[') return;
        const char* a = text + i + 4;
        const char* aEnd = std::strchr(a, ']');
        if (aEnd == nullptr) return;
        const char* bOpen = std::strchr(aEnd + 1, '[');
        if (bOpen == nullptr) return;
        const char* b = bOpen + 1;
        const char* bEnd = std::strchr(b, ']');
        if (bEnd == nullptr) return;
        const bool first = sSpecialNumbers[n - '0'] == 1;
        const char* chosen = first ? a : b;
        const std::size_t chosenBytes = static_cast<std::size_t>((first ? aEnd : bEnd) - chosen);
        if (chosenBytes == 0 || chosenBytes > kMostChoiceBytes) return;
        char work[kMessageTextBytes];
        BoundedText out(work, capacity - i < sizeof work ? capacity - i : sizeof work);
        out.putFit(chosen, chosenBytes);
        // The rest of the text follows the choice, so when space runs short the tail is cut first.
        out.putFit(bEnd + 1);
        // The index stays where it is, so tags inside the chosen wording are resolved too. The
        // loop still ends, because the replacement is shorter than the tag.
        std::memcpy(text + i, work, out.length + 1);
    }
}

void cnvButtonIcon(char* text, std::size_t capacity) {
    kLog.print("-------------- cnvButtonIcon ----------------\n");
    if (text == nullptr || capacity == 0) return;
    std::size_t i = 0;
    while (text[i] != '\0') {
        if (text[i] != kEsc) {
            i += charBytes(text + i);
            continue;
        }
        const char letter = text[i + 1];
        // Must come before the strchr below, which would report a zero letter as found at the end
        // of kButtonLetters.
        if (letter == '\0') return;
        kLog.print("tc1 = '%s' \n", text + i + 1);
        const char* found = std::strchr(kButtonLetters, letter);
        if (found != nullptr) {
            char name[kButtonNameBytes] = {};
            // Without a hook the name stays empty and only the two colour tags are inserted.
            if (auto hook = q2d::screenPromptHooks().buttonPromptName; hook != nullptr) hook(letter, name);
            // Ends the name even if the hook filled the whole buffer.
            name[kButtonNameBytes - 1] = '\0';
            const char* colour = kButtonColours[found - kButtonLetters];
            char inserted[kButtonNameBytes + 32];
            // The second CC tag returns to the text colour, so only the button's name is tinted.
            std::snprintf(inserted, sizeof inserted, "%cCC[%s]%s%cCC[%s]", kEsc, colour, name, kEsc, kTextColour);
            kLog.print("Button '%s'\n", name);
            char work[kMessageTextBytes];
            BoundedText out(work, capacity - i < sizeof work ? capacity - i : sizeof work);
            out.putFit(inserted);
            const std::size_t insertedBytes = out.length;
            out.putFit(text + i + 2);
            std::memcpy(text + i, work, out.length + 1);
            // Steps past the inserted text, so that its own ESC tags are not examined as button
            // letters.
            i += insertedBytes;
        } else if (letter == 'm') {
            // Two bytes replace two bytes, so this needs no rebuilding and no capacity check.
            text[i] = '!';
            text[i + 1] = ' ';
            i += 2;
        } else {
            i += 2;
        }
    }
}

}  // namespace zen
