/*
 * Turns XML text into a tree of XmlNode and offers the lookups and number-list parsers that work
 * on that tree. The parser walks the text once, keeping a stack of open elements, and adds decoded
 * text, attributes and children to whichever element is innermost. Once parsing is done, an id
 * index can be built over the tree. The index stores pointers to nodes, so the tree must be
 * neither changed nor destroyed while lookups through it are in use.
 */
#include "maplib/meshimport/xml_reader.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace am {

// Descendants are moved into one flat list, and each node loses its children before it is
// destroyed, so a nested destructor finds nothing left to descend into.
XmlNode::~XmlNode() {
    std::vector<XmlNode> pending = std::move(children);
    while (!pending.empty()) {
        XmlNode node = std::move(pending.back());
        pending.pop_back();
        // The list may reallocate here. The noexcept move constructor makes the vector move its
        // nodes; without it, the vector would copy whole subtrees.
        for (XmlNode& c : node.children) pending.push_back(std::move(c));
        node.children.clear();
    }
}

namespace {

// Plain comparisons keep the result independent of the locale and accept bytes above 127, which
// are never blank.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// `pos` must not exceed the text size, because the unsigned subtraction would wrap round.
bool startsAt(std::string_view text, std::size_t pos, std::string_view what) {
    return text.size() - pos >= what.size() && text.compare(pos, what.size(), what) == 0;
}

// strtol on a bounded piece of text (the reference name is not zero-terminated in place).
long referenceNumber(const std::string& digits, int base) {
    errno = 0;
    return std::strtol(digits.c_str(), nullptr, base);
}

}  // namespace

// Works in a single pass, so decoded output is not decoded again: "&amp;lt;" becomes "&lt;", not
// "<".
std::string decodeXmlEntities(std::string_view text) {
    if (text.find('&') == std::string_view::npos) return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c != '&') {
            out.push_back(c);
            ++i;
            continue;
        }
        const std::size_t semi = text.find(';', i + 1);
        // With no semicolon in the rest of the text, the ampersand is kept as an ordinary
        // character.
        if (semi == std::string_view::npos) {
            out.push_back(c);
            ++i;
            continue;
        }
        const std::string_view ref = text.substr(i + 1, semi - i - 1);
        i = semi + 1;
        if (ref == "amp") {
            out.push_back('&');
        } else if (ref == "lt") {
            out.push_back('<');
        } else if (ref == "gt") {
            out.push_back('>');
        } else if (ref == "quot") {
            out.push_back('"');
        } else if (ref == "apos") {
            out.push_back('\'');
        } else if (!ref.empty() && ref[0] == '#') {
            // For "&#x41;" the reference is "#x41": two characters are skipped and "41" is read in
            // base 16, giving 65, "A". "&#65;" skips one character and gives the same.
            const bool hex = ref.size() >= 2 && ref[1] == 'x';
            const long number = referenceNumber(std::string(ref.substr(hex ? 2 : 1)), hex ? 16 : 10);
            // One byte, the low eight bits: references above 127 are not turned into UTF-8.
            out.push_back(static_cast<char>(static_cast<unsigned long>(number) & 0xFFu));
        } else {
            // An unknown name is put back as it was, so "&nbsp;" survives unchanged.
            out.push_back('&');
            out.append(ref);
            out.push_back(';');
        }
    }
    return out;
}

