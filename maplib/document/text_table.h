#pragma once
// The tools' texts are written in Spanish; tr gives the English text stored beside each one
// unless Spanish is the chosen language. The choice is one process-wide flag.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace ambrel {

struct TextPair {
    const char* key;      // Spanish
    const char* english;  // same printf placeholders, "##" suffix and edge spaces as the key
};

// Every stored pair, in stored order (a repeated key is stored again; the first one counts).
std::span<const TextPair> textPairs();

// The English text of a key, or the text itself when Spanish is chosen or the text is no key;
// null for null. Safe from any thread; allocates only once, to build its index.
const char* tr(const char* text);

// The language flag: 1 means Spanish, every other value English. Starts at 0.
void setLanguageSpanish(std::int32_t flag);
std::int32_t languageSpanish();

// True exactly for the two characters "es".
bool isSpanishCode(std::string_view code);
// "es" for 1, "en" for every other value.
const char* languageCode(std::int32_t flag);

}  // namespace ambrel
