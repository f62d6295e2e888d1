/*
 * Formats stage descriptions as tab-separated text, one function for the list of stages and one
 * for a single scene; strings go in as they are, without escaping.
 */
#include "tests/support/stage_text_writer.h"

#include <sstream>

namespace ambrel::test {

std::string stageListText(const std::vector<StageListEntry>& stages) {
    std::ostringstream out;
    for (const StageListEntry& stage : stages) {
        out << "new_map " << (stage.visible ? "visible" : "hidden") << " {\n";
        out << "\tname\t\"" << stage.name << "\"\n";
        out << "\tfile\t" << stage.file << "\n";
        out << "\tid\t" << stage.id << "\n";
        out << "\tchid\t" << stage.chid << "\n";
        out << "\tgenerator {\n";
        // A stage without generator files still gets its generator block, just empty.
        for (const StageGenFile& gen : stage.genFiles) {
            out << "\t\tgenfile " << gen.file << " " << gen.firstDay << " " << gen.lastDay << " " << gen.dayLimit
                << "\n";
        }
        out << "\t}\n}\n";
    }
    return out.str();
}

std::string stageSceneText(const StageScene& scene) {
    std::ostringstream out;
    out << "map_file\t" << scene.mapFile << "\n";
    // Tests presence, not value: a multiplier of 0 is still written.
    if (scene.dayMultiply) out << "day_multiply\t" << *scene.dayMultiply << "\n";
    return out.str();
}

}  // namespace ambrel::test
