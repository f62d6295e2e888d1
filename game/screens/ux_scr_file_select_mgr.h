#pragma once
// The file-select screen: the plates of the three file slots with their days and new-file marks,
// the command screen with its title messages, the info panel of the slot under the cursor and the
// cursor screen, and the record of each slot (its info words from the newest valid save copy and
// the days it can be started again from). `start` runs one frame of the check-and-select screen.
#include <cstdint>
#include <memory>

#include "game/port/card/save_layout.h"
#include "game/port/progression/day_images.h"
#include "game/screens/q2d_picture.h"
#include "game/screens/q2d_screen.h"
#include "game/screens/screen_particle_mgr.h"
#include "game/screens/spectrum_cursor_mgr.h"
#include "game/screens/ux_nitaku.h"

class Controller;
class Graphics;
class Q2DFont;
class Q2DTextBox;

namespace zen {

class uxScrMemChkMgr;

// The day-browse arrows of the file select, drawn on the text layer of the program above the
// screens (layer pixels of the menu area, 480 high). The wiring installs the hook.
struct FileSelectText {
    std::int32_t x = 0, y = 0;
    const char* text = "";
    std::uint8_t rgba[4] = {};
    std::int32_t size = 0, height = 0;
};
struct FileSelectTextHooks {
    void (*drawShadowTexts)(const FileSelectText* texts, int count, int layerWidth, int layerHeight) = nullptr;
};
void setFileSelectTextHooks(const FileSelectTextHooks& hooks);
const FileSelectTextHooks& fileSelectTextHooks();

// The mark of a permadeath, hard-mode or randomizer file on its slot's plate.
class PcPermadeathBadge : public Q2DPicture {
public:
    static constexpr int kLeft = -43, kTop = 82, kRight = 117, kBottom = 170;  // relative to "fp"
    static constexpr int kTextBytes = 32;

    PcPermadeathBadge(Texture* image, int fileSlot);
    ~PcPermadeathBadge() override;
    void drawSelf(int x, int y, const Matrix4f& matrix) override;

    // The badge text of a slot's rules; empty when the slot shows no badge.
    static void label(bool permadeath, bool hard, bool randomizer, std::uint64_t seed, char (&out)[kTextBytes]);

    Q2DFont* font = nullptr;  // owned
    std::int32_t slot = 0;
};

class uxScrFileSelectMgr {
public:
    static constexpr int kSlots = 3;
    static constexpr int kInfoWords = 10;
    // Info record words: the copy, the slot, the state (1 no save, 2 a valid save), the day, the
    // ship parts, the red, yellow and blue counts (negative: colour not found), sequence, checksum.
    static constexpr int kInfoState = 2;
    static constexpr int kInfoDay = 3;
    static constexpr int kInfoParts = 4;
    static constexpr int kInfoRed = 5;
    static constexpr int kInfoYellow = 6;
    static constexpr int kInfoBlue = 7;
    static constexpr std::int32_t kStateNoSave = 1;
    static constexpr std::int32_t kStateValid = 2;
    static constexpr int kTitleMessages = 11;
    static constexpr int kTemplateBytes = 256;
    static constexpr float kPlateScale = 0.7f;     // the plates start this size
    static constexpr float kShrinkSeconds = 0.2f;  // the cursors shrink away on a title reset
    static constexpr float kRiseSeconds = 1.0f;    // a chosen slot's panes rise before the title form leaves
    static constexpr int kRiseHeight = 40;         // units the chosen plate rises
    // The screen particles' pools and the cursor effects: one at the cursor plate, one at its shadow.
    static constexpr std::uint32_t kParticleGenerators = 16;
    static constexpr std::uint32_t kParticles = 1024;
    static constexpr std::uint32_t kParticleChildren = 1024;
    static constexpr int kPlateEffect = 36;
    static constexpr int kShadowEffect = 35;
    // Interaction modes of the input step.
    enum Mode : std::int32_t {
        kSelecting = 0,
        kLeaving = 1,       // fading out towards the result
        kRising = 2,        // the chosen slot's panes rise (title form)
        kCopyTarget = 3,    // left and right pick the slot to copy onto
        kCopyConfirm = 4,   // the copy dialog
        kEraseConfirm = 5,  // the erase dialog
        kCardWait = 6,      // input held until the card worker is idle again
    };
    // Results of `start` (the manager's state word).
    enum Result : std::int32_t { kInactive = -1, kRunning = 0, kBack = 1, kFirstSlot = 2, kEnded = 5 };

    // Reads every screen and finds its panes.
    uxScrFileSelectMgr();
    ~uxScrFileSelectMgr();
    uxScrFileSelectMgr(const uxScrFileSelectMgr&) = delete;
    uxScrFileSelectMgr& operator=(const uxScrFileSelectMgr&) = delete;

    // Reads the three slots from the save image in memory (after a check read the card).
    void loadSlotInfo();
    void setTitleMessage(int number);
    void resetTitle();
    void selectSlot(int panel);
    void refreshSlots();
    void showDay(int slot);
    void attachInfoNumbers(int slot);

