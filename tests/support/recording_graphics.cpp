/*
 * Records each call before passing it on to the headless renderer. Colour, texture pointer and
 * matrix are copied from the current state at the moment of drawing, so later state changes leave
 * earlier records as they were.
 */
#include "tests/support/recording_graphics.h"

#include <utility>

#include "game/gx/draw/draw_path.h"

namespace ambrel::test {

void RecordingGraphics::drawTexturedPolygon(const Vector3f* positions, const Vector3f* normals,
                                            const TexCoord* texCoords, int count) {
    Polygon polygon;
    polygon.texture = currentTextures[0];
    polygon.colour = primaryColour;
    polygon.shadowCaptureSuspended = gl::shadowCaptureSuspended();
    for (int i = 0; i < count; ++i) {
        polygon.vertices.push_back(positions[i]);
        // Without texture coordinates the list stays empty; otherwise it matches the vertices one
        // for one.
        if (texCoords != nullptr) polygon.texCoords.push_back(texCoords[i]);
    }
    polygons.push_back(std::move(polygon));
    HeadlessGraphics::drawTexturedPolygon(positions, normals, texCoords, count);
}

void RecordingGraphics::drawLine(const Vector3f& from, const Vector3f& to) {
    lines.push_back(Line{from, to, primaryColour, slot0});
    HeadlessGraphics::drawLine(from, to);
}

void RecordingGraphics::useMatrix(const Matrix4f& matrix, int index) {
    // Kept for the lines drawn later; other slots are passed on unrecorded.
    if (index == 0) slot0 = matrix;
    HeadlessGraphics::useMatrix(matrix, index);
}

}  // namespace ambrel::test
