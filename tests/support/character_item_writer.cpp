#include "tests/support/character_item_writer.h"

#include <filesystem>
#include <fstream>

namespace ambrel::test {

void writeCharacterItem(const std::string& folder, const std::string& id, const std::string& name,
                        const std::string& target) {
    const std::filesystem::path item = std::filesystem::path(folder) / id;
    std::filesystem::create_directories(item);
    const std::string skeleton = target == "captain" ? "vellick" : "budlet";
    std::ofstream(item / "character.json", std::ios::binary)
        << R"({"format": 2, "name": ")" << name << R"(", "target": ")" << target << R"(", "skeleton": ")" << skeleton
        << "\"}";
    std::ofstream(item / "model.ahm", std::ios::binary) << "AHM";
}

}  // namespace ambrel::test
