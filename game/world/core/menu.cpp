/*
 * Runs a debug menu as a small state machine over circular lists of items and options. Building
 * calls append items and attach options to the newest one. Once per frame doUpdate animates
 * opening or closing, or, when fully open, moves the current item and runs its options, then those
 * of the head. It answers the menu to run next, so the caller must keep the returned pointer,
 * which is null once a top menu has closed. Opening a sub-menu or going back sets resumeMenu,
 * which both doUpdate and draw read, and drawing walks the parent links so that ancestors appear
 * behind the running menu.
 */
#include "game/world/core/menu.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/render/font.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/system/system.h"

namespace {

constexpr float kPi = 3.14159265f;
// At 7 radians per second one full pulse takes about 0.9 seconds.
constexpr float kPhaseSpeed = 7.0f;  // radians per second of the highlight
// Opening or closing takes an eighth of a second: at 30 frames per second each step is about 0.27,
// so four frames.
constexpr float kOpenSpeed = 8.0f;   // open fraction per second
constexpr std::uint32_t kNextKeys = Controller::kStickDown | Controller::kCStickDown;
constexpr std::uint32_t kPreviousKeys = Controller::kStickUp | Controller::kCStickUp;
// The kinds tried on every open frame. kEnter is added by doUpdate only when an item was entered,
// and kLeave goes through runLeaveOptions.
constexpr std::uint32_t kFrameEvents =
    MenuOption::kHeld | MenuOption::kReleased | MenuOption::kSelect | MenuOption::kReleasedEnd;
constexpr int kBoxMargin = 16;    // half width beyond half the widest text
constexpr int kTextInset = 8;     // left-aligned texts start this far inside the box
constexpr int kCursorMargin = 4;  // the cursor box beyond half the widest text
constexpr int kBoxTopExtra = 11;  // the box starts this far above the first line
constexpr int kBoxBottomExtra = 17;

const Colour kOutline{64, 64, 192, 255};
const Colour kCursorPrimary{128, 128, 128, 128};
const Colour kCursorSecondary{192, 192, 192, 128};
const Colour kCurrentStill{192, 192, 0, 255};
const Colour kPlainText{255, 255, 128, 255};
const Colour kGreyedText{128, 128, 64, 255};

// The clamp comes before the cast because converting an out-of-range float to a byte is undefined.
// The fraction is dropped: 192 at 0.75 gives 144.
std::uint8_t scaled(std::uint8_t alpha, float factor) {
    const float value = float(alpha) * factor;
    return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 255.0f));
}

Colour withAlpha(const Colour& colour, std::uint8_t alpha) { return Colour{colour.r, colour.g, colour.b, alpha}; }

// Reads the next link before deleting each option, and leaves the head linked to itself, which is
// the empty list. The head is a member of its item and is not deleted here.
void freeOptions(MenuOption& head) {
    MenuOption* option = head.next;
    while (option != &head) {
        MenuOption* next = option->next;
        delete option->delegate;
        delete option;
        option = next;
    }
    head.next = head.prev = &head;
}

}  // namespace

// Null makes a blank line, while an empty string still counts as text and can become current. Text
// beyond 63 characters is cut.
void MenuItem::setText(const char* newText) {
    textSet = newText != nullptr;
    std::snprintf(text, sizeof text, "%s", newText != nullptr ? newText : "");
}

Menu::Menu(Controller* controller, Font* font, bool placed)
    : placed(placed), phase(kPi), controller(controller), font(font) {
    head.kind = MenuItem::kHead;
    head.setText("menu");
}

// Items are freed through the allocated chain, not the visible list, because clearItems unlinks
// items without deleting them. Adopted menus go too, each freeing its own adopted ones; a sub-menu
// that was only added is left alone.
Menu::~Menu() {
    freeOptions(head.options);
    for (MenuItem* item = allocatedItems; item != nullptr;) {
        MenuItem* next = item->allocated;
        freeOptions(item->options);
        delete item;
        item = next;
    }
    delete onOpen;
    delete onClose;
    delete onEnter;
    for (Menu* menu = adopted; menu != nullptr;) {
        Menu* next = menu->adoptedNext;
        delete menu;
        menu = next;
    }
}

