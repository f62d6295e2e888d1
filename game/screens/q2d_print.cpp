/*
 * Prints text in two passes over the same bytes. layoutText first runs print without drawing to
 * measure each line, turns the measured widths into per-line shifts in the same table, then runs
 * print again to place the glyphs. Escape sequences change colours, spacings and sizes while a
 * pass runs, so the defaults are restored before both passes; otherwise the second would start
 * from what the first left behind. Restoring them does not move the pen, which locate sets and
 * layoutText puts back between the passes.
 */
#include "game/screens/q2d_print.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "game/screens/q2d_font.h"
#include "src/sysBrisel/system/module_log.h"

namespace {

const ambrel::ModuleLog kLog{"Q2DPrint"};

constexpr int kTabCellsPerStop = 4;  // the default tab stop is four cells wide
constexpr unsigned char kEscape = 27;
constexpr unsigned char kFirstPrintable = 32;
constexpr unsigned char kFirstLeadByte = 128;
constexpr int kHexDigitsRgba = 8;
constexpr int kHexDigitsRgb = 6;
constexpr std::uint8_t kOpaque = 255;
constexpr int kEscapeNameBytes = 3;  // the escape byte and two name characters

constexpr int name(char a, char b) { return (a << 8) | b; }

// The argument of an escape at text[at]: "[" number "]". `used` is the bytes taken (0 on an error or
// without a bracket, so that the bracket prints as text).
struct Cursor {
    const char* text;
    int at;
    int length;
    // Reading past the end yields a NUL, which is neither a digit nor a bracket, so the parsers
    // stop there without a length check of their own.
    char peek(int k) const { return at + k < length ? text[at + k] : '\0'; }
};

// With no bracket or an empty one the value is the fallback and the result true; a malformed
// argument yields onError with `used` left at 0. For "[-12]" k ends on the closing bracket at 4,
// so the value is -12 and `used` is 5.
bool parseDecimal(const Cursor& c, int fallback, int onError, int& value, int& used) {
    used = 0;
    if (c.peek(0) != '[') {
        value = fallback;
        return true;
    }
    int k = 1;
    if (c.peek(k) == ']') {
        value = fallback;
        used = 2;
        return true;
    }
    bool negative = false;
    if (c.peek(k) == '-' || c.peek(k) == '+') negative = c.peek(k++) == '-';
    long long number = 0;
    int digits = 0;
    constexpr long long kLimit = 1LL << 31;  // numbers beyond 32 bits are errors
    while (c.peek(k) >= '0' && c.peek(k) <= '9') {
        // Clamping at 2^31 keeps a long run of digits from overflowing the 64-bit number, while
        // the loop still walks to the bracket. The limit applies before the sign, so -2147483648
        // is rejected as well.
        number = std::min(number * 10 + (c.peek(k) - '0'), kLimit);
        ++k, ++digits;
    }
    if (digits == 0 || c.peek(k) != ']' || number >= kLimit) {
        value = onError;
        return false;
    }
    value = static_cast<int>(negative ? -number : number);
    used = k + 1;
    return true;
}

int hexValue(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

// Six digits leave the alpha opaque, eight set it too: "[FF8000]" gives 255, 128, 0, 255 and takes
// 8 bytes. Another count, or a missing closing bracket, returns onError with `used` at 0.
q2d::Rgba parseColour(const Cursor& c, const q2d::Rgba& fallback, const q2d::Rgba& onError, int& used) {
    used = 0;
    if (c.peek(0) != '[') return fallback;
    if (c.peek(1) == ']') {
        used = 2;
        return fallback;
    }
    int digits = 0;
    while (hexValue(c.peek(1 + digits)) >= 0) ++digits;
    if ((digits != kHexDigitsRgba && digits != kHexDigitsRgb) || c.peek(1 + digits) != ']') return onError;
    std::uint8_t bytes[4] = {0, 0, 0, kOpaque};
    for (int b = 0; b < digits / 2; ++b) {
        bytes[b] = static_cast<std::uint8_t>(hexValue(c.peek(1 + 2 * b)) * 16 + hexValue(c.peek(2 + 2 * b)));
    }
    used = digits + 2;
    return q2d::Rgba{bytes[0], bytes[1], bytes[2], bytes[3]};
}

}  // namespace

Q2DPrint::Q2DPrint(Q2DFont* printFont, int spacing, int lines, const q2d::Rgba& textColour, const q2d::Rgba& gradient_)
    : font(printFont),
      defaultCharSpacing(spacing),
      defaultLineSpacing(lines),
      defaultColour(textColour),
      defaultGradientColour(gradient_) {
    if (font == nullptr) {
        kLog.print("font is NULL.\n");
        kLog.error("font is NULL\n");
    }
    defaultTabWidth = kTabCellsPerStop * font->cellWidth;
    defaultFontWidth = font->cellWidth;
    defaultFontHeight = font->resource->cellHeight;
    font->setupDraw();
    resetToDefaults();
}

void Q2DPrint::resetToDefaults() {
    colour = defaultColour;
    gradientColour = defaultGradientColour;
    charSpacing = defaultCharSpacing;
    lineSpacing = defaultLineSpacing;
    gradient = defaultGradient;
    tabWidth = defaultTabWidth;
    fontWidth = defaultFontWidth;
    fontHeight = defaultFontHeight;
}

void Q2DPrint::locate(int x, int y) {
    originX = x;
    originY = y;
    penX = static_cast<float>(x);
    penY = static_cast<float>(y);
    lastAdvance = 0.0f;
}

// The top corners take the text colour. The bottom ones take the gradient colour when the mode is
// on, and also at the start of a pass whatever the mode, until a colour or gradient escape sets
// the corners again.
void Q2DPrint::setGlyphColours(bool startOfPass) {
    constexpr int kTL = 0, kTR = 1, kBL = 2, kBR = 3;
    font->vertexColours[kTL] = font->vertexColours[kTR] = colour;
    const q2d::Rgba& bottom = startOfPass || gradient != 0 ? gradientColour : colour;
    font->vertexColours[kBL] = font->vertexColours[kBR] = bottom;
}

float Q2DPrint::print(const char* text, int length, float wrapWidth, int* lines, bool draw) {
    const float x0 = penX;
    const float y0 = penY;
    int line = 0;
    float lineWidth = 0.0f;
    float lowest = 0.0f;
    // The last table entry is kept free for the end mark, so widths beyond it are dropped while
    // the line count goes on. A drawing pass leaves the table alone, since it then holds shifts.
    const auto recordLine = [&] {
        if (!draw && line < kLineTableSize - 1) lines[line] = static_cast<int>(std::lround(lineWidth));
        ++line;
        lineWidth = 0.0f;
    };
    const auto offset = [&] { return static_cast<float>(lines[std::min(line, kLineTableSize - 1)]); };
    setGlyphColours(true);

    int i = 0;
    while (i < length && text[i] != '\0') {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= kFirstPrintable) {
            int code = c;
            int bytes = 1;
            // In the two-byte encoding a printable byte starts a pair, otherwise just a byte from
            // 128 up does. A lead byte with nothing after it is taken as a one-byte code.
            const bool twoByte = font->encoding == Q2DFont::kTwoByteCodes || c >= kFirstLeadByte;
            if (twoByte && i + 1 < length && text[i + 1] != '\0') {
                code = c * 256 + static_cast<unsigned char>(text[i + 1]);
                bytes = 2;
            }
            const float a = font->charAdvance(code, fontWidth);
            // A character at the line start stays there even when it is wider than the box;
            // wrapping it would repeat forever. With x0 10, penX 95, an advance of 20 and a wrap
            // width of 100, 105 exceeds 100 and the line breaks.
            if (x0 < penX && penX + a - x0 > wrapWidth) {
                recordLine();
                penY += static_cast<float>(lineSpacing);
                penX = x0;
                continue;  // the same character again, on the new line
            }
            if (draw) font->drawGlyph(penX + offset(), penY, code, fontWidth, fontHeight);
            // The width is taken before the character spacing is added, so the gap after the last
            // character does not count in the binding.
            lineWidth = std::max(lineWidth, penX + a - x0);
            penX += a + static_cast<float>(charSpacing);
            lastAdvance = a + static_cast<float>(charSpacing);
            lowest = std::max(lowest, penY + static_cast<float>(font->descent));
            i += bytes;
            continue;
        }
        if (c == kEscape) {
            const int used = escape(text, i, length, line, x0, y0, lines, draw, lineWidth);
            if (used > 0) {
                i += used;
            } else {
                // Not an escape: the escape byte is a character of no advance, the rest is text.
                penX += static_cast<float>(charSpacing);
                ++i;
            }
            continue;
        }
        switch (c) {
            case '\b':
                penX -= lastAdvance;
                lastAdvance = 0.0f;
                break;
            case '\t':
                if (tabWidth > 0) {
                    const float before = penX;
                    // Stops are counted from coordinate 0, not from the line start, and a pen
                    // already on a stop moves to the next: with a width of 40, both 40 and 50 go
                    // to 80.
                    penX = static_cast<float>((static_cast<int>(penX) / tabWidth + 1) * tabWidth);
                    lastAdvance = penX - before;
                }
                break;
            case '\n':
                recordLine();
                penY += static_cast<float>(lineSpacing);
                penX = x0;
                lastAdvance = 0.0f;
                break;
            case '\r':
                // Returns to the x given to locate, which can differ from the line start x0 when
                // layoutText added an offset; the line count and its shift stay as they are.
                penX = static_cast<float>(originX);
                lastAdvance = 0.0f;
                break;
            case 28:  // cursor right, left, up and down by one pixel
                penX += 1.0f;
                break;
            case 29:
                penX -= 1.0f;
                break;
            case 30:
                penY -= 1.0f;
                break;
            case 31:
                penY += 1.0f;
                break;
            default:
                break;
        }
        ++i;
    }
    if (!draw) {
        if (line < kLineTableSize - 1) lines[line] = static_cast<int>(std::lround(lineWidth));
        lines[std::min(line + 1, kLineTableSize - 1)] = kEndOfLines;
    }
    return lowest;
}

