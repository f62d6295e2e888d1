#pragma once
// The frames a program run dumped for inspection (BUDLET_FRAME_DUMP writes a binary PPM every few
// presented frames, numbered).
#include <string>
#include <vector>

#include "maplib/gameformats/rgba_image.h"

namespace ambrel::test {

// The dumped frames' file names in the folder, oldest first.
std::vector<std::string> dumpedFrameNames(const std::string& folder);
// One dumped frame; empty when it does not read as a binary PPM.
RgbaImage dumpedFrame(const std::string& folder, const std::string& name);
// The last frame the program dumped; empty when there is none.
RgbaImage lastDumpedFrame(const std::string& folder);

}  // namespace ambrel::test
