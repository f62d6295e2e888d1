#pragma once
// The reading rules every map.json section shares: required keys fail with the JSON library's
// missing-key error, optional keys take their default, numbers, texts and booleans convert
// strictly, and lists walk arrays, objects, null and single values alike. Integers are checked:
// a number that does not fit 32 bits fails instead of wrapping.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace ambrel::mapjson {

using Json = nlohmann::json;

// A list longer than this is refused before anything is read from it.
inline constexpr std::size_t kMaxListEntries = 65536;

// The bounds of a whole document from outside, checked before it is parsed (its size) and while
// it is parsed (its values: every number, text, list and object counts one), so a document that
// passes never holds more than a bounded tree.
struct DocumentLimits {
    std::size_t bytes;
    std::size_t values;
    const char* shownSize;  // the byte limit as the message names it
};
inline constexpr DocumentLimits kMapJsonLimits{16u << 20, 2'000'000, "16 MiB"};
inline constexpr DocumentLimits kCampaignJsonLimits{4u << 20, 500'000, "4 MiB"};
// Parses a document within its limits, in one pass over the text; a failure is a runtime error
// naming the limit passed. valuesRead, when given, receives the number of values parsed, the one
// that passed the limit included: where a refused parse stopped.
Json parseDocument(const char* text, std::size_t length, const DocumentLimits& limits,
                   std::size_t* valuesRead = nullptr);

// A value of the wrong kind, or an optional key looked up in a value that is no object: the
// library's own type error and message, and the value it was about, so that the reader of a whole
// document can say where in it the value stands.
class WrongTypeError : public Json::type_error {
public:
    WrongTypeError(const Json::type_error& error, const Json& value) : Json::type_error(error), value_(&value) {}
    const Json* value() const { return value_; }

private:
    const Json* value_;
};
// The JSON pointer of a value inside a document ("/meta/name", "/walls/0/b"); empty when the value
// is not in it or is the document itself.
std::string pointerTo(const Json& root, const Json* value);

double toNumber(const Json& value);
std::int32_t toInt(const Json& value);  // a fraction is cut toward zero; true and false are 1 and 0
std::string toText(const Json& value);
bool toBool(const Json& value);

// Member access on an object: a missing key, or a value that is no object, fails.
inline const Json& member(const Json& object, const char* key) { return object.at(key); }
// True when the value is an object holding the key.
inline bool has(const Json& object, const char* key) { return object.is_object() && object.contains(key); }
// The member, or null when absent; a value that is no object fails as an optional access does.
const Json* optionalMember(const Json& object, const char* key);

inline double number(const Json& object, const char* key) { return toNumber(member(object, key)); }
inline std::int32_t integer(const Json& object, const char* key) { return toInt(member(object, key)); }
inline std::string text(const Json& object, const char* key) { return toText(member(object, key)); }
inline bool boolean(const Json& object, const char* key) { return toBool(member(object, key)); }

double number(const Json& object, const char* key, double fallback);
std::int32_t integer(const Json& object, const char* key, std::int32_t fallback);
std::string text(const Json& object, const char* key, const char* fallback);
bool boolean(const Json& object, const char* key, bool fallback);

// The elements of a list value: an array's elements, an object's member values in key order,
// nothing for null, the value itself for anything else. A list over the bound fails naming it.
std::vector<const Json*> elements(const Json& list, const char* name);
// The elements of an optional member (absent: none).
std::vector<const Json*> elements(const Json& object, const char* key, const char* name);

// Elements 0 and 1 of a position array.
void readPosition(const Json& position, double& x, double& z);

// Writing helpers.
Json position(double x, double z);

}  // namespace ambrel::mapjson
