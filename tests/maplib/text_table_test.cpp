/*
 * Checks the table that pairs Spanish keys with English texts, and tr(), which looks a text up in
 * it. Three small helpers reduce a text to what a translation has to keep: its printf conversions,
 * its "##" suffix and the blanks at its ends. Key and English text must give the same result in
 * each. The language flag belongs to the whole process, so tests that set it rely on the fixture
 * to put it back.
 */
#include "maplib/document/text_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace ambrel {
namespace {

// Language flag restored after each test, since it is one for the whole process.
class TextTableTest : public ::testing::Test {
protected:
    void TearDown() override { setLanguageSpanish(0); }
};

// The printf conversions of a text in order ("%%" included), so a translation keeps them.
std::vector<std::string> placeholders(const char* text) {
    std::vector<std::string> out;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p != '%') {
            continue;
        }
        const char* start = p++;
        // strchr also finds the terminating NUL, so the end of the text has to be tested first.
        // For "%5.2f" the loop stops at "f" and the whole conversion is kept; for "%%" it stops at
        // once on the second sign.
        while (*p != '\0' && std::strchr("-+ #0123456789.lhzjt", *p) != nullptr) {
            ++p;
        }
        if (*p == '\0') {
            // The text ends inside a conversion. The rest is kept, and the break is needed because
            // the outer loop would otherwise step past the NUL.
            out.emplace_back(start);
            break;
        }
        out.emplace_back(start, p + 1);
    }
    return out;
}

// Returns the blanks at both ends with a bar between them: " Save \n" gives " | \n". A text of
// spaces alone comes back whole.
std::string edges(const char* text) {
    const std::string s(text);
    const auto first = s.find_first_not_of(' ');
    const auto last = s.find_last_not_of(" \n");
    return first == std::string::npos ? s : s.substr(0, first) + "|" + s.substr(last + 1);
}

std::string uiSuffix(const char* text) {
    const char* hash = std::strstr(text, "##");
    return hash == nullptr ? std::string() : std::string(hash);
}

TEST_F(TextTableTest, EveryPairKeepsPlaceholdersSuffixAndEdgeSpaces) {
    const auto pairs = textPairs();
    // A lower bound lets the table grow, while a table that came back empty can't pass by running
    // the loop zero times.
    ASSERT_GE(pairs.size(), 1450u);
    for (const TextPair& pair : pairs) {
        SCOPED_TRACE(pair.key);
        ASSERT_NE(pair.english, nullptr);
        // Holds when both texts are empty or both are not.
        EXPECT_NE(pair.english[0] == '\0', pair.key[0] != '\0');
        EXPECT_EQ(placeholders(pair.english), placeholders(pair.key));
        EXPECT_EQ(uiSuffix(pair.english), uiSuffix(pair.key));
        EXPECT_EQ(edges(pair.english), edges(pair.key));
    }
}

TEST_F(TextTableTest, RepeatedKeysGiveOneText) {
    int medio = 0;
    for (const TextPair& pair : textPairs()) {
        if (std::strcmp(pair.key, "Medio") == 0) {
            ++medio;
            EXPECT_STREQ(pair.english, "Medium");
        }
    }
    // The key stands in the table twice, so both entries must agree or the result would depend on
    // which one is found.
    EXPECT_EQ(medio, 2);
    EXPECT_STREQ(tr("Medio"), "Medium");
    EXPECT_STREQ(tr("Puerta de roca"), "Rock gate");
}

TEST_F(TextTableTest, FlagChoosesTheLanguage) {
    EXPECT_STREQ(tr("Guardar"), "Save");
    setLanguageSpanish(1);
    EXPECT_STREQ(tr("Guardar"), "Guardar");
    EXPECT_EQ(languageSpanish(), 1);
    // Only 1 means Spanish; other values give English.
    setLanguageSpanish(2);
    EXPECT_STREQ(tr("Guardar"), "Save");
    setLanguageSpanish(-1);
    EXPECT_STREQ(tr("Guardar"), "Save");
    EXPECT_STREQ(tr("Más##w"), "More##w");
    EXPECT_STREQ(tr("Buscar...##a"), "Browse...##a");
}

// The English texts the pack reader and the OBJ and COLLADA readers are known by.
TEST_F(TextTableTest, PackAndModelReadersSpeakTheirOwnEnglish) {
    const std::pair<const char*, const char*> pairs[] = {
        {"no se puede escribir ", "can't write "},
        {"no se puede leer ", "can't read "},
        {"no se puede descomprimir: ", "can't decompress: "},
        {"no se puede abrir el archivo", "cannot open the file"},
        {"No se encuentra la textura ", "Texture not found: "},
        {"la escena tiene demasiados nodos o caras para importarla", "the scene has too many nodes or faces to import"},
    };
    for (const auto& [key, english] : pairs) EXPECT_STREQ(tr(key), english) << key;
}

TEST_F(TextTableTest, TextsThatAreNoKeyComeBackUnchanged) {
    const char* spaced = "Guardar ";
    const char* capital = "guardar";
    // Compares pointers, not characters: a text that isn't found is handed back itself, without a
    // copy. A trailing space or a small first letter is enough to miss.
    EXPECT_EQ(tr(spaced), spaced);
    EXPECT_EQ(tr(capital), capital);
    EXPECT_EQ(tr(nullptr), nullptr);
    setLanguageSpanish(1);
    EXPECT_EQ(tr(nullptr), nullptr);
}

TEST_F(TextTableTest, LanguageCodes) {
    EXPECT_TRUE(isSpanishCode("es"));
    EXPECT_FALSE(isSpanishCode("ES"));
    EXPECT_FALSE(isSpanishCode("es-ES"));
    EXPECT_FALSE(isSpanishCode(""));
    EXPECT_STREQ(languageCode(0), "en");
    EXPECT_STREQ(languageCode(5), "en");
    EXPECT_STREQ(languageCode(1), "es");
}

TEST_F(TextTableTest, ThreadsTranslateAtOnce) {
    std::vector<std::thread> threads;
    std::vector<const char*> results(4);
    for (std::size_t i = 0; i < results.size(); ++i) {
        // Each thread writes only its own element, and the vector has its full size before the
        // first thread starts, so no lock is needed. The index is captured by value because the
        // loop goes on changing it.
        threads.emplace_back([&results, i] { results[i] = tr("Mapa nuevo"); });
    }
    // All threads are joined before the results are read.
    for (auto& thread : threads) {
        thread.join();
    }
    for (const char* result : results) {
        EXPECT_STREQ(result, "New map");
    }
}

}  // namespace
}  // namespace ambrel
