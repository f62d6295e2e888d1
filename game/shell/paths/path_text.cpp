/*
 * Converts between file-system paths, UTF-8 and UTF-16, with decodeUtf8 and appendUtf8 as the
 * shared step of one code point. The strict conversions return an empty optional for text they
 * cannot convert, while displayText puts replacement characters in its place and always has a
 * result, so it suits messages and not file access. Where native paths are narrow, host text
 * passes through unchecked; where they are wide, it has to be valid UTF-8. The functions share no
 * state.
 */
#include "game/shell/paths/path_text.h"

#include <cstdint>
#include <type_traits>

namespace ambrel::paths {

namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;
constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr char32_t kFirstSurrogate = 0xD800;
constexpr char32_t kFirstLowSurrogate = 0xDC00;
constexpr char32_t kLastSurrogate = 0xDFFF;
constexpr char32_t kFirstSupplementary = 0x10000;
constexpr char32_t kSurrogateBits = 10;
constexpr char32_t kSurrogatePayload = 0x3FF;

// Lies above kLastCodePoint, so it cannot be mistaken for a decoded value.
constexpr char32_t kInvalid = 0xFFFFFFFF;

// Decodes the code point at text[i] and moves i past it; kInvalid (and one byte on) for a
// malformed, overlong or surrogate sequence.
char32_t decodeUtf8(std::string_view text, std::size_t& i) {
    // The caller must have i inside the text; the loops here test that before each call.
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length;
    char32_t cp;
    char32_t smallest;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        // The lead byte gives the length and the top bits, and smallest is the lowest value that
        // needs this length. C3 A9 starts with 3 and ends as (3 << 6) | 0x29 = 0xE9. C0 80 would
        // decode to 0, below 0x80, and is refused as overlong.
        length = 2, cp = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, smallest = kFirstSupplementary;
    } else {
        ++i;
        return kInvalid;
    }
    // Written as a subtraction from the size, which cannot wrap because i is below it. It must
    // come before the loop, which reads length - 1 further bytes.
    if (text.size() - i < length) {
        ++i;
        return kInvalid;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) {
            ++i;
            return kInvalid;
        }
        cp = (cp << 6) | (next & 0x3F);
    }
    // The upper limit is needed as well because the four-byte mask also accepts leads F5 to F7,
    // whose values lie beyond 0x10FFFF.
    if (cp < smallest || cp > kLastCodePoint || (cp >= kFirstSurrogate && cp <= kLastSurrogate)) {
        ++i;
        return kInvalid;
    }
    i += length;
    return cp;
}

// Does not check its input: the callers pass decoded code points or U+FFFD. U+20AC takes the
// three-byte branch and gives E2 82 AC.
void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < kFirstSupplementary) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Native text to UTF-8: the bytes as they are on hosts with narrow paths, UTF-16 on Windows.
// With `lenient`, what cannot be converted becomes U+FFFD instead of failing.
[[maybe_unused]] std::optional<std::string> nativeToUtf8(std::string_view native, bool lenient) {
    if (!lenient) return std::string(native);
    std::string out;
    // decodeUtf8 moves one byte on after an error, so each bad byte gets its own replacement and
    // good text after it survives: E2 82 41 becomes two U+FFFD and "A".
    for (std::size_t i = 0; i < native.size();) {
        const char32_t cp = decodeUtf8(native, i);
        appendUtf8(out, cp == kInvalid ? kReplacementCharacter : cp);
    }
    return out;
}

