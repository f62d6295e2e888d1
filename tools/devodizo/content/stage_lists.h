#pragma once
// The fixed building material the map maker offers from the game's own content: the two stage
// lists a map can stand on and the ready-made pieces cut out of the stage models.
#include <span>
#include <string>

namespace am {

struct StageRef {
    const char* ini;     // scene file below the data folder
    const char* folder;  // generator folder below the data folder, with a trailing "/"
    const char* name;    // Spanish display name, shown through ambrel::tr
};

std::span<const StageRef> storyStages();
std::span<const StageRef> challengeStages();

struct CutoutPiece {
    const char* id;     // what templates name the piece by
    const char* label;  // Spanish, shown through ambrel::tr
    const char* source;
    float boxMin[3];
    float boxMax[3];
    unsigned char collide;  // a prop made from the piece collides
};

std::span<const CutoutPiece> cutoutCatalog();
// Exact match of the id; an empty id finds none.
const CutoutPiece* findCutout(const std::string& id);
// The asset id a placed piece carries: its box of the stage model, objects only.
std::string cutoutAssetId(const CutoutPiece& piece);
// cutoutAssetId under the name the place panel uses.
inline std::string cutoutId(const CutoutPiece& piece) { return cutoutAssetId(piece); }
inline std::string cutoutSourceId(const CutoutPiece& piece) { return cutoutAssetId(piece); }

}  // namespace am
