#pragma once
// The map maker's App on the window-less GUI fixture at the editor's usual size, in Spanish, with
// its settings in the test's folder and a program clock the test moves.
#include <imgui_internal.h>

#include <cstdint>
#include <cstring>
#include <functional>

#include "maplib/document/text_table.h"
#include "tests/shell/scoped_env.h"
#include "tests/tools/common/gui_fixture.h"
#include "tools/devodizo/app.h"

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

    ambrel::test::ScopedEnv env_;
    std::uint64_t now_ = 1000;
    App app_;
    std::function<void()> ui_ = [this] { app_.frame(); };
};

}  // namespace am::test