// UTF-16 text (Windows paths, and the tools' system paths) to UTF-8.
template <class Char>
std::optional<std::string> utf16ToUtf8(std::basic_string_view<Char> native, bool lenient) {
    std::string out;
    for (std::size_t i = 0; i < native.size(); ++i) {
        // The mask leaves the low 16 bits whatever the width or sign of Char, so the surrogate
        // tests compare plain code units.
        char32_t cp = static_cast<char32_t>(native[i]) & 0xFFFF;
        if (cp >= kFirstSurrogate && cp <= kLastSurrogate) {
            // A pair is a high half followed directly by a low half. The length test stands before
            // the reads of the next unit, so a high half at the end counts as unpaired.
            const bool paired = cp < kFirstLowSurrogate && i + 1 < native.size() &&
                                (static_cast<char32_t>(native[i + 1]) & 0xFFFF) >= kFirstLowSurrogate &&
                                (static_cast<char32_t>(native[i + 1]) & 0xFFFF) <= kLastSurrogate;
            if (!paired) {
                if (!lenient) return std::nullopt;
                cp = kReplacementCharacter;
            } else {
                // Consumes the low half here; the loop then steps past it. D83D DE00 gives 0x10000
                // + ((0x3D << 10) | 0x200) = 0x1F600.
                const char32_t low = static_cast<char32_t>(native[++i]) & 0xFFFF;
                cp = kFirstSupplementary + (((cp - kFirstSurrogate) << kSurrogateBits) | (low - kFirstLowSurrogate));
            }
        }
        appendUtf8(out, cp);
    }
    return out;
}

[[maybe_unused]] std::optional<std::string> nativeToUtf8(std::wstring_view native, bool lenient) {
    return utf16ToUtf8(native, lenient);
}

template <class Native>
Native nativeFromValidUtf8(std::string_view text);

template <>
[[maybe_unused]] std::string nativeFromValidUtf8<std::string>(std::string_view text) {
    return std::string(text);
}

template <>
[[maybe_unused]] std::wstring nativeFromValidUtf8<std::wstring>(std::string_view text) {
    std::wstring out;
    for (std::size_t i = 0; i < text.size();) {
        // The text must already be valid, as pathFromUtf8 makes sure: a kInvalid result is not
        // tested for and would be written out as two meaningless units.
        const char32_t cp = decodeUtf8(text, i);
        if (cp < kFirstSupplementary) {
            out += static_cast<wchar_t>(cp);
        } else {
            // The reverse of the pairing above: 0x1F600 leaves 0xF600, whose upper part 0x3D gives
            // D83D and whose lower ten bits 0x200 give DE00.
            const char32_t v = cp - kFirstSupplementary;
            out += static_cast<wchar_t>(kFirstSurrogate + (v >> kSurrogateBits));
            out += static_cast<wchar_t>(kFirstLowSurrogate + (v & kSurrogatePayload));
        }
    }
    return out;
}

}  // namespace

// Empty text is valid, so pathFromUtf8 turns it into an empty path and not into a failure.
bool isValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        if (decodeUtf8(text, i) == kInvalid) return false;
    }
    return true;
}

std::optional<std::filesystem::path> pathFromUtf8(std::string_view text) {
    if (!isValidUtf8(text)) return std::nullopt;
    return std::filesystem::path(nativeFromValidUtf8<std::filesystem::path::string_type>(text));
}

std::optional<std::filesystem::path> pathFromHostText(std::string_view text) {
    if constexpr (std::is_same_v<std::filesystem::path::value_type, char>) {
        // No check on narrow hosts, so a file whose name is not UTF-8 can still be reached.
        return std::filesystem::path(std::string(text));
    } else {
        return pathFromUtf8(text);
    }
}

std::optional<std::string> hostText(const std::filesystem::path& path) {
    if constexpr (std::is_same_v<std::filesystem::path::value_type, char>) {
        return path.string();  // the native bytes here
    } else {
        // Fails for a path with an unpaired surrogate.
        return utf8Text(path);
    }
}

std::optional<std::string> utf8Text(const std::filesystem::path& path) { return nativeToUtf8(path.native(), false); }

std::optional<std::string> genericUtf8Text(const std::filesystem::path& path) {
    if constexpr (std::is_same_v<std::filesystem::path::value_type, char>) {
        return path.generic_string();
    } else {
        // This function is no template, so both branches must compile on each host;
        // generic_wstring and the wide nativeToUtf8 are available on all of them.
        return nativeToUtf8(path.generic_wstring(), false);
    }
}

// The optional can be read without a test because the lenient conversions have no path that
// returns nullopt.
std::string displayText(const std::filesystem::path& path) { return *nativeToUtf8(path.native(), true); }

std::optional<std::string> utf8FromUtf16(std::u16string_view text) { return utf16ToUtf8(text, false); }

}  // namespace ambrel::paths
