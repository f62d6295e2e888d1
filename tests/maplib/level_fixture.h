#pragma once
// Small game data for the level compiler: a base stage model with the blocks a compiled map
// inherits, a stage scene with one time setting, and a reader over an in-memory file table.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "maplib/document/map_def_build.h"
#include "maplib/levelcompiler/level_compiler.h"
#include "tests/support/mod_writer.h"

namespace ambrel::test {

inline std::vector<std::uint8_t> baseStageModel(int materialCount = 25) {
    ModWriter w;
    w.header(0).texImages({ModTexImage{}}).texAttrs({ModTexAttr{}, ModTexAttr{0, 0x1234, 7, 0.5f}});
    std::vector<ModMaterial> materials(static_cast<std::size_t>(materialCount));
    for (auto& m : materials) m.texAttr = 0;
    w.materials(materials).end();
    return w.bytes();
}

inline const char* kStageScene =
    "# a stage of the game\n"
    "map_file\tcourses/practice/practice.mod\n"
    "time {\n"
    "\tlight 0 {\n"
    "\t\ttype\t2\n"
    "\t\tattach\t1\n"
    "\t\tdirection\t0 -1 0\n"
    "\t\tposition\t0 1000 0\n"
    "\t\tcolour\t200 200 200 128\n"
    "\t}\n"
    "\tlight 1 {\n"
    "\t\tdirection\t1 0 0\n"
    "\t\tcolour\t10 20 30\n"
    "\t}\n"
    "\tambient {\n"
    "\t\tcolour\t100 101 102 255\n"
    "\t}\n"
    "\tfog {\n"
    "\t\tcolour\t1 2 3 4\n"
    "\t\tdist\t500.0 1500.0\n"
    "\t}\n"
    "\tfov\t45\n"
    "}\n";

struct LevelData {
    std::map<std::string, std::vector<std::uint8_t>> files;
    std::map<std::string, int> reads;

    LevelData() {
        files["courses/practice/practice.mod"] = baseStageModel();
        const std::string scene = kStageScene;
        files["stages/chal0.ini"] = {scene.begin(), scene.end()};
    }
    MapAssetReader reader() {
        return [this](const std::string& name, std::vector<std::uint8_t>& bytes) {
            ++reads[name];
            const auto it = files.find(name);
            if (it == files.end()) return false;
            bytes = it->second;
            return true;
        };
    }
};

// A new map document's definition: flat ground over x -1600..1600, z -900..900.
inline MapDef newMapDef() {
    static const MapDoc kNewDocument;  // named: a temporary here trips the cross compiler's flow analysis
    MapDef def;
    std::string error;
    buildMapDef(kNewDocument, def, error, 0);
    return def;
}

}  // namespace ambrel::test
