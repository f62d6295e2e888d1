/*
 * Runs a vertical menu on the panes of a loaded screen, found by numbered tags. The constructor
 * collects the rows, cursors, panels and window; start then begins the opening animation, and a
 * call to update per frame carries the menu through opening, active and closing back to closed.
 * The mode, its timer and the derived progress are the shared state: row scales and the window
 * zoom are computed from progress, while panels and cursors keep timers of their own that the mode
 * changes wait for. Changing mode therefore means resetting the timer, the panels and the zoom
 * status together, as start and beginClosing do. PauseWindow wraps one such menu with a backdrop
 * picture.
 */
#include "game/screens/draw_menu.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "game/audio/system_sounds.h"
#include "game/gx/frame/view_mapping.h"
#include "game/screens/menu_pointer_hooks.h"
#include "game/screens/q2d_picture.h"
#include "game/screens/q2d_text_box.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace zen {
namespace {

const ambrel::ModuleLog kLog{"drawMenu"};
constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kMaxRows = 100;  // two decimal digits in the row tags
constexpr q2d::Rgba kDisabledTop{100, 100, 100, 255};
constexpr q2d::Rgba kDisabledBottom{50, 50, 50, 255};
constexpr float kZoomWidthFactor = 3.0f;  // the window opens four times as wide
constexpr float kZoomOpenFrom = 0.65f;    // and unfolds vertically in the last 35 %
constexpr float kFontFit = 0.92f;         // a row's text may fill 92 % of the row spacing
constexpr int kFrameTallPicture = 99;     // frame pictures taller than this stretch with the rows

// A tag is four characters, so the pattern must yield exactly that many: "he%02d" with row 7 gives
// "he07". Row numbers have to stay within 0 to 99.
std::uint32_t rowTag(const char* pattern, int row) {
    char name[16];
    std::snprintf(name, sizeof name, pattern, row);
    return Q2DPane::tagOf(name);
}

// A weight of 1 gives the selected channel and 0 the item's own: 200 over 100 at 0.5 gives 150.
// The weight must lie in 0 to 1 for the result to fit a byte.
std::uint8_t mix(std::uint8_t selected, std::uint8_t own, float w) {
    return static_cast<std::uint8_t>(roundHalfAway(selected * w + own * (1.0f - w)));
}

Q2DTextBox* requireTextBox(Q2DPane* pane) {
    if (pane->kind != Q2DPane::kTextBox) {
        kLog.print("This pane is not Text Box.\n");
        kLog.error("This pane is not Text Box.\n");
    }
    return static_cast<Q2DTextBox*>(pane);
}

Q2DPicture* requirePicture(Q2DPane* pane, std::uint32_t tag) {
    if (pane->kind != Q2DPane::kPicture) {
        // The tag holds its first character in the highest byte, so shifting from 24 down to 0
        // spells it out for the message.
        const char name[5] = {static_cast<char>(tag >> 24), static_cast<char>(tag >> 16), static_cast<char>(tag >> 8),
                              static_cast<char>(tag), '\0'};
        kLog.print("pane [%s] is not picture.\n", name);
        kLog.error("pane [%s] is not picture.\n", name);
    }
    return static_cast<Q2DPicture*>(pane);
}

void setScale(Q2DPane* pane, float x, float y) {
    if (pane == nullptr) return;
    pane->scale[0] = x;
    pane->scale[1] = y;
    pane->scale[2] = 1.0f;
}

// Takes over the plain pane state but not the place in the pane tree, which the caller has to give
// the copy. The tag comes from the caller because rows are found by tag.
void copyPane(const Q2DPane& from, Q2DPane& to, std::uint32_t tag) {
    to.tag = tag;
    to.flags = from.flags;
    to.rect = from.rect;
    to.pivotX = from.pivotX;
    to.pivotY = from.pivotY;
    to.localMatrix = from.localMatrix;
    to.globalMatrix = from.globalMatrix;
}

// Returns a new, unattached pane, or null when the source is neither a text box nor a picture.
// addRows tests for null and appends the copy beside its source.
Q2DPane* copyRowPane(Q2DPane* from, std::uint32_t tag) {
    if (from->kind == Q2DPane::kTextBox) {
        const auto& src = *static_cast<const Q2DTextBox*>(from);
        auto* box = new Q2DTextBox;
        copyPane(src, *box, tag);
        box->setFontName(src.fontName);
        box->loadResource();
        box->colour = src.colour;
        box->gradientColour = src.gradientColour;
        box->hBinding = src.hBinding;
        box->vBinding = src.vBinding;
        box->charSpacing = src.charSpacing;
        box->lineSpacing = src.lineSpacing;
        box->fontWidth = src.fontWidth;
        box->fontHeight = src.fontHeight;
        box->setText(src.text);
        return box;
    }
    if (from->kind == Q2DPane::kPicture) {
        const auto& src = *static_cast<const Q2DPicture*>(from);
        auto* picture = new Q2DPicture;
        copyPane(src, *picture, tag);
        picture->texture = src.texture;
        picture->alpha = src.alpha;
        picture->binding = src.binding;
        picture->mirror = src.mirror;
        picture->white = src.white;
        picture->black = src.black;
        picture->setTextureName(src.textureName);
        return picture;
    }
    return nullptr;
}

// One matching bit is enough, and a null controller counts as nothing pressed.
bool pressedAny(const Controller* c, std::uint32_t mask) { return c != nullptr && (c->pressed & mask) != 0; }

}  // namespace

