#pragma once
// The launcher's own small JSON reader for the game's settings report and the release record:
// lenient, nested at most 32 levels deep, success or failure without messages.
#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace budlet::launcher {

enum class JsonKind { null = 0, boolean = 1, number = 2, string = 3, array = 4, object = 5 };

struct JsonValue {
    JsonKind kind = JsonKind::null;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<JsonValue> items;
    std::map<std::string, JsonValue> members;  // byte-wise order of the keys
};

struct JsonReader {
    const std::string& text;
    std::size_t at = 0;
};

// Reads one value at the reader's position (depth 0 for a document's top) and stops just past it;
// what follows is not looked at.
bool parseJsonValue(JsonReader& reader, JsonValue& value, int depth);
// Appends the decoded string at the reader's position (it must start with '"') to `out`.
bool parseJsonString(JsonReader& reader, std::string& out);
// The member's text when it is a string, else empty.
std::string jsonStringMember(const JsonValue& object, const std::string& key);
// The member, or null when there is none (or `object` is no object).
const JsonValue* jsonMember(const JsonValue& object, const std::string& key);

}  // namespace budlet::launcher
