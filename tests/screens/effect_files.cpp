/*
 * Puts on disk the data files that the world and screen effects name, by walking the built-in
 * tables, so the set of files follows the tables. The definitions of one call share the same bytes
 * and so do its textures, so a test can tell effects apart by id but not by file content. The
 * world writer adds the goal models and the dust texture, whose names it lists itself.
 */
#include "tests/screens/effect_files.h"

#include <set>
#include <string>

#include "game/screens/effect_tables.h"
#include "tests/screens/screen_fixtures.h"
#include "tests/support/mod_writer.h"
#include "tests/support/texture_writer.h"

namespace ambrel::test {

namespace {

// Texture names go through a set, so one shared by several rows is written once. Only
// secondTexture may be null; a row needs a pcr and a texture.
void writeRows(const zen::EffectTableRow* rows, std::size_t count, const PcrDefinition& definition) {
    const std::vector<std::uint8_t> pcr = writePcr(definition);
    const std::vector<std::uint8_t> texture = btiFile(BtiHeader{});
    std::set<std::string> textures;
    for (std::size_t i = 0; i < count; ++i) {
        writeDataFile(std::string(zen::kPcrFolder) + rows[i].pcr + zen::kPcrExtension, pcr);
        textures.insert(rows[i].texture);
        if (rows[i].secondTexture != nullptr) textures.insert(rows[i].secondTexture);
    }
    for (const std::string& name : textures)
        writeDataFile(std::string(zen::kTextureFolder) + name + zen::kTextureExtension, texture);
}

}  // namespace

void writeWorldEffectFiles(const PcrDefinition& definition) {
    writeRows(zen::kWorldEffectTable, zen::kWorldEffectCount, definition);
    const std::vector<std::uint8_t> model = sampleModel().build();
    for (const char* name : {"b_goal", "r_goal", "y_goal"})
        writeDataFile(std::string("effects/shapes/") + name + ".mod", model);
    writeDataFile("effects/tex/hokori4.bti", btiFile(BtiHeader{}));
}

void writeScreenEffectFiles(const PcrDefinition& definition) {
    writeRows(zen::kScreenEffectTable, zen::kScreenEffectCount, definition);
}

}  // namespace ambrel::test
