#pragma once
// The view's orientation aids as point lists: the ground grid of a map without a height grid,
// the snap grid around the cursor, the cells too steep to walk and a box's wire frame; and the
// name tags over the important elements. The view draws the lists; nothing here changes the map.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "maplib/document/map_doc.h"
#include "maplib/history/element_ref.h"
#include "tools/devodizo/camera.h"
#include "tools/devodizo/element_models.h"
#include "tools/devodizo/view_projection.h"

namespace am {

struct WorldGridLines {
    std::vector<Vec3> plain;  // point pairs
    std::vector<Vec3> axis;   // the lines x = 0 and z = 0
    double step = 0;
};
inline constexpr Rgba kWorldGridColour{0.80f, 0.88f, 0.72f, 0.10f};
inline constexpr Rgba kWorldAxisColour{0.86f, 0.95f, 0.74f, 0.22f};
inline constexpr Rgba kSnapGridColour{0.86f, 0.95f, 0.74f, 0.26f};
inline constexpr Rgba kSteepSlopeColour{1.0f, 0.2f, 0.15f, 0.45f};
// At most this many lines each way, whatever the bounds.
inline constexpr int kMaxWorldGridLines = 100;

// Nothing for a height grid or bounds that are empty or not finite.
WorldGridLines worldGridLines(const ambrel::MapDoc& doc, const GroundQuery& ground);

// Snapping on, a ground point under the mouse and tool 0, 1 or 7.
bool snapGridShown(bool snap, bool cursorValid, int tool);
double snapGridSpacing(double snapStep);
// 2176 points: 17 lines each way around the cursor's snapped point, in pieces of half the spacing.
std::vector<Vec3> snapGridLines(double cursorX, double cursorZ, double snapStep, const GroundQuery& ground);

// Two triangles for every cell of a height grid that has ground and a slope above 0.577.
std::vector<Vec3> steepSlopeTriangles(const ambrel::MapDoc& doc);

// The 12 edges of the box (24 points) through the matrix.
void appendBoxEdges(std::vector<Vec3>& list, const Mat4& m, Vec3 min, Vec3 max);

// The tag over a start, a rocket, a rock gate, bomb rocks, a VS Onion, the big piece, a captain,
// the ship or a story Onion; none for other kinds.
struct NameTag {
    std::string text;
    std::array<unsigned char, 4> background{};
};
std::optional<NameTag> elementNameTag(const ambrel::MapDoc& doc, const ElementRef& ref);

}  // namespace am
