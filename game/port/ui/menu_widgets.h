#pragma once
// The composite pieces of the port's menus, built on the text layer: the menu window with its
// drop shadow, boxes, a dialog, the label-value row, the notification line, and the rounded
// gradient boxes drawn directly through the renderer (the look of every widget while the text
// layer is closed). Coordinates and colours as in the menu kit. Main thread only.
#include "game/port/ui/menu_kit.h"

class Graphics;

namespace ambrel::ui {

void fillRoundedRect(Graphics& renderer, int x, int y, int w, int h, int radius, Rgba top, Rgba bottom);
void drawBox(int x, int y, int w, int h, int style);
void drawWindow(int x, int y, int w, int h, int radius);
void drawDialog(int x, int y, int w, int h, const char* title, const char* first, const char* second);
void drawLabelValue(int x, int y, int w, const char* label, const char* value, bool selected);
// The current notification centred on x, while it is shown.
void drawToastLine(int centreX, int y);

}  // namespace ambrel::ui
