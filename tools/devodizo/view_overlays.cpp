// The view's aids drawn into the 3D scene with the preview shader: the route layer, the ground
// grid, the snap grid around the cursor and the steep cells.
#include "maplib/history/element_ref.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/overlays.h"
#include "tools/devodizo/routes.h"

namespace am {

namespace {

// The shader's unit cylinder scaled and moved to its base point.
Mat4 markerMatrix(const RouteMarker& marker) {
    return {marker.scale.x, 0,           0,           0, 0, marker.scale.y, 0, 0, 0, 0, marker.scale.z, 0,
            marker.at.x,    marker.at.y, marker.at.z, 1};
}

}  // namespace

void App::drawRoutes() {
    // The routes belong to the document as it was compiled: between an edit and the next result
    // the layer is empty.
    if (!previewCurrent() || previewResult.routes.points.empty()) return;
    RouteTarget target;
    if (!doc.selection.empty()) {
        const ElementTransform t = elementTransform(doc.doc, doc.selection.back());
        target.x = t.x;
        target.z = t.z;
        target.startX = doc.doc.bases[0].x;
        target.startZ = doc.doc.bases[0].z;
    }
    const RouteOverlay overlay = routeOverlay(previewResult.routes, doc.selection.empty() ? nullptr : &target);
    const auto& colours = routeGroupColours();
    for (std::size_t i = 0; i < overlay.lines.size(); ++i) {
        if (!overlay.lines[i].empty()) previewShader.drawLines(overlay.lines[i], colours[i].data());
    }
    for (const RouteMarker& marker : overlay.markers) {
        const Mat4 m = markerMatrix(marker);
        previewShader.drawCylinder(m.data(), colours[static_cast<std::size_t>(marker.colour) % colours.size()].data());
    }
    if (!overlay.path.empty()) previewShader.drawLines(overlay.path, kRoutePathColour.data());
    if (overlay.unreachable) {
        const Mat4 m = markerMatrix(overlay.unreachableMarker);
        previewShader.drawCylinder(m.data(), kUnreachableColour.data());
    }
}

void App::drawWorldGrid() {
    const WorldGridLines grid = worldGridLines(doc.doc, GroundQuery(doc.doc, stageHeightGrid, propHeightGrid));
    if (!grid.plain.empty()) previewShader.drawLines(grid.plain, kWorldGridColour.data());
    if (!grid.axis.empty()) previewShader.drawLines(grid.axis, kWorldAxisColour.data());
}

void App::drawSnapGrid() {
    if (!snapGridShown(config.snap, cursorOnGround, tool)) return;
    const std::vector<Vec3> lines =
        snapGridLines(cursorPos.x, cursorPos.z, config.snapStep, GroundQuery(doc.doc, stageHeightGrid, propHeightGrid));
    previewShader.drawLines(lines, kSnapGridColour.data());
}

void App::drawSteepSlopes() {
    const std::vector<Vec3> triangles = steepSlopeTriangles(doc.doc);
    if (!triangles.empty()) previewShader.drawTriangles(triangles, kSteepSlopeColour.data(), false);
}

}  // namespace am
