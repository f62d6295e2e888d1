#pragma once
// The map maker's App on the window-less GUI fixture at the editor's usual size, in Spanish, with
// its settings in the test's folder and a program clock the test moves. On request, a current GL
// context for what draws the view, and a map opened from a file over the maker's synthetic assets.
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <thread>
#include <utility>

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
#include "tools/common/imgui_compat.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/preview/gl_functions.h"

namespace am::test {

// The full name of a child region whose name holds `part`, as last drawn (a child's name follows
// its window's title); "" before one was drawn.
inline const char* childWindowName(const char* part) {
    const ImGuiWindow* found = nullptr;
    for (const ImGuiWindow* window : GImGui->Windows) {
        if (std::strstr(window->Name, part) != nullptr &&
            (found == nullptr || window->LastFrameActive > found->LastFrameActive))
            found = window;
    }
    return found != nullptr ? found->Name : "";
}

// One lasting default map: a temporary one reads as uninitialised to the cross compiler.
inline const ambrel::MapDoc& emptyMap() {
    static const ambrel::MapDoc map;
    return map;
}

class EditorAppFixture : public GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        env_.set("APPDATA", path("appdata"));
        env_.set("LOCALAPPDATA", path("local"));
        setDisplaySize(1600, 900);
        ambrel::setLanguageSpanish(1);
        app_.ticks = [this] { return now_; };
    }
    void TearDown() override {
        ambrel::setLanguageSpanish(0);
        GuiFixture::TearDown();
    }

    // `body` drawn from now on in a window named "panel" of `size` at the top left; two frames run.
    void showPanel(std::function<void()> body, ImVec2 size) {
        ui_ = [body = std::move(body), size] {
            ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
            ImGui::SetNextWindowSize(size);
            ImGui::Begin("panel");
            body();
            ImGui::End();
        };
        frame(ui_);
        frame(ui_);
    }
    // Ctrl + click turns a slider or drag field into a text field; the typed text replaces the old
    // value and Enter closes it. False when `ui_` draws no such item.
    bool typeInto(const char* window, std::initializer_list<ScopeId> field, const char* text) {
        // Dear ImGui's own fields find Enter through the key map, which the SDL backend fills.
        ImGui::GetIO().KeyMap[ImGuiKey_Enter] = static_cast<int>(ImGuiCompat::Key::Enter);
        setKeyDown(ImGuiCompat::Key::LeftCtrl, true);
        const bool found = clickScoped(window, field, ui_);
        setKeyDown(ImGuiCompat::Key::LeftCtrl, false);
        if (!found) return false;
        frame(ui_);
        ImGui::GetIO().AddInputCharactersUTF8(text);
        frame(ui_);
        setKeyDown(ImGuiCompat::Key::Enter, true);
        frame(ui_);
        setKeyDown(ImGuiCompat::Key::Enter, false);
        frame(ui_);
        return true;
    }

    // A current GL context with the editor's entry points; without one the test is skipped (a
    // failure in strict runs). Called from a fixture's SetUp.
    void useGl() {
        gl_ = ambrel::test::GlTestContext::instance();
        if (gl_ == nullptr) {
            AMBREL_SKIP_WITHOUT_ENVIRONMENT() << ambrel::test::GlTestContext::failure();
        }
        ASSERT_TRUE(loadGl());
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