// Returns the three bytes of the escape and its name plus those of the argument: CR with "[12]"
// uses 7 and moves the pen right by 12. Names that take no argument, such as LD, leave a following
// bracket to be printed.
int Q2DPrint::escape(const char* text, int i, int length, int& line, float x0, float y0, int* lines, bool draw,
                     float& lineWidth) {
    const char a = i + 1 < length ? text[i + 1] : '\0';
    const char b = a != '\0' && i + 2 < length ? text[i + 2] : '\0';
    if (a == '\0' || b == '\0') return 0;
    const Cursor arg{text, i + kEscapeNameBytes, length};
    int used = 0;
    int value = 0;
    const auto colourEscape = [&](q2d::Rgba& target, const q2d::Rgba& fallback, bool keepAlpha) {
        // The alpha is saved before parsing, because `target` may be the text colour itself. With
        // keepAlpha both colours end up with this saved text alpha, even when the escape names the
        // gradient colour.
        const std::uint8_t before = colour.a;
        target = parseColour(arg, fallback, target, used);
        if (keepAlpha) colour.a = gradientColour.a = before;
        setGlyphColours(false);
    };
    switch (name(a, b)) {
        case name('C', 'A'):
            colourEscape(colour, defaultColour, false);
            break;
        case name('C', 'C'):
            colourEscape(colour, defaultColour, true);
            break;
        case name('G', 'A'):
            colourEscape(gradientColour, defaultGradientColour, false);
            break;
        case name('G', 'C'):
            colourEscape(gradientColour, defaultGradientColour, true);
            break;
        case name('G', 'M'):
            parseDecimal(arg, gradient != 0 ? 0 : 1, gradient, value, used);  // no argument flips the mode
            gradient = value != 0 ? 1 : 0;
            setGlyphColours(false);
            break;
        case name('C', 'U'):
            // Without an argument the pen moves by one; a malformed one moves it by 0 and its
            // bracket prints as text. The same holds for CD, CL and CR.
            parseDecimal(arg, 1, 0, value, used);
            penY -= static_cast<float>(value);
            break;
        case name('C', 'D'):
            parseDecimal(arg, 1, 0, value, used);
            penY += static_cast<float>(value);
            break;
        case name('C', 'L'):
            parseDecimal(arg, 1, 0, value, used);
            penX -= static_cast<float>(value);
            break;
        case name('C', 'R'):
            parseDecimal(arg, 1, 0, value, used);
            penX += static_cast<float>(value);
            break;
        case name('F', 'X'):
            // No argument restores the default width, a malformed one keeps the current width, and
            // a negative one is ignored.
            parseDecimal(arg, defaultFontWidth, fontWidth, value, used);
            if (value >= 0) fontWidth = value;
            break;
        case name('F', 'Y'):
            parseDecimal(arg, defaultFontHeight, fontHeight, value, used);
            if (value >= 0) fontHeight = value;
            break;
        case name('S', 'H'):
            parseDecimal(arg, defaultCharSpacing, charSpacing, value, used);
            charSpacing = value;
            break;
        case name('S', 'V'):
            parseDecimal(arg, defaultLineSpacing, lineSpacing, value, used);
            lineSpacing = value;
            break;
        case name('S', 'T'):
            parseDecimal(arg, tabWidth, tabWidth, value, used);
            if (value >= 1) tabWidth = value;
            break;
        case name('H', 'M'):
            // Going home starts a new table entry, so text printed over the first line has a width
            // and a shift of its own.
            if (!draw && line < kLineTableSize - 1) lines[line] = static_cast<int>(std::lround(lineWidth));
            ++line;
            lineWidth = 0.0f;
            penX = x0 + static_cast<float>(charSpacing);
            penY = y0;
            break;
        case name('L', 'D'):
            penY += static_cast<float>(lineSpacing);
            break;
        case name('L', 'U'):
            penY -= static_cast<float>(lineSpacing);
            break;
        default:
            return 0;
    }
    return kEscapeNameBytes + used;
}

