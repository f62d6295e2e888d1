#pragma once
// A map that stands on one of the game's stages: the stage's course is its floor, its generators
// come along as course generators, and a first versus layout is laid along its routes.
#include <cstdint>
#include <string>
#include <vector>

#include "maplib/document/map_doc.h"
#include "maplib/gameformats/scene_reader.h"
#include "tools/devodizo/content/stage_lists.h"

namespace am {

// Builds the document on success; on failure doc is untouched and error says why.
bool loadCourseAsBase(const std::string& dataDir, const StageRef& stage, ambrel::MapDoc& doc, std::string& error);

// The route point within [minDistance, maxDistance] of point `from` that lies farthest from every
// point already picked (`from` itself when none lies in the band); appended to picked.
std::int32_t pickSpreadPoint(const std::vector<ambrel::RoutePoint>& points, std::vector<std::int32_t>& picked,
                             std::int32_t from, double minDistance, double maxDistance);

}  // namespace am
