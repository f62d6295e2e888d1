/*
 * Parses JSON text by recursive descent into a JsonValue tree and looks members up in it. A
 * JsonReader holds the text and the position, which the parsing functions share and move forward;
 * nothing steps back, so after a failure the position and the half-filled value are of no further
 * use. parseJsonValue chooses by the first character and calls itself for nested values. It stops
 * right after the value and leaves any trailing text to its caller.
 */
#include "launcher/services/json_reader.h"

#include <cstdlib>
#include <cstring>

namespace budlet::launcher {
namespace {

// Bounds the recursion, so deeply nested input fails instead of exhausting the stack.
constexpr int kMaxDepth = 32;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

void skipSpace(JsonReader& r) {
    while (r.at < r.text.size() && isSpace(r.text[r.at])) ++r.at;
}

bool atEnd(const JsonReader& r) { return r.at >= r.text.size(); }

// Moves on only when the whole word matches, so the caller can try the next word at the same
// position. The position must not lie past the end, or the unsigned subtraction wraps.
bool literal(JsonReader& r, const char* word) {
    const std::size_t n = std::strlen(word);
    if (r.text.size() - r.at < n || r.text.compare(r.at, n, word) != 0) return false;
    r.at += n;
    return true;
}

// Covers values up to 0xFFFF, the most that four hex digits can hold. 0xE9 takes the two-byte
// branch and gives C3 A9; 0x20AC takes the last one and gives E2 82 AC.
void appendUtf8(std::string& out, unsigned long v) {
    if (v < 0x80) {
        out += static_cast<char>(v);
    } else if (v < 0x800) {
        out += static_cast<char>(0xC0 | (v >> 6));
        out += static_cast<char>(0x80 | (v & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | ((v >> 12) & 0x0F));
        out += static_cast<char>(0x80 | ((v >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (v & 0x3F));
    }
}

}  // namespace

// Expects to stand on the opening quote and returns true only once the closing one is consumed;
// text that ends earlier fails.
bool parseJsonString(JsonReader& r, std::string& out) {
    if (atEnd(r) || r.text[r.at] != '"') return false;
    ++r.at;
    if (atEnd(r)) return false;
    while (!atEnd(r)) {
        const char c = r.text[r.at++];
        if (c == '"') return true;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (atEnd(r)) return false;
        const char e = r.text[r.at++];
        switch (e) {
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                if (r.text.size() - r.at < 4) return false;
                // Up to the first byte that is no hex digit; all four are consumed either way.
                const std::string digits = r.text.substr(r.at, 4);
                appendUtf8(out, std::strtoul(digits.c_str(), nullptr, 16));
                r.at += 4;
                break;
            }
            default:
                // Quote, backslash and slash stand for themselves here; an unknown escape letter
                // is kept the same way, without its backslash.
                out += e;
                break;
        }
    }
    return false;
}

bool parseJsonValue(JsonReader& r, JsonValue& v, int depth) {
    if (depth > kMaxDepth) return false;
    skipSpace(r);
    if (atEnd(r)) return false;
    const char c = r.text[r.at];
    if (c == '{') {
        v.kind = JsonKind::object;
        ++r.at;
        skipSpace(r);
        if (!atEnd(r) && r.text[r.at] == '}') {
            ++r.at;
            return true;
        }
        for (;;) {
            skipSpace(r);
            std::string key;
            if (!parseJsonString(r, key)) return false;
            skipSpace(r);
            if (atEnd(r) || r.text[r.at] != ':') return false;
            ++r.at;
            // A repeated key reads into the member already there.
            if (!parseJsonValue(r, v.members[key], depth + 1)) return false;
            skipSpace(r);
            if (atEnd(r)) return false;
            const char next = r.text[r.at++];
            if (next == '}') return true;
            if (next != ',') return false;
        }
    }
    if (c == '[') {
        v.kind = JsonKind::array;
        ++r.at;
        skipSpace(r);
        if (!atEnd(r) && r.text[r.at] == ']') {
            ++r.at;
            return true;
        }
        for (;;) {
            v.items.emplace_back();
            if (!parseJsonValue(r, v.items.back(), depth + 1)) return false;
            skipSpace(r);
            if (atEnd(r)) return false;
            const char next = r.text[r.at++];
            if (next == ']') return true;
            // After a comma another value must follow, so "[1,]" fails: no branch takes the
            // closing bracket and strtod converts nothing.
            if (next != ',') return false;
        }
    }
    if (c == '"') {
        v.kind = JsonKind::string;
        return parseJsonString(r, v.text);
    }
    if (literal(r, "true")) {
        v.kind = JsonKind::boolean;
        v.boolean = true;
        return true;
    }
    if (literal(r, "false")) {
        v.kind = JsonKind::boolean;
        v.boolean = false;
        return true;
    }
    if (literal(r, "null")) {
        v.kind = JsonKind::null;
        return true;
    }
    // The text's own terminator stops the conversion at its end.
    const char* start = r.text.c_str() + r.at;
    char* stop = nullptr;
    const double number = std::strtod(start, &stop);
    if (stop == start) return false;
    v.kind = JsonKind::number;
    v.number = number;
    // Moves past exactly what strtod used: for "-12.5," that is five characters, leaving the comma
    // to the enclosing loop.
    r.at += static_cast<std::size_t>(stop - start);
    return true;
}

// The pointer refers into object and holds only while that member exists. A member holding JSON
// null gives a non-null pointer, unlike a missing key.
const JsonValue* jsonMember(const JsonValue& object, const std::string& key) {
    if (object.kind != JsonKind::object) return nullptr;
    const auto it = object.members.find(key);
    return it == object.members.end() ? nullptr : &it->second;
}

// A missing member, one of another kind and an empty string all give the same empty result.
std::string jsonStringMember(const JsonValue& object, const std::string& key) {
    const JsonValue* m = jsonMember(object, key);
    return m && m->kind == JsonKind::string ? m->text : std::string{};
}

}  // namespace budlet::launcher
