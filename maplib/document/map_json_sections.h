#pragma once
// The sections of map.json, each read and written by its own file; map_json.cpp runs them in
// the file's order.
#include "maplib/document/map_doc.h"
#include "maplib/document/map_json_fields.h"

namespace ambrel::mapjson {

inline constexpr std::int32_t kFormatVersusOnly = 1;
inline constexpr std::int32_t kFormatModes = 2;

struct ReadContext {
    std::int32_t format = 0;
};

void readTerrain(const Json& root, MapDoc& doc);
void writeTerrain(const MapDoc& doc, Json& root);

// Walls, ponds, course, gens, props and routes.
void readWorld(const Json& root, MapDoc& doc);
void writeWorld(const MapDoc& doc, Json& root);

// The versus layout and the entity lists (inside "vs" in format 1, in "entities" in format 2).
void readVersus(const Json& root, const ReadContext& context, MapDoc& doc);
void writeVersus(const MapDoc& doc, bool formatOne, Json& root);

// The story with its rules and triggers.
void readStory(const Json& root, MapDoc& doc);
void writeStory(const MapDoc& doc, Json& root);

}  // namespace ambrel::mapjson
