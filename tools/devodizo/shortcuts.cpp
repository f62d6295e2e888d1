// The editor's one key handler. Keys typed into a text field belong to the field; with the right
// mouse button held the letters and digits steer the camera instead.
#include <imgui.h>

#include <algorithm>

#include "maplib/document/text_table.h"
#include "tools/common/imgui_compat.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/selection_ops.h"
#include "tools/devodizo/terrain_options.h"

namespace am {

namespace {

using ImGuiCompat::Key;

constexpr float kBrushStep = 1.15f;
constexpr double kRaiseStep = 20.0;
constexpr double kRaiseStepShift = 100.0;

// Without repeat a held key acts once; the brush size and height keys pass true to keep stepping
// while held.
bool pressed(Key key, bool repeat = false) { return ImGuiCompat::IsKeyPressed(key, repeat); }

bool isBrushTool(int tool) {
    return tool == kToolGround || tool == kToolRelief || tool == kToolZone || tool == kToolPaint ||
           tool == kToolWater || tool == kToolDecorate;
}

}  // namespace

void App::handleShortcuts() {
    const ImGuiIO& io = ImGui::GetIO();
    if (io.WantTextInput) return;
    const bool shift = io.KeyShift;

    // This block does not return, so the function keys, Home and Delete below also answer while
    // Ctrl is held.
    if (io.KeyCtrl) {
        if (pressed(Key::S)) saveCurrent(false);
        if (pressed(Key::Z)) {
            if (shift)
                doc.redo();
            else
                doc.undo();
        }
        if (pressed(Key::Y)) doc.redo();
        if (pressed(Key::C)) copyToClipboard(doc, clipboard, clipboardFull);
        if (pressed(Key::V)) {
            // The label is set first, so it is already in place when pasteClipboard touches the
            // document.
            doc.pendingLabel = ambrel::tr("Pegar");
            pasteClipboard(doc, clipboard, clipboardFull);
        }
        if (pressed(Key::D)) {
            doc.pendingLabel = ambrel::tr("Duplicar");
            duplicateSelection();
        }
    }
    if (pressed(Key::F1)) helpRequested = true;
    if (pressed(Key::F5)) testInGame(shift);
    if (pressed(Key::Home)) frameWholeMap();
    if (pressed(Key::Delete)) {
        doc.pendingLabel = ambrel::tr("Borrar");
        deleteSelection();
    }
    // The quick menu's own keys are its own.
    if (quickMenuOpen) return;
    if (pressed(Key::Escape)) {
        doc.selection.clear();
        // A wall being dragged out is dropped: releasing the button then builds nothing.
        if (tool == kToolWalls) wallDragging = false;
        rampSecondStep = false;
    }
    // Needed for Ctrl as well as the camera: without it Ctrl+C would copy and then also open the
    // catalogue through the plain C below.
    if (io.KeyCtrl || ImGui::IsMouseDown(ImGuiMouseButton_Right)) return;

    if (pressed(Key::W) || pressed(Key::E) || pressed(Key::R)) {
        tool = kToolMove;
        // With two of the keys pressed in one frame, W wins over E and E over R.
        gizmoMode = pressed(Key::W) ? 0 : pressed(Key::E) ? 1 : 2;
    }
    if (pressed(Key::Q)) {
        doc.pendingLabel = ambrel::tr("Girar");
        EditContext context = editContext();
        // Shift reverses the turn; the amount stays one snap step.
        rotateSelection(context, shift ? config.snapAngle : -config.snapAngle);
    }
    if (shift && pressed(Key::A)) {
        // While this flag stays set, later calls return at the check above, before Escape and the
        // tool keys. The rest of this call still runs.
        quickMenuOpen = true;
        quickMenuPos = io.MousePos;
    }
    // Set when C was handled, so the brush size keys are skipped for that frame.
    bool catalogKey = false;
    if (!shift && pressed(Key::C)) {
        catalogKey = true;
        if (tool == kToolPlace) {
            catalogOpen = !catalogOpen;
        } else {
            tool = kToolPlace;
            catalogOpen = true;
            rampSecondStep = false;
        }
    }
    if (!catalogKey && isBrushTool(tool)) {
        // Dividing here and multiplying below by the same factor makes the two keys undo each
        // other: 100 grows to 115 and shrinks back to 100, unless a limit cut the step.
        if (pressed(Key::LeftBracket, true)) brushSize = std::max(kBrushSizeMin, brushSize / kBrushStep);
        if (pressed(Key::RightBracket, true)) brushSize = std::min(kBrushSizeMax, brushSize * kBrushStep);
    }
    const bool pageUp = pressed(Key::PageUp, true);
    const bool pageDown = pressed(Key::PageDown, true);
    if (pageUp || pageDown) {
        const double step = shift ? kRaiseStepShift : kRaiseStep;
        EditContext context = editContext();
        // If both keys arrive in one frame, up wins. Elements without a free height are left alone
        // by raiseSelection.
        raiseSelection(context, pageUp ? step : -step);
    }
    if (pressed(Key::T)) camera.topView = !camera.topView;
    if (pressed(Key::F)) focusSelection();

    // Keys 1 to 9 give tools 0 to 8 and key 0 tool 9; the choosing rules are the toolbar's.
    static constexpr Key kDigits[] = {Key::Num1, Key::Num2, Key::Num3, Key::Num4, Key::Num5,
                                      Key::Num6, Key::Num7, Key::Num8, Key::Num9, Key::Num0};
    for (int i = 0; i < 10; ++i)
        if (pressed(kDigits[i])) selectTool(i);
}

}  // namespace am