bool parseXml(std::string_view text, XmlNode& root) {
    // Open elements, innermost last. An element's children only grow while it is on top, so
    // the pointers to its open ancestors stay valid. No recursion, however deep the nesting.
    std::vector<XmlNode*> stack{&root};
    std::size_t pos = 0;
    const std::size_t n = text.size();
    while (pos < n) {
        if (text[pos] != '<') {
            const std::size_t lt = text.find('<', pos);
            const std::size_t end = lt == std::string_view::npos ? n : lt;
            stack.back()->text += decodeXmlEntities(text.substr(pos, end - pos));
            // Trailing text ends the parse successfully, even if elements are still open.
            if (lt == std::string_view::npos) return true;
            pos = lt;
            continue;
        }
        // Comments and CDATA must be tested before the general "<!" case, which would end them at
        // their first ">".
        if (startsAt(text, pos, "<!--")) {
            const std::size_t close = text.find("-->", pos);
            if (close == std::string_view::npos) return true;
            pos = close + 3;
            continue;
        }
        if (startsAt(text, pos, "<![CDATA[")) {
            // The opening bytes hold no "]]>", so searching from "<" finds the end of the content.
            const std::size_t close = text.find("]]>", pos);
            const std::size_t contentStart = pos + 9;
            if (close == std::string_view::npos) {
                stack.back()->text.append(text.substr(contentStart));
                return true;
            }
            // CDATA is taken literally, without entity decoding.
            stack.back()->text.append(text.substr(contentStart, close - contentStart));
            pos = close + 3;
            continue;
        }
        if (startsAt(text, pos, "<?") || startsAt(text, pos, "<!")) {
            const std::size_t close = text.find('>', pos);
            if (close == std::string_view::npos) return true;
            pos = close + 1;
            continue;
        }
        if (startsAt(text, pos, "</")) {
            const std::size_t close = text.find('>', pos);
            if (close == std::string_view::npos) return true;
            // The end tag's name is not compared; it closes the innermost open element. The root
            // is never popped, so a surplus end tag is ignored and stack.back() stays valid.
            if (stack.size() > 1) stack.pop_back();
            pos = close + 1;
            continue;
        }
        // A start tag.
        XmlNode element;
        std::size_t p = pos + 1;
        while (p < n && text[p] != '>' && text[p] != '/' && !isBlank(text[p])) ++p;
        std::string_view name = text.substr(pos + 1, p - pos - 1);
        // "dae:mesh" is stored as "mesh". Attribute names keep their prefix.
        if (const std::size_t colon = name.find(':'); colon != std::string_view::npos) name = name.substr(colon + 1);
        element.name = std::string(name);
        bool selfClosing = false;
        while (p < n) {
            while (p < n && isBlank(text[p])) ++p;
            if (p >= n) return false;  // only blanks left where an attribute or ">" belongs
            const char c = text[p];
            if (c == '>') {
                ++p;
                break;
            }
            if (c == '/') {
                selfClosing = true;
                ++p;
                continue;
            }
            const std::size_t nameStart = p;
            while (p < n && text[p] != '=' && text[p] != '>' && !isBlank(text[p])) ++p;
            const std::string attrName(text.substr(nameStart, p - nameStart));
            while (p < n && isBlank(text[p])) ++p;
            // Every pass consumes at least one byte, from the name or the "=", so the loop ends on
            // malformed tags too.
            if (p >= n || text[p] != '=') continue;  // no value: the attribute is dropped
            ++p;
            while (p < n && isBlank(text[p])) ++p;
            if (p >= n) return false;
            // The value's first character is also its closing delimiter, so a value in double
            // quotes may contain single quotes and the reverse.
            const char delimiter = text[p];
            const std::size_t close = text.find(delimiter, p + 1);
            if (close == std::string_view::npos) return false;
            // If an attribute is repeated, the last value wins.
            element.attrs[attrName] = decodeXmlEntities(text.substr(p + 1, close - p - 1));
            p = close + 1;
        }
        // A tag cut off by the end of the text still yields its element.
        XmlNode& parent = *stack.back();
        // The element is attached before its content is read; later text and children reach it
        // through the stack pointer taken on the next line.
        parent.children.push_back(std::move(element));
        if (!selfClosing) stack.push_back(&parent.children.back());
        pos = p;
    }
    return true;
}

// A missing attribute and an empty one both give an empty string.
std::string getAttr(const XmlNode& node, const std::string& name) {
    const auto it = node.attrs.find(name);
    return it == node.attrs.end() ? std::string() : it->second;
}

// Looks at direct children only and returns the first match in document order.
const XmlNode* firstChild(const XmlNode& node, std::string_view name) {
    for (const XmlNode& c : node.children) {
        if (c.name == name) return &c;
    }
    return nullptr;
}

void indexIds(const XmlNode& node, IdIndex& index) {
    // Depth first, parents before children, without recursion.
    std::vector<const XmlNode*> pending{&node};
    while (!pending.empty()) {
        const XmlNode* current = pending.back();
        pending.pop_back();
        const auto id = current->attrs.find("id");
        // emplace keeps an existing entry, so the first element in document order wins when an id
        // is repeated.
        if (id != current->attrs.end() && !id->second.empty()) index.emplace(id->second, current);
        // Pushed in reverse because the list is popped from its end, which makes the first child
        // come out first.
        for (auto it = current->children.rbegin(); it != current->children.rend(); ++it) pending.push_back(&*it);
    }
}

// Accepts both "#mesh1" and "mesh1"; gives null when the id is unknown.
const XmlNode* findById(const IdIndex& index, std::string_view reference) {
    if (!reference.empty() && reference[0] == '#') reference.remove_prefix(1);
    const auto it = index.find(std::string(reference));
    return it == index.end() ? nullptr : it->second;
}

// Bytes that start no number act as separators, so "1,2;3" gives 1, 2 and 3. strtof also accepts
// "nan" and "inf", so the results need not be finite.
std::vector<float> parseFloatList(const std::string& text) {
    std::vector<float> out;
    const char* p = text.c_str();
    const char* end = p + text.size();
    while (p < end) {
        char* next = nullptr;
        const float value = std::strtof(p, &next);
        if (next == p) {
            ++p;  // no number starts here: skip one byte
        } else {
            out.push_back(value);
            p = next;
        }
    }
    return out;
}

// Scans as parseFloatList does, in base 10; an empty text gives an empty list.
std::vector<int> parseIntList(const std::string& text) {
    std::vector<int> out;
    const char* p = text.c_str();
    const char* end = p + text.size();
    while (p < end) {
        char* next = nullptr;
        const long value = std::strtol(p, &next, 10);
        if (next == p) {
            ++p;
        } else {
            // Clamped as a 32-bit long clamps: where long is wider, a number past the int range
            // must not wrap round into a small index that names something.
            out.push_back(static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX)));
            p = next;
        }
    }
    return out;
}

}  // namespace am
