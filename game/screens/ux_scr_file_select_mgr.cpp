/*
 * Runs the three-slot file select screen, where a slot is picked for playing or saving, copied,
 * erased or stepped back to an earlier day. Once per frame start() asks the card check first,
 * opens the slots when that check reports ready, and then lets the current mode decide which input
 * counts and how the fade and the plates move. The per-slot info words drive what is shown, while
 * the summaries keep the newest save beside them. Picking a slot or backing out ends in finish(),
 * which sets the answer in state. draw() also registers the hit boxes that the pointer code reads.
 */
#include "game/screens/ux_scr_file_select_mgr.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "game/audio/system_sounds.h"
#include "game/gx/draw/gl_appliers.h"
#include "game/gx/frame/view_mapping.h"
#include "game/gx/programs/uniform_upload.h"
#include "game/gx/state/gx_context.h"
#include "game/gx/state/gx_state.h"
#include "game/port/card/card_service.h"
#include "game/port/card/hit_boxes.h"
#include "game/port/card/memory_card.h"
#include "game/port/card/prefs_load.h"
#include "game/port/card/run_rules.h"
#include "game/port/card/save_layout.h"
#include "game/port/card/save_requests.h"
#include "game/port/menu_texture.h"
#include "game/port/next_run_rules.h"
#include "game/port/run_mode.h"
#include "game/port/two_pass_tick.h"
#include "game/screens/draw_screen.h"
#include "game/screens/menu_pointer_hooks.h"
#include "game/screens/message_text.h"
#include "game/screens/number_pic_callback.h"
#include "game/screens/q2d_font.h"
#include "game/screens/q2d_graf_context.h"
#include "game/screens/q2d_print.h"
#include "game/screens/q2d_text_box.h"
#include "game/screens/ux_scr_mem_chk_mgr.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/run_mode_queries.h"
#include "src/sysBrisel/system/system.h"

