#pragma once
// The options overlay that the title menu's options entries open: the least of its state that
// the end-of-frame pass reads (the overlay's navigation and columns come with its own pages).
// Main thread only.
#include <cstdint>

namespace ambrel::overlay {

struct OptionsOverlay {
    bool open = false;
    std::int32_t page = 0;         // 0..7, or a list page 100..105
    std::int32_t enteredFrom = 0;  // the page a list page was entered from; -1 at the top
    std::int32_t focusRow = 0;
    bool valueListOpen = false;                    // a value list of the right column is open
    std::int32_t scroll = 0;                       // first list entry shown
    std::int32_t savedFocus = 0, savedScroll = 0;  // of the page a list page was entered from
    std::int32_t choiceIndex = 0;                  // highlighted choice while the value list is open
};
inline OptionsOverlay optionsOverlay;

// The overlay palette of the settings screens, (R, G, B, A).
struct PaletteColour {
    std::uint8_t r, g, b, a;
};
inline constexpr PaletteColour colourSelected{255, 150, 0, 255};
inline constexpr PaletteColour colourText{150, 175, 200, 255};
inline constexpr PaletteColour colourName{205, 240, 255, 255};
inline constexpr PaletteColour colourDescription{160, 185, 215, 255};
inline constexpr PaletteColour colourLocked{95, 115, 135, 255};
inline constexpr PaletteColour colourLockedSelected{170, 120, 60, 255};
inline constexpr PaletteColour colourHeader{255, 207, 75, 255};

}  // namespace ambrel::overlay