// The closing curve is the opening curve run backwards, so both meet at full size. At p = 0 the
// window is 4 times as wide and has no height; at p = 0.825, halfway through the unfolding part,
// the height is sin(45°), about 0.71; at p = 1 both scales are 1.
void MenuWindowZoom::apply(float x) {
    if (window == nullptr) return;
    const auto opening = [this](float p) {
        const float sx = (1.0f - std::sin(p * kPi / 2.0f)) * kZoomWidthFactor + 1.0f;
        const float sy = p < kZoomOpenFrom ? 0.0f : std::sin((p - kZoomOpenFrom) / (1.0f - kZoomOpenFrom) * kPi / 2.0f);
        setScale(window, sx, sy);
    };
    switch (status) {
        case 0:
            setScale(window, 0.0f, 0.0f);
            break;
        case 1:
            opening(x);
            break;
        case 2:
            setScale(window, 1.0f, 1.0f);
            break;
        case 3:
            opening(1.0f - x);
            break;
        default:
            kLog.print("Unknown Status %d \n", status);
            kLog.error("Unknown Status %d \n", status);
    }
}

// Moves the item's blend time one frame towards or away from selected and writes the resulting
// colours. Blend is in seconds, so doubling it gives a weight: 0.25 s becomes 0.5. The clamp to 0
// to 0.5 is what keeps that weight valid for mix.
void blendItemColours(MenuItem& item, bool selected, const q2d::Rgba& selectedTop, const q2d::Rgba& selectedBottom) {
    q2d::Rgba top, bottom;
    if (item.enabled != 0) {
        const float dt = gsys->frameDt;
        item.blend = std::clamp(item.blend + (selected ? dt : -dt), 0.0f, MenuItem::kFullBlend);
        const float w = 2.0f * item.blend;
        top = {mix(selectedTop.r, item.top.r, w), mix(selectedTop.g, item.top.g, w), mix(selectedTop.b, item.top.b, w)};
        bottom = {mix(selectedBottom.r, item.bottom.r, w), mix(selectedBottom.g, item.bottom.g, w),
                  mix(selectedBottom.b, item.bottom.b, w)};
    } else {
        // Dropping the blend here makes an item that is enabled again start from its own colours
        // rather than from a half-finished fade.
        item.blend = 0.0f;
        top = kDisabledTop;
        bottom = kDisabledBottom;
    }
    if (item.text != nullptr) {
        const std::uint8_t a = item.text->colour.a;  // the text keeps its alpha, for both colours
        item.text->colour = {top.r, top.g, top.b, a};
        item.text->gradientColour = {bottom.r, bottom.g, bottom.b, a};
    }
    if (item.second != nullptr) {
        // Unlike the main text, the second text keeps a separate alpha for each of its two
        // colours.
        item.second->colour = {top.r, top.g, top.b, item.second->colour.a};
        item.second->gradientColour = {bottom.r, bottom.g, bottom.b, item.second->gradientColour.a};
    }
}

