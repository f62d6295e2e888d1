#pragma once
// A custom character's record and its character.json text.
#include <cstdint>
#include <string>

namespace am {

struct CharacterInfo {
    std::string id;
    std::string name;
    std::string author;
    std::string target = "captain";
    std::string skeleton = "vellick";
    std::int32_t format = 2;
    std::string folder;  // an installed character's folder; never written
};

// The character.json text, or empty with `error` set when a text is not valid UTF-8.
std::string writeCharacterInfo(const CharacterInfo& info, std::string* error = nullptr);
bool readCharacterInfo(const std::string& text, CharacterInfo& info, std::string& error);

}  // namespace am
