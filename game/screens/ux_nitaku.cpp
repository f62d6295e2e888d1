/*
 * Runs a two-choice prompt in which text colours and a pair of spinning cursors show the
 * selection. init gathers the panes, open starts the prompt, and update takes it through opening,
 * input and closing, a frame at a time. Stick moves, clicks and hovering all change the choice
 * through select, which recolours both texts and sends both cursors to the chosen text's markers.
 * A decision is stored at once but becomes the state only when the closing time has passed.
 */
#include "game/screens/ux_nitaku.h"

#include "game/audio/system_sounds.h"
#include "game/gx/frame/view_mapping.h"
#include "game/screens/menu_pointer_hooks.h"
#include "game/screens/pane_animator.h"
#include "game/screens/q2d_text_box.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace zen {
namespace {

const ambrel::ModuleLog kLog{"UxNitakuSection"};
constexpr std::uint32_t kStickKeys = Controller::kStickUp | Controller::kStickDown;
constexpr std::uint32_t kDecideKeys = Controller::kA | Controller::kStart;
constexpr int kHoverMargin = 8;

// The marker pane serves only as a position: it is hidden and its top left corner is copied out as
// a place for a cursor.
Q2DPane* hiddenMarker(Q2DPane* screen, const char* tag, float (&corner)[2]) {
    Q2DPane* pane = screen->search(Q2DPane::tagOf(tag), true);
    pane->hide();
    corner[0] = static_cast<float>(pane->rect.x0);
    corner[1] = static_cast<float>(pane->rect.y0);
    return pane;
}

// The pane gets a plain pointer to the new callback while uxNitaku keeps the owning one, so
// releaseColours has to undo both.
TextColorCallBack* attachColour(Q2DPane* pane) {
    if (pane->kind != Q2DPane::kTextBox) {
        kLog.print("This pane type is [%d]. not [%d] \n", pane->kind, Q2DPane::kTextBox);
        kLog.error("Can't set Call Back class.\n");
    }
    auto* callBack = new TextColorCallBack(pane);
    pane->callBack = callBack;
    return callBack;
}

void setColours(TextColorCallBack* callBack, const q2d::Rgba& top, const q2d::Rgba& bottom, float time) {
    // Zero time writes the colours directly and clears active instead of starting a fade.
    if (time <= 0.0f) {
        callBack->textBox->colour = top;
        callBack->textBox->gradientColour = bottom;
        callBack->active = 0;
        return;
    }
    callBack->duration = time;
    callBack->fadeTo(top, bottom);
}

// Starts from where the cursor stands now, so a new choice in mid-move turns it without a jump. A
// zero duration would never pass the timer test in SpectrumCursorMgr::update, hence the direct
// moveTo.
void moveCursor(SpectrumCursorMgr& cursor, const float (&to)[2], float time) {
    const Q2DPane* pane = cursor.panes[0];
    cursor.moveStart[0] = static_cast<float>(pane->rect.x0);
    cursor.moveStart[1] = static_cast<float>(pane->rect.y0);
    cursor.moveTarget[0] = to[0];
    cursor.moveTarget[1] = to[1];
    cursor.moveTimer = 0.0f;
    cursor.moveDuration = time;
    if (time <= 0.0f) cursor.moveTo(to[0], to[1]);
}

}  // namespace

uxNitaku::~uxNitaku() { releaseColours(); }

// Unhooks each callback from its text box before deleting it, so the box keeps no dangling
// pointer; a box that has since been given another callback keeps that one. The boxes must still
// exist here, also when the destructor calls it. Cleared fields make a second call harmless.
void uxNitaku::releaseColours() {
    for (TextColorCallBack** callBack : {&firstColour, &secondColour}) {
        if (*callBack == nullptr) continue;
        if ((*callBack)->textBox != nullptr && (*callBack)->textBox->callBack == *callBack) {
            (*callBack)->textBox->callBack = nullptr;
        }
        delete *callBack;
        *callBack = nullptr;
    }
}

void uxNitaku::init(Q2DPane* screenPane, Q2DPane* firstText, Q2DPane* secondText, Q2DPane* colourSource,
                    bool defaultFirstChoice, bool cancel) {
    screen = screenPane;
    hiddenMarker(screen, "i00l", firstLeft);
    hiddenMarker(screen, "i00r", firstRight);
    hiddenMarker(screen, "i01l", secondLeft);
    hiddenMarker(screen, "i01r", secondRight);
    root = screen->search(Q2DPane::tagOf("root"), true);
    kLog.print("Yes(%f, %f)  No(%f,%f)\n", secondLeft[0], secondLeft[1], secondRight[0], secondRight[1]);
    // Both cursors begin at the second choice's markers; open puts them at the default choice.
    left.init(screen, root, 'l', secondLeft[0], secondLeft[1]);
    right.init(screen, root, 'r', secondRight[0], secondRight[1]);
    // Must precede attachColour, which overwrites the two fields and would leak the callbacks of
    // an earlier init.
    releaseColours();
    firstColour = attachColour(firstText);
    secondColour = attachColour(secondText);
    first = firstColour->textBox;
    second = secondColour->textBox;
    // A source that is not a text box leaves the selected colours as they were.
    if (colourSource->kind == Q2DPane::kTextBox) {
        const auto* source = static_cast<const Q2DTextBox*>(colourSource);
        selectedTop = source->colour;
        selectedBottom = source->gradientColour;
    }
    // The first text's colours stand for both texts when unselected, so it must still be in its
    // plain colours here.
    plainTop = first->colour;
    plainBottom = first->gradientColour;
    defaultFirst = defaultFirstChoice ? 1 : 0;
    cancelAllowed = cancel ? 1 : 0;
    state = kIdle;
}

