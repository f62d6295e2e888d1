/*
 * Parses JSON text into a tree under the caller's limits and converts its values to plain C++
 * types with strict checks. parseDocument connects the library's event parser to a handler that
 * counts and places the values as they arrive. A failed conversion throws a WrongTypeError with
 * the address of the value, and pointerTo searches the same tree for that address, so the tree
 * must still exist when the error is handled. Accessors with a fallback look up through
 * optionalMember, and the list readers hand out pointers into the tree, not copies.
 */
#include "maplib/document/map_json_fields.h"

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "maplib/document/map_error.h"

namespace ambrel::mapjson {

namespace {

// The library's own ids for these failures. They show up in the message prefix, as in
// "[json.exception.type_error.302]", so errors raised here read like the library's.
constexpr int kTypeMismatch = 302;
constexpr int kValueOnNonObject = 306;
constexpr int kNumberOverflow = 406;

[[noreturn]] void failWrongType(int id, const std::string& message, const Json& value) {
    throw WrongTypeError(Json::type_error::create(id, message, &value), value);
}

// Depth-first search by address, not by equality, so two equal texts in different places are told
// apart. On success path is left as built; after a child that fails it is cut back to length. From
// "/walls" (length 6) it tries "/walls/0", returns to 6, then tries "/walls/1".
bool findPointer(const Json& node, const Json* value, std::string& path) {
    if (&node == value) return true;
    const std::size_t length = path.size();
    if (node.is_object()) {
        for (const auto& [key, child] : node.items()) {
            // A pointer writes '~' and '/' of a key as "~0" and "~1".
            path += '/';
            for (const char c : key) path += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
            if (findPointer(child, value, path)) return true;
            path.resize(length);
        }
    } else if (node.is_array()) {
        for (std::size_t i = 0; i < node.size(); ++i) {
            path += '/' + std::to_string(i);
            if (findPointer(node[i], value, path)) return true;
            path.resize(length);
        }
    }
    return false;
}

// An out_of_range is not a WrongTypeError, so parseMapJson reports it without a field.
[[noreturn]] void failOverflow(const Json& value) {
    throw Json::out_of_range::create(kNumberOverflow, "number overflow: " + value.dump() + " does not fit 32 bits",
                                     &value);
}

// Builds the tree in the parser's one pass and counts every value as it arrives. The library's
// callback parser rescans the enclosing container after each object, which makes long lists of
// objects cost the square of their length; this handler touches each value once.
class BoundedDocument {
public:
    BoundedDocument(Json& root, const DocumentLimits& limits, std::size_t* valuesRead)
        : root_(root), limits_(limits), valuesRead_(valuesRead) {}