// Wraps at both ends and passes over disabled rows in the direction of travel. With 4 rows, going
// up from row 0 gives ((-1 % 4) + 4) % 4 = 3; if row 3 is disabled the search goes on to row 2.
int stepSelection(const MenuRow* rows, int count, int from, int delta) {
    // Leaving early on an empty menu also avoids a modulo by zero in wrap.
    if (count <= 0) return from;
    const auto wrap = [count](int i) { return ((i % count) + count) % count; };
    const int direction = delta != 0 ? (delta > 0 ? 1 : -1) : 1;
    int at = wrap(from + delta);
    // One pass at most: a menu whose items are all disabled keeps its selection.
    for (int tries = 0; tries < count && rows[at].item.enabled == 0; ++tries) at = wrap(at + direction);
    return rows[at].item.enabled != 0 ? at : from;
}

DrawMenu::DrawMenu(const char* path, const MenuLayout* layout)
    : DrawScreen(path, false, false), cancelSound(kSeRowCancel) {
    // Has to come before the rows are counted below, so that the copies are picked up like rows
    // from the file.
    if (layout != nullptr && layout->extraRows > 0) addRows(*layout);
    duration = kModeSeconds;
    panels.duration = kPanelWobbleSeconds;

    panelParent = screen.search(Q2DPane::tagOf("pall"), true);
    panelParent->pivotToCentre();
    Q2DPane* selected = screen.search(Q2DPane::tagOf("se_c"), true);
    if (selected->kind != Q2DPane::kTextBox) {
        kLog.print("tag<se_c> pane is not text box.\n");
        kLog.error("tag<se_c> pane is not text box.\n");
    }
    // The pane "se_c" serves as a colour sample: its two colours become the ones that the selected
    // row fades to.
    selectedTop = static_cast<Q2DTextBox*>(selected)->colour;
    selectedBottom = static_cast<Q2DTextBox*>(selected)->gradientColour;

    setUpMenuPanels(&screen, panelParent, &panels);

    zoom.window = screen.search(Q2DPane::tagOf("yoko"), false);
    if (zoom.window != nullptr) {
        setScale(zoom.window, 0.0f, 0.0f);
        zoom.window->scale[2] = 0.0f;
        Q2DPane::moveUnder(zoom.window, panelParent);
    }

    while (itemCount < kMaxRows && screen.search(rowTag("he%02d", itemCount), false) != nullptr) ++itemCount;
    // Counting stops at the first missing number, so he00, he01 and he03 make two rows.
    if (itemCount == 0) {
        // The cursors are placed at the selected item: a menu needs one.
        kLog.print("WARNING! no select icons. \n");
        kLog.error("no select icons in [%s]\n", path);
    }
    rows = new MenuRow[itemCount];
    for (int i = 0; i < itemCount; ++i) {
        MenuRow& row = rows[i];
        // Of a row's four panes this one may be absent; the main text and both icons are needed.
        Q2DPane* second = screen.search(rowTag("hm%02d", i), false);
        Q2DPane* text = screen.search(rowTag("he%02d", i), true);
        if (second != nullptr) {
            Q2DPane::moveUnder(second, panelParent);
            row.item.second = requireTextBox(second);
            second->pivotToCentre();
        }
        Q2DPane::moveUnder(text, panelParent);
        row.item.text = requireTextBox(text);
        text->pivotToCentre();
        // The file's colours must be saved before blending starts, because applyItemVisuals
        // overwrites the ones in the text box.
        row.item.top = row.item.text->colour;
        row.item.bottom = row.item.text->gradientColour;
        const std::uint32_t leftTag = rowTag("i%02dl", i), rightTag = rowTag("i%02dr", i);
        row.leftIcon = requirePicture(screen.search(leftTag, true), leftTag);
        row.rightIcon = requirePicture(screen.search(rightTag, true), rightTag);
        // The icons stay hidden and act as position markers: their rectangles tell the cursors
        // where to stop for this row.
        row.leftIcon->hide();
        row.rightIcon->hide();
        Q2DPane::moveUnder(row.leftIcon, panelParent);
        Q2DPane::moveUnder(row.rightIcon, panelParent);
    }

    while (afterImages < kMaxRows && screen.search(rowTag("z%02dl", afterImages), false) != nullptr) ++afterImages;
    if (afterImages == 0) kLog.print("No Spectrum Icons \n");
    // The parentheses fill the arrays with null. The loop below skips panes that are not pictures,
    // and the code that uses the slots tests them for null.
    leftImages = new Q2DPicture*[afterImages]();
    rightImages = new Q2DPicture*[afterImages]();
    for (int k = afterImages - 1; k >= 0; --k) {
        Q2DPane* left = screen.search(rowTag("z%02dl", k), true);
        Q2DPane* right = screen.search(rowTag("z%02dr", k), true);
        for (Q2DPane* pane : {left, right}) {
            if (pane->kind != Q2DPane::kPicture) continue;
            Q2DPane::moveUnder(pane, panelParent);
            pane->show();
            pane->pivotToCentre();
            pane->scale[0] = pane->scale[1] = pane->scale[2] = 0.0f;
            if (k == 0) {
                Q2DPane::resetAlpha(pane);
            } else {
                // The trail gets fainter with k: with 4 images, numbers 1, 2 and 3 get alpha 75,
                // 50 and 25.
                const float alpha = (1.0f - static_cast<float>(k) / static_cast<float>(afterImages)) * 100.0f;
                Q2DPane::setAlpha(pane, static_cast<std::uint8_t>(roundHalfAway(alpha)));
            }
            (pane == left ? leftImages : rightImages)[k] = static_cast<Q2DPicture*>(pane);
        }
    }
    // Reads the icons of the selected row, so the row table has to be filled by now.
    placeAfterImages();

    entryTime = 0.0f;
    entryDuration = kEntrySeconds;
    const MenuRow& current = rows[selection];
    leftStart[0] = static_cast<float>(current.leftIcon->rect.x0 - kOffscreen);
    leftStart[1] = current.leftIcon->rect.y0;
    rightStart[0] = static_cast<float>(current.rightIcon->rect.x0 + kOffscreen);
    rightStart[1] = current.rightIcon->rect.y0;
    leftCursor.init(&screen, panelParent, 'l', leftStart[0], leftStart[1]);
    rightCursor.init(&screen, panelParent, 'r', rightStart[0], rightStart[1]);
    // The menu is still closed here, so this sets the row colours and leaves the row scales alone.
    applyItemVisuals();
}

