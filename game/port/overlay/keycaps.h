#pragma once
// Keyboard keycaps over the game's button prompts: while keyboard prompts are shown, the 2D
// screens record a prompt target for each button picture instead of drawing it, and after the
// scene reaches the window each target gets a keycap picture of its key, drawn at window
// resolution. Keycap pictures are built once per label and kept as GL textures. Main thread only.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace ambrel::overlay {

inline constexpr int kKeycapHeight = 44;
inline constexpr int kKeycapNarrow = 44;  // one-character labels
inline constexpr int kKeycapWide = 70;
inline constexpr int kKeycapCacheLimit = 64;  // a full cache draws no new labels

struct KeycapTexture {
    std::uint32_t texture = 0;  // GL texture name
    std::int32_t width = 0;
    std::int32_t height = 0;
};
inline std::unordered_map<std::string, KeycapTexture> keycapCache;

// The RGBA8 picture of a label's keycap, width x 44 pixels.
struct KeycapImage {
    std::int32_t width = 0;
    std::vector<std::uint8_t> rgba;
};
KeycapImage drawKeycapImage(const std::string& label);
// The picture uploaded as a texture.
KeycapTexture makeKeycap(const std::string& label);

// The name of a keyboard binding code: 0 "None", mouse buttons by name or number, else the SDL
// scancode's name ("?" when it has none).
std::string keyName(std::int32_t code);
// The label of a prompt letter under the current bindings; empty for letters that are no prompt.
std::string keycapLabel(char letter);

// One prompt target of the frame, in window pixels.
struct KeycapTarget {
    char letter = 0;
    float centreX = 0, centreY = 0, size = 0, opacity = 1;
};

void drawKeycaps();

}  // namespace ambrel::overlay
