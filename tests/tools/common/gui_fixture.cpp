/*
 * Drives Dear ImGui frame by frame without a window or a GPU. Setters store the mouse and key
 * state in the fixture, a context hook copies it into ImGuiIO as each frame begins, and the
 * helpers for dragging and clicking are sequences of such frames. Items are located by making them
 * the navigation target for one frame and reading back the rectangle ImGui recorded. A screenshot
 * walks the triangles of the last rendered frame and blends them into an RGBA image on the CPU.
 */
#include "tests/tools/common/gui_fixture.h"

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

#include "maplib/image/image_ops.h"

namespace am::test {

namespace {

// The font atlas's texture id; every other id draws as plain white.
const ImTextureID kFontTexture = reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(1));
// A fixed time step, so that repeats, delays and animations don't depend on how fast the test
// runs.
constexpr float kFrameTime = 1.0f / 60.0f;
constexpr std::uint8_t kClear[4] = {30, 30, 36, 255};

// Twice the signed area of the triangle a, b, (x, y). For a = (0,0), b = (4,0) and the point (0,3)
// it is 4 * 3 - 0 * 0 = 12. It is zero on the line through a and b, and its sign tells the side.
float edge(const ImVec2& a, const ImVec2& b, float x, float y) {
    return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
}

}  // namespace

void GuiFixture::SetUp() {
    TempDirTest::SetUp();
    context_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    // Without a file name ImGui neither loads nor saves window positions, so one run can't
    // influence the next.
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(kWidth, kHeight);
    io.DeltaTime = kFrameTime;
    // This call also builds the atlas, which has to happen before the first NewFrame. The pixels
    // stay in the atlas and are valid until the context is destroyed.
    io.Fonts->GetTexDataAsAlpha8(&fontPixels_, &fontWidth_, &fontHeight_);
    io.Fonts->SetTexID(kFontTexture);
    ImGui::StyleColorsDark();
    // AddContextHook stores a copy, so the local may go out of scope; the fixture behind UserData
    // has to outlive the context.
    ImGuiContextHook hook;
    hook.Type = ImGuiContextHookType_NewFramePre;
    hook.Callback = &GuiFixture::applyInput;
    hook.UserData = this;
    ImGui::AddContextHook(context_, &hook);
}

void GuiFixture::TearDown() {
    ImGui::DestroyContext(context_);
    context_ = nullptr;
    TempDirTest::TearDown();
}

void GuiFixture::applyInput(ImGuiContext* context, ImGuiContextHook* hook) {
    auto& self = *static_cast<GuiFixture*>(hook->UserData);
    ImGuiIO& io = context->IO;
    io.MousePos = self.mouse_;
    io.MouseDown[0] = self.mouseDown_;
    io.MouseDown[1] = self.rightMouseDown_;
    // The loop runs over ImGui's array, so keys_ needs at least as many entries as KeysDown.
    for (int i = 0; i < IM_ARRAYSIZE(io.KeysDown); ++i) io.KeysDown[i] = self.keys_[i];
    const auto down = [&](ImGuiCompat::Key key) { return self.keys_[static_cast<int>(key)]; };
    io.KeyCtrl = down(ImGuiCompat::Key::LeftCtrl) || down(ImGuiCompat::Key::RightCtrl);
    io.KeyShift = down(ImGuiCompat::Key::LeftShift) || down(ImGuiCompat::Key::RightShift);
    io.KeyAlt = down(ImGuiCompat::Key::LeftAlt) || down(ImGuiCompat::Key::RightAlt);
}

// The screenshot takes its dimensions from here at once, but the interface is laid out for the new
// size only by the next frame. Run a frame before taking a screenshot.
void GuiFixture::setDisplaySize(int width, int height) {
    width_ = width;
    height_ = height;
    ImGui::GetIO().DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
}

void GuiFixture::frame(const std::function<void()>& ui) {
    // The hook runs inside NewFrame, so input set before this call is seen by this very frame.
    // Render completes the draw data that screenshot reads.
    ImGui::NewFrame();
    ui();
    ImGui::Render();
}

void GuiFixture::drag(ImVec2 from, ImVec2 to, const std::function<void()>& ui, int steps) {
    // One frame with the button still up lets ImGui see the pointer over the widget before the
    // press.
    moveMouse(from);
    frame(ui);
    setMouseDown(true);
    frame(ui);
    for (int i = 1; i <= steps; ++i) {
        // The last step lands on the end point. From x = 100 to 160 in 4 steps the pointer visits
        // 115, 130, 145 and 160; with 0 steps it is pressed and released at the start.
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        moveMouse(ImVec2(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t));
        frame(ui);
    }
    setMouseDown(false);
    frame(ui);
}