// Frees the lookup arrays only; the panes they point to are not deleted here.
DrawMenu::~DrawMenu() {
    delete[] rows;
    delete[] leftImages;
    delete[] rightImages;
}

// Parks both trails 640 units outside the selected row's icons, the left one to the left and the
// right one to the right, ready to slide in.
void DrawMenu::placeAfterImages() {
    const MenuRow& current = rows[selection];
    for (int k = 0; k < afterImages; ++k) {
        if (leftImages[k] != nullptr)
            leftImages[k]->move(current.leftIcon->rect.x0 - kOffscreen, current.leftIcon->rect.y0);
        if (rightImages[k] != nullptr) {
            rightImages[k]->move(current.rightIcon->rect.x0 + kOffscreen, current.rightIcon->rect.y0);
        }
    }
}

// Adds rows by copying the last one, then spaces out the whole column, shrinks text that no longer
// fits and stretches the frame around it. Each of the four pane patterns is laid out by itself,
// and a pattern missing its first or last pane is left out.
void DrawMenu::addRows(const MenuLayout& layout) {
    int n = 0;
    while (n < kMaxRows && screen.search(rowTag("he%02d", n), false) != nullptr) ++n;
    // The spacing is a distance divided by n - 1, so a single row gives nothing to measure.
    if (n < 2) return;
    const int total = std::min(n + layout.extraRows, kMaxRows);
    const char* patterns[] = {"he%02d", "hm%02d", "i%02dl", "i%02dr"};
    for (const char* pattern : patterns) {
        for (int k = 0; k < n; ++k) {
            // Gathers the row panes under the screen itself, which is then also the parent that
            // the copies are appended to.
            if (Q2DPane* pane = screen.search(rowTag(pattern, k), false)) Q2DPane::moveUnder(pane, &screen);
        }
    }
    int addedHeight = 0;
    int spacing = 0;
    bool spacingKnown = false;
    for (const char* pattern : patterns) {
        Q2DPane* first = screen.search(rowTag(pattern, 0), false);
        Q2DPane* last = screen.search(rowTag(pattern, n - 1), false);
        if (first == nullptr || last == nullptr) continue;
        // Four rows from y 100 to y 220 are 120 / 3 = 40 apart.
        const int fileSpacing = (last->rect.y0 - first->rect.y0) / (n - 1);
        spacing = layout.rowSpacing >= 1 ? layout.rowSpacing : fileSpacing;
        // Tightens the rows when the column would exceed its span: 7 rows at 40 need 240, so a
        // limit of 180 reduces the spacing to 180 / 6 = 30.
        if (layout.maxSpan > 0 && layout.maxSpan < spacing * (total - 1)) spacing = layout.maxSpan / (total - 1);
        spacingKnown = true;
        for (int k = n; k < total; ++k) {
            if (Q2DPane* copy = copyRowPane(last, rowTag(pattern, k))) Q2DPane::appendChild(last->parent(), copy);
        }
        const bool isText = pattern[0] == 'h';
        const int firstX = first->rect.x0, firstY = first->rect.y0;
        int placed = 0;
        for (int k = 0; k < total; ++k) {
            Q2DPane* pane = screen.search(rowTag(pattern, k), false);
            if (pane == nullptr) continue;
            const int y = firstY + layout.yShift + spacing * placed;
            // Text keeps its own x, whereas icons line up on the first icon's x.
            pane->move(isText ? pane->rect.x0 : firstX, y);
            Q2DPane* rowText = screen.search(rowTag("he%02d", k), false);
            // A hidden row is positioned but takes up no slot, so the next row lands on the same
            // y. Visibility is read from the main text for all four patterns, which keeps icons
            // and text level.
            if (layout.skipHidden != 0 && rowText != nullptr && !rowText->isVisible()) continue;
            ++placed;
        }
        // This is the new column height minus the old one, measured on the main texts: 7 rows at
        // 30 against 4 rows at 40 gives 180 - 120 = 60.
        if (pattern == patterns[0]) addedHeight = spacing * (placed - 1) + (1 - n) * fileSpacing;
    }
    if (spacingKnown) {
        for (const char* pattern : {"he%02d", "hm%02d"}) {
            for (int k = 0; k < total; ++k) {
                Q2DPane* pane = screen.search(rowTag(pattern, k), false);
                if (pane == nullptr || pane->kind != Q2DPane::kTextBox) continue;
                auto* box = static_cast<Q2DTextBox*>(pane);
                const float limit = kFontFit * static_cast<float>(spacing);
                if (box->fontHeight <= limit) continue;
                // Width shrinks by the same ratio to keep the letter shapes. With a spacing of 30
                // the limit is 27.6, so a 20 by 32 font becomes 16 by 27.
                const auto height = static_cast<std::int16_t>(std::floor(limit));
                const float ratio = static_cast<float>(height) / static_cast<float>(box->fontHeight);
                box->fontWidth = static_cast<std::int16_t>(static_cast<float>(box->fontWidth) * ratio);
                box->fontHeight = height;
            }
        }
    }
    if (layout.frameTag == 0) return;
    Q2DPane* frame = screen.search(layout.frameTag, false);
    if (frame == nullptr) return;
    for (Q2DPane* c = frame->firstChild(); c != nullptr; c = c->nextSibling()) {
        c->move(c->rect.x0, c->rect.y0 + layout.yShift);
        // All direct children follow the vertical shift, but only untagged pictures above the
        // height limit are stretched.
        if (c->tag == 0 && c->kind == Q2DPane::kPicture && c->height() > kFrameTallPicture) {
            // Moving left by half the extra width keeps the picture centred: 40 units wider starts
            // 20 further left.
            c->move(c->rect.x0 - layout.widen / 2, c->rect.y0);
            c->resize(c->width() + layout.widen, c->height() + addedHeight);
        }
    }
}

