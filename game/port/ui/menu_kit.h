#pragma once
// The port's immediate-mode menu drawing kit. Each frame a menu opens the text layer, places
// panels, pictures and texts on it and closes it; closing draws everything placed since opening
// in one pass of the 2D screen library. The pieces come from a fixed pool of 256 picture panes.
// Texts are measured and fitted into a horizontal band and folded from UTF-8 to the 8-bit menu
// font. Without the kit's window textures the layer never opens and texts fall back to the
// console font drawn through the renderer; without the console font the menus draw nothing.
// Coordinates are layer pixels, y down. Main thread only.
#include <cstdint>

#include "game/port/menu_texture.h"

class Font;
class Q2DFont;
class Q2DScreen;
struct Texture;

namespace ambrel::ui {

// A colour whose bytes in memory are R, G, B, A.
struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

inline constexpr int kPanePoolSize = 256;
inline constexpr int kMenuTextCapacity = 512;  // folded text bytes with the terminator

class MenuPane;

// The band into which texts are fitted, [left, right).
struct TextBand {
    std::int32_t left = 0, right = 0;
};
inline TextBand textBand;
// Set by the setup menus while they draw: menu text at size 18 with shadows, else size 12.
inline bool largeMenuText = false;

// Loads the kit's textures and, when the four window and dot textures exist, the menu font, the
// screen and its 256 panes (start-up, after the game system). Later calls do nothing.
void createMenuKit();
// Frees the kit and the console font (tests; the program keeps them to its end).
void resetMenuKitForTests();

// The kit's textures by use; null when missing.
enum class KitTexture { Panel0, Panel1, Panel2, PromptDot, SpinnerDot, ButtonA, ButtonB, ButtonX, ButtonY, ButtonZ };
Texture* kitTexture(KitTexture which);
Q2DFont* menuFont();
Q2DScreen* menuScreen();

bool textLayerOpen();
int textLayerWidth();
int textLayerHeight();
int panesUsed();

void beginTextLayer(int width, int height);
void endTextLayer();
// Discards every piece placed since the layer opened.
void discardPlacedPanes();
// The next pane of the pool, visible, over (x, y)-(x + w, y + h); null when the layer is closed,
// the pool is used up or the size is not positive.
MenuPane* takePane(int x, int y, int w, int h);
// The last pane taken since the layer opened, or null.
MenuPane* lastPane();
// The index-th pane taken since the layer last opened, or null; still there after the layer
// closes, until it opens again (what a frame placed can be read back).
const MenuPane* placedPane(int index);

int textWidth(const char* text, int size);
void foldLatin1(const char* text, char (&out)[kMenuTextCapacity]);
void drawText(int x, int y, const char* text, Rgba colour, int size, int height);
inline void drawText12(int x, int y, const char* text, Rgba colour) { drawText(x, y, text, colour, 12, 18); }
inline void drawText10(int x, int y, const char* text, Rgba colour) { drawText(x, y, text, colour, 10, 15); }
inline void drawText9(int x, int y, const char* text, Rgba colour) { drawText(x, y, text, colour, 9, 13); }
inline void drawText13(int x, int y, const char* text, Rgba colour) { drawText(x, y, text, colour, 13, 18); }
void drawTextWithShadow(int x, int y, const char* text, Rgba colour, Rgba bottom, int size, int height);
void drawTextf(int x, int y, const char* format, Rgba colour, Rgba outline, ...) __attribute__((format(printf, 3, 6)));
int menuTextWidth(const char* text);
void drawSmallText(int x, int y, const char* text, Rgba colour, int height);
// Draws `text` at the console pen (the format is not used).
void drawConsoleText(const char* format, const char* text);
void setConsolePen(int x, int y);

void drawImage(int x, int y, int w, int h, Texture* texture, float right, float bottom, Rgba colour, float left);
void drawPanel(int x, int y, int w, int h, int style);
inline void drawPanel1(int x, int y, int w, int h) { drawPanel(x, y, w, h, 1); }
void drawSpinnerDot(int x, int y, int size, float phase);
void drawSpinner(int x, int y);
void drawChoice(int x, int y, int w, int h, const char* text, bool selected, int size, int height);

// Builds the console font on "consFont.bti" once; null when the texture is missing.
Font* loadConsoleFont();
Font* consoleFont();

// The menu frame's layer width: the widened menu width, or the screen width when
// BUDLET_MENU_PILLARBOX is set (read once).
int menuFrameWidth();

// The frame every setup menu draws in: with the menu open, the system's renderer and the console
// font, the layer of the menu frame's width and the screen's height is opened with large menu
// text and the renderer's projection on it; the destructor clears both on every way out.
// Draw only when drawing() holds, centred on (width / 2, height / 2).
class MenuFrame {
public:
    explicit MenuFrame(bool menuOpen);
    ~MenuFrame();
    MenuFrame(const MenuFrame&) = delete;
    MenuFrame& operator=(const MenuFrame&) = delete;
    bool drawing() const { return drawing_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    bool drawing_ = false;
    int width_ = 0, height_ = 0;
};

}  // namespace ambrel::ui