// Links the item in just before the head, which is the end of the ring, and makes it the target of
// later addOption calls. The first item with text becomes current, so leading blank lines are
// passed over.
MenuItem* Menu::newItem(const char* text, std::int32_t kind) {
    auto* item = new MenuItem;
    item->allocated = allocatedItems;
    allocatedItems = item;
    item->setText(text);
    item->kind = kind;
    item->prev = head.prev;
    item->next = &head;
    head.prev->next = item;
    head.prev = item;
    ++itemCount;
    building = item;
    if (current == nullptr && item->hasText()) current = item;
    return item;
}

// selectKeys is read now, so changing it later affects only items added afterwards.
MenuItem* Menu::addItem(const char* text, MenuDelegate* delegate) {
    MenuItem* item = newItem(text, MenuItem::kOrdinary);
    if (delegate != nullptr) addOption(MenuOption::kSelect, selectKeys, delegate);
    return item;
}

// The select option carries no delegate because runOptions recognises the item's kind and opens
// the sub-menu itself. The sub-menu holds one parent link, so adding it to a second menu redirects
// its "back" there.
MenuItem* Menu::addMenu(Menu* subMenu, const char* text) {
    MenuItem* item = newItem(text, MenuItem::kSubMenu);
    item->subMenu = subMenu;
    if (subMenu != nullptr) subMenu->parent = this;
    addOption(MenuOption::kSelect, selectKeys, nullptr);
    return item;
}

MenuItem* Menu::addValueItem(std::int32_t value, const char* label) {
    MenuItem* item = newItem(label, MenuItem::kOrdinary);
    item->value = value;
    item->selectable = true;
    return item;
}

void Menu::addOption(std::int32_t kind, std::uint32_t keys, MenuDelegate* delegate) {
    MenuItem& owner = building != nullptr ? *building : head;
    auto* option = new MenuOption;
    option->kind = kind;
    option->keys = keys;
    option->delegate = delegate;
    option->prev = owner.options.prev;
    option->next = &owner.options;
    owner.options.prev->next = option;
    owner.options.prev = option;
}

void Menu::addHeldOption(std::uint32_t keys, MenuDelegate* delegate) { addOption(MenuOption::kHeld, keys, delegate); }

// The chain runs through the adopted menu's single adoptedNext link, so a menu must be adopted
// once, by one owner.
void Menu::adopt(Menu* menu) {
    if (menu == nullptr) return;
    menu->adoptedNext = adopted;
    adopted = menu;
}

// The head's own options survive, and with nothing being built the next addOption lands on the
// head.
void Menu::clearItems() {
    head.next = head.prev = &head;
    current = nullptr;
    building = nullptr;
    itemCount = 0;
}

// Sets resumeMenu before close, which leaves it alone when there is a parent. The parent is put
// into its opening state at once, but its animation advances only after this menu has finished
// closing and doUpdate hands it over.
void Menu::back(Menu& /*menu*/) {
    resumeMenu = parent;
    close();
    if (parent != nullptr) openMenu(*parent);
}

bool Menu::pressedA() const { return controller != nullptr && (controller->pressed & Controller::kA) != 0; }
bool Menu::pressedB() const { return controller != nullptr && (controller->pressed & Controller::kB) != 0; }

void Menu::open() {
    state = kOpening;
    openFraction = 0.0f;
    if (current == nullptr) {
        for (MenuItem* item = head.next; item != &head; item = item->next) {
            if (item->hasText() && item->selectable) {
                current = item;
                break;
            }
        }
    }
}

void Menu::close() {
    // A top menu has nothing to resume; a sub-menu keeps what its "back" chose.
    if (parent == nullptr) resumeMenu = nullptr;
    state = kClosing;
    openFraction = 1.0f;
}

void Menu::runLeaveOptions(MenuItem& item) { runOptions(item, MenuOption::kLeave); }

