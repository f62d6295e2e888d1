#pragma once
// The editor's in-memory compile of the edited map: the document through the game's own level
// compiler, the compiled stage read back, nothing written to disk. Used by the background compile
// and by saving, testing and the campaign's thumbnails.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "maplib/document/map_doc.h"
#include "maplib/gameformats/model.h"
#include "maplib/gameformats/scene_reader.h"

namespace am {

// One compile's outcome. Moved, never copied, between the compile thread and the editor.
struct PreviewResult {
    std::uint32_t generation = 0xFFFFFFFFu;  // the document version compiled; set by the caller
    bool built = false;                      // both stage models compiled and read back
    bool playable = false;                   // every mode of the map passed its check
    std::string message;                     // the last step's error or warning, empty when none
    ambrel::Model viewModel;                 // the stage without props: the editor draws those itself
    ambrel::Model fullModel;                 // the stage as the game gets it
    ambrel::RouteData routes;
    std::uint64_t vertexCount = 0;
    std::uint64_t collisionTriangleCount = 0;
    std::uint64_t routePointCount = 0;
    std::uint64_t propCount = 0;  // 0 unless every prop of the map compiled
    std::uint64_t modelBytes = 0;
};

// Game data files by the name the compiler asked for them; owned by one thread.
using FileCache = std::map<std::string, std::vector<std::uint8_t>>;

// The largest asset file one compile holds whole: far above any model or picture of the game.
inline constexpr std::size_t kMaxAssetFileBytes = std::size_t{256} << 20;

// Reads base + "/" + name through the cache when one is given; a name with ".." anywhere is
// refused before the disk is read.
bool readAssetFile(const std::string& base, FileCache* cache, const std::string& name, std::vector<std::uint8_t>& out);

// Fills all of `out` but its generation; true exactly when the map was built and is playable.
// `out.built` says whether the models are usable when it returns false.
bool compileDoc(const std::string& dataDir, FileCache* cache, const ambrel::MapDoc& doc, PreviewResult& out);
bool compileNow(const std::string& dataDir, const ambrel::MapDoc& doc, PreviewResult& out);

}  // namespace am
