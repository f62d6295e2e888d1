#pragma once
// The debug menu: a box of text lines driven by one controller, with items that run delegates when
// entered, left, held or released, and items that open sub-menus. A menu runs closed -> opening ->
// open -> closing -> closed; its owner keeps the running menu and replaces it with whatever the
// frame update answers.
#include <cstdint>

#include "src/sysBrisel/maths/colour.h"
#include "src/sysBrisel/node/core_node.h"
#include "src/sysBrisel/system/delegate.h"

class Controller;
class Font;
class Graphics;
class Menu;

using MenuDelegate = IDelegate1<Menu&>;

// A delegate calling `member` of `object` with the menu.
template <typename Owner>
MenuDelegate* menuDelegate(Owner* object, void (Owner::*member)(Menu&)) {
    return new Delegate1<Owner, Menu&>(object, member);
}

struct MenuOption {
    enum Kind : std::int32_t {
        kEnter = 1,        // the item is entered
        kLeave = 2,        // the item is left
        kHeld = 4,         // every frame while one of its keys is held
        kReleased = 8,     // one of its keys released; ends the event pass
        kSelect = 16,      // one of its keys released: opens the item's sub-menu or runs the delegate
        kReleasedEnd = 32  // as kReleased
    };

    MenuOption* prev = this;
    MenuOption* next = this;
    std::int32_t kind = 0;
    std::uint32_t keys = 0;
    MenuDelegate* delegate = nullptr;  // owned
};

struct MenuItem {
    static constexpr int kTextSize = 64;
    enum Kind : std::int32_t { kHead = 0, kOrdinary = 1, kSubMenu = 2 };

    // Sets the text (none: a blank line, never current).
    void setText(const char* text);
    bool hasText() const { return textSet; }

    MenuItem* prev = this;
    MenuItem* next = this;
    Menu* subMenu = nullptr;
    bool selectable = true;
    bool greyed = false;
    bool textSet = false;
    char text[kTextSize] = {};
    std::int32_t kind = kOrdinary;
    std::int32_t value = 0;
    MenuOption options;             // head of the circular option list
    MenuItem* allocated = nullptr;  // chain of every item the menu made, freed with it
};

class Menu : public Node {
public:
    enum State : std::int32_t { kClosed = 0, kOpening = 1, kOpen = 2, kClosing = 3 };
    static constexpr std::uint32_t kDefaultSelectKeys = 0x1001000;  // A or START
    static constexpr int kLineHeight = 14;

    Menu(Controller* controller, Font* font, bool placed);
    virtual ~Menu();
    Menu(const Menu&) = delete;
    Menu& operator=(const Menu&) = delete;

    // Appends an ordinary item; a delegate becomes a select option on the select keys.
    MenuItem* addItem(const char* text, MenuDelegate* delegate = nullptr);
    // Appends an item that opens `subMenu`, which gets this menu as its parent. The sub-menu stays
    // its creator's, unless adopted.
    MenuItem* addMenu(Menu* subMenu, const char* text);
    // Appends an item carrying a number.
    MenuItem* addValueItem(std::int32_t value, const char* label);
    // An option on the item being built, or on the head before any item.
    void addOption(std::int32_t kind, std::uint32_t keys, MenuDelegate* delegate);
    void addHeldOption(std::uint32_t keys, MenuDelegate* delegate);
    // Frees `menu` with this one.
    void adopt(Menu* menu);
    // Clears the item list (items stay allocated until the menu goes, for delegates still running).
    void clearItems();

    // The "back" delegate: back to the parent.
    void back(Menu& menu);

    virtual bool pressedA() const;
    virtual bool pressedB() const;
    virtual void navigate();
    virtual Menu* self() { return this; }
    virtual void openMenu(Menu& other) { other.open(); }
    virtual void closeMenu(Menu& other) { other.close(); }
    virtual void open();
    virtual void close();
    // The frame update; answers the menu to run next frame.
    virtual Menu* doUpdate(bool entered);

    void draw(Graphics& gfx) override { draw(gfx, 1.0f); }
    void draw(Graphics& gfx, float alpha);

    // The index of the current item among the items (0 for the first after the head).
    int currentLineIndex() const;
    // Rewrites the current item's text.
    void setCurrentText(const char* format, ...) __attribute__((format(printf, 2, 3)));

    Menu* parent = nullptr;
    Menu* nextMenu = nullptr;
    Menu* resumeMenu = nullptr;
    MenuItem head;
    MenuItem* current = nullptr;
    MenuItem* building = nullptr;
    bool placed = false;
    std::int32_t itemCount = 0;
    float phase = 0.0f;
    std::int32_t x = 160;
    std::int32_t y = 120;
    Controller* controller = nullptr;
    Colour colourA{32, 32, 128, 192};
    Colour colourB{32, 32, 32, 64};
    MenuDelegate* onOpen = nullptr;   // owned
    MenuDelegate* onClose = nullptr;  // owned
    MenuDelegate* onEnter = nullptr;  // owned
    bool justOpened = true;
    bool itemEntered = true;
    Font* font = nullptr;
    std::int32_t currentLine = 0;
    std::uint32_t selectKeys = kDefaultSelectKeys;
    bool leftAligned = false;
    std::int32_t state = kClosed;
    float openFraction = 0.0f;

private:
    MenuItem* newItem(const char* text, std::int32_t kind);
    // Runs the item's options of the kinds in `mask`; true when one ended the pass as handled.
    bool runOptions(MenuItem& item, std::uint32_t mask);
    void runLeaveOptions(MenuItem& item);
    void moveCurrent(bool forward);

    MenuItem* allocatedItems = nullptr;
    Menu* adoptedNext = nullptr;  // the next menu adopted by the same owner
    Menu* adopted = nullptr;      // the first menu this one adopted
};

// Draws the running menu and, above it, its parents at half the opacity of the one below each.
void drawMenuChain(Graphics& gfx, Menu* active);