// Walks the options in the order they were added. Without a controller no key counts as held or
// released, so only enter and leave options can run.
bool Menu::runOptions(MenuItem& item, std::uint32_t mask) {
    const std::uint32_t held = controller != nullptr ? controller->buttons : 0;
    const std::uint32_t released = controller != nullptr ? controller->released : 0;
    for (MenuOption* option = item.options.next; option != &item.options; option = option->next) {
        // Kinds are single bits, so one mask can ask for several of them.
        if ((option->kind & mask) == 0) continue;
        switch (option->kind) {
            case MenuOption::kEnter:
            case MenuOption::kLeave:
                if (option->delegate != nullptr) option->delegate->invoke(*this);
                break;
            case MenuOption::kHeld:
                if ((held & option->keys) != 0 && option->delegate != nullptr) option->delegate->invoke(*this);
                break;
            case MenuOption::kReleased:
            case MenuOption::kReleasedEnd:
                if ((released & option->keys) != 0) {
                    if (option->delegate != nullptr) option->delegate->invoke(*this);
                    return true;
                }
                break;
            case MenuOption::kSelect:
                if ((released & option->keys) == 0) break;
                if (item.kind == MenuItem::kSubMenu && item.subMenu != nullptr) {
                    Menu& sub = *item.subMenu;
                    runLeaveOptions(item);
                    close();
                    // Must follow close, which clears resumeMenu on a menu without a parent; set
                    // earlier, the sub-menu would be lost and the chain would end.
                    resumeMenu = &sub;
                    openMenu(sub);
                    if (sub.placed) {
                        // Centres the sub-menu on the top edge of the chosen line. With y 120,
                        // four items and index 1 that is 120 + 14 - 28 = 106.
                        sub.y = y + currentLineIndex() * kLineHeight - (itemCount * kLineHeight) / 2;
                    }
                    // Makes onOpen and the enter options run again when this menu is resumed.
                    justOpened = true;
                    sub.justOpened = true;
                    return false;
                }
                if (option->delegate != nullptr) option->delegate->invoke(*this);
                return true;
            default:
                break;
        }
    }
    return false;
}

// Leave options run before the search, and the item counts as entered afterwards even if the
// search came back to the same one.
void Menu::moveCurrent(bool forward) {
    if (current == nullptr) return;
    runLeaveOptions(*current);
    MenuItem* item = current;
    // One pass round the list at most: a menu whose other lines are all blank keeps its item.
    for (int step = 0; step <= itemCount; ++step) {
        item = forward ? item->next : item->prev;
        if (item == &head) continue;
        if (item->hasText() && item->selectable) {
            current = item;
            break;
        }
    }
    itemEntered = true;
}

void Menu::navigate() {
    if (controller == nullptr) return;
    if ((controller->released & kNextKeys) != 0) {
        moveCurrent(true);
    } else if ((controller->released & kPreviousKeys) != 0) {
        moveCurrent(false);
    }
}

// Keys are ignored while opening or closing. The frame that completes the opening also returns
// early, so events start one frame later.
Menu* Menu::doUpdate(bool entered) {
    // A delegate requests a change by setting nextMenu during this update: another menu to switch
    // to, or null to close.
    nextMenu = this;
    phase += kPhaseSpeed * gsys->frameDt;
    if (state == kOpening) {
        openFraction += kOpenSpeed * gsys->frameDt;
        if (openFraction >= 1.0f) {
            state = kOpen;
            openFraction = 1.0f;
        }
        return this;
    }
    if (state == kClosing) {
        openFraction -= kOpenSpeed * gsys->frameDt;
        if (openFraction < 0.0f) {
            state = kClosed;
            openFraction = 0.0f;
            return resumeMenu;
        }
        return this;
    }
    if (state != kOpen) return this;

    if (entered) itemEntered = true;
    // Moving comes before the options run, so the newly current item gets its enter options and
    // key checks in this same frame.
    navigate();
    // Comes before the itemEntered test so that onOpen runs first, then onEnter, then the item's
    // enter options.
    if (justOpened) {
        if (onOpen != nullptr) onOpen->invoke(*this);
        justOpened = false;
        itemEntered = true;
    }
    std::uint32_t mask = kFrameEvents;
    if (itemEntered) {
        if (onEnter != nullptr) onEnter->invoke(*this);
        phase = 0.0f;
        mask |= MenuOption::kEnter;
        itemEntered = false;
    }
    const bool handled = current != nullptr && runOptions(*current, mask);
    // Head options act for the whole menu, but are skipped, held ones included, when the item's
    // pass ended as handled.
    if (!handled) runOptions(head, mask);

    if (nextMenu == this) return this;
    if (current != nullptr) runLeaveOptions(*current);
    // Runs for changes made through nextMenu; back, close and opening a sub-menu leave nextMenu as
    // it is and do not come here.
    if (onClose != nullptr) onClose->invoke(*this);
    if (nextMenu != nullptr) {
        Menu* next = nextMenu;
        // The switch is immediate: the next menu starts opening and this one plays no closing
        // animation.
        openMenu(*next);
        resumeMenu = next;
        return next;
    }
    state = kClosing;
    openFraction = 1.0f;
    resumeMenu = nullptr;
    return this;
}

