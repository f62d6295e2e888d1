/*
 * Projects points with z = 0 through a matrix and the current projection, divides by w, and maps
 * the result through the viewport to the render target and on to the centred game area of the
 * window. projectToWindowPixels() and projectRect() both rest on projectPoint(), which reads the
 * graphics state at the time of the call, so the projection and viewport in question must be set
 * by then.
 */
#include "game/screens/window_projection.h"

#include <algorithm>
#include <cmath>

#include "game/gx/draw/gx_viewport.h"
#include "game/gx/frame/projection_state.h"
#include "game/gx/frame/scene_target.h"
#include "game/gx/frame/view_mapping.h"
#include "game/gx/gl/gl_startup.h"
#include "game/gx/state/gx_context.h"
#include "game/gx/state/gx_state.h"

namespace gl = ambrel::gl;
namespace gx = ambrel::gx;

namespace q2d {
namespace {

constexpr float kSmallestW = 1e-8f;

}  // namespace

bool projectPoint(const Matrix4f& matrix, float x, float y, float& windowX, float& windowY) {
    // z is 0 on the pane's plane, so the matrix's third column drops out.
    const float p[4] = {matrix.m[0][0] * x + matrix.m[0][1] * y + matrix.m[0][3],
                        matrix.m[1][0] * x + matrix.m[1][1] * y + matrix.m[1][3],
                        matrix.m[2][0] * x + matrix.m[2][1] * y + matrix.m[2][3],
                        matrix.m[3][0] * x + matrix.m[3][1] * y + matrix.m[3][3]};
    float clip[4];
    for (int r = 0; r < 4; ++r) {  // the projection is kept column-major
        clip[r] = 0.0f;
        for (int c = 0; c < 4; ++c) clip[r] += ambrel::gx::context().projectionMatrix[c * 4 + r] * p[c];
    }
    // Avoids dividing by a w of almost zero. On this and the other failure the outputs are left
    // unwritten.
    if (std::fabs(clip[3]) < kSmallestW) return false;
    const gx::Viewport& v = ambrel::gx::context().currentViewport;
    const bool scene = gl::capabilities().sceneTargetActive;
    const auto targetW = static_cast<float>(scene ? gl::sceneTarget().width : gl::drawableWidth());
    const auto targetH = static_cast<float>(scene ? gl::sceneTarget().height : gl::drawableHeight());
    if (v.width <= 0 || v.height <= 0 || targetW <= 0.0f || targetH <= 0.0f) return false;
    // Takes -1..1 to the viewport: 0 in a viewport 640 wide at x = 0 gives 320.
    const float targetX = (clip[0] / clip[3] * 0.5f + 0.5f) * static_cast<float>(v.width) + static_cast<float>(v.x);
    const float targetY = (clip[1] / clip[3] * 0.5f + 0.5f) * static_cast<float>(v.height) + static_cast<float>(v.y);

    const int w = gl::drawableWidth(), h = gl::drawableHeight();
    const float aspect = ambrel::view::aspectRatio();
    int areaW = w, areaH = h, areaLeft = 0, areaTop = 0;
    // The game area keeps its aspect and is centred. In a window of 1920 by 1080, an aspect of 1.5
    // gives a width of 1620 with 150 left free on each side.
    if (aspect >= static_cast<float>(w) / static_cast<float>(h)) {
        areaH = static_cast<int>(static_cast<float>(w) / aspect);
        areaTop = (h - areaH) / 2;
    } else {
        areaW = static_cast<int>(aspect * static_cast<float>(h));
        areaLeft = (w - areaW) / 2;
    }
    windowX = targetX / targetW * static_cast<float>(areaW) + static_cast<float>(areaLeft);
    // The target counts y from the bottom and the window from the top, hence the flip: a quarter
    // of the way up a full 1080 high area becomes 810.
    windowY = static_cast<float>(h) - (targetY / targetH * static_cast<float>(areaH) + static_cast<float>(areaTop));
    return true;
}

bool projectToWindowPixels(float x, float y, float& windowX, float& windowY) {
    Matrix4f position;
    // Turns the column-major entries into rows and adds the bottom row 0 0 0 1.
    const float* column = ambrel::gx::context().state.positionMatrices[0];  // column-major, rows 0-2 affine
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) position.m[r][c] = r < 3 ? column[c * 4 + r] : (c == 3 ? 1.0f : 0.0f);
    }
    return projectPoint(position, x, y, windowX, windowY);
}

bool projectRect(const Matrix4f& matrix, float x0, float y0, float x1, float y1, WindowRect& out) {
    const float xs[4] = {x0, x1, x0, x1};
    const float ys[4] = {y0, y0, y1, y1};
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (int i = 0; i < 4; ++i) {
        float wx = 0, wy = 0;
        if (!projectPoint(matrix, xs[i], ys[i], wx, wy)) return false;
        // The first corner seeds all four limits; starting from the zeros would pull the rectangle
        // to the window's origin.
        minX = i == 0 ? wx : std::min(minX, wx);
        minY = i == 0 ? wy : std::min(minY, wy);
        maxX = i == 0 ? wx : std::max(maxX, wx);
        maxY = i == 0 ? wy : std::max(maxY, wy);
    }
    // Rounds outwards so that the corners stay inside: 10.2 to 20.1 becomes 10 to 21.
    out = WindowRect{static_cast<std::int32_t>(std::floor(minX)), static_cast<std::int32_t>(std::floor(minY)),
                     static_cast<std::int32_t>(std::ceil(maxX)), static_cast<std::int32_t>(std::ceil(maxY))};
    return true;
}

}  // namespace q2d
