#pragma once
// Fixture of the GL tests of the graphics layer: the renderer is started once per process in the
// shared offscreen context, and every test begins from the start state (fresh GX state, closed
// batch, appliers' caches stale, cleared scene target) with identity matrices and projection.
#include <cstdint>
#include <string>

#include "game/gx/state/gx_context.h"
#include "game/gx/state/immediate_vertices.h"
#include "tests/support/gl_test_context.h"

namespace ambrel::gx::test {

using ambrel::test::Rgba;

class GxGlTest : public ambrel::test::GlContextTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // What the renderer's start-up printed.
    static const std::string& startupLog();

    // An axis-aligned quad in normalised device coordinates, one colour (bytes r, g, b, a).
    static void drawQuad(float x0, float y0, float x1, float y1, Rgba color);
    // The pixel under a point given in normalised device coordinates.
    Rgba pixelAt(float x, float y) const;
    // Draws the open batch and returns the number of batches drawn since the test began.
    static std::uint64_t batchesAfterFlush();

    // Every test records into a fresh context.
    ScopedContext context_;
};

}  // namespace ambrel::gx::test
