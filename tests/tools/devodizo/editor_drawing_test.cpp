// The editor's own drawing through the view's renderer on llvmpipe: the water surface, the world
// map's picture and the view's aids.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/tools/devodizo/preview/preview_render_fixture.h"
#include "tools/devodizo/app.h"

namespace am::test {
namespace {

using ambrel::test::nearColor;
using ambrel::test::Rgba;

TEST_F(PreviewRender, TheWaterSurfaceIsDrawnUnlitAndTranslucentOverWhatIsBehind) {
    App app;
    app.previewShader = shader_;
    shader_.beginFrame(target_, kIdentity, kIdentity, kBlack);
    app.drawWaterSurface();  // nothing compiled yet: nothing drawn
    EXPECT_TRUE(nearColor(centre(), {0, 0, 0, 255}, 0)) << centre();
    app.waterTris = screen(0.5f);
    app.previewShader.beginFrame(target_, kIdentity, kIdentity, kBlack);
    app.drawWaterSurface();
    app.previewShader.endFrame();
    // Half of (0.25, 0.55, 0.95) over black, the same whichever way the surface faces.
    const Rgba c = centre();
    EXPECT_TRUE(nearColor({c.r, c.g, c.b, 0}, {32, 70, 121, 0}, 1)) << c;
    app.previewShader = PreviewShader{};  // the fixture's to release
}

TEST_F(PreviewTextureFiles, TheWorldMapPictureIsLoadedOncePerSourceAndTheOldOneDeleted) {
    App app;
    app.config.assetsDir = folder_->dir();  // no travel map in its data folder
    app.campaignDir = folder_->dir();
    writePng("map.png", 6, 5);
    struct Step {
        const char* worldMap;
        unsigned int expectedWidth, expectedHeight;
        bool texture;
    };
    unsigned int previous = 0;
    for (const Step& step : {Step{"game", 4, 3, false}, Step{"map.png", 6, 5, true}, Step{"missing.png", 4, 3, false},
                             Step{"map.png", 6, 5, true}, Step{"game", 4, 3, false}}) {
        SCOPED_TRACE(step.worldMap);
        app.campaign.worldMap = step.worldMap;
        int width = 0, height = 0;
        const unsigned int texture = app.worldMapTexture(width, height);
        EXPECT_EQ(texture != 0, step.texture);
        EXPECT_EQ(width, static_cast<int>(step.expectedWidth));
        EXPECT_EQ(height, static_cast<int>(step.expectedHeight));
        if (previous != 0) {
            EXPECT_FALSE(glIsTexture(previous));
        }
        // The same source again is the cached picture, even once its file is gone.
        if (step.texture) {
            ASSERT_TRUE(std::filesystem::remove(folder_->dir() + "/map.png"));
        }
        EXPECT_EQ(app.worldMapTexture(width, height), texture);
        EXPECT_EQ(width, static_cast<int>(step.expectedWidth));
        if (step.texture) writePng("map.png", 6, 5);
        previous = texture;
    }
}

// The view's aids seen from above: x across, z up the target, 1/200 of the world.
TEST_F(PreviewRender, TheViewsAidsAreDrawnOnlyWhenTheirConditionsHold) {
    constexpr float kTopView[16] = {0.005f, 0, 0, 0, 0, 0, 0.005f, 0, 0, 0.005f, 0, 0, 0, 0, 0, 1};
    App app;
    app.previewShader = shader_;
    static const ambrel::MapDoc empty;  // lasting: the cross compiler takes a temporary for uninitialised
    app.doc.reset(empty, {});
    app.previewResult.routes.points.push_back({4, {0.0f, 0.0f, 0.0f}, 1000.0f});
    app.config.snap = true;
    app.config.snapStep = 25.0f;
    auto drawnPixels = [&](const std::function<void()>& draw) {
        app.previewShader.beginFrame(target_, kIdentity, kTopView, kBlack);
        draw();
        app.previewShader.endFrame();
        int count = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const Rgba c = pixel(x, y);
                count += c.r + c.g + c.b > 0 ? 1 : 0;
            }
        }
        return count;
    };
    const auto routes = [&] { app.drawRoutes(); };
    const auto snapGrid = [&] { app.drawSnapGrid(); };
    struct Case {
        const char* name;
        std::function<void()> setUp;
        std::function<void()> draw;
        bool drawn;
    };
    const std::uint32_t current = static_cast<std::uint32_t>(app.doc.changeCount);
    const std::vector<Case> cases = {
        {"routes of another version", [&] { app.previewResult.generation = current + 1u; }, routes, false},
        {"routes of this version", [&] { app.previewResult.generation = current; }, routes, true},
        {"snap grid without a cursor", [&] { app.cursorOnGround = false; }, snapGrid, false},
        {"snap grid with the sculpt tool",
         [&] {
             app.cursorOnGround = true;
             app.tool = 3;
         },
         snapGrid, false},
        {"snap grid with the move tool", [&] { app.tool = 0; }, snapGrid, true},
        {"snap grid with the place tool", [&] { app.tool = 1; }, snapGrid, true},
        {"snap grid with snapping off", [&] { app.config.snap = false; }, snapGrid, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        EXPECT_EQ(drawnPixels(c.draw) > 0, c.drawn);
    }
    // The routes' marker is the first group's green.
    app.previewResult.generation = current;
    drawnPixels(routes);
    const Rgba marker = centre();
    EXPECT_GT(marker.g, marker.r);
    EXPECT_GT(marker.g, marker.b);
    app.previewShader = PreviewShader{};  // the fixture's to release
}

}  // namespace
}  // namespace am::test
