#pragma once
// Item folders of installed characters and Budlet models as the model maker writes them: a
// character.json and a stand-in model.ahm (the listing never reads the model).
#include <string>

namespace ambrel::test {

// Writes FOLDER/ID/character.json (format 2, NAME, TARGET, the skeleton the target needs) and
// FOLDER/ID/model.ahm, making the folders.
void writeCharacterItem(const std::string& folder, const std::string& id, const std::string& name,
                        const std::string& target = "captain");

}  // namespace ambrel::test
