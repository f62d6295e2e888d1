#include "maplib/document/text_table.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

namespace ambrel {

namespace {

constexpr std::int32_t kSpanish = 1;

std::atomic<std::int32_t> languageFlag{0};

// Keys and English texts point into the stored pairs; nothing is copied.
std::unordered_map<std::string_view, const char*>& pairIndex() {
    static std::unordered_map<std::string_view, const char*> index;
    return index;
}

std::once_flag indexBuilt;

void buildIndex() {
    auto& index = pairIndex();
    try {
        const auto pairs = textPairs();
        index.reserve(pairs.size());
        for (const TextPair& pair : pairs) {
            index.emplace(pair.key, pair.english);  // a repeated key keeps its first pair
        }
    } catch (...) {
        index.clear();  // the once guard stays open, so a later call builds it again
        throw;
    }
}

}  // namespace

const char* tr(const char* text) {
    if (text == nullptr) {
        return nullptr;
    }
    if (languageFlag.load() == kSpanish) {
        return text;
    }
    std::call_once(indexBuilt, buildIndex);
    const auto& index = pairIndex();
    const auto found = index.find(std::string_view(text));
    return found == index.end() ? text : found->second;
}

void setLanguageSpanish(std::int32_t flag) { languageFlag.exchange(flag); }

std::int32_t languageSpanish() { return languageFlag.load(); }

bool isSpanishCode(std::string_view code) { return code == "es"; }

const char* languageCode(std::int32_t flag) { return flag == kSpanish ? "es" : "en"; }

}  // namespace ambrel