    bool null() { return put(nullptr); }
    bool boolean(bool value) { return put(value); }
    bool number_integer(Json::number_integer_t value) { return put(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return put(value); }
    bool number_float(Json::number_float_t value, const Json::string_t&) { return put(value); }
    bool string(Json::string_t& value) { return put(std::move(value)); }
    bool binary(Json::binary_t& value) { return put(Json::binary(std::move(value))); }

    bool start_object(std::size_t) { return put(Json::value_t::object, true); }
    bool key(Json::string_t& name) {
        // Creates the member as null until its value arrives. A repeated key finds the same
        // member, so the last value wins: {"a": 1, "a": 2} ends with 2, though both values are
        // counted.
        member_ = &open_.back()->get_ref<Json::object_t&>()[std::move(name)];
        return true;
    }
    bool end_object() {
        open_.pop_back();
        return true;
    }
    bool start_array(std::size_t) { return put(Json::value_t::array, true); }
    bool end_array() {
        open_.pop_back();
        return true;
    }

    // Thrown as the library's own parse does, so its messages reach the user unchanged.
    template <class Failure>
    bool parse_error(std::size_t, const std::string&, const Failure& failure) {
        // The template keeps the concrete type of the error; throwing through a base class
        // reference would slice it.
        throw failure;
    }

private:
    // Counts the value, then places it in the open array, under the key just read, or as the root;
    // a container stays open for what follows until its end.
    template <class Value>
    bool put(Value&& value, bool opens = false) {
        // Stored before the limit test, so a refused parse reports limit + 1. Keys do not count:
        // {"a": [1, 2]} is 4 values, the object, the list and two numbers.
        if (valuesRead_ != nullptr) *valuesRead_ = values_ + 1;
        if (++values_ > limits_.values) {
            failMap("el documento pasa del máximo de valores: ", std::to_string(limits_.values));
        }
        Json* placed = member_;
        if (open_.empty()) {
            placed = &root_;
        } else if (open_.back()->is_array()) {
            // Growing this array may move its elements, but open_ holds no pointer to them at that
            // moment: the array is the innermost open container, so its earlier children are
            // closed.
            placed = &open_.back()->get_ref<Json::array_t&>().emplace_back();
        }
        *placed = Json(std::forward<Value>(value));
        if (opens) open_.push_back(placed);
        return true;
    }

    Json& root_;
    const DocumentLimits& limits_;
    std::size_t* valuesRead_;
    std::size_t values_ = 0;
    std::vector<Json*> open_;  // the containers being filled, innermost last
    // Used only while the innermost container is an object, where the parser reports a key before
    // each value.
    Json* member_ = nullptr;   // the member whose key was read last
};

}  // namespace

Json parseDocument(const char* text, std::size_t length, const DocumentLimits& limits, std::size_t* valuesRead) {
    if (valuesRead != nullptr) *valuesRead = 0;
    // Text of exactly limits.bytes passes. A refusal here leaves *valuesRead at 0, since nothing
    // was parsed.
    if (length > limits.bytes) failMap("el documento pasa del tamaño máximo de ", limits.shownSize);
    Json root;
    BoundedDocument document(root, limits, valuesRead);
    // The result needs no test: the handler's methods return true or throw. Text left over after
    // the root value is a parse error.
    Json::sax_parse(text, text + length, &document);
    return root;
}

double toNumber(const Json& value) {
    if (!value.is_number()) {
        failWrongType(kTypeMismatch, std::string("type must be number, but is ") + value.type_name(), value);
    }
    return value.get<double>();
}

std::int32_t toInt(const Json& value) {
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    switch (value.type()) {
        case Json::value_t::boolean:
            return value.get<bool>() ? 1 : 0;
        case Json::value_t::number_integer: {
            const auto v = value.get<std::int64_t>();
            if (v < kMin || v > kMax) {
                failOverflow(value);
            }
            return static_cast<std::int32_t>(v);
        }
        // The parser stores non-negative integers as unsigned, so the upper bound is enough:
        // 2147483647 passes and 2147483648 fails.
        case Json::value_t::number_unsigned: {
            const auto v = value.get<std::uint64_t>();
            if (v > std::uint64_t(kMax)) {
                failOverflow(value);
            }
            return static_cast<std::int32_t>(v);
        }
        case Json::value_t::number_float: {
            // Cut before the range test, so 2147483647.9 passes as 2147483647. The test must
            // precede the cast, which is undefined for a double out of range, and NaN needs
            // isfinite because it compares false with both bounds.
            const double v = std::trunc(value.get<double>());
            if (!std::isfinite(v) || v < double(kMin) || v > double(kMax)) {
                failOverflow(value);
            }
            return static_cast<std::int32_t>(v);
        }
        default:
            failWrongType(kTypeMismatch, std::string("type must be number, but is ") + value.type_name(), value);
    }
}

std::string toText(const Json& value) {
    if (!value.is_string()) {
        failWrongType(kTypeMismatch, std::string("type must be string, but is ") + value.type_name(), value);
    }
    return value.get<std::string>();
}

bool toBool(const Json& value) {
    if (!value.is_boolean()) {
        failWrongType(kTypeMismatch, std::string("type must be boolean, but is ") + value.type_name(), value);
    }
    return value.get<bool>();
}

std::string pointerTo(const Json& root, const Json* value) {
    std::string path;
    return value != nullptr && findPointer(root, value, path) ? path : std::string();
}

// A member that is present but null gives a pointer to that null, not a null pointer, so {"music":
// null} fails in toText instead of taking the fallback.
const Json* optionalMember(const Json& object, const char* key) {
    if (!object.is_object()) {
        failWrongType(kValueOnNonObject, std::string("cannot use value() with ") + object.type_name(), object);
    }
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

double number(const Json& object, const char* key, double fallback) {
    const Json* value = optionalMember(object, key);
    return value ? toNumber(*value) : fallback;
}

std::int32_t integer(const Json& object, const char* key, std::int32_t fallback) {
    const Json* value = optionalMember(object, key);
    return value ? toInt(*value) : fallback;
}

std::string text(const Json& object, const char* key, const char* fallback) {
    const Json* value = optionalMember(object, key);
    return value ? toText(*value) : std::string(fallback);
}

bool boolean(const Json& object, const char* key, bool fallback) {
    const Json* value = optionalMember(object, key);
    return value ? toBool(*value) : fallback;
}

// The pointers are valid only while list lives unchanged. A lone text is a list of one, so
// "modes": "solo" works, but a lone object is walked by its members: {"pos": [0, 0]} yields [0,
// 0], not the object.
std::vector<const Json*> elements(const Json& list, const char* name) {
    std::vector<const Json*> out;
    if (list.is_null()) {
        return out;
    }
    if (!list.is_array() && !list.is_object()) {
        out.push_back(&list);
        return out;
    }
    // 65536 entries pass and 65537 fail, before any memory is reserved for them.
    if (list.size() > kMaxListEntries) {
        failMap("demasiados elementos: ", name);
    }
    out.reserve(list.size());
    for (const Json& element : list) {
        out.push_back(&element);
    }
    return out;
}

std::vector<const Json*> elements(const Json& object, const char* key, const char* name) {
    const Json* list = optionalMember(object, key);
    return list ? elements(*list, name) : std::vector<const Json*>{};
}

// Extra elements are ignored and a missing one throws. x is already written when element 1 fails.
void readPosition(const Json& position, double& x, double& z) {
    x = toNumber(position.at(0));
    z = toNumber(position.at(1));
}

Json position(double x, double z) { return Json::array({x, z}); }

}  // namespace ambrel::mapjson
