/*
 * Creates item folders on disk with a JSON description and a placeholder model, or with a
 * portrait. Both functions build the same folder/id path and create it themselves, so either can
 * run first or alone.
 */
#include "tests/support/character_item_writer.h"

#include <filesystem>
#include <fstream>
#include <vector>

#include "tests/support/png_writer.h"

namespace ambrel::test {

void writeCharacterItem(const std::string& folder, const std::string& id, const std::string& name,
                        const std::string& target) {
    const std::filesystem::path item = std::filesystem::path(folder) / id;
    std::filesystem::create_directories(item);
    // Any target but the exact word "captain" gets the "budlet" skeleton.
    const std::string skeleton = target == "captain" ? "vellick" : "budlet";
    // The strings go in as they are, so they must need no JSON escaping. The temporary stream
    // closes the file when the statement ends.
    std::ofstream(item / "character.json", std::ios::binary)
        << R"({"format": 2, "name": ")" << name << R"(", "target": ")" << target << R"(", "skeleton": ")" << skeleton
        << "\"}";
    std::ofstream(item / "model.ahm", std::ios::binary) << "AHM";
}

void writeCharacterPortrait(const std::string& folder, const std::string& id, std::uint32_t width,
                            std::uint32_t height) {
    const std::filesystem::path item = std::filesystem::path(folder) / id;
    std::filesystem::create_directories(item);
    // Filling all four channels with 255 makes every pixel opaque white.
    std::vector<std::uint8_t> rgba(std::size_t{width} * height * 4, 255);
    const std::vector<std::uint8_t> png = pngImage(width, height, rgba);
    std::ofstream(item / "portrait.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

}  // namespace ambrel::test
