// The map maker's window helpers that need no window: the screenshot's deadline and the key
// events' queue.
#include "tools/devodizo/maker_window.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "tools/common/imgui_compat.h"

namespace am::test {
namespace {

constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max();

TEST(MakerWindowTest, ScreenshotDeadlineCountsTheDelayFromTheStart) {
    struct Case {
        const char* delay;
        std::uint64_t start;
        std::uint64_t deadline;
    };
    const Case cases[] = {
        {nullptr, 1000, 9000},       // no variable: eight seconds
        {"2.5", 1000, 3500},         // fractions of a second count
        {"0", 1000, 1000},           // the first frame
        {"-3", 1000, 1000},          // a negative delay: the first frame
        {"soon", 1000, 1000},        // no number: the first frame
        {"nan", 1000, 1000},         // no delay at all: the first frame
        {"1e30", 1000, kNever},      // past the tick counter: never
        {"inf", 1000, kNever},       // never
        {"8", kNever - 10, kNever},  // a start near the top does not wrap
    };
    for (const Case& c : cases) {
        EXPECT_EQ(screenshotDeadline(c.delay, c.start), c.deadline) << (c.delay ? c.delay : "(none)");
    }
}

SDL_Event keyEvent(Uint32 type, SDL_Scancode key, Uint16 mod = KMOD_NONE) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.scancode = key;
    event.key.keysym.mod = mod;
    return event;
}

// All of a case's events come between two frames, as from a quick tap at a low frame rate; each
// frame must still see every press of the key, and the modifiers held with it.
TEST(MakerWindowTest, KeysPressedAndReleasedBetweenTwoFramesReachTheFramesAfterIt) {
    struct Case {
        const char* name;
        std::vector<SDL_Event> events;
        ImGuiCompat::Key key;
        std::string pressed;  // per frame: 'P' the key was pressed, 'c' with control held, '.' not
    };
    const Case cases[] = {
        {"control+S",
         {keyEvent(SDL_KEYDOWN, SDL_SCANCODE_LCTRL, KMOD_LCTRL), keyEvent(SDL_KEYDOWN, SDL_SCANCODE_S, KMOD_LCTRL),
          keyEvent(SDL_KEYUP, SDL_SCANCODE_S, KMOD_LCTRL), keyEvent(SDL_KEYUP, SDL_SCANCODE_LCTRL)},
         ImGuiCompat::Key::S,
         "c.."},
        {"two Backspaces",
         {keyEvent(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE), keyEvent(SDL_KEYUP, SDL_SCANCODE_BACKSPACE),
          keyEvent(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE), keyEvent(SDL_KEYUP, SDL_SCANCODE_BACKSPACE)},
         ImGuiCompat::Key::Backspace,
         "P.P."},
        {"a press held on", {keyEvent(SDL_KEYDOWN, SDL_SCANCODE_DELETE)}, ImGuiCompat::Key::Delete, "P.."},
    };
    for (const Case& c : cases) {
        ImGuiContext* context = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(320, 240);
        io.DeltaTime = 1.0f / 60.0f;
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        io.Fonts->GetTexDataAsAlpha8(&pixels, &width, &height);
        KeyEventQueue queue;
        std::string seen;
        for (std::size_t frame = 0; frame < c.pressed.size(); ++frame) {
            queue.startFrame(applyKeyEvent);
            if (frame == 0)
                for (const SDL_Event& event : c.events) queue.offer(event, applyKeyEvent);
            ImGui::NewFrame();
            seen += !ImGuiCompat::IsKeyPressed(c.key, false) ? '.' : io.KeyCtrl ? 'c' : 'P';
            ImGui::EndFrame();
        }
        EXPECT_EQ(seen, c.pressed) << c.name;
        EXPECT_TRUE(queue.empty()) << c.name;
        ImGui::DestroyContext(context);
    }
}

}  // namespace
}  // namespace am::test
