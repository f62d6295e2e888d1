/*
 * Converts a whole Shift-JIS string to UTF-8 with one iconv call, reading it as code page 932. An
 * invalid or cut-off character gives no result instead of partial text.
 */
#include "platform/text_codepage.h"

#include <iconv.h>

namespace ambrel::platform {

std::optional<std::string> shiftJisToUtf8(const std::string& bytes) {
    iconv_t converter = ::iconv_open("UTF-8", "CP932");
    if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    // One or two Shift-JIS bytes never make more than three UTF-8 bytes.
    std::string text(bytes.size() * 3, '\0');
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* out = text.data();
    std::size_t outLeft = text.size();
    const std::size_t result = ::iconv(converter, &in, &inLeft, &out, &outLeft);
    ::iconv_close(converter);
    if (result == static_cast<std::size_t>(-1) || inLeft != 0) return std::nullopt;
    // outLeft counts unused bytes: "abc" reserves 9, leaves 6 and keeps 3.
    text.resize(text.size() - outLeft);
    return text;
}

}  // namespace ambrel::platform
