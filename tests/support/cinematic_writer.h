#pragma once
// Cinematic files of the "cinemas" folder as text: the flag word, the scenes it names and its cuts.
#include <cstdint>
#include <string>
#include <vector>

namespace ambrel::test {

struct CinematicCut {
    int scene = 0;
    int start = 0;
    int end = 0;
};

std::string cinematicText(std::uint32_t flags, const std::vector<std::string>& scenes,
                          const std::vector<CinematicCut>& cuts);

}  // namespace ambrel::test