    // The pointer over the menu (menu coordinates): the slot under it is highlighted, a click also
    // confirms it. False when no slot box is under it.
    bool pointAt(int x, int y, bool click);
    // The day picker of a saved slot (title form): the next earlier (-1) or later (+1) day among the
    // slot's day images and its newest save; a day is taken only when its image loads and names this
    // slot and day. The slot's plate and panel then show that day.
    void stepDay(int slot, int direction);
    // Copy and erase (title form, a slot holding a save): the card work runs on, and input waits until
    // the worker is idle again, then the slot records are read anew.
    void copySlot(int source, int target);
    void eraseSlot(int slot);
    // Opens the slot under the cursor: its chosen day becomes the slot's requested day.
    void confirmSlot();

    // One frame of the check-and-select screen with the manager's check; results above, with the
    // chosen slot's info words in `out` for 2..4. A result is answered once.
    int start(Controller* controller, uxScrMemChkMgr& check, std::int32_t (&out)[kInfoWords]);
    // Opens the selection after the check found the card ready.
    void open();
    // Everything of the select in the menu area (the manager draws the background and the check);
    // registers each slot's hit box for the pointer.
    void draw(Graphics& gfx);
    // The day-browse arrows of the cursor slot ("<" "L" and ">" "R"): gold on a side with an earlier
    // (later) day to go to, grey otherwise; none in save mode or without saved days. Returns the count.
    int dayArrows(FileSelectText (&out)[4]) const;

    struct Slot {
        Q2DScreen plate;  // "dataN.blo"
        Q2DScreen fresh;  // "dataN_n.blo"
        Q2DPane* root = nullptr;
        Q2DPane* freshRoot = nullptr;
        Q2DPane* newMark = nullptr;          // "newi"
        Q2DPane* newShadow = nullptr;        // "nemi"
        Q2DPane* platePane = nullptr;        // "fp"
        Q2DPane* plateShadow = nullptr;      // "fp_m"
        Q2DPane* corner = nullptr;           // "ce_p"
        Q2DPane* dayOne = nullptr;           // "dc_c"
        Q2DPane* dayOneShadow = nullptr;     // "dcmc"
        Q2DPane* dayTens = nullptr;          // "dc_l"
        Q2DPane* dayUnits = nullptr;         // "dc_r"
        Q2DPane* dayTensShadow = nullptr;    // "dcml"
        Q2DPane* dayUnitsShadow = nullptr;   // "dcmr"
        PcPermadeathBadge* badge = nullptr;  // owned by the plate's tree
        std::int32_t day = 0;
        std::uint8_t empty = 0;
    };

    Slot slots[kSlots];
    Q2DScreen commands;      // "data_t1"
    Q2DScreen infoPanel;     // "data_t2"
    Q2DScreen cursorScreen;  // "data_i"
    Q2DScreen black;
    Q2DPane* copyCommand = nullptr;    // "p_co"
    Q2DPane* deleteCommand = nullptr;  // "p_sh"
    std::int32_t copyRestX = 0, deleteRestX = 0;
    Q2DPane* titles[kTitleMessages] = {};
    Q2DTextBox* templateBoxes[3] = {};  // "hsho", "d1co", "dasa"
    Q2DTextBox* copies[3] = {};         // "usho", "u1co", "uasa"
    char templates[3][kTemplateBytes] = {};
    char expanded[3][kTemplateBytes] = {};
    Q2DPane* panels[3] = {};        // "da_1".."da_3"
    Q2DPane* savedPanel = nullptr;  // "dall"
    Q2DPane* navigation = nullptr;  // "navi"
    Q2DPane* newPanel = nullptr;    // "newd"
    Q2DPane* colourIcons[3] = {};   // "rcon", "ycon", "bcon"
    float upPositions[kSlots][2] = {}, downPositions[kSlots][2] = {};
    SpectrumCursorMgr leftCursor, rightCursor;
    uxNitaku selector;
    std::int32_t numbers[5] = {};  // the info panel's watched values: parts, total, red, blue, yellow
    std::int32_t info[kSlots][kInfoWords] = {};
    ambrel::card::SaveSlotSummary summaries[kSlots];  // as last scanned; the answer of a chosen slot
    std::int32_t chosenDay[kSlots] = {};              // 0: the slot's newest save
    std::int32_t dayCount[kSlots] = {};
    std::int32_t days[kSlots][ambrel::card::kMostListedDays] = {};
    std::int16_t cursor = 0;
    std::int32_t target = 0;
    std::int32_t copySource = 0;
    std::uint8_t saveMode = 0;
    std::int32_t mode = 0;
    std::int32_t titleShown = 0;
    std::uint8_t titleShake = 0;
    std::uint8_t panelShake = 0;
    std::uint8_t commandsShown = 0;
    std::int32_t state = kInactive;
    std::uint8_t selecting = 0;
    float fade = 0.0f;
    float riseTimer = 0.0f;
    ScreenParticleMgr particles;
    particleGenerator* cursorEffects[2] = {};

private:
    void restartCursorEffects();
    // The input steps of the modes above.
    void selectInput(std::uint32_t keys);
    void copyTargetInput(std::uint32_t keys);
    void dialogInput(Controller* controller);
    // The pointer: its position highlights, a click confirms, a back click leaves.
    void followPointer();
    void moveCursorsTo(int slot);
    // Ends the screen with its result and, for a chosen slot, the slot's newest summary in `out`.
    void finish(std::int32_t (&out)[kInfoWords]);
};

}  // namespace zen