// Blank lines count too, since they take up a row. Answers 0 when there is no current item.
int Menu::currentLineIndex() const {
    int index = 0;
    for (const MenuItem* item = head.next; item != &head; item = item->next, ++index) {
        if (item == current) return index;
    }
    return 0;
}

void Menu::setCurrentText(const char* format, ...) {
    if (current == nullptr) return;
    // Formatting into a local buffer lets an argument point at the current item's own text.
    char text[MenuItem::kTextSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    current->setText(text);
}

void Menu::draw(Graphics& gfx, float alpha) {
    const int n = itemCount;
    int widest = 0;
    if (font != nullptr) {
        for (const MenuItem* item = head.next; item != &head; item = item->next) {
            if (item->hasText()) widest = std::max(widest, font->textWidth(item->text));
        }
    }
    const int halfWidth = widest / 2 + kBoxMargin;
    float factor = alpha;
    float scale = 1.0f;
    bool lines = true;
    if (openFraction < 1.0f) {
        // A menu that gave way to a placed sub-menu keeps its full size and its lines and only
        // fades, down to half opacity. Otherwise the box shrinks towards its centre and the lines
        // are hidden until it is fully open.
        if (resumeMenu != nullptr && resumeMenu->placed) {
            factor = alpha * (openFraction / 2.0f + 0.5f);
        } else {
            scale = openFraction;
            factor = alpha * openFraction;
            lines = false;
        }
    }
    // With y 120 and four items the lines span 92 to 148 and the full-size box 81 to 165, that is
    // 11 above and 17 below.
    const int firstLine = y - n * kLineHeight / 2;
    const int centreY = y + (kBoxBottomExtra - kBoxTopExtra) / 2;
    const int halfHeight = n * kLineHeight / 2 + (kBoxBottomExtra + kBoxTopExtra) / 2;  // 7n + 14
    const int hw = int(float(halfWidth) * scale);
    const int hh = int(float(halfHeight) * scale);
    const RectArea box{x - hw, centreY - hh, x + hw, centreY + hh};
    gfx.setPrimaryColour(withAlpha(colourA, scaled(colourA.a, factor)));
    gfx.setSecondaryColour(withAlpha(colourB, scaled(colourB.a, factor)));
    gfx.fillRect(box);
    gfx.setColour(withAlpha(kOutline, scaled(kOutline.a, factor)));
    gfx.drawRectOutline(box);
    if (!lines) return;

    const std::uint8_t textAlpha = scaled(colourA.a, factor);
    int line = 0;
    for (const MenuItem* item = head.next; item != &head; item = item->next, ++line) {
        const int lineY = firstLine + line * kLineHeight;
        if (item == current) {
            currentLine = line;
            gfx.setPrimaryColour(kCursorPrimary);
            gfx.setSecondaryColour(kCursorSecondary);
            gfx.drawRectOutline(RectArea{x - (widest / 2 + kCursorMargin), lineY + 1, x + (widest / 2 + kCursorMargin),
                                         lineY + kLineHeight + 1});
        }
        if (!item->hasText()) continue;
        Colour colour = item->greyed ? kGreyedText : kPlainText;
        if (item == current) {
            // A closed menu is drawn when it lies behind its sub-menu; its chosen line is then a
            // steady yellow instead of pulsing.
            if (state != kClosed) {
                // Swings between 64 and 192, starting from 128 because entering an item resets the
                // phase to 0.
                const auto grey = static_cast<std::uint8_t>((std::sin(phase) + 1.0f) * 64.0f + 64.0f);
                colour = Colour{grey, grey, grey, 255};
            } else {
                colour = kCurrentStill;
            }
        }
        gfx.setColour(withAlpha(colour, textAlpha));
        const int width = font != nullptr ? font->textWidth(item->text) : 0;
        const int textX = leftAligned ? x - halfWidth + kTextInset : x - width / 2;
        gfx.printAt(font, nullptr, textX, lineY, "%s", item->text);
    }
}

namespace {

void drawChainFrom(Graphics& gfx, Menu& menu, float opacity) {
    // Parents are drawn first so the running menu lies on top. A parent faded to half by its
    // placed sub-menu is halved again here, so a box alpha of 192 becomes 48.
    if (menu.parent != nullptr) drawChainFrom(gfx, *menu.parent, opacity * 0.5f);
    menu.draw(gfx, opacity);
}

}  // namespace

void drawMenuChain(Graphics& gfx, Menu* active) {
    if (active != nullptr) drawChainFrom(gfx, *active, 1.0f);
}
