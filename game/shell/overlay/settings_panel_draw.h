#pragma once
// The settings panel drawn once per frame from the end-of-frame pass: a 568 x 418 window on a
// 640 x 480 layer with eight tabs, the page's rows on the left, the selected row's options and
// description on the right and a footer line; special pages take the whole window. Main thread.

class BGXGraphics;

namespace ambrel::overlay {

// The panel geometry, written at the start of every panel frame (the pointer hit tests read it).
struct PanelGeometry {
    int layerWidth = 640, layerHeight = 480;
    int x = 36, y = 34, width = 568, height = 418;
    int tabRowY = 48, firstTabX = 54, tabWidth = 63;
    int listTop = 80, listHeight = 338;
    int leftX = 52, leftWidth = 299;
    int rightX = 363, rightWidth = 225;
    int visibleRows = 14;
};
extern PanelGeometry panelGeometry;

void drawSettingsPanel();
void drawPanelPage(BGXGraphics& renderer);
void drawResolutionPage();

}  // namespace ambrel::overlay
