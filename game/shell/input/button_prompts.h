#pragma once
// On-screen button prompts: the console's button icons that 2D screens draw ("a_btn.bti" and
// the like) follow the input the player uses. A prompt is recognised by its texture name, shows
// the bound key or button, and is recorded when drawn so that a click on it presses its button.
// An optional log of the prompts goes to standard error (PC_BUTTON_PROMPT_LOG). Main thread only.
#include <cstdint>

#include "game/shell/input/pointer_input.h"

namespace ambrel::input {

constexpr int kPromptLabelSize = 64;
constexpr int kDrawnPromptCapacity = 16;
constexpr int kPromptTargetCapacity = 16;
constexpr int kLabelPlaceCapacity = 32;
constexpr int kPromptScreenSize = 32;
constexpr int kPromptTextureSize = 24;
constexpr int kPromptNoteSize = 48;
// Panes beside a prompt that can grow its rectangle, as many as a screen hands over.
constexpr int kPromptSiblingLimit = 64;

// The prompt letter of a texture path (by its file name, compared exactly), or 0.
char promptLetter(const char* texturePath);
// The pad buttons of a letter; 0 for stick glyphs and letters that are no prompt.
std::uint16_t promptButtons(char letter);
// "A", "B", "X", "Y", "Z", "L", "R" or "Start" for exactly that pad bit, else "-".
const char* promptButtonName(std::uint16_t buttons);

bool showKeyboardPrompts();
void setPromptPlayer(int player);  // 0, 1, or -1 for none
// The label of a letter's key or button, cut to 64 characters with the terminator.
void promptLabel(char letter, char (&out)[kPromptLabelSize]);

bool isControllerDiagram(const char* screenPath);
// Why a picture with this letter on this screen is no clickable prompt, or null when it is one.
const char* promptPaneNote(char letter, const char* screenPath);

struct PromptSibling {
    TargetRect rect;
    bool buttonIcon = false;
};
// The prompt's rectangle grown over the label panes beside it on its line.
TargetRect growPromptRect(const TargetRect& prompt, const PromptSibling* siblings, int count);

struct DrawnPrompt {
    std::uint16_t buttons = 0;
    TargetRect rect;
    bool target = false;
    char screen[kPromptScreenSize] = {};
    char texture[kPromptTextureSize] = {};
    char note[kPromptNoteSize] = {};
};
// Appends a drawn prompt of this frame (dropped beyond 16); paths keep only their file names.
void recordDrawnPrompt(std::uint16_t buttons, const TargetRect& rect, const char* screenPath, const char* texturePath,
                       bool clickable, const char* note);
int drawnPromptCount();
const DrawnPrompt& drawnPrompt(int index);

struct PromptTarget {
    std::uint16_t buttons = 0;
    TargetRect rect;
    char screen[kPromptScreenSize] = {};
};
// The targets of the last presented frame, which this frame's clicks are matched against.
int promptTargetCount();
const PromptTarget& promptTarget(int index);

// The window's present: this frame's drawn prompts become the targets, the log is written
// when the set changed, and the drawn list starts again.
void promptFramePresented();
bool promptLogEnabled();
// The pointer's state for the prompt log ("free for menus" or not).
void notePromptPointerFree(bool free);

// Keyboard label places, recorded by pictures that show keyboard labels; the settings overlay
// draws the key names there and clears the list.
struct LabelPlace {
    char letter = 0;
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;  // centre and size
    float opacity = 1.0f;                                   // the picture's, 0..1: the key fades with it
};
void addPromptTarget(char letter, float centreX, float centreY, float width, float height, float opacity = 1.0f);
int labelPlaceCount();
const LabelPlace& labelPlace(int index);
void clearLabelPlaces();

// Returns every prompt record (drawn, targets, places, the log's memory) to its start state.
void resetPrompts();

}  // namespace ambrel::input
