#pragma once
// Dear ImGui without a window: frames are run on a context of a fixed size, input is written into
// the context at the start of each frame by a hook (as the SDL backend would), and the draw data
// is rasterised in software for screenshots.
#include <imgui.h>

#include <functional>
#include <initializer_list>
#include <string>

#include "maplib/gameformats/rgba_image.h"
#include "tests/support/temp_dir_test.h"
#include "tools/common/imgui_compat.h"

struct ImGuiContextHook;

namespace am::test {

// One id of a scoped item's path: a pushed number or text, or the item's label.
struct ScopeId {
    ScopeId(int value) : number(value) {}
    ScopeId(const char* value) : text(value) {}
    int number = 0;
    const char* text = nullptr;
};

class GuiFixture : public ambrel::test::TempDirTest {
protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;

    void SetUp() override;
    void TearDown() override;

    // One frame: the hook applies the input, `ui` builds the interface, the frame is rendered.
    void frame(const std::function<void()>& ui);
    // The input of the next frames.
    void moveMouse(ImVec2 position) { mouse_ = position; }
    void setMouseDown(bool down) { mouseDown_ = down; }
    void setRightMouseDown(bool down) { rightMouseDown_ = down; }
    // The control, shift and alt keys also set the modifier flags, as the SDL backend does.
    void setKeyDown(ImGuiCompat::Key key, bool down) { keys_[static_cast<int>(key)] = down; }
    // The size of the frames from the next one on (and of the screenshots); kWidth × kHeight at first.
    void setDisplaySize(int width, int height);
    // Presses at `from`, moves to `to` in steps, releases; `ui` runs every frame.
    void drag(ImVec2 from, ImVec2 to, const std::function<void()>& ui, int steps = 4);

    // The centre of the item `label` of window `window`, found by running one frame of `ui` with
    // the item as the navigation target; false when the frame drew no such item.
    bool findItem(const char* window, const char* label, const std::function<void()>& ui, ImVec2& centre);
    // The same for an item known by its id (one drawn under pushed ids).
    bool findItemById(const char* window, ImGuiID id, const std::function<void()>& ui, ImVec2& centre);
    // The same for an item scoped by pushed ids: `path` is the ids from the window's, the label last.
    bool findScopedItem(const char* window, std::initializer_list<ScopeId> path, const std::function<void()>& ui,
                        ImVec2& centre);
    // Finds the item, then presses and releases the mouse over it; false when there is none.
    bool click(const char* window, const char* label, const std::function<void()>& ui);
    bool clickScoped(const char* window, std::initializer_list<ScopeId> path, const std::function<void()>& ui);

    // The last frame's pixels (opaque, the clear colour below everything).
    RgbaImage screenshot() const;
    bool saveScreenshot(const std::string& file) const;

private:
    bool pressAt(ImVec2 centre, const std::function<void()>& ui);
    static void applyInput(ImGuiContext* context, ImGuiContextHook* hook);

    ImGuiContext* context_ = nullptr;
    unsigned char* fontPixels_ = nullptr;  // alpha, owned by the atlas
    int fontWidth_ = 0;
    int fontHeight_ = 0;
    ImVec2 mouse_{-1.0f, -1.0f};
    bool mouseDown_ = false;
    bool rightMouseDown_ = false;
    bool keys_[512] = {};
    int width_ = kWidth;
    int height_ = kHeight;
};

}  // namespace am::test
