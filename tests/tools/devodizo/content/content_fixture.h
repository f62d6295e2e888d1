#pragma once
// Synthetic game data folders for the map content's tests: stage scenes, course models with
// collision and routes, and generator files, all made with the test kit's writers.
#include <string>
#include <utility>
#include <vector>

#include "maplib/document/map_doc.h"
#include "tests/support/gen_file_writer.h"
#include "tests/support/mod_writer.h"

namespace ambrel::test {

void writeDataFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
void writeDataText(const std::string& path, const std::string& text);
// A flat floor spanning x and z over [-half, half], plus the given route points (x, z).
std::vector<std::uint8_t> courseModel(float half, const std::vector<std::pair<float, float>>& routePoints);
// One generator of the object at the position, at a point area with the one-only type.
GenRecord generatorAt(GenPart object, GenVector position, GenVector offset = {});
// The index of the terrain vertex nearest to (x, z).
std::size_t vertex(const MapDoc& doc, double x, double z);

}  // namespace ambrel::test
