#pragma once
// The map maker's editor with a current GL context on a window-less Dear ImGui, over the maker's
// synthetic assets: a map opened from a file once the catalogue is ready, and frames that advance
// the program clock. The panels' pictures, dialogs and saved files are tested through it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "maplib/document/map_json.h"
#include "maplib/document/text_table.h"
#include "platform/file_tree.h"
#include "platform/files.h"
#include "tests/shell/scoped_env.h"
#include "tests/support/environment_skip.h"
#include "tests/support/gl_test_context.h"
#include "tests/tools/ambrel_test_assets/asset_profiles.h"
#include "tests/tools/common/gui_fixture.h"
#include "tools/common/config.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/preview/gl_functions.h"

namespace am::test {

class EditorPanelsFixture : public GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        gl_ = ambrel::test::GlTestContext::instance();
        if (gl_ == nullptr) {
            AMBREL_SKIP_WITHOUT_ENVIRONMENT() << ambrel::test::GlTestContext::failure();
        }
        ASSERT_TRUE(loadGl());
        env_.set("APPDATA", path("appdata"));
        env_.set("LOCALAPPDATA", path("local"));
        setDisplaySize(1280, 900);
        app_.ticks = [this] { return now_; };
    }
    void TearDown() override {
        ambrel::setLanguageSpanish(0);
        GuiFixture::TearDown();
    }

    // The maker's assets under "game/assets", the settings naming them.
    void writeGame() {
        ASSERT_TRUE(ambrel::test::writeAssets(ambrel::test::assetsOf(*ambrel::test::assetProfileNamed("maker")),
                                              path("game/assets")));
        Config config;
        config.assetsDir = path("game/assets");
        config.language = "es";
        ASSERT_TRUE(config.save());
    }
    // The map written to `file` (below the test folder) and open in the editor.
    void openMap(const ambrel::MapDoc& map, const std::string& file = "maps/panels/map.json") {
        writeGame();
        const std::string full = path(file);
        ambrel::platform::createDirectories(ambrel::platform::parentDirectory(full));
        const std::string text = ambrel::writeMapJson(map);
        ASSERT_TRUE(ambrel::platform::writeFile(full, text.data(), text.size()));
        std::string error;
        ASSERT_TRUE(app_.init(full, error)) << error;
        // Bounded by time, not frames: on a loaded machine indexing the data takes many frames.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(180);
        while (app_.screen != 3 && std::chrono::steady_clock::now() < until) {
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_EQ(app_.screen, 3);
        step();
    }
    void step() {
        now_ += 20;
        frame(ui_);
    }
    void steps(int count) {
        for (int i = 0; i < count; ++i) step();
    }

    ambrel::test::GlTestContext* gl_ = nullptr;
    ambrel::test::ScopedEnv env_;
    std::uint64_t now_ = 1000;
    App app_;
    std::function<void()> ui_ = [this] { app_.frame(); };
};

}  // namespace am::test