// Sends both cursors towards the selected row's icons. The slide begins at the present position,
// so changing rows in the middle of a slide causes no jump.
void DrawMenu::startCursorMoves() {
    const MenuRow& current = rows[selection];
    SpectrumCursorMgr* cursors[2] = {&leftCursor, &rightCursor};
    Q2DPicture* targets[2] = {current.leftIcon, current.rightIcon};
    Q2DPicture** images[2] = {leftImages, rightImages};
    for (int side = 0; side < 2; ++side) {
        SpectrumCursorMgr& c = *cursors[side];
        const Q2DPane* from = images[side][0] != nullptr ? images[side][0] : c.panes[0];
        c.moveTimer = 0.0f;
        c.moveDuration = kEntrySeconds;
        c.moveStart[0] = from->rect.x0;
        c.moveStart[1] = from->rect.y0;
        c.moveTarget[0] = targets[side]->rect.x0;
        c.moveTarget[1] = targets[side]->rect.y0;
    }
}

void DrawMenu::start(int index) {
    mode = kOpening;
    time = 0.0f;
    duration = kModeSeconds;
    progress = 0.0f;
    // An index outside the menu, negative or too large, leaves the selection as it was.
    if (index >= 0 && index < itemCount) selection = index;
    cancelled = 0;
    placeAfterImages();
    for (int k = 0; k < afterImages; ++k) {
        for (Q2DPicture* p : {leftImages[k], rightImages[k]}) {
            if (p != nullptr) p->scale[0] = p->scale[1] = p->scale[2] = 0.0f;
        }
    }
    entryTime = 0.0f;
    entryDuration = kEntrySeconds;
    const MenuRow& current = rows[selection];
    leftStart[0] = static_cast<float>(current.leftIcon->rect.x0 - kOffscreen);
    leftStart[1] = current.leftIcon->rect.y0;
    rightStart[0] = static_cast<float>(current.rightIcon->rect.x0 + kOffscreen);
    rightStart[1] = current.rightIcon->rect.y0;
    // With the mode set to opening and progress at 0, the rows are flattened to zero height before
    // the first update.
    applyItemVisuals();
    panels.mode = MenuPanelGroup::kOpening;
    panels.time = 0.0f;
    panels.duration = entryDuration;
    panels.progress = 0.0f;
    zoom.status = 1;
    leftCursor.init(&screen, panelParent, 'l', leftStart[0], leftStart[1]);
    rightCursor.init(&screen, panelParent, 'r', rightStart[0], rightStart[1]);
    // Must follow placeAfterImages and the two init calls, because the slide takes its starting
    // point from where the panes are now.
    startCursorMoves();
}