bool GuiFixture::findItem(const char* window, const char* label, const std::function<void()>& ui, ImVec2& centre) {
    ImGuiWindow* target = ImGui::FindWindowByName(window);
    // The window must have been drawn by an earlier frame, otherwise it isn't found. Outside Begin
    // its id stack holds just its own id, so the label is hashed as for an item at the top level.
    return target != nullptr && findItemById(window, target->GetIDNoKeepAlive(label), ui, centre);
}

bool GuiFixture::findScopedItem(const char* window, std::initializer_list<ScopeId> path,
                                const std::function<void()>& ui, ImVec2& centre) {
    ImGuiWindow* target = ImGui::FindWindowByName(window);
    if (target == nullptr) return false;
    // The ids hash as PushID and GetID do, each seeded by the one before.
    ImGuiID id = target->ID;
    // For the path {3, "Name"} the window's id seeds the hash of the bytes of 3, and that result
    // seeds the hash of "Name". A wrong order or a missing part gives another id, and the item
    // isn't found.
    for (const ScopeId& part : path)
        id = part.text ? ImHashStr(part.text, 0, id) : ImHashData(&part.number, sizeof(part.number), id);
    return findItemById(window, id, ui, centre);
}

bool GuiFixture::findItemById(const char* window, ImGuiID id, const std::function<void()>& ui, ImVec2& centre) {
    ImGuiWindow* target = ImGui::FindWindowByName(window);
    if (target == nullptr) return false;
    // The navigation target's rectangle is recorded when the frame submits it.
    ImGui::SetFocusID(id, target);
    // Emptied so that a rectangle left from an earlier frame can't pass for this one; if it is
    // still empty after the frame, the item wasn't drawn.
    target->NavRectRel[0] = ImRect();
    frame(ui);
    target = ImGui::FindWindowByName(window);
    // The interface may have moved the navigation focus while it ran, and then the rectangle would
    // belong to another item.
    if (target == nullptr || GImGui->NavId != id) return false;
    const ImRect rect = target->NavRectRel[0];
    if (rect.GetWidth() <= 0.0f || rect.GetHeight() <= 0.0f) return false;
    // 1.86 keeps it relative to the window's content start.
    const ImVec2 origin = target->DC.CursorStartPos;
    // With the content start at (18, 30) and a relative centre of (50, 8) the screen position is
    // (68, 38).
    centre = ImVec2(origin.x + rect.GetCenter().x, origin.y + rect.GetCenter().y);
    return true;
}

bool GuiFixture::click(const char* window, const char* label, const std::function<void()>& ui) {
    ImVec2 centre;
    return findItem(window, label, ui, centre) && pressAt(centre, ui);
}

bool GuiFixture::clickScoped(const char* window, std::initializer_list<ScopeId> path, const std::function<void()>& ui) {
    ImVec2 centre;
    return findScopedItem(window, path, ui, centre) && pressAt(centre, ui);
}

// Hover, press and release each get a frame, because ImGui compares the button with its state in
// the frame before, and an ordinary button reports its click on the release. The constant true
// lets the callers chain this after the search.
bool GuiFixture::pressAt(ImVec2 centre, const std::function<void()>& ui) {
    moveMouse(centre);
    frame(ui);
    setMouseDown(true);
    frame(ui);
    setMouseDown(false);
    frame(ui);
    return true;
}

