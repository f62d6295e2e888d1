#pragma once
// What the draw of 2D screens tells the input layer above it: the window rectangles of panes a
// menu marked as pointer targets, the controller-button glyphs it draws (so that they can be
// clicked), and keyboard-key prompts shown in place of button glyphs. The input layer installs
// the hooks; an empty entry leaves its record out.
#include <cstdint>

namespace q2d {

// Window pixels, y down from the window's top.
struct WindowRect {
    std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// A label pane beside a button glyph, in the parent's coordinates.
struct PromptSibling {
    WindowRect rect;
    bool buttonGlyph = false;
};

struct ScreenPromptHooks {
    bool (*collectingMenuTargets)() = nullptr;
    void (*addMenuTarget)(int id, const WindowRect& rect) = nullptr;
    // The glyph letter of a controller-button texture, 0 for any other (or a null) name.
    char (*buttonGlyphOfTexture)(const char* textureName) = nullptr;
    // The pad-button bit of a glyph; 0 for the two sticks.
    std::uint16_t (*buttonMaskOfGlyph)(char glyph) = nullptr;
    bool (*isControllerDiagramScreen)(const char* screenName) = nullptr;
    // The glyph's rectangle grown over the label panes that belong to it.
    WindowRect (*growPromptRect)(const WindowRect& glyph, const PromptSibling* siblings, int count) = nullptr;
    void (*recordButtonPrompt)(std::uint16_t glyph, const WindowRect& rect, const char* screenName,
                               const char* textureName, bool clickable, const char* note) = nullptr;
    bool (*showKeyboardPrompts)() = nullptr;
    void (*addPromptTarget)(char glyph, float centreX, float centreY, float height, float opacity) = nullptr;
    // The display name of the player's control bound to a console button letter, into a 64-byte
    // buffer (left empty for letters without a binding).
    void (*buttonPromptName)(char letter, char* name) = nullptr;
    // A message window is up this frame (Shift bindings act only then).
    void (*noteMessageWindow)() = nullptr;
};

void setScreenPromptHooks(const ScreenPromptHooks& hooks);
const ScreenPromptHooks& screenPromptHooks();

}  // namespace q2d