// Colours are blended in every mode, but the row scales depend on mode and progress, so both must
// be set before the call.
void DrawMenu::applyItemVisuals() {
    for (int i = 0; i < itemCount; ++i) {
        MenuItem& item = rows[i].item;
        blendItemColours(item, i == selection, selectedTop, selectedBottom);
        float sx = 1.0f, sy = 1.0f;
        switch (mode) {
            case kActive:
                break;
            case kOpening: {
                // Rows stay flat for the first half and unfold in the second: at progress 0.75, d
                // is 0.5 and the row is 1.5 wide and 0.5 high.
                const float d = (progress - 0.5f) * 2.0f;
                sx = d < 0.0f ? 2.0f : 2.0f - d;
                sy = d < 0.0f ? 0.0f : d;
                break;
            }
            case kClosing:
                // Rows normally widen and are flat by half time. When a cancel selection is set,
                // the selected row instead springs to double height at one third, is back to
                // normal at two thirds and vanishes at the end.
                if (cancelSelection == -1 || i != selection) {
                    sx = progress + 1.0f;
                    sy = std::max(0.0f, 1.0f - 2.0f * progress);
                } else {
                    sy = std::sin(progress * 3.0f * kPi / 2.0f) + 1.0f;
                }
                break;
            default:
                continue;
        }
        setScale(item.text, sx, sy);
        setScale(item.second, sx, sy);
    }
    leftCursor.update();
    rightCursor.update();
}