void Q2DPrint::layoutText(const char* text, int boxWidth, int boxHeight, int hBinding, int vBinding, int xOffset,
                          int yOffset) {
    resetToDefaults();
    const int length = static_cast<int>(std::min<std::size_t>(std::strlen(text), kMaxTextBytes));
    int lines[kLineTableSize] = {};
    const float savedX = penX, savedY = penY, savedLast = lastAdvance;
    const float lowest = print(text, length, static_cast<float>(boxWidth), lines, false);
    penX = savedX, penY = savedY, lastAdvance = savedLast;

    // The added 0.5 rounds to the nearest unit. A 20-high font with a lowest of 26 gives 46, so a
    // box of 100 adds 27 when centred and 54 when bound to the bottom.
    const int height = static_cast<int>(static_cast<float>(defaultFontHeight) + std::max(lowest, 0.0f) + 0.5f);
    if (vBinding == 0) yOffset += (boxHeight - height) / 2;
    if (vBinding == 1) yOffset += boxHeight - height;
    bool ended = false;  // past the measured lines every offset is 0
    for (int& l : lines) {
        // From here the table holds shifts instead of widths: in a box of 200 a line of 120 gets
        // 40 when centred, 80 when bound right and 0 otherwise.
        ended = ended || l == kEndOfLines;
        l = ended ? 0 : hBinding == 0 ? (boxWidth - l) / 2 : hBinding == 1 ? boxWidth - l : 0;
    }

    resetToDefaults();
    penX += static_cast<float>(xOffset);
    penY += static_cast<float>(defaultFontHeight + yOffset);
    print(text, length, static_cast<float>(boxWidth), lines, true);
}

namespace zen {

void printLine(Q2DFont* font, const char* text, int x, int y, int boxWidth, int hBinding, const q2d::Rgba& top,
               const q2d::Rgba& bottom) {
    if (font == nullptr) return;
    font->setupDraw();
    q2d::loadPosition(q2d::identity());
    // Both spacings are 0, so the text has to fit boxWidth: a wrapped line would land at the same
    // height as the first.
    Q2DPrint printer(font, 0, 0, top, bottom);
    printer.defaultGradient = 1;
    printer.resetToDefaults();
    printer.locate(x, y);
    constexpr int kTopBinding = 2;
    printer.layoutText(text, boxWidth, fontLineHeight(font), hBinding, kTopBinding, 0, 0);
}

int fontLineHeight(const Q2DFont* font) {
    return font != nullptr ? static_cast<int>(font->ascent) + static_cast<int>(font->descent) : 0;
}

}  // namespace zen
