#pragma once
// The model importers' XML reader: a whole document in memory to a tree of elements, forgiving
// and minimal. No validation, no entity decoding, prefixes dropped from names, closing names not
// compared, nothing read after the root element. Failures throw hdmodels::Error.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/content/content_source.h"

namespace ambrel::dae {

struct XmlElement {
    std::string name;                                             // without its prefix through the first ':'
    std::vector<std::pair<std::string, std::string>> attributes;  // document order, duplicates kept
    std::string text;  // character data and CDATA directly inside, untrimmed and undecoded
    std::vector<XmlElement> children;
};

// Where a parse stands in the document's bytes (a zero byte follows `end`).
struct XmlCursor {
    const char* position;
    const char* end;
};

// Elements nest at most this deep; deeper documents throw rather than exhaust the stack.
inline constexpr int kMaxXmlDepth = 256;

// The named file of the source, parsed; its root element.
XmlElement parseXml(const hdmodels::Source& source, const std::string& name);
// The same for bytes already in memory.
XmlElement parseXmlBytes(const std::vector<std::uint8_t>& bytes);
// Parses the element whose '<' is at the cursor, with its descendants, into `element`.
void parseElement(XmlCursor& cursor, XmlElement& element, int depth = 0);

std::string attr(const XmlElement& element, const std::string& name);
// attr without one leading '#'; empty for a null element.
std::string refAttr(const XmlElement* element, const std::string& name);
std::vector<const XmlElement*> childrenNamed(const XmlElement& element, const std::string& name);
// The first direct child of that name; null when there is none.
const XmlElement* firstChild(const XmlElement* element, const std::string& name);
// Every descendant of that name, depth first, a parent before its children.
void collectDescendants(const XmlElement& element, const std::string& name, std::vector<const XmlElement*>& found);
// The text as blank-separated decimal integers, clamped to 32 bits; the list ends at the first
// thing that is no number (which reads as 0).
std::vector<std::int32_t> parseInts(const XmlElement* element);
// A decimal integer at the start of `text` after blanks, clamped to 32 bits; 0 when there is none.
std::int32_t leadingInt(const std::string& text);
bool isXmlBlank(char c);

}  // namespace ambrel::dae
