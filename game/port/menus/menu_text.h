#pragma once
// The small drawing routines of the custom-map, campaign, versus, zone-map and result screens:
// a text with the layer's look, a box, and a text shortened with "..." until it fits a width.
// Main thread only.
#include <cstddef>
#include <string>

#include "game/port/ui/menu_kit.h"

class Graphics;

namespace ambrel::menu {

void drawMenuText(int x, int y, const char* text, ui::Rgba colour, int size, int height);
void drawMenuBox(Graphics& renderer, int x, int y, int w, int h);

// A text's width: the layer's at `size` while the text layer is open, else the console font's.
int menuTextWidthAt(const char* text, int size);
// Writes the text into `out` (at most `capacity` bytes with the terminator) and shortens it a whole
// UTF-8 character at a time, with "...", until it is at most maxWidth wide; never splits a
// character, also where the capacity cuts it. A text that never fits ends as "...".
void fitText(const char* text, char* out, std::size_t capacity, int maxWidth, int size);
// Word-wrapped text from (x, y) in lines 20 pixels apart (size 10, height 15) within `width`,
// down to `bottom`; the number of lines drawn.
int drawParagraph(int x, int y, int width, const char* text, ui::Rgba colour, int bottom);
// The picture "@" + folder + "/" + relative (only inside the folder), `width` wide and at most
// `maxHeight` high at (x, y); the height drawn, 0 without a picture.
int drawCampaignPicture(const std::string& folder, const std::string& relative, int x, int y, int width, int maxHeight);
// The same with a given measure (tests).
using TextMeasure = int (*)(const char* text, int size);
void fitTextMeasured(const char* text, char* out, std::size_t capacity, int maxWidth, int size, TextMeasure measure);

}  // namespace ambrel::menu
