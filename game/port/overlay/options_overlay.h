#pragma once
// The options overlay that the title menu's options entries open: the least of its state that
// the end-of-frame pass reads (the overlay's navigation and columns come with its own pages).
// Main thread only.
#include <cstdint>

namespace ambrel::overlay {

struct OptionsOverlay {
    bool open = false;
    std::int32_t page = 0;         // 0..7, or a list page 100..105
    std::int32_t enteredFrom = 0;  // the page a list page was entered from
    std::int32_t focusRow = 0;
    bool valueListOpen = false;  // a value list of the right column is open
};
inline OptionsOverlay optionsOverlay;

// Opens the overlay on a page: 0-6 the settings groups Display ... Data, 7 the achievements.
inline void open(std::int32_t page) {
    optionsOverlay.open = true;
    optionsOverlay.page = page;
    optionsOverlay.enteredFrom = page;
    optionsOverlay.focusRow = 0;
    optionsOverlay.valueListOpen = false;
}
inline bool isOpen() { return optionsOverlay.open; }

// The overlay palette of the settings screens, (R, G, B, A).
struct PaletteColour {
    std::uint8_t r, g, b, a;
};
inline constexpr PaletteColour colourSelected{255, 150, 0, 255};
inline constexpr PaletteColour colourText{150, 175, 200, 255};
inline constexpr PaletteColour colourName{205, 240, 255, 255};
inline constexpr PaletteColour colourDescription{160, 185, 215, 255};

}  // namespace ambrel::overlay
