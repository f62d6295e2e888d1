/*
 * Checks the base64 codec through known short encodings, a round trip, text broken up by padding
 * and line ends, and bytes it must refuse.
 */
#include "maplib/document/base64.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "maplib/document/text_table.h"

namespace ambrel {
namespace {

std::vector<std::uint8_t> decode(const std::string& text) { return base64Decode(text.data(), text.size()); }

TEST(Base64, EncodesWithPaddingAndDecodesBack) {
    EXPECT_EQ(base64Encode({}), "");
    EXPECT_EQ(base64Encode({'f'}), "Zg==");
    EXPECT_EQ(base64Encode({'f', 'o'}), "Zm8=");
    EXPECT_EQ(base64Encode({'f', 'o', 'o'}), "Zm9v");
    // Every byte value occurs once; 256 is 85 groups of three plus one byte, so the text also ends
    // in "==".
    std::vector<std::uint8_t> all(256);
    for (int i = 0; i < 256; ++i) {
        all[i] = std::uint8_t(i);
    }
    EXPECT_EQ(decode(base64Encode(all)), all);
}

TEST(Base64, SkipsPaddingSpacesAndLineBreaksAnywhere) {
    std::vector<std::uint8_t> bytes(200);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = std::uint8_t(i * 7);
    }
    const std::string plain = base64Encode(bytes);
    std::string broken;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        // 200 bytes encode to 268 characters, so breaks land before characters 76, 152 and 228.
        if (i > 0 && i % 76 == 0) {
            broken += "\r\n";
        }
        broken += plain[i];
    }
    EXPECT_EQ(decode(broken), bytes);
    EXPECT_EQ(decode("Zg"), std::vector<std::uint8_t>{'f'});
    EXPECT_EQ(decode("Zg=="), std::vector<std::uint8_t>{'f'});
    // Two padded groups form one bit stream: the "=" inside is only skipped.
    EXPECT_EQ(decode("Zg==Zg=="), decode("ZgZg"));
}

TEST(Base64, RefusesOtherBytes) {
    for (const std::string& bad :
         std::vector<std::string>{"Zm9\tv", "Zm9-", "Zm9_", std::string("Zm\0v", 4), "Zm\xC3\xA9", "Zm9v!"}) {
        // The expected message is the Spanish text, so the language is switched before decoding
        // and back after each case; EXPECT macros do not return early, so the reset is reached.
        setLanguageSpanish(1);
        EXPECT_THROW(
            {
                try {
                    decode(bad);
                } catch (const std::runtime_error& e) {
                    EXPECT_STREQ(e.what(), "terreno: datos en base64 rotos");
                    // Rethrown so that the enclosing EXPECT_THROW still sees the exception.
                    throw;
                }
            },
            std::runtime_error);
        setLanguageSpanish(0);
    }
}

}  // namespace
}  // namespace ambrel