// Sets only the animation fields; the scaling itself happens in the cursors' own update.
void uxNitaku::scaleCursors(float from, float to) {
    for (SpectrumCursorMgr* cursor : {&left, &right}) {
        cursor->scaleTimer = 0.0f;
        cursor->scaleDuration = kOpenSeconds;
        cursor->scaleStart = from;
        cursor->scaleEnd = to;
    }
}

void uxNitaku::open() {
    state = kOpening;
    timer = 0.0f;
    // Zero time puts colours and cursors in place before the first opening frame.
    select(defaultFirst != 0, 0.0f);
    // The images are zeroed along with the cursors, since they take over the cursor's scale only
    // at the next update.
    for (SpectrumCursorMgr* cursor : {&left, &right}) {
        for (int k = 0; k < cursor->count; ++k) {
            for (float& s : cursor->panes[k]->scale) s = 0.0f;
        }
    }
    scaleCursors(0.0f, 1.0f);
}

// One time drives both the fades and the moves, so they end together; both texts are set whatever
// was selected before.
void uxNitaku::select(bool firstChoice, float time) {
    TextColorCallBack* chosen = firstChoice ? firstColour : secondColour;
    TextColorCallBack* other = firstChoice ? secondColour : firstColour;
    setColours(chosen, selectedTop, selectedBottom, time);
    setColours(other, plainTop, plainBottom, time);
    moveCursor(left, firstChoice ? firstLeft : secondLeft, time);
    moveCursor(right, firstChoice ? firstRight : secondRight, time);
    firstSelected = firstChoice ? 1 : 0;
}

void uxNitaku::selectFirst(float time) { select(true, time); }

void uxNitaku::selectSecond(float time) { select(false, time); }

int uxNitaku::update(Controller* controller) {
    const float dt = gsys->frameDt;
    if (state == kIdle) return kIdle;
    // A state above kActive is returned unchanged, with the cursors at rest, until open or init
    // sets another. The numeric order of the states matters: kClosing must not exceed kActive, or
    // its branch is never reached.
    if (state > kActive) return state;
    if (state == kOpening) {
        // Input is ignored until the cursors have had their full kOpenSeconds to grow.
        timer += dt;
        if (timer >= kOpenSeconds) state = kActive;
    } else if (state == kClosing) {
        timer += dt;
        if (timer >= kOpenSeconds) {
            // The caller first sees the decision here, after the shrinking time, and this frame
            // skips the cursor update.
            state = result;
            return state;
        }
    } else {
        bool accept = false;
        const MenuPointerHooks& pointer = menuPointerHooks();
        const PointerTarget targets[2] = {{first->bounds.x0, first->bounds.y0, first->bounds.x1, first->bounds.y1},
                                          {second->bounds.x0, second->bounds.y0, second->bounds.x1, second->bounds.y1}};
        const std::uint8_t enabled[2] = {1, 1};
        float px = 0.0f, py = 0.0f;
        if (ambrel::view::pointerToVirtual(true, px, py)) {
            const PointerHit hit = pointerClickTarget(px, py, targets, enabled, 2);
            if (hit.index >= 0) {
                // A click on the other text selects it first, so that the decision below takes the
                // clicked one.
                if ((hit.index == 0) != (firstSelected != 0)) select(hit.index == 0, kMoveSeconds);
                accept = true;
            }
        }
        // Hovering counts only when no click was taken and the hook is installed; it selects but
        // never decides. Comparing with the current choice keeps a resting pointer from restarting
        // the move and repeating the sound each frame.
        if (!accept && pointer.pointerOverTarget != nullptr && ambrel::view::pointerToVirtual(false, px, py)) {
            const int over = pointer.pointerOverTarget(px, py, targets, enabled, 2, kHoverMargin);
            if (over >= 0 && (over == 0) != (firstSelected != 0)) {
                select(over == 0, kMoveSeconds);
                playSysSeByIndex(kSeRowMove1);
            }
        }
        // Without a controller the pointer still works.
        const std::uint32_t keys = controller != nullptr ? controller->pressed : 0;
        // With two choices, up and down both simply toggle. The stick is tested first, so a decide
        // key or click in the same frame does not close the prompt.
        if ((keys & kStickKeys) != 0) {
            select(firstSelected == 0, kMoveSeconds);
            playSysSeByIndex(kSeRowMove1);
        } else if ((keys & kDecideKeys) != 0 || accept) {
            timer = 0.0f;
            state = kClosing;
            result = firstSelected != 0 ? kFirst : kSecond;
            // Shrinks from the present scale rather than from 1, so there is no jump; the left
            // cursor can speak for both because scaleCursors gives them the same values.
            scaleCursors(left.panes[0]->scale[0], 0.0f);
            playSysSeByIndex(kSeRowDecide1);
        } else if ((keys & Controller::kB) != 0 && cancelAllowed != 0) {
            timer = 0.0f;
            state = kClosing;
            result = kCancelled;
            scaleCursors(left.panes[0]->scale[0], 0.0f);
        }
    }
    // Runs after the input, so a choice made in this frame already starts to move.
    left.update();
    right.update();
    return state;
}

}  // namespace zen
