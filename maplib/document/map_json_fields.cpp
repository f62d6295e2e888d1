#include "maplib/document/map_json_fields.h"

#include <cmath>
#include <limits>

#include "maplib/document/map_error.h"

namespace ambrel::mapjson {

namespace {

constexpr int kTypeMismatch = 302;
constexpr int kValueOnNonObject = 306;
constexpr int kNumberOverflow = 406;

[[noreturn]] void failOverflow(const Json& value) {
    throw Json::out_of_range::create(kNumberOverflow, "number overflow: " + value.dump() + " does not fit 32 bits",
                                     &value);
}

}  // namespace

Json parseDocument(const char* text, std::size_t length, const DocumentLimits& limits) {
    if (length > limits.bytes) failMap("el documento pasa del tamaño máximo de ", limits.shownSize);
    std::size_t values = 0;
    const Json::parser_callback_t count = [&](int, Json::parse_event_t event, Json&) {
        if (event == Json::parse_event_t::value || event == Json::parse_event_t::object_start ||
            event == Json::parse_event_t::array_start) {
            if (++values > limits.values)
                failMap("el documento pasa del máximo de valores: ", std::to_string(limits.values));
        }
        return true;
    };
    return Json::parse(text, text + length, count);
}

double toNumber(const Json& value) {
    if (!value.is_number()) {
        throw Json::type_error::create(kTypeMismatch, std::string("type must be number, but is ") + value.type_name(),
                                       &value);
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
        case Json::value_t::number_unsigned: {
            const auto v = value.get<std::uint64_t>();
            if (v > std::uint64_t(kMax)) {
                failOverflow(value);
            }
            return static_cast<std::int32_t>(v);
        }
        case Json::value_t::number_float: {
            const double v = std::trunc(value.get<double>());
            if (!std::isfinite(v) || v < double(kMin) || v > double(kMax)) {
                failOverflow(value);
            }
            return static_cast<std::int32_t>(v);
        }
        default:
            throw Json::type_error::create(kTypeMismatch,
                                           std::string("type must be number, but is ") + value.type_name(), &value);
    }
}

std::string toText(const Json& value) { return value.get<std::string>(); }

bool toBool(const Json& value) { return value.get<bool>(); }

const Json* optionalMember(const Json& object, const char* key) {
    if (!object.is_object()) {
        throw Json::type_error::create(kValueOnNonObject, std::string("cannot use value() with ") + object.type_name(),
                                       &object);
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

std::vector<const Json*> elements(const Json& list, const char* name) {
    std::vector<const Json*> out;
    if (list.is_null()) {
        return out;
    }
    if (!list.is_array() && !list.is_object()) {
        out.push_back(&list);
        return out;
    }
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

void readPosition(const Json& position, double& x, double& z) {
    x = toNumber(position.at(0));
    z = toNumber(position.at(1));
}

Json position(double x, double z) { return Json::array({x, z}); }

}  // namespace ambrel::mapjson
