#pragma once
// The map maker's App on the window-less GUI fixture at the editor's usual size, in Spanish, with
// its settings in the test's folder and a program clock the test moves.
#include <imgui_internal.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>

#include "maplib/document/text_table.h"
#include "tests/shell/scoped_env.h"
#include "tests/tools/common/gui_fixture.h"
#include "tools/common/imgui_compat.h"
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

    ambrel::test::ScopedEnv env_;
    std::uint64_t now_ = 1000;
    App app_;
    std::function<void()> ui_ = [this] { app_.frame(); };
};

}  // namespace am::test
