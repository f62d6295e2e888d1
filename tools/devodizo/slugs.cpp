/*
 * Turns free text into folder names and search keys, and converts pellet ids to and from a colour
 * and a number. Text is handled byte by byte with ASCII tests defined here, so the C locale has no
 * say in which characters count as letters. The catalogue lookups share one linear search and
 * return pointers to table entries, not copies.
 */
#include "tools/devodizo/slugs.h"

#include <array>
#include <cstdio>
#include <utility>

namespace am {

namespace {
constexpr std::size_t kPelletIdLength = 7;
// "p", the colour letter and two digits.
constexpr std::size_t kPelletIdDigitsEnd = 4;

// Every byte of a multi-byte UTF-8 character is 128 or more and fails all three ranges.
bool isAsciiAlnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

template <typename Entry>
const Entry* findById(std::span<const Entry> table, std::string_view id) {
    for (const Entry& entry : table) {
        if (std::string_view(entry.id) == id) return &entry;
    }
    return nullptr;
}
}  // namespace

// Characters that are neither kept nor separators vanish without leaving a gap: "Río - Norte"
// becomes "ro_norte", the í dropped and the space, hyphen and space merged into one '_'.
std::string slugify(std::string_view text, std::size_t length, std::string_view fallback) {
    std::string result;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (isAsciiAlnum(c)) {
            result += asciiLower(ch);
        } else if ((c == ' ' || c == '-' || c == '_') && !result.empty() && result.back() != '_') {
            result += '_';
        }
    }
    while (!result.empty() && result.back() == '_') result.pop_back();
    if (result.empty()) return std::string(fallback);
    // Only single-byte characters were appended, so the cut cannot split one. The fallback above
    // is returned uncut.
    return result.substr(0, length);
}

std::string foldAccents(std::string_view text) {
    static constexpr std::array<std::pair<std::string_view, char>, 14> kFolds{{
        {"á", 'a'},
        {"é", 'e'},
        {"í", 'i'},
        {"ó", 'o'},
        {"ú", 'u'},
        {"ü", 'u'},
        {"ñ", 'n'},
        {"Á", 'a'},
        {"É", 'e'},
        {"Í", 'i'},
        {"Ó", 'o'},
        {"Ú", 'u'},
        {"Ü", 'u'},
        {"Ñ", 'n'},
    }};
    std::string result(text);
    // Accented capitals fold straight to lower case, because asciiLower below knows only A to Z.
    for (const auto& [accented, plain] : kFolds) {
        for (std::size_t at = result.find(accented); at != std::string::npos; at = result.find(accented, at + 1)) {
            result.replace(at, accented.size(), 1, plain);
        }
    }
    for (char& c : result) c = asciiLower(c);
    return result;
}

std::string pelletId(std::int32_t colour, std::int32_t number) {
    // Numbers outside 0 to 2 still get a letter: negative ones r, larger ones y.
    const char letter = colour == 1 ? 'b' : colour >= 2 ? 'y' : 'r';
    // The buffer keeps the id to its longest length; a longer number is cut.
    char id[kPelletIdLength + 1] = {};
    // Two characters and at most five digits fit before the terminator: colour 1 with 123456 gives
    // "pb12345".
    const int written = std::snprintf(id, sizeof id, "p%c%02d", letter, number);
    return written < 0 ? std::string("p") + letter : std::string(id);
}

PelletLook readPelletId(std::string_view id) {
    PelletLook look;
    if (id.size() >= 2) look.colour = id[1] == 'b' ? 1 : id[1] == 'y' ? 2 : 0;
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // Only the exact length is read for a number: "pb05" gives 5, while "pb123" keeps the default
    // 1.
    if (id.size() == kPelletIdDigitsEnd && digit(id[2]) && digit(id[3]))
        look.number = (id[2] - '0') * 10 + (id[3] - '0');
    return look;
}

bool isPelletId(std::string_view id) {
    if (id.size() != kPelletIdDigitsEnd || id[0] != 'p') return false;
    if (id[1] != 'b' && id[1] != 'r' && id[1] != 'y') return false;
    const std::string_view number = id.substr(2);
    return number == "01" || number == "05" || number == "10" || number == "20";
}

const ambrel::EnemyInfo* findEnemy(std::string_view id) { return findById(ambrel::enemyCatalog(), id); }
const ambrel::ShipPartInfo* findShipPart(std::string_view id) { return findById(ambrel::shipPartCatalog(), id); }
const ambrel::ConstructionInfo* findConstruction(std::string_view id) {
    return findById(ambrel::constructionCatalog(), id);
}

}  // namespace am
