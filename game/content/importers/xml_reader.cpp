/*
 * Parses XML into a tree by moving one cursor forward over a private copy of the bytes, then
 * offers lookups over that tree. parseXmlBytes skips what precedes the root and calls
 * parseElement, which reads the tag through parseStartTag and calls itself for each child. The
 * helpers stop at the end of input, so truncation shows up as an exhausted cursor that the parse
 * loops test for. The tree owns its strings, but the element lookups return pointers into it, so
 * it must outlive them and keep its children in place.
 */
#include "game/content/importers/xml_reader.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string_view>

namespace ambrel::dae {

namespace {

constexpr const char* kUnexpectedEnd = "Unexpected end of XML.";

std::size_t left(const XmlCursor& c) { return c.position < c.end ? static_cast<std::size_t>(c.end - c.position) : 0; }
bool exhausted(const XmlCursor& c) { return c.position >= c.end; }
// Skips never pass the end: "<a/" and "<a x=\"1" end there.
void skip(XmlCursor& c, std::size_t count) { c.position += std::min(count, left(c)); }
bool startsWith(const XmlCursor& c, std::string_view what) {
    return left(c) >= what.size() && std::memcmp(c.position, what.data(), what.size()) == 0;
}

// Just after the next `what`, or the end; a zero byte ends the search as the end of the input would.
const char* after(const XmlCursor& c, std::string_view what, bool* found = nullptr) {
    const std::string_view rest(c.position, left(c));
    std::size_t at = rest.find(what);
    // Only a zero byte before the match cancels it; one further on does not matter.
    if (at != std::string_view::npos && std::memchr(c.position, 0, at) != nullptr) at = std::string_view::npos;
    if (found != nullptr) *found = at != std::string_view::npos;
    return at == std::string_view::npos ? c.end : c.position + at + what.size();
}

void skipBlanks(XmlCursor& c) {
    while (!exhausted(c) && isXmlBlank(*c.position)) ++c.position;
}

// Cuts at the first colon only: "a:b:c" becomes "b:c".
std::string withoutPrefix(std::string_view name) {
    const std::size_t colon = name.find(':');
    return std::string(colon == std::string_view::npos ? name : name.substr(colon + 1));
}

// Up to the first of `stops` or a blank, or the end.
std::string_view runUntil(XmlCursor& c, std::string_view stops) {
    // The result views the document's bytes and may be empty, so callers copy what they keep.
    const char* start = c.position;
    while (!exhausted(c) && !isXmlBlank(*c.position) && stops.find(*c.position) == std::string_view::npos) ++c.position;
    return {start, static_cast<std::size_t>(c.position - start)};
}

// Reads the start tag's attributes; true when content follows, false for "/>".
bool parseStartTag(XmlCursor& c, XmlElement& element) {
    for (;;) {
        skipBlanks(c);
        if (exhausted(c)) hdmodels::throwError(kUnexpectedEnd);
        if (*c.position == '/') {
            skip(c, 2);
            return false;
        }
        if (*c.position == '>') {
            skip(c, 1);
            return true;
        }
        std::string name = withoutPrefix(runUntil(c, "="));
        skipBlanks(c);
        if (!exhausted(c) && *c.position == '=') skip(c, 1);
        skipBlanks(c);
        // Whatever comes first delimits the value: quotes of either kind, or its own first byte.
        char delimiter = '"';
        // Taking this byte unconditionally also guarantees that each round of the loop advances,
        // even when the name was empty.
        if (!exhausted(c)) delimiter = *c.position++;
        const char* start = c.position;
        const void* close = std::memchr(c.position, delimiter, left(c));
        // An unclosed value runs to the end; the skip below then does nothing and the next round
        // throws.
        c.position = close != nullptr ? static_cast<const char*>(close) : c.end;
        element.attributes.emplace_back(std::move(name), std::string(start, c.position));
        skip(c, 1);
    }
}

}  // namespace

bool isXmlBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

void parseElement(XmlCursor& c, XmlElement& element, int depth) {
    // Checked before anything is consumed. The root has depth 0, so 256 nested levels pass and the
    // 257th throws.
    if (depth >= kMaxXmlDepth) hdmodels::throwError("XML nested too deeply.");
    skip(c, 1);
    element.name = withoutPrefix(runUntil(c, ">/"));
    // A self-closing tag has no content, so there is no closing tag to look for.
    if (!parseStartTag(c, element)) return;
    for (;;) {
        if (exhausted(c)) hdmodels::throwError(kUnexpectedEnd);
        const void* open = std::memchr(c.position, '<', left(c));
        if (open == nullptr) hdmodels::throwError(kUnexpectedEnd);
        const char* lt = static_cast<const char*>(open);
        // Text pieces are joined with nothing between them: "1<!-- x -->2" leaves "12", which
        // parseInts reads as one number.
        element.text.append(c.position, lt);
        c.position = lt;
        // A lone '<' as the last byte falls through to the child parse, which throws on the
        // missing tag.
        if (left(c) >= 2) {
            if (startsWith(c, "</")) {
                // A closing tag cut off before its '>' still ends this element; an enclosing one
                // then throws at the end of input.
                c.position = after(c, ">");
                return;
            }
            if (startsWith(c, "<!--")) {
                c.position = after(c, "-->");
                continue;
            }
            if (startsWith(c, "<![CDATA[")) {
                skip(c, 9);
                // The flag is needed because a failed search returns the end, where stepping back
                // 3 bytes would not land on a "]]>".
                bool closed = false;
                const char* next = after(c, "]]>", &closed);
                if (!closed) hdmodels::throwError(kUnexpectedEnd);
                element.text.append(c.position, next - 3);
                c.position = next;
                continue;
            }
            if (startsWith(c, "<?")) {
                c.position = after(c, "?>");
                continue;
            }
        }
        element.children.emplace_back();
        // The reference to the new child stays valid during the call, since the recursion adds
        // only to that child's own children.
        parseElement(c, element.children.back(), depth + 1);
    }
}

XmlElement parseXmlBytes(const std::vector<std::uint8_t>& bytes) {
    // The copy can die with this call because the elements hold strings of their own.
    const std::string text(bytes.begin(), bytes.end());  // zero-terminated for the searches
    XmlCursor c{text.data(), text.data() + text.size()};
    // A UTF-8 byte order mark is neither blank nor '<' and would otherwise count as malformed.
    if (text.size() > 2 && startsWith(c, "\xEF\xBB\xBF")) skip(c, 3);
    while (!exhausted(c)) {
        if (isXmlBlank(*c.position)) {
            ++c.position;
            continue;
        }
        if (left(c) > 1) {
            if (startsWith(c, "<?")) {
                c.position = after(c, "?>");
                continue;
            }
            if (startsWith(c, "<!--")) {
                c.position = after(c, "-->");
                continue;
            }
            if (startsWith(c, "<!")) {
                c.position = after(c, ">");
                continue;
            }
        }
        if (*c.position != '<') hdmodels::throwError("Malformed XML.");
        XmlElement root;
        parseElement(c, root);
        return root;
    }
    // Reached when the input holds nothing but blanks, declarations and comments, including a
    // comment that is never closed.
    hdmodels::throwError("Empty XML.");
}

XmlElement parseXml(const hdmodels::Source& source, const std::string& name) {
    return parseXmlBytes(source.read(name));
}

// The first of duplicate attributes wins. A missing attribute and an empty one both give an empty
// string.
std::string attr(const XmlElement& element, const std::string& name) {
    for (const auto& [key, value] : element.attributes) {
        if (key == name) return value;
    }
    return {};
}

std::string refAttr(const XmlElement* element, const std::string& name) {
    if (element == nullptr) return {};
    std::string value = attr(*element, name);
    if (!value.empty() && value.front() == '#') value.erase(0, 1);
    return value;
}

std::vector<const XmlElement*> childrenNamed(const XmlElement& element, const std::string& name) {
    std::vector<const XmlElement*> found;
    for (const XmlElement& child : element.children) {
        if (child.name == name) found.push_back(&child);
    }
    return found;
}

const XmlElement* firstChild(const XmlElement* element, const std::string& name) {
    if (element == nullptr) return nullptr;
    for (const XmlElement& child : element->children) {
        if (child.name == name) return &child;
    }
    return nullptr;
}

// Appends to found without clearing it, leaves out the starting element and also searches inside
// matches.
void collectDescendants(const XmlElement& element, const std::string& name, std::vector<const XmlElement*>& found) {
    for (const XmlElement& child : element.children) {
        if (child.name == name) found.push_back(&child);
        collectDescendants(child, name, found);
    }
}

namespace {

// A decimal integer (optional sign, digits) at `at`, clamped to 32 bits; false when none is there.
bool readInt(const std::string& text, std::size_t& at, std::int32_t& value) {
    std::size_t i = at;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const std::size_t digits = i;
    std::int64_t magnitude = 0;
    constexpr std::int64_t kCap = std::int64_t{1} << 32;  // past every 32-bit value either way
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        // Saturating at 2^32 keeps long digit runs from overflowing while staying outside the
        // 32-bit range: "99999999999" stops at 4294967296 and is clamped to 2147483647.
        magnitude = std::min(kCap, magnitude * 10 + (text[i] - '0'));
        ++i;
    }
    // A sign without digits is no number, and at stays where it was.
    if (i == digits) return false;
    const std::int64_t signedValue = negative ? -magnitude : magnitude;
    value = static_cast<std::int32_t>(std::clamp<std::int64_t>(signedValue, std::numeric_limits<std::int32_t>::min(),
                                                               std::numeric_limits<std::int32_t>::max()));
    at = i;
    return true;
}

}  // namespace

std::vector<std::int32_t> parseInts(const XmlElement* element) {
    std::vector<std::int32_t> values;
    if (element == nullptr) return values;
    const std::string& text = element->text;
    std::size_t at = 0;
    while (at < text.size()) {
        if (isXmlBlank(text[at])) {
            ++at;
            continue;
        }
        std::int32_t value = 0;
        if (!readInt(text, at, value)) {
            // "1 2x 3" gives 1, 2, 0: the x adds the zero and the 3 is never read.
            values.push_back(0);
            break;
        }
        values.push_back(value);
    }
    return values;
}

std::int32_t leadingInt(const std::string& text) {
    std::size_t at = 0;
    while (at < text.size() && isXmlBlank(text[at])) ++at;
    std::int32_t value = 0;
    // Whatever follows the digits is ignored, so "12px" gives 12.
    return readInt(text, at, value) ? value : 0;
}

}  // namespace ambrel::dae
