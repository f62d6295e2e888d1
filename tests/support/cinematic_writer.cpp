#include "tests/support/cinematic_writer.h"

namespace ambrel::test {

std::string cinematicText(std::uint32_t flags, const std::vector<std::string>& scenes,
                          const std::vector<CinematicCut>& cuts) {
    std::string text = "type 0\nflags " + std::to_string(flags) + "\naddScene {\n";
    for (const std::string& scene : scenes) text += "\tscene " + scene + "\n";
    text += "}\naddCut {\n";
    for (const CinematicCut& cut : cuts) {
        text += "\tcut " + std::to_string(cut.scene) + " " + std::to_string(cut.start) + " " + std::to_string(cut.end) +
                "\n";
    }
    text += "}\n";
    return text;
}

}  // namespace ambrel::test