// Progress goes back to 0 in the same step as the zoom status changes, so the reversed window
// curve starts at full size. The cursors shrink from whatever scale they have reached.
void DrawMenu::beginClosing() {
    mode = kClosing;
    time = 0.0f;
    duration = kModeSeconds;
    progress = 0.0f;
    panels.mode = MenuPanelGroup::kClosing;
    panels.time = 0.0f;
    panels.duration = kModeSeconds;
    panels.progress = 0.0f;
    SpectrumCursorMgr* cursors[2] = {&leftCursor, &rightCursor};
    Q2DPicture** images[2] = {leftImages, rightImages};
    for (int side = 0; side < 2; ++side) {
        SpectrumCursorMgr& c = *cursors[side];
        const Q2DPane* first = images[side][0] != nullptr ? images[side][0] : c.panes[0];
        c.scaleTimer = 0.0f;
        c.scaleDuration = kModeSeconds;
        c.scaleStart = first->scale[0];
        c.scaleEnd = 0.0f;
    }
    zoom.status = 3;
}

bool DrawMenu::update(Controller* controller) {
    // A closed menu ignores updates, so the end of a close is reported once.
    if (mode == kClosed) return false;
    const MenuPointerHooks& pointer = menuPointerHooks();
    if (pointerFlag != 0 && pointer.notePointerUse != nullptr) pointer.notePointerUse();
    const float dt = gsys->frameDt;
    time = std::min(time + dt, duration);
    // A zero duration counts as finished, which also avoids dividing by zero.
    progress = duration > 0.0f ? time / duration : 1.0f;
    bool finished = false;

    // The panels can still be flying when the mode timer has run out, so the menu waits for both.
    if (mode == kOpening && progress >= 1.0f && !panels.flying()) {
        mode = kActive;
        time = 0.0f;
        duration = kAnswerDelay;
        progress = 0.0f;  // input is taken once the delay has passed
        panels.mode = MenuPanelGroup::kOpen;
        panels.time = 0.0f;
        panels.duration = kPanelWobbleSeconds;
        zoom.status = 2;
    } else if (mode == kActive && progress >= 1.0f) {
        // Time stays clamped at the end of the delay, so progress remains 1 and this branch runs
        // each frame until closing starts.
        const int before = selection;
        PointerTarget targets[kMaxPointerItems];
        std::uint8_t enabled[kMaxPointerItems];
        // Rows from number 32 on get no pointer target and are reached with the stick.
        const int pointerItems = std::min(itemCount, kMaxPointerItems);
        for (int i = 0; i < pointerItems; ++i) {
            const Q2DRect& b = rows[i].item.text->bounds;
            targets[i] = {b.x0, b.y0, b.x1, b.y1};
            enabled[i] = rows[i].item.enabled;
        }
        bool clicked = false;
        float px = 0.0f, py = 0.0f;
        if (pointerFlag != 0 && itemCount > 0 && ambrel::view::pointerToVirtual(true, px, py)) {
            const PointerHit hit = pointerClickTarget(px, py, targets, enabled, pointerItems);
            if (hit.index >= 0) {
                selection = hit.index;
                clicked = true;
            }
        }
        const bool down = pressedAny(controller, Controller::kStickDown);
        const bool up = pressedAny(controller, Controller::kStickUp);
        const int delta = (down ? 1 : 0) - (up ? 1 : 0);
        // A click outranks the stick. Without a stick move, the call still steps off a row that
        // has become disabled.
        if (!clicked) selection = stepSelection(rows, itemCount, selection, delta);
        if (pointerFlag != 0 && pointer.pointerOverTarget != nullptr && ambrel::view::pointerToVirtual(false, px, py)) {
            constexpr int kHoverMargin = 8;
            const int over = pointer.pointerOverTarget(px, py, targets, enabled, pointerItems, kHoverMargin);
            if (over >= 0) selection = over;
        }
        if (selection == before) {
            // A press that changes nothing gets the error sound, for example with a single enabled
            // row or with up and down together.
            if (up || down) playSysSeByIndex(kSeRowCMenuError);
        } else {
            playSysSeByIndex(kSeRowMove1);
            startCursorMoves();
            const Q2DPane* l = leftImages[0] != nullptr ? leftImages[0] : leftCursor.panes[0];
            const Q2DPane* r = rightImages[0] != nullptr ? rightImages[0] : rightCursor.panes[0];
            leftStart[0] = l->rect.x0, leftStart[1] = l->rect.y0;
            rightStart[0] = r->rect.x0, rightStart[1] = r->rect.y0;
        }
        bool closing = false;
        if (pressedAny(controller, decideMask) || clicked) {
            playSysSeByIndex(kSeRowDecide1);
            closing = true;
        }
        bool cancel = false;
        // With the pointer on, a zero cancel mask and no backClick leave the menu without a way to
        // cancel. The pointer's back action is polled only when it would be accepted.
        const bool backClicks = backClick != 0 || (pointerFlag != 0 && cancelMask != 0);
        if (backClicks) {
            const bool back = pointer.takePointerBack != nullptr && pointer.takePointerBack();
            cancel = back || pressedAny(controller, cancelMask);
        } else if (pointerFlag == 0) {
            cancel = pressedAny(controller, cancelMask);
        }
        if (cancel) {
            playSysSeByIndex(cancelSound);
            closing = true;
            cancelled = 1;
            // Cancelling wins over a decision made in the same frame, since it replaces the
            // selection that result() returns. At -1 the current row is kept.
            if (cancelSelection >= 0) selection = cancelSelection;
        }
        if (closing) beginClosing();
    } else if (mode == kClosing && progress >= 1.0f && !panels.flying() && leftCursor.moveDone() &&
               leftCursor.scaleDone() && rightCursor.moveDone() && rightCursor.scaleDone()) {
        mode = kClosed;
        finished = true;
    }

    // Runs after the mode changes above, so a menu that has just begun closing already uses the
    // closing scales this frame.
    applyItemVisuals();
    if (panels.mode == MenuPanelGroup::kOpening || panels.mode == MenuPanelGroup::kClosing) {
        panels.time = std::min(panels.time + dt, panels.duration);
        panels.progress = panels.duration > 0.0f ? panels.time / panels.duration : 1.0f;
    }
    Q2DPane::update(&screen);
    zoom.apply(progress);
    return finished;
}

PauseWindow::PauseWindow() : menu("screen/blo/pause_w.blo", nullptr) {
    menu.pointerFlag = 1;
    // Backing out reports row 0, the same as choosing it; menu.cancelled tells the two apart.
    menu.cancelSelection = 0;
    if (menu.itemCount == 0) {
        kLog.print("Illegal cancelSelectMenuNo %d / %d\n", 0, menu.itemCount);
        kLog.error("Illegal cancelSelectMenuNo %d / %d\n", 0, menu.itemCount);
    }
    Q2DPane* pane = menu.screen.search(Q2DPane::tagOf("back"), true);
    back = requirePicture(pane, pane->tag);
    back->alpha = 0;
}

// Resets the menu to row 0 and the backdrop to fully transparent, even if an earlier use left them
// otherwise.
void PauseWindow::open() {
    menu.start(0);
    back->show();
    back->alpha = 0;
    result = 0;
    playSysSeByIndex(kSeRowPause);
}

}  // namespace zen
