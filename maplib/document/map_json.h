#pragma once
// map.json, the file of one custom map: reading (formats 1 and 2) and writing.
#include <array>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>

#include "maplib/document/map_doc.h"

namespace ambrel {

// Reads the whole text into a fresh document; on success the caller's document is replaced,
// on failure it stays untouched and error holds the message (translated map messages, or the
// JSON library's own). When field is given it receives, for a value of the wrong kind, where the
// value stands in the file as a JSON pointer ("/meta/name"), and is emptied otherwise.
bool parseMapJson(const char* text, std::size_t length, MapDoc& doc, std::string& error, std::string* field = nullptr);

// Fills doc from a parsed value; throws on the first failure, leaving doc partly filled.
void readMapJson(const nlohmann::json& root, MapDoc& doc);

// The complete file text: sorted keys, an indent of 2, UTF-8 unescaped, a final line feed.
std::string writeMapJson(const MapDoc& doc);

// Pieces shared by the sections.
void readPlayerPair(const nlohmann::json& list, std::array<MapPlacement, kPlayerCount>& pair, const char* key,
                    bool reactionsAdmitted);
Reaction readReaction(const nlohmann::json& element);
nlohmann::json writePlacement(const MapPlacement& placement, bool withFace, bool withReaction);
nlohmann::json writeReaction(const Reaction& reaction);

}  // namespace ambrel
