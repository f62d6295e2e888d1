#pragma once
// Turning a map document (or a map.json text) into the MapDef the game plays and the level
// compiler builds from, with the map checks when asked.
#include <cstddef>
#include <string>

#include "maplib/document/map_def.h"
#include "maplib/document/map_doc.h"

namespace ambrel {

// Resets def and fills it from doc; with check non-zero the limits and every mode of the map are
// tested too. False with the first failure's message in error (def then holds a partial
// conversion to discard).
bool buildMapDef(const MapDoc& doc, MapDef& def, std::string& error, int check);

// Reads the text into a document of its own and converts it with the checks. When the text cannot
// be read, def is left as it was.
bool parseMapDef(const char* text, std::size_t length, MapDef& def, std::string& error);
bool parseMapDef(const std::string& text, MapDef& def, std::string& error);
// The campaign editor's name for it: a zone's map.json text into the game's form.
inline bool loadMapDef(const std::string& text, MapDef& def, std::string& error) {
    return parseMapDef(text, def, error);
}

// The two under the names the map maker's preview and the game's map reader use: the document
// conversion, and the text read (an overload of the conversion's name).
inline bool makeMapDef(const MapDoc& doc, MapDef& def, std::string& error, int check) {
    return buildMapDef(doc, def, error, check);
}
inline bool buildMapDef(const std::string& text, MapDef& def, std::string& error) {
    return parseMapDef(text, def, error);
}

// The largest map.json the loader reads: room for a large terrain grid.
inline constexpr std::size_t kMaxMapFileBytes = std::size_t{64} << 20;

// Reads one map.json (bounded) and converts it with the checks; on success `folder` is the part of
// the path before its last '/' or '\\' ("." for a bare file name). "no se encuentra " + path when
// it cannot be read (def untouched); "no es un texto JSON válido: " + path for broken JSON. `raw`
// (may be null) receives the text whenever it was read.
bool loadMapFile(const std::string& path, MapDef& def, std::string& error, std::string* raw);

// The game's form of a reaction; raises a runtime error for an unknown enemy or pellet.
MapDef::Reaction convertReaction(const Reaction& reaction);

}  // namespace ambrel
