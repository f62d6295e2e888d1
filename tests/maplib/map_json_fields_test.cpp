#include "maplib/document/map_json_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "maplib/document/text_table.h"

namespace ambrel::mapjson {
namespace {

constexpr DocumentLimits kTenValues{1u << 20, 10, "1 MiB"};

// The bounded parse gives the tree, or the very error, that the library's own parse gives.
TEST(MapJsonFields, DocumentsParseAsTheLibraryParsesThem) {
    const std::vector<std::string> texts = {
        R"({"b": [1, -2, 3.5, 18446744073709551615, -0.0, 1e308], "a": {"x": null, "y": [[], {}]}})",
        R"({"k": 1, "k": [true, false]})",  // the last of two equal keys holds
        R"("caf\u00e9 \ud83d\ude00")",
        "7",
        R"([[[[{"deep": [{}]}]]]])",
        "",
        "[1, 2",
        R"({"a": 1} {"b": 2})",
        "[1] // comment",
        "{\"a\": \"\xff\"}",
        R"({"a" 1})",
        "[1e999]",
    };
    for (const std::string& text : texts) {
        std::string expected;
        try {
            expected = Json::parse(text).dump();
        } catch (const Json::exception& failure) {
            expected = failure.what();
        }
        std::string got;
        try {
            got = parseDocument(text.data(), text.size(), kMapJsonLimits).dump();
        } catch (const Json::exception& failure) {
            got = failure.what();
        }
        EXPECT_EQ(got, expected) << text;
    }
}

// The value limit stops the parse at the value past it: nothing after it is read, not even an
// error further on. Every scalar, array and object counts one; keys do not.
TEST(MapJsonFields, TheValueLimitStopsTheParseWhereItIsPassed) {
    struct Case {
        std::string text;
        std::size_t valuesRead;
        bool refused;
    };
    const std::vector<Case> cases = {
        {"[0,0,0,0,0,0,0,0,0,0,0, this is no JSON", 11, true},
        {R"([{"a": 1, "b": 2}, {"c": [3, 4]}, {}, [], "x"], {)", 11, true},
        {R"({"a": 1, "b": {"c": [2, 3, [4, 5], {"d": []}]}})", 11, true},
        {R"({"a": 1, "b": {"c": [2, 3, [4], {"d": 6}]}})", 10, false},
        {"[0,0,0,0,0,0,0,0,0]", 10, false},
    };
    for (const Case& c : cases) {
        std::size_t valuesRead = 99;
        std::string failure = "no failure";
        try {
            parseDocument(c.text.data(), c.text.size(), kTenValues, &valuesRead);
        } catch (const std::exception& error) {
            failure = error.what();
        }
        EXPECT_EQ(valuesRead, c.valuesRead) << c.text;
        EXPECT_EQ(failure, c.refused ? tr("el documento pasa del máximo de valores: ") + std::string("10")
                                     : std::string("no failure"))
            << c.text;
    }
    std::size_t valuesRead = 99;
    const std::string big(kTenValues.bytes + 1, ' ');
    EXPECT_THROW(parseDocument(big.data(), big.size(), kTenValues, &valuesRead), std::runtime_error);
    EXPECT_EQ(valuesRead, 0u);
}

}  // namespace
}  // namespace ambrel::mapjson