RgbaImage GuiFixture::screenshot() const {
    RgbaImage image;
    image.width = width_;
    image.height = height_;
    image.pixels.resize(static_cast<std::size_t>(width_) * height_ * 4);
    // The alpha of 255 set here is final: the blending below writes only the three colour
    // channels.
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) std::copy(kClear, kClear + 4, &image.pixels[i]);
    const ImDrawData* data = ImGui::GetDrawData();
    // Before the first Render there is no draw data, and the image is just the clear colour.
    if (!data) return image;
    for (int l = 0; l < data->CmdListsCount; ++l) {
        const ImDrawList* list = data->CmdLists[l];
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback) continue;
            const bool font = cmd.TextureId == kFontTexture;
            // The clip rectangle is cut to the image as well. Together with the bounding box
            // below, this keeps every write inside the pixel buffer.
            const int clipX0 = std::max(0, static_cast<int>(cmd.ClipRect.x));
            const int clipY0 = std::max(0, static_cast<int>(cmd.ClipRect.y));
            const int clipX1 = std::min(width_, static_cast<int>(std::ceil(cmd.ClipRect.z)));
            const int clipY1 = std::min(height_, static_cast<int>(std::ceil(cmd.ClipRect.w)));
            for (unsigned e = 0; e + 2 < cmd.ElemCount; e += 3) {
                const ImDrawVert* v[3];
                for (int k = 0; k < 3; ++k)
                    v[k] = &list->VtxBuffer[cmd.VtxOffset + list->IdxBuffer[cmd.IdxOffset + e + k]];
                const float area = edge(v[0]->pos, v[1]->pos, v[2]->pos.x, v[2]->pos.y);
                // A triangle without area covers nothing and would divide by zero below.
                if (area == 0.0f) continue;
                const int x0 =
                    std::max(clipX0, static_cast<int>(std::floor(std::min({v[0]->pos.x, v[1]->pos.x, v[2]->pos.x}))));
                const int x1 =
                    std::min(clipX1, static_cast<int>(std::ceil(std::max({v[0]->pos.x, v[1]->pos.x, v[2]->pos.x}))));
                const int y0 =
                    std::max(clipY0, static_cast<int>(std::floor(std::min({v[0]->pos.y, v[1]->pos.y, v[2]->pos.y}))));
                const int y1 =
                    std::min(clipY1, static_cast<int>(std::ceil(std::max({v[0]->pos.y, v[1]->pos.y, v[2]->pos.y}))));
                for (int y = y0; y < y1; ++y) {
                    for (int x = x0; x < x1; ++x) {
                        // Coverage is tested at the pixel's centre, hence the half.
                        const float px = static_cast<float>(x) + 0.5f;
                        const float py = static_cast<float>(y) + 0.5f;
                        // The weight of a vertex comes from the edge opposite it. Dividing by the
                        // signed area makes the weights positive inside the triangle for either
                        // winding, so no order of the vertices is assumed.
                        const float w0 = edge(v[1]->pos, v[2]->pos, px, py) / area;
                        const float w1 = edge(v[2]->pos, v[0]->pos, px, py) / area;
                        const float w2 = 1.0f - w0 - w1;
                        if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f) continue;
                        float alpha = 1.0f;
                        if (font) {
                            const float u = w0 * v[0]->uv.x + w1 * v[1]->uv.x + w2 * v[2]->uv.x;
                            const float t = w0 * v[0]->uv.y + w1 * v[1]->uv.y + w2 * v[2]->uv.y;
                            // A coordinate of exactly 1.0 would give fontWidth_, one past the last
                            // column, so it is clamped to the last texel.
                            const int tx = std::clamp(static_cast<int>(u * fontWidth_), 0, fontWidth_ - 1);
                            const int ty = std::clamp(static_cast<int>(t * fontHeight_), 0, fontHeight_ - 1);
                            alpha = fontPixels_[ty * fontWidth_ + tx] / 255.0f;
                        }
                        std::uint8_t* out = &image.pixels[(static_cast<std::size_t>(y) * width_ + x) * 4];
                        float channel[4];
                        for (int c = 0; c < 4; ++c) {
                            const int shift = c * 8;  // ImU32 is 0xAABBGGRR
                            channel[c] = w0 * ((v[0]->col >> shift) & 0xFF) + w1 * ((v[1]->col >> shift) & 0xFF) +
                                         w2 * ((v[2]->col >> shift) & 0xFF);
                        }
                        // The interpolated vertex alpha times the glyph's coverage; without the
                        // font texture the coverage is 1.
                        const float a = channel[3] / 255.0f * alpha;
                        for (int c = 0; c < 3; ++c) {
                            // Source over destination: a channel of 200 at a = 0.5 over 30 gives
                            // 100 + 15 = 115. Commands are handled in list order, so later ones
                            // lie on top.
                            out[c] = static_cast<std::uint8_t>(std::lround(channel[c] * a + out[c] * (1.0f - a)));
                        }
                    }
                }
            }
        }
    }
    return image;
}

bool GuiFixture::saveScreenshot(const std::string& file) const { return writePng(file, screenshot()); }

}  // namespace am::test
