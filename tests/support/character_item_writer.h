#pragma once
// Item folders of installed characters and Budlet models as the model maker writes them: a
// character.json and a stand-in model.ahm (the listing never reads the model).
#include <cstdint>
#include <string>

namespace ambrel::test {

// Writes FOLDER/ID/character.json (format 2, NAME, TARGET, the skeleton the target needs) and
// FOLDER/ID/model.ahm, making the folders.
void writeCharacterItem(const std::string& folder, const std::string& id, const std::string& name,
                        const std::string& target = "captain");
// Writes FOLDER/ID/portrait.png: a WIDTH x HEIGHT picture of one opaque colour.
void writeCharacterPortrait(const std::string& folder, const std::string& id, std::uint32_t width,
                            std::uint32_t height);

}  // namespace ambrel::test
