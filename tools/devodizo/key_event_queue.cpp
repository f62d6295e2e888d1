#include "tools/devodizo/key_event_queue.h"

#include <imgui.h>

namespace am {

void KeyEventQueue::startFrame(const Deliver& deliver) {
    pressedThisFrame_.reset();
    releasedThisFrame_.reset();
    hasHeld_.reset();
    std::vector<SDL_Event> held;
    held.swap(held_);
    for (const SDL_Event& event : held) offer(event, deliver);
}

void KeyEventQueue::offer(const SDL_Event& event, const Deliver& deliver) {
    if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) {
        deliver(event);
        return;
    }
    const int key = event.key.keysym.scancode;
    if (key < 0 || key >= kKeys) return;
    const bool down = event.type == SDL_KEYDOWN;
    // A frame sees a key change once: a release after its press, or a press after its release,
    // waits (and so does what comes after it) until a frame has seen the first.
    if (hasHeld_[key] || (down ? releasedThisFrame_[key] : pressedThisFrame_[key])) {
        held_.push_back(event);
        hasHeld_.set(key);
        return;
    }
    (down ? pressedThisFrame_ : releasedThisFrame_).set(key);
    deliver(event);
}

void applyKeyEvent(const SDL_Event& event) {
    ImGuiIO& io = ImGui::GetIO();
    const int key = event.key.keysym.scancode;
    if (key < 0 || key >= IM_ARRAYSIZE(io.KeysDown)) return;
    io.KeysDown[key] = event.type == SDL_KEYDOWN;
    const Uint16 mod = event.key.keysym.mod;
    io.KeyShift = (mod & KMOD_SHIFT) != 0;
    io.KeyCtrl = (mod & KMOD_CTRL) != 0;
    io.KeyAlt = (mod & KMOD_ALT) != 0;
#ifdef _WIN32
    io.KeySuper = false;  // as the SDL backend: the Windows key is the system's
#else
    io.KeySuper = (mod & KMOD_GUI) != 0;
#endif
}

}  // namespace am
