#pragma once
// Writes the stage texts: the stage list "stages/stages.ini" (one new_map block per stage with
// its name, scene file, course and challenge ids and its limited-time generator files) and a
// stage's scene description, whose map_file names the stage model.
#include <optional>
#include <string>
#include <vector>

namespace ambrel::test {

struct StageGenFile {
    std::string file;  // below the stage's folder
    int firstDay = 0;  // 0-based day indices
    int lastDay = 255;
    int dayLimit = 0;
};

struct StageListEntry {
    bool visible = true;
    std::string name;
    std::string file;  // the scene file, "stages/<stage>.ini"
    int id = 5;        // course id: 0..4 are the story courses
    int chid = 7;      // challenge id
    std::vector<StageGenFile> genFiles{};
};

std::string stageListText(const std::vector<StageListEntry>& stages);

struct StageScene {
    std::string mapFile;  // the stage model, "courses/<stage>/<stage>.mod"
    std::optional<float> dayMultiply;
};

std::string stageSceneText(const StageScene& scene);

}  // namespace ambrel::test