namespace zen {
namespace {

const ambrel::ModuleLog kLog{"UxFileSelectSection"};
// Message numbers count from 1, so number n shows entry n - 1: 5 shows "doko", 6 "d1co" and 11
// "dosa". Reordering this table changes what the message constants below mean.
constexpr const char* kTitleTags[uxScrFileSelectMgr::kTitleMessages] = {"dono", "hsho", "sho",  "dsho", "doko", "d1co",
                                                                        "copc", "dcxx", "dcop", "dasa", "dosa"};
// This table and the next run in parallel: entry k of the copies receives the same expanded text
// as entry k of the templates.
constexpr const char* kTemplateTags[3] = {"hsho", "d1co", "dasa"};
constexpr const char* kCopyTags[3] = {"usho", "u1co", "uasa"};
constexpr int kTitleForm = 1;         // the title message of the file select for playing
constexpr int kSaveForm = 11;         // ... and for saving
constexpr int kCursorSlotNumber = 6;  // special numbers of the title messages: the cursor slot + 1
constexpr int kTargetSlotNumber = 7;  // ... and the copy's target slot + 1
constexpr int kAllShipParts = 30;
constexpr float kFadeSeconds = 0.5f;
// In scale units per second: the way from 0.7 to 1.0 takes 0.1 s.
constexpr float kGrowPerSecond = 3.0f;  // plates grow and shrink towards their sizes
constexpr std::uint32_t kLeftKeys = Controller::kStickLeft | Controller::kPadLeft;
constexpr std::uint32_t kRightKeys = Controller::kStickRight | Controller::kPadRight;
constexpr std::uint32_t kConfirmKeys = Controller::kA | Controller::kStart;
constexpr std::uint32_t kCopyKey = Controller::kX;
constexpr std::uint32_t kEraseKey = Controller::kY;
constexpr std::uint32_t kEarlierDayKey = Controller::kL;  // the plate's "<" marked L
constexpr std::uint32_t kLaterDayKey = Controller::kR;    // ... and its ">" marked R
// Title messages of the copy and erase steps (the templates show the cursor and target slots).
constexpr int kCopyWhereMessage = 5;  // "doko"
constexpr int kCopyAskMessage = 6;    // "d1co"
constexpr int kEraseAskMessage = 10;  // "dasa"
constexpr std::uint32_t kFogOff = 0;
constexpr q2d::Rgba kBadgeWhite{255, 255, 255, 255};
constexpr q2d::Rgba kBadgeGradient{255, 230, 180, 255};
constexpr const char* kBadgeTexture = "ws08_red.bti";
constexpr const char* kBadgeFont = "sumiw9_2.bfn";

Q2DPane* find(Q2DPane* root, const char* tag) { return root->search(Q2DPane::tagOf(tag), true); }

FileSelectTextHooks gTextHooks;

// A pane's centre on the virtual screen (its own rectangle plus its parents' corners).
void screenCentre(const Q2DPane* pane, float& x, float& y) {
    // Pane rectangles are relative to their parent, so each ancestor's corner is added. A pane at
    // x 10 and 40 wide, under a parent at x 100, has its centre at 100 + 10 + 20 = 130.
    int left = pane->rect.x0, top = pane->rect.y0;
    for (const Q2DPane* p = pane->parent(); p != nullptr; p = p->parent()) left += p->rect.x0, top += p->rect.y0;
    x = static_cast<float>(left) + static_cast<float>(pane->width()) / 2.0f;
    y = static_cast<float>(top) + static_cast<float>(pane->height()) / 2.0f;
}

Q2DTextBox* findText(Q2DPane* root, const char* tag) {
    Q2DPane* pane = find(root, tag);
    if (pane->kind != Q2DPane::kTextBox) kLog.error("%s is not a text box\n", tag);
    return static_cast<Q2DTextBox*>(pane);
}

// Puts the pivot on the corner pane's top left before scaling, so that this point stays still
// while the plate grows or shrinks around it.
void scaleAboutCorner(Q2DPane* pane, const Q2DPane* corner, float s) {
    pane->pivotX = static_cast<std::int16_t>(corner->rect.x0);
    pane->pivotY = static_cast<std::int16_t>(corner->rect.y0);
    for (float& v : pane->scale) v = s;
}

// Uses the pane's own rectangle without its parents' corners, unlike screenCentre, so the result
// is in the parent's coordinates. The cursor positions are taken this way.
void centreOf(const Q2DPane* pane, float (&out)[2]) {
    out[0] = static_cast<float>(pane->rect.x0) + static_cast<float>(pane->width()) / 2.0f;
    out[1] = static_cast<float>(pane->rect.y0) + static_cast<float>(pane->height()) / 2.0f;
}

// Ties one digit picture to a number by address, so the int must stay in place as long as the pane
// does. The place is 1 or 10; any other value gets the hundreds digit.
void attachDigit(Q2DPane* root, const char* tag, int* value, int place) {
    Q2DPane* pane = find(root, tag);
    if (pane->callBack != nullptr) return;  // a digit watches its number for good
    switch (place) {
        case 1:
            attachNumberPic1(root, pane->tag, value);
            break;
        case 10:
            attachNumberPic10(root, pane->tag, value);
            break;
        default:
            attachNumberPic100(root, pane->tag, value);
            break;
    }
}

}  // namespace

// Takes a fixed rectangle from the class constants and creates its own font, which the destructor
// deletes. The slot index is kept so that the label can be worked out anew at each draw.
PcPermadeathBadge::PcPermadeathBadge(Texture* image, int fileSlot) : Q2DPicture(image), slot(fileSlot) {
    rect = Q2DRect{kLeft, kTop, kRight, kBottom};
    font = new Q2DFont(kBadgeFont);
}

PcPermadeathBadge::~PcPermadeathBadge() { delete font; }

// Builds the badge text, or an empty string for a run with none of the three modes. A randomizer
// seed whose top 16 bits are 1A2B gives "RND 1A2B", and "RND 1A2B H+P" when the slot is also hard
// and permadeath.
void PcPermadeathBadge::label(bool permadeath, bool hard, bool randomizer, std::uint64_t seed,
                              char (&out)[kTextBytes]) {
    out[0] = '\0';
    if (randomizer) {
        const char* suffix = permadeath && hard ? " H+P" : permadeath ? " PERMA" : hard ? " HARD" : "";
        // The top 16 bits of the 64-bit seed name the run.
        constexpr int kShownShift = 48;
        // The shift leaves just the top 16 bits, and the cast gives the %04X format the unsigned
        // int it expects; leading zeros are kept, so 0x2B prints as 002B.
        const unsigned shown = static_cast<unsigned>((seed >> kShownShift) & 0xFFFFu);
        std::snprintf(out, kTextBytes, "RND %04X%s", shown, suffix);
    } else if (permadeath || hard) {
        std::snprintf(out, kTextBytes, "%s", permadeath && hard ? "HARD + PERMA" : permadeath ? "PERMADEATH" : "HARD");
    }
}

void PcPermadeathBadge::drawSelf(int x, int y, const Matrix4f& matrix) {
    // The modes are read at every draw, so the badge follows a slot whose contents change after a
    // copy or an erase without being told.
    const ambrel::card::RunRules rules = ambrel::card::slotRunRules(slot);
    char text[kTextBytes];
    label(ambrel::runmodes::slotIsPermadeath(slot), ambrel::runmodes::slotIsHard(slot), rules.randomizer, rules.seed,
          text);
    // An empty label skips the picture as well, so a slot without special modes shows no bare
    // badge.
    if (text[0] == '\0') return;
    Q2DPicture::drawSelf(x, y, matrix);
    q2d::Rgba top = kBadgeWhite, bottom = kBadgeGradient;
    // The text takes the picture's alpha, so both fade together.
    top.a = bottom.a = alpha;
    font->setupDraw();
    q2d::loadPosition(q2d::product(matrix, globalMatrix));
    Q2DPrint print(font, 0, 0, top, bottom);
    print.defaultGradient = 1;
    print.resetToDefaults();
    print.locate(x, y);
    print.layoutText(text, width(), height(), Q2DTextBox::kCentreH, Q2DTextBox::kCentreV, 0, 0);
}

void setFileSelectTextHooks(const FileSelectTextHooks& hooks) { gTextHooks = hooks; }
const FileSelectTextHooks& fileSelectTextHooks() { return gTextHooks; }

uxScrFileSelectMgr::uxScrFileSelectMgr() {
    particles.init(kParticleGenerators, kParticles, kParticleChildren);
    char name[32];
    for (int s = 0; s < kSlots; ++s) {
        Slot& slot = slots[s];
        std::snprintf(name, sizeof name, "screen/blo/data%d.blo", s + 1);
        slot.plate.set(name, true, false);
        std::snprintf(name, sizeof name, "screen/blo/data%d_n.blo", s + 1);
        slot.fresh.set(name, true, false);
        slot.freshRoot = find(&slot.fresh, "root");
        Q2DPane* plate = &slot.plate;
        slot.root = find(plate, "root");
        slot.newMark = find(plate, "newi");
        slot.newShadow = find(plate, "nemi");
        slot.newMark->hide();
        slot.newShadow->hide();
        slot.platePane = find(plate, "fp");
        slot.plateShadow = find(plate, "fp_m");
        slot.platePane->show();
        slot.plateShadow->show();
        slot.corner = find(plate, "ce_p");
        find(plate, "ef_c");
        find(plate, "efmc");
        slot.dayOne = find(plate, "dc_c");
        slot.dayOneShadow = find(plate, "dcmc");
        slot.dayTens = find(plate, "dc_l");
        slot.dayUnits = find(plate, "dc_r");
        slot.dayTensShadow = find(plate, "dcml");
        slot.dayUnitsShadow = find(plate, "dcmr");
        // The shadow digits take the colour of "sm_c".
        if (const Q2DPane* colour = find(plate, "sm_c"); colour->kind == Q2DPane::kPicture) {
            // Colour and alpha are copied once, here. A later change to the source picture does
            // not reach the shadow digits.
            const auto* source = static_cast<const Q2DPicture*>(colour);
            for (Q2DPane* digit : {slot.dayOneShadow, slot.dayTensShadow, slot.dayUnitsShadow}) {
                if (digit->kind != Q2DPane::kPicture) continue;
                auto* picture = static_cast<Q2DPicture*>(digit);
                picture->white = source->white;
                picture->alpha = source->alpha;
            }
            kLog.print("data %d : wc(%d,%d,%d) a %d\n", s, source->white.r, source->white.g, source->white.b,
                       source->alpha);
        }
        // Both screens of a slot start at the small size and use the same corner, so they stay
        // aligned when start() scales them with one value.
        scaleAboutCorner(slot.root, slot.corner, kPlateScale);
        scaleAboutCorner(slot.freshRoot, slot.corner, kPlateScale);
        for (Q2DPane* pane : {slot.platePane, slot.plateShadow, slot.newMark, slot.newShadow}) pane->pivotToCentre();
        attachDigit(plate, "dc_c", &slot.day, 1);
        attachDigit(plate, "dcmc", &slot.day, 1);
        attachDigit(plate, "dc_l", &slot.day, 10);
        attachDigit(plate, "dc_r", &slot.day, 1);
        attachDigit(plate, "dcml", &slot.day, 10);
        attachDigit(plate, "dcmr", &slot.day, 1);
        // The badges come only with their picture; everything else works without it.
        if (Texture* image = ambrel::ui::loadMenuTexture(kBadgeTexture)) {
            // The index s tells the badge which slot's modes to read. As a child of the plate pane
            // it belongs to the plate that refreshSlots hides for an empty slot.
            slot.badge = new PcPermadeathBadge(image, s);
            Q2DPane::appendChild(slot.platePane, slot.badge);
        }
    }
    find(&slots[0].plate, "no_c");
    find(&slots[0].plate, "ne_c");

    commands.set("screen/blo/data_t1.blo", true, false);
    copyCommand = find(&commands, "p_co");
    deleteCommand = find(&commands, "p_sh");
    copyRestX = copyCommand->rect.x0;
    deleteRestX = deleteCommand->rect.x0;
    for (const char* tag : {"p_ma", "yn_w", "chui", "back", "savc", "ddxx"}) find(&commands, tag);
    for (int k = 0; k < kTitleMessages; ++k) titles[k] = find(&commands, kTitleTags[k]);
    for (int k = 0; k < 3; ++k) {
        templateBoxes[k] = findText(&commands, kTemplateTags[k]);
        copies[k] = findText(&commands, kCopyTags[k]);
        // The raw text with its placeholders is saved here because setTitleMessage overwrites the
        // boxes with expanded text. Without this copy the slot numbers could be filled in just
        // once.
        std::snprintf(templates[k], kTemplateBytes, "%s", templateBoxes[k]->textOrEmpty());
    }
    // The two flags are defaultFirst = false and cancelAllowed = true; dialogInput treats a cancel
    // like the second choice.
    selector.init(&commands, find(&commands, "hai"), find(&commands, "iie"), find(&commands, "se_c"), false, true);

    infoPanel.set("screen/blo/data_t2.blo", true, false);
    const char* const panelTags[3] = {"da_1", "da_2", "da_3"};
    for (int k = 0; k < 3; ++k) panels[k] = find(&infoPanel, panelTags[k]);
    savedPanel = find(&infoPanel, "dall");
    navigation = find(&infoPanel, "navi");
    newPanel = find(&infoPanel, "newd");
    const char* const iconTags[3] = {"rcon", "ycon", "bcon"};
    for (int k = 0; k < 3; ++k) colourIcons[k] = find(&infoPanel, iconTags[k]);

    cursorScreen.set("screen/blo/data_i.blo", true, false);
    Q2DPane* cursorRoot = find(&cursorScreen, "root");
    const char* const upTags[kSlots] = {"i00u", "i01u", "i02u"};
    const char* const downTags[kSlots] = {"i00d", "i01d", "i02d"};
    // The "u" and "d" panes serve as position markers: they are hidden and just their centres are
    // kept.
    for (int s = 0; s < kSlots; ++s) {
        Q2DPane* up = find(&cursorScreen, upTags[s]);
        Q2DPane* down = find(&cursorScreen, downTags[s]);
        up->hide();
        down->hide();
        centreOf(up, upPositions[s]);
        centreOf(down, downPositions[s]);
    }
    leftCursor.init(&cursorScreen, cursorRoot, 'l', upPositions[0][0], upPositions[0][1]);
    rightCursor.init(&cursorScreen, cursorRoot, 'r', upPositions[0][0], upPositions[0][1]);

    black.set("screen/blo/black.blo", false, false);
    // The screen starts fully black, which matches a fade of 0; start() lowers this alpha as the
    // fade rises to 1.
    Q2DPane::setAlpha(find(&black, "blck"), 255);
    attachInfoNumbers(0);
    setTitleMessage(kTitleForm);
}

uxScrFileSelectMgr::~uxScrFileSelectMgr() {
    // The digits' callbacks belong to the screen; the selector's colours to the selector.
    for (Slot& slot : slots) deleteCallBacks(&slot.plate);
    deleteCallBacks(&infoPanel);
}

// Refills the info words, the summaries and the day lists from the card. It also drops each slot's
// chosen day, so after a copy or an erase the slots show their newest saves again.
void uxScrFileSelectMgr::loadSlotInfo() {
    namespace card = ambrel::card;
    card::SaveSlotSummary table[card::kSummaryCount];
    card::loadBestSave(table);
    for (int slot = 0; slot < kSlots; ++slot) {
        const card::SaveSlotSummary& s = table[slot];
        summaries[slot] = s;
        // 0 stands for the newest save; a value above 0 is an earlier day picked with stepDay.
        chosenDay[slot] = 0;
        // The order must match the kInfo indices. The colours are not in numeric order: colour1 is
        // read back as red, colour2 as yellow and colour0 as blue.
        const std::int32_t words[kInfoWords] = {
            s.copy,    s.slot,    s.flag,    s.day,      s.parts,
            s.colour1, s.colour2, s.colour0, s.sequence, static_cast<std::int32_t>(s.checksum)};
        for (int w = 0; w < kInfoWords; ++w) info[slot][w] = words[w];
        // A count of 0 makes dayArrows show nothing and leaves stepDay with just the newest save
        // to consider, so the slot has no day to go to.
        dayCount[slot] = 0;
        // Speedruns and permadeath files cannot go back to an earlier day.
        if (s.flag == kStateValid && !ambrel::runModeQueries.speedrun() && !ambrel::runmodes::slotIsPermadeath(slot)) {
            dayCount[slot] = card::listSlotDays(slot, days[slot]);
        }
    }
}

// Shows one title message and refreshes the slot numbers inside the texts. Cursor and target must
// be set before the call: with cursor 0 and target 1 the special numbers become 1 and 2.
void uxScrFileSelectMgr::setTitleMessage(int number) {
    for (Q2DPane* title : titles) title->hide();
    setSpecialNumber(kCursorSlotNumber, cursor + 1);
    kLog.print("setSpecialNumber()  @d%d = %d\n", kCursorSlotNumber, cursor + 1);
    setSpecialNumber(kTargetSlotNumber, target + 1);
    kLog.print("setSpecialNumber()  @d%d = %d\n", kTargetSlotNumber, target + 1);
    for (int k = 0; k < 3; ++k) {
        // Expansion works in place, so each call starts again from the saved template; text beyond
        // kTemplateBytes - 1 characters is cut off.
        std::snprintf(expanded[k], kTemplateBytes, "%s", templates[k]);
        expandSpecialNumbers(expanded[k], kTemplateBytes);
        templateBoxes[k]->setText(expanded[k]);
        copies[k]->setText(expanded[k]);
    }
    // The shake is asked for just when the message number changes. Calling again with the same
    // number renews the slot numbers quietly, which copyTargetInput relies on as its target moves.
    if (number != titleShown) titleShake = 1;
    titleShown = number;
    // A number outside 1 to kTitleMessages falls back to the first title, so the index stays
    // within the table.
    const int shown = number >= 1 && number <= kTitleMessages ? number - 1 : 0;
    titles[shown]->show();
}

void uxScrFileSelectMgr::resetTitle() {
    setTitleMessage(kTitleForm);
    commandsShown = info[cursor][kInfoState] != kStateNoSave && saveMode == 0 ? 1 : 0;
    for (SpectrumCursorMgr* c : {&leftCursor, &rightCursor}) {
        c->scaleTimer = 0.0f;
        c->scaleDuration = kShrinkSeconds;
        // Shrinking starts from the scale the cursor's first pane has now, so it does not jump; a
        // cursor without panes starts from 1.
        c->scaleStart = c->count > 0 ? c->panes[0]->scale[0] : 1.0f;
        c->scaleEnd = 0.0f;
    }
}

void uxScrFileSelectMgr::showDay(int s) {
    Slot& slot = slots[s];
    slot.day = info[s][kInfoDay];
    // Days up to 9 use the single centred digit, later days the tens and units pair: 7 shows in
    // the centre, 12 as 1 and 2. The shadows switch along with their digits.
    const bool twoDigits = slot.day > 9;
    for (Q2DPane* pane : {slot.dayTens, slot.dayUnits, slot.dayTensShadow, slot.dayUnitsShadow}) {
        pane->setVisible(twoDigits);
    }
    slot.dayOne->setVisible(!twoDigits);
    slot.dayOneShadow->setVisible(!twoDigits);
}

// Copies one slot's counts into numbers[], which the panel's digits watch. The first call attaches
// the digits; on later calls attachDigit returns early and the copied values alone change the
// display.
void uxScrFileSelectMgr::attachInfoNumbers(int s) {
    numbers[0] = info[s][kInfoParts];
    numbers[1] = kAllShipParts;
    numbers[2] = info[s][kInfoRed];
    numbers[3] = info[s][kInfoBlue];
    numbers[4] = info[s][kInfoYellow];
    attachDigit(&infoPanel, "ro_l", &numbers[0], 10);
    attachDigit(&infoPanel, "ro_r", &numbers[0], 1);
    attachDigit(&infoPanel, "rt_l", &numbers[1], 10);
    attachDigit(&infoPanel, "rt_r", &numbers[1], 1);
    // Rows run red, blue, yellow to match numbers[2] to numbers[4]. The icon code in selectSlot
    // uses red, yellow, blue, so the two orders must not be mixed.
    const char* const colourTags[3][3] = {{"rc_l", "rc_c", "rc_r"}, {"bc_l", "bc_c", "bc_r"}, {"yc_l", "yc_c", "yc_r"}};
    for (int c = 0; c < 3; ++c) {
        attachDigit(&infoPanel, colourTags[c][0], &numbers[2 + c], 100);
        attachDigit(&infoPanel, colourTags[c][1], &numbers[2 + c], 10);
        attachDigit(&infoPanel, colourTags[c][2], &numbers[2 + c], 1);
    }
}

// Brings each plate in line with its info words. The info panel is shared by the slots, so just
// the slot under the cursor may change it and the command prompts.
void uxScrFileSelectMgr::refreshSlots() {
    for (int s = 0; s < kSlots; ++s) {
        Slot& slot = slots[s];
        slot.empty = info[s][kInfoState] == kStateNoSave ? 1 : 0;
        const bool here = s == cursor;
        if (slot.empty != 0) {
            slot.newMark->show();
            slot.newShadow->show();
            slot.platePane->hide();
            slot.plateShadow->hide();
            if (here) {
                savedPanel->hide();
                navigation->hide();
                newPanel->show();
                commandsShown = 0;
            }
            continue;
        }
        slot.newMark->hide();
        slot.newShadow->hide();
        slot.platePane->show();
        slot.plateShadow->show();
        showDay(s);
        if (here) {
            attachInfoNumbers(s);
            savedPanel->show();
            navigation->show();
            newPanel->hide();
            commandsShown = saveMode == 0 ? 1 : 0;
        }
    }
}

// The argument picks the panel alone; the rest works on the cursor member, so cursor must be set
// before the call. The info words must be loaded too, since refreshSlots reads them.
void uxScrFileSelectMgr::selectSlot(int panel) {
    for (int k = 0; k < 3; ++k) panels[k]->setVisible(k == panel);
    panelShake = 1;
    refreshSlots();
    const int colourWords[3] = {kInfoRed, kInfoYellow, kInfoBlue};
    // A negative count hides the colour's icon, while a count of 0 still shows it.
    for (int c = 0; c < 3; ++c) colourIcons[c]->setVisible(info[cursor][colourWords[c]] >= 0);
    leftCursor.moveTo(upPositions[cursor][0], upPositions[cursor][1]);
    rightCursor.moveTo(upPositions[cursor][0], upPositions[cursor][1]);
    restartCursorEffects();
}

void uxScrFileSelectMgr::restartCursorEffects() {
    // The old effects are told to finish and their pointers dropped before new ones are made. A
    // pointer may be null on the first call, hence the test.
    for (particleGenerator*& effect : cursorEffects) {
        if (effect != nullptr) effect->finish();
        effect = nullptr;
    }
    // Panes count y downwards from the top, while the effects get kHeight - y, so y is flipped; x
    // gets the same menu offset that draw() gives the plates.
    const float shift = static_cast<float>(ambrel::view::menuOffsetX());
    const Slot& slot = slots[cursor];
    const Q2DPane* at[2] = {slot.platePane, slot.plateShadow};
    const int effects[2] = {kPlateEffect, kShadowEffect};
    for (int k = 0; k < 2; ++k) {
        float x = 0.0f, y = 0.0f;
        screenCentre(at[k], x, y);
        cursorEffects[k] = particles.createGenerator(
            effects[k], Vector3f{x + shift, static_cast<float>(Q2DScreen::kHeight) - y, 0.0f});
    }
}

// Starts a fresh selection once the card check is ready. Cursor and target are reset before the
// title is set, because its text shows both.
void uxScrFileSelectMgr::open() {
    kLog.print("///////////// uxScrFileSelectMgr start() save_mode = %d  FS-Mode %d //////////////\n", saveMode, 0);
    cursor = 0;
    target = 0;
    mode = 0;
    fade = 0.0f;
    // No message has number 0, so the first title counts as a change and shakes.
    titleShown = 0;
    riseTimer = 0.0f;
    for (std::int32_t& day : chosenDay) day = 0;
    setTitleMessage(saveMode != 0 ? kSaveForm : kTitleForm);
    // The slots are read just when the card is ready and holds a save file. Otherwise the screen
    // opens with whatever the info words already contain.
    if (ambrel::card::checkAndReadSave() == ambrel::card::kStatusReady &&
        ambrel::card::cardCheck().saveFileNumber >= 0) {
        ambrel::card::loadPrefsKeepingInForce();
        loadSlotInfo();
    }
    selectSlot(0);
    // From here start() takes input whenever the card check answers kInactive, and a further
    // kReady ends the screen.
    selecting = 1;
    kLog.print("///////////// uxScrFileSelectMgr start() end //////////////\n");
}

// Advances the screen by one frame and returns its state. The array out is filled just when the
// answer is a slot, so a caller must not read it after kBack or kEnded.
int uxScrFileSelectMgr::start(Controller* controller, uxScrMemChkMgr& check, std::int32_t (&out)[kInfoWords]) {
    if (state == kInactive) return kInactive;
    // A final answer is returned by the call that reaches it; the next call turns it into
    // kInactive, so the caller sees it once.
    if (state > kRunning) {
        state = kInactive;
        return kInactive;
    }
    const int answer = check.update(controller);
    if (answer == uxScrMemChkMgr::kSecondChoice) {
        state = kBack;
        return state;
    }
    // Ready while the slots are already open ends the screen with kEnded instead of opening them a
    // second time.
    if (answer == uxScrMemChkMgr::kFirstChoice || (answer == uxScrMemChkMgr::kReady && selecting != 0)) {
        state = kEnded;
        return state;
    }
    if (answer == uxScrMemChkMgr::kReady) {
        open();
        return state;
    }
    // While the card check gives any other answer, or nothing is open yet, neither input nor
    // animation of the slots runs.
    if (answer != uxScrMemChkMgr::kInactive || selecting == 0) return state;

    const float dt = gsys->frameDt;
    const std::uint32_t keys = controller != nullptr ? controller->pressed : 0;
    switch (mode) {
        case kLeaving:
            // The fade runs from 1 to 0 in kFadeSeconds: a step of 0.05 s takes off 0.1, so ten
            // such steps end it. The answer is set just once the screen is black.
            fade -= dt / kFadeSeconds;
            if (fade <= 0.0f) {
                fade = 0.0f;
                finish(out);
            }
            break;
        case kRising:
            riseTimer += dt;
            if (riseTimer >= kRiseSeconds) {
                // A new file starts at once; a saved one fades out first.
                if (info[target][kInfoState] == kStateValid) {
                    // riseTimer keeps its value, so draw() holds the plate at full height during
                    // the fade.
                    mode = kLeaving;
                } else {
                    finish(out);
                }
            }
            break;
        case kCardWait:
            if (ambrel::card::waitIdle()) {
                vaudio::playSystemSe(vaudio::SYSSE_DECIDE1);  // the card work is done
                // The card's contents have changed, so the slots are reloaded before selectSlot
                // draws on them. resetTitle comes last, because it replaces the title and starts
                // shrinking the cursors.
                loadSlotInfo();
                mode = kSelecting;
                selectSlot(cursor);
                resetTitle();
            }
            break;
        case kCopyTarget:
            // The fade-in goes on in each input mode, so a player who acts before it ends does not
            // stop it.
            fade = std::min(1.0f, fade + dt / kFadeSeconds);
            copyTargetInput(keys);
            break;
        case kCopyConfirm:
        case kEraseConfirm:
            fade = std::min(1.0f, fade + dt / kFadeSeconds);
            dialogInput(controller);
            break;
        default:
            fade = std::min(1.0f, fade + dt / kFadeSeconds);
            selectInput(keys);
            break;
    }
    // The highlighted plate grows to full size, the others shrink towards 70 %.
    for (int s = 0; s < kSlots; ++s) {
        const float wanted = s == cursor ? 1.0f : kPlateScale;
        float now = slots[s].root->scale[0];
        // The step is clamped to the wanted size in both directions; without that a plate would
        // swing around its goal, since one step rarely lands on it exactly.
        now = now < wanted ? std::min(wanted, now + kGrowPerSecond * dt) : std::max(wanted, now - kGrowPerSecond * dt);
        scaleAboutCorner(slots[s].root, slots[s].corner, now);
        scaleAboutCorner(slots[s].freshRoot, slots[s].corner, now);
        Q2DPane::update(&slots[s].plate);
        Q2DPane::update(&slots[s].fresh);
    }
    // A tick can be drawn in more than one pass; stepping the particles on the first alone keeps
    // their speed the same.
    if (ambrel::det::isFirstDrawPass()) particles.update();
    Q2DPane::update(&commands);
    Q2DPane::update(&infoPanel);
    Q2DPane::update(&cursorScreen);
    leftCursor.update();
    rightCursor.update();
    // Black covers what the fade leaves: a fade of 0.25 gives 0.75 * 255 = 191.25, rounded to 191.
    Q2DPane::setAlpha(find(&black, "blck"), static_cast<std::uint8_t>(std::lround((1.0f - fade) * 255.0f)));
    return state;
}

void uxScrFileSelectMgr::finish(std::int32_t (&out)[kInfoWords]) {
    // Backing out sets target to -1, which becomes kBack; slot 2 becomes kFirstSlot + 2.
    state = target >= 0 ? kFirstSlot + target : kBack;
    if (state >= kFirstSlot) {
        // The answer is the slot's newest save; an earlier day travels as the slot's requested day.
        const ambrel::card::SaveSlotSummary& s = summaries[target];
        for (int w = 0; w < kInfoWords; ++w) out[w] = info[target][w];
        // stepDay overwrites just these five words of info, so putting them back from the summary
        // is enough; the others still describe the newest save.
        if (chosenDay[target] != 0) {
            out[kInfoDay] = s.day;
            out[kInfoParts] = s.parts;
            out[kInfoRed] = s.colour1;
            out[kInfoYellow] = s.colour2;
            out[kInfoBlue] = s.colour0;
        }
    }
    // Clearing this lets the next ready answer of the card check open the slots again.
    selecting = 0;
}

void uxScrFileSelectMgr::moveCursorsTo(int slot) {
    leftCursor.moveTo(upPositions[slot][0], upPositions[slot][1]);
    rightCursor.moveTo(upPositions[slot][0], upPositions[slot][1]);
}

void uxScrFileSelectMgr::selectInput(std::uint32_t keys) {
    followPointer();
    // The pointer may have confirmed or backed out a moment ago; without this test a key pressed
    // in the same frame would act on top of it.
    if (mode != kSelecting || state != kRunning) return;
    // Read after followPointer, which may have moved the cursor to another slot.
    const bool saved = info[cursor][kInfoState] == kStateValid;
    // The chain allows one action per frame, and the earlier branch wins: left beats right, and a
    // move beats a confirm. The cursor stops at both ends.
    if ((keys & kLeftKeys) != 0 && cursor > 0) {
        --cursor;
        playSysSeByIndex(kSeRowMove1);
        selectSlot(cursor);
    } else if ((keys & kRightKeys) != 0 && cursor < kSlots - 1) {
        ++cursor;
        playSysSeByIndex(kSeRowMove1);
        selectSlot(cursor);
    } else if ((keys & kConfirmKeys) != 0) {
        confirmSlot();
    } else if ((keys & Controller::kB) != 0) {
        vaudio::playSystemSe(vaudio::SYSSE_CANCEL);
        target = -1;
        mode = kLeaving;
    } else if (saveMode == 0 && saved && (keys & (kEarlierDayKey | kLaterDayKey)) != 0) {
        // With both day keys pressed the earlier day wins.
        stepDay(cursor, (keys & kEarlierDayKey) != 0 ? -1 : +1);
    } else if (saveMode == 0 && saved && (keys & kCopyKey) != 0) {
        vaudio::playSystemSe(vaudio::SYSSE_DECIDE1);
        copySource = cursor;
        // The first target is the lowest slot other than the source: 1 for source 0, and 0 for
        // source 1 or 2.
        target = cursor == 0 ? 1 : 0;
        mode = kCopyTarget;
        setTitleMessage(kCopyWhereMessage);
        // Just the spectrum cursors go to the target. The cursor member stays on the source, whose
        // plate remains enlarged and whose data stays in the panel.
        moveCursorsTo(target);
    } else if (saveMode == 0 && saved && (keys & kEraseKey) != 0) {
        vaudio::playSystemSe(vaudio::SYSSE_DECIDE1);
        mode = kEraseConfirm;
        setTitleMessage(kEraseAskMessage);
        selector.open();
    }
}

void uxScrFileSelectMgr::copyTargetInput(std::uint32_t keys) {
    // The target moves over the two slots other than the source, without wrapping.
    const auto step = [this](int direction) {
        int next = target + direction;
        if (next == copySource) next += direction;
        if (next < 0 || next >= kSlots) return;
        target = next;
        playSysSeByIndex(kSeRowMove1);
        setTitleMessage(kCopyWhereMessage);
        moveCursorsTo(target);
    };
    if ((keys & kLeftKeys) != 0) {
        step(-1);
    } else if ((keys & kRightKeys) != 0) {
        step(+1);
    } else if ((keys & kConfirmKeys) != 0) {
        vaudio::playSystemSe(vaudio::SYSSE_DECIDE1);
        mode = kCopyConfirm;
        setTitleMessage(kCopyAskMessage);
        selector.open();
    } else if ((keys & Controller::kB) != 0) {
        vaudio::playSystemSe(vaudio::SYSSE_CANCEL);
        mode = kSelecting;
        setTitleMessage(kTitleForm);
        // Brings the spectrum cursors back from the target to the slot under the cursor.
        selectSlot(cursor);
    }
}

// Passes the yes/no answer on. The selector keeps repeating its answer until reopened, so each
// answer has to lead out of the dialog mode: to the card wait, or back to selecting.
void uxScrFileSelectMgr::dialogInput(Controller* controller) {
    const int answer = selector.update(controller);
    if (answer == uxNitaku::kFirst) {
        if (mode == kCopyConfirm) {
            copySlot(copySource, target);
        } else {
            eraseSlot(cursor);
        }
    } else if (answer == uxNitaku::kSecond || answer == uxNitaku::kCancelled) {
        mode = kSelecting;
        setTitleMessage(kTitleForm);
        selectSlot(cursor);
    }
}

void uxScrFileSelectMgr::followPointer() {
    if (ambrel::det::isDeterministic()) return;  // the pointer is no part of a deterministic run
    float px = 0.0f, py = 0.0f;
    // A click is taken first and ends the call, so one frame handles either a click or a hover.
    // The click is consumed even when it hits no slot.
    if (ambrel::view::pointerToVirtual(true, px, py)) {
        if (ambrel::gx::context().pointerInput.consumeClick != nullptr)
            ambrel::gx::context().pointerInput.consumeClick();
        pointAt(static_cast<int>(std::lround(px)), static_cast<int>(std::lround(py)), true);
        return;
    }
    if (ambrel::view::pointerToVirtual(false, px, py)) {
        pointAt(static_cast<int>(std::lround(px)), static_cast<int>(std::lround(py)), false);
    }
    const MenuPointerHooks& hooks = menuPointerHooks();
    // The mode is tested before the hook is called, so the back action is not taken from the
    // pointer when it could not be used. It then acts like B.
    if (mode == kSelecting && hooks.takePointerBack != nullptr && hooks.takePointerBack()) {
        vaudio::playSystemSe(vaudio::SYSSE_CANCEL);
        target = -1;
        mode = kLeaving;
    }
}

// Tells whether the point lies on a slot's hit box, even when the screen is in no mode to react.
// The boxes come from draw(), so there is nothing to hit before the first one.
bool uxScrFileSelectMgr::pointAt(int x, int y, bool click) {
    int id = -1;
    if (!ambrel::input::pickHitBox(x, y, cursor, &id) || id < 0 || id >= kSlots) return false;
    if (mode != kSelecting || state != kRunning || selecting == 0) return true;
    if (id != cursor) {
        cursor = static_cast<std::int16_t>(id);
        playSysSeByIndex(kSeRowMove1);
        selectSlot(cursor);
    }
    // The cursor has moved to the clicked slot by now, so a single click both selects and confirms
    // it.
    if (click) confirmSlot();
    return true;
}

void uxScrFileSelectMgr::confirmSlot() {
    vaudio::playSystemSe(vaudio::SYSSE_DECIDE1);
    target = cursor;
    // The save form always saves over the newest day; the run modes keep the chosen day for the load.
    ambrel::saveslot::setSlotFlag(cursor, saveMode != 0 ? 0 : chosenDay[cursor]);
    if (saveMode != 0) {
        // Saving skips the lift and goes straight to the fade.
        mode = kLeaving;
    } else {
        mode = kRising;
        riseTimer = 0.0f;
    }
}

// Moves a slot's shown day by one available save and changes nothing when there is none. With days
// 3, 5 and 8 listed and 9 the newest, going back from 9 gives 8, and going forward from 5 gives 8.
void uxScrFileSelectMgr::stepDay(int s, int direction) {
    namespace card = ambrel::card;
    if (saveMode != 0 || s < 0 || s >= kSlots || summaries[s].flag != kStateValid) return;
    const std::int32_t newest = summaries[s].day;
    const std::int32_t current = chosenDay[s] != 0 ? chosenDay[s] : newest;
    // The nearest listed day (or the newest save) on the asked side of the day shown.
    std::int32_t next = -1;
    // Keeps the closest candidate so far, so the list needs no order and duplicates do no harm;
    // days of 0 or below are skipped.
    const auto consider = [&](std::int32_t day) {
        if (day <= 0) return;
        if (direction < 0 && day < current && (next < 0 || day > next)) next = day;
        if (direction > 0 && day > current && (next < 0 || day < next)) next = day;
    };
    for (int i = 0; i < dayCount[s]; ++i) consider(days[s][i]);
    // The newest save is offered as well, so the way forward can end there even if the list lacks
    // it.
    consider(newest);
    if (next < 0) return;
    if (next == newest) {
        // Stored as 0 rather than as the day number, so the slot counts as being on its newest
        // save; the shown counts return from the summary.
        chosenDay[s] = 0;
        const card::SaveSlotSummary& summary = summaries[s];
        info[s][kInfoDay] = summary.day;
        info[s][kInfoParts] = summary.parts;
        info[s][kInfoRed] = summary.colour1;
        info[s][kInfoYellow] = summary.colour2;
        info[s][kInfoBlue] = summary.colour0;
    } else {
        // An image that does not load or names another slot or day is not offered.
        if (!ambrel::saveslot::readDayImage(s, static_cast<std::uint32_t>(next))) return;
        const std::uint8_t* image = ambrel::saveslot::dayBuffer();
        if (image[0] != card::kPlaySaved || image[1] != s || image[2] != next) return;
        // Nothing is changed until the image has passed its checks, so a refused day leaves the
        // old one on screen.
        chosenDay[s] = next;
        info[s][kInfoDay] = next;
        info[s][kInfoParts] = image[3];
        // The counts follow the four header bytes as big-endian 32-bit words: red at offset 4,
        // yellow at 8 and blue at 12.
        const int colourWords[3] = {kInfoRed, kInfoYellow, kInfoBlue};
        for (int c = 0; c < 3; ++c) {
            info[s][colourWords[c]] = static_cast<std::int32_t>(card::readBigU32(image + 4 + 4 * c));
        }
    }
    playSysSeByIndex(kSeRowMove1);
    // For the slot under the cursor the shared panel must change too; for another slot its plate
    // digits are enough.
    if (s == cursor) {
        selectSlot(cursor);
    } else {
        showDay(s);
    }
}

void uxScrFileSelectMgr::copySlot(int source, int to) {
    if (saveMode != 0 || source < 0 || source >= kSlots || to < 0 || to >= kSlots || source == to ||
        summaries[source].flag != kStateValid || mode == kCardWait) {
        return;
    }
    // The summary describes the newest save, so an earlier day chosen on the plate does not change
    // what is passed on here.
    ambrel::card::copySlot(summaries[source], to);
    // The card wait keeps input out until the work is done, and the test above refuses a second
    // request meanwhile.
    mode = kCardWait;
}

void uxScrFileSelectMgr::eraseSlot(int s) {
    if (saveMode != 0 || s < 0 || s >= kSlots || summaries[s].flag != kStateValid || mode == kCardWait) return;
    ambrel::card::eraseSlot(summaries[s]);
    mode = kCardWait;
}

// Fills four texts, a sign and a key letter for each direction, and returns 4, or 0 when the slot
// under the cursor has no listed days. With 3, 5 and 8 listed and 8 shown, the earlier pair is
// gold and the later pair grey.
int uxScrFileSelectMgr::dayArrows(FileSelectText (&out)[4]) const {
    if (saveMode != 0 || cursor < 0 || cursor >= kSlots || dayCount[cursor] <= 0) return 0;
    const std::int32_t own = info[cursor][kInfoDay];
    const std::int32_t shown = chosenDay[cursor] > 0 ? chosenDay[cursor] : own;
    bool earlier = own > 0 && own<shown, later = own> 0 && own > shown;
    for (int k = 0; k < dayCount[cursor]; ++k) {
        const std::int32_t day = days[cursor][k];
        earlier = earlier || (day > 0 && day < shown);
        later = later || (day > 0 && day > shown);
    }
    float x = 0.0f, y = 0.0f;
    screenCentre(slots[cursor].platePane, x, y);
    // The offsets below are counted from the plate's centre: with cx at 320 the "<" sits at 228
    // and the ">" at 396.
    const int cx = static_cast<int>(x) + ambrel::view::menuOffsetX();
    const int cy = static_cast<int>(y);
    constexpr std::uint8_t kGold[4] = {255, 225, 90, 255};
    constexpr std::uint8_t kGrey[4] = {120, 120, 120, 140};
    constexpr int kArrowSize = 20, kArrowHeight = 28, kLetterSize = 10, kLetterHeight = 14;
    const struct {
        int dx, dy;
        const char* text;
        bool lit;
        int size, height;
    } rows[4] = {{-92, -14, "<", earlier, kArrowSize, kArrowHeight},
                 {-92, 14, "L", earlier, kLetterSize, kLetterHeight},
                 {76, -14, ">", later, kArrowSize, kArrowHeight},
                 {78, 14, "R", later, kLetterSize, kLetterHeight}};
    for (int k = 0; k < 4; ++k) {
        out[k].x = cx + rows[k].dx;
        out[k].y = cy + rows[k].dy;
        out[k].text = rows[k].text;
        std::memcpy(out[k].rgba, rows[k].lit ? kGold : kGrey, 4);
        out[k].size = rows[k].size;
        out[k].height = rows[k].height;
    }
    return 4;
}

void uxScrFileSelectMgr::draw(Graphics& gfx) {
    ambrel::view::fileSelectProbe("before_slots");
    ambrel::view::applyMenuPillarbox();
    Q2DPerspGraph port(ambrel::view::menuVirtualWidth(), Q2DScreen::kHeight);
    port.setPort();
    const int x = ambrel::view::menuOffsetX();
    // The target test leaves out backing out, which also uses kLeaving but has target -1, so no
    // plate is lifted then.
    const bool lifted = saveMode == 0 && (mode == kRising || mode == kLeaving) && target >= 0;
    // Half of kRiseSeconds gives half of kRiseHeight. The limit of 1 is needed because the timer
    // usually passes kRiseSeconds on its last step.
    const int lift = static_cast<int>(std::lround(std::min(1.0f, riseTimer / kRiseSeconds) * kRiseHeight));
    for (int s = 0; s < kSlots; ++s) {
        Slot& slot = slots[s];
        const int y = lifted && s == target ? -lift : 0;
        slot.plate.draw(x, y, &port);
        slot.fresh.draw(x, y, &port);
        // The pointer picks the slot by the pane it shows.
        const Q2DRect& box = (slot.empty != 0 ? slot.newMark : slot.platePane)->bounds;
        // The id is the slot index, which pointAt takes back as the new cursor.
        ambrel::input::addHitBox({s, box.x0, box.y0, box.x1, box.y1});
    }
    ambrel::view::fileSelectProbe("before_fx");
    ambrel::gl::setFileSelectBlendTrace(true);
    particles.draw(gfx);
    ambrel::gl::setFileSelectBlendTrace(false);
    ambrel::view::fileSelectProbe("after_fx");
    // The port is set again after the particles, and fog and depth testing are switched off, so
    // that the cursors, commands and panels lie over the plates whatever their depth.
    port.setPort();
    ambrel::gx::setFog(kFogOff, 0.0f, 0.0f, 0.0f, 0.0f, 0);
    ambrel::gx::setDepthMode(false, q2d::kLessEqual, false);
    cursorScreen.draw(x, 0, &port);
    commands.draw(x, 0, &port);
    infoPanel.draw(x, 0, &port);
    FileSelectText arrows[4];
    // The array lives on this stack frame, so the hook must draw the texts at once and not keep
    // the pointer.
    const int count = dayArrows(arrows);
    if (count > 0 && gTextHooks.drawShadowTexts != nullptr) {
        gTextHooks.drawShadowTexts(arrows, count, ambrel::view::menuVirtualWidth(), Q2DScreen::kHeight);
    }
    ambrel::view::fileSelectProbe("after_ui");
    // Drawn last and without the menu offset, so that the fade covers the plates, effects, panels
    // and arrows alike.
    black.draw(0, 0, &port);
}

}  // namespace zen
