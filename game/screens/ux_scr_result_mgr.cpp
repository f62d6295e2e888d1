/*
 * Plays the result of a day in sequence: a report message, the account screen sliding in, the save
 * dialogue on request, then a fade to black. `start` turns one ResultDay into counters, special
 * numbers, message text and graph; until it is called the mode is inactive and `update` does
 * nothing. `update` moves the sequence on and returns the mode, and `draw` chooses from that mode
 * what to show. The digit pictures are bound to the counter members once, in the constructor, so
 * `start` only has to write new values and set which digits are visible.
 */
#include "game/screens/ux_scr_result_mgr.h"

#include <cmath>
#include <cstdio>

#include "game/gx/frame/view_mapping.h"
#include "game/screens/draw_screen.h"
#include "game/screens/message_text.h"
#include "game/screens/number_pic_callback.h"
#include "game/screens/pane_animator.h"
#include "game/screens/q2d_graf_context.h"
#include "game/screens/q2d_picture.h"
#include "game/screens/q2d_text_box.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace zen {
namespace {

const ambrel::ModuleLog kLog{"UxResultSection"};
constexpr std::uint32_t kOpenKeys = Controller::kA | Controller::kB | Controller::kStart;
constexpr int kGraphAlphaStep = 8;
constexpr int kThousandsShift = 14;        // the units move right when the thousands show
constexpr int kColourThousandsShift = 12;  // ... for the three colours
constexpr float kPopDelay = 0.25f;

// The counters' digit pictures: thousands, hundreds, tens, units.
constexpr const char* kDigits[uxScrResultMgr::kCounters][4] = {
    {"4_rc", "rc_l", "rc_c", "rc_r"}, {"4_bc", "bc_l", "bc_c", "bc_r"}, {"4_yc", "yc_l", "yc_c", "yc_r"},
    {"tp_4", "tp_l", "tp_c", "tp_r"}, {"4_bo", "bo_l", "bo_c", "bo_r"}, {"4_ba", "ba_l", "ba_c", "ba_r"},
    {"4_sd", "sd_l", "sd_c", "sd_r"}, {"4bo2", "bo2l", "bo2c", "bo2r"}, {"4ba2", "ba2l", "ba2c", "ba2r"},
    {"4sd2", "sd2l", "sd2c", "sd2r"}};
// Two-digit counters: tens, units alone, units beside the tens.
constexpr const char* kTwoDigits[3][3] = {{"dc_l", "dc_c", "dc_r"}, {"ro_l", "ro_c", "ro_r"}, {"ti_l", "ti_c", "ti_r"}};

Q2DPane* find(Q2DPane* root, const char* tag) { return root->search(Q2DPane::tagOf(tag), true); }

// The fixed values shown without a running game.
ResultDay testDay() {
    ResultDay d;
    d.day = 2;  // day counter 1
    d.partsCollected = 77;
    d.partsTotal = 80;    // 3 left
    d.courseParts = 154;  // special number 5 shows 77
    d.red = 10, d.blue = 20, d.yellow = 30;
    d.born = 5, d.lost = 4, d.victims = 1;
    d.bornInAll = 100, d.lostInAll = 40, d.victimsInAll = 10;
    return d;
}

}  // namespace

uxScrResultMgr::uxScrResultMgr(const std::vector<std::string>& reportPages) {
    std::vector<std::string> group;
    for (const std::string& name : reportPages) {
        if (name == "END") break;
        if (static_cast<int>(group.size()) >= kMostPages) {
            kLog.print("OVERFLOW in setEnumResultTable()\n");
            break;
        }
        group.push_back(name);
    }
    // Appended whether the list ended at its own END, ran out or was cut at the limit, so the
    // stored group is closed in each case.
    group.emplace_back("END");
    // There is one group only, which is why `start` opens the first page of group 0.
    pages = {group};

    black.set("screen/blo/black.blo", false, false);
    blackPicture = find(&black, "blck");
    Q2DPane::setAlpha(blackPicture, 0);
    account.set("screen/blo/account2.blo", false, false);
    animations = PaneAnimatorList::build(&account);
    root = find(&account, "root");
    for (const char* tag : {"po_1", "po2u", "po2d", "po3u", "po3c", "po3d", "g_sp"}) find(&account, tag);
    // This order also fixes the bits of the colour mask in `start`. It differs from `kDigits`,
    // whose first rows are rc, bc, yc, so an index of one doesn't fit the other.
    const char* const markerTags[3] = {"p_bc", "p_rc", "p_yc"};
    for (int c = 0; c < 3; ++c) {
        markers[c] = find(&account, markerTags[c]);
        markers[c]->hide();
    }
    find(&account, "data")->show();
    const char* const fileTags[3] = {"da_1", "da_2", "da_3"};
    for (int k = 0; k < 3; ++k) {
        fileMarks[k] = find(&account, fileTags[k]);
        fileMarks[k]->hide();
    }
    Q2DPane* text = find(&account, "getp");
    if (text->kind != Q2DPane::kTextBox) kLog.error("getp is not a text box\n");
    getp = static_cast<Q2DTextBox*>(text);
    // The layout's text is kept as a template, because expansion overwrites its buffer; `start`
    // expands a new copy each time.
    std::snprintf(getpSource, sizeof getpSource, "%s", getp->textOrEmpty());
    for (int c = 0; c < kCounters; ++c) {
        // The callbacks get the counter's address, not its value, so the array must stay in place
        // as long as they exist.
        attachNumberPic1000(&account, Q2DPane::tagOf(kDigits[c][0]), &counters[c]);
        attachNumberPic100(&account, Q2DPane::tagOf(kDigits[c][1]), &counters[c]);
        attachNumberPic10(&account, Q2DPane::tagOf(kDigits[c][2]), &counters[c]);
        attachNumberPic1(&account, Q2DPane::tagOf(kDigits[c][3]), &counters[c]);
        // Read before a shift is applied, so `showCounters` has a fixed point to measure from.
        unitsRestX[c] = find(&account, kDigits[c][3])->rect.x0;
    }
    std::int32_t* two[3] = {&day, &partsLeft, &daysLeft};
    for (int k = 0; k < 3; ++k) {
        attachNumberPic10(&account, Q2DPane::tagOf(kTwoDigits[k][0]), two[k]);
        attachNumberPic1(&account, Q2DPane::tagOf(kTwoDigits[k][1]), two[k]);
        attachNumberPic1(&account, Q2DPane::tagOf(kTwoDigits[k][2]), two[k]);
    }
    best.init(&account);
    mode = kInactive;
}

uxScrResultMgr::~uxScrResultMgr() {
    // The account's panes still exist here, since members are destroyed only after this body.
    deleteCallBacks(&account);
    delete animations;
}

void uxScrResultMgr::showCounters() {
    const std::int32_t two[3] = {day, partsLeft, daysLeft};
    for (int k = 0; k < 3; ++k) {
        // 12 shows the tens and the units beside them; 7 shows only the single centred picture, so
        // that no empty tens place is left.
        const bool wide = two[k] > 9;
        find(&account, kTwoDigits[k][0])->setVisible(wide);
        find(&account, kTwoDigits[k][2])->setVisible(wide);
        find(&account, kTwoDigits[k][1])->setVisible(!wide);
    }
    for (int c = 0; c < kCounters; ++c) {
        Q2DPane* units = find(&account, kDigits[c][3]);
        const bool shows = counters[c] >= 1000;
        const int shift = c <= kYellow ? kColourThousandsShift : kThousandsShift;
        // Measured from the rest position, so repeated calls don't add up: a counter after kYellow
        // sits 14 to the right at 1250 and returns to its place at 950.
        units->move(unitsRestX[c] + (shows ? shift : 0), units->rect.y0);
        find(&account, kDigits[c][0])->setVisible(shows);
    }
}

void uxScrResultMgr::start(const ResultDay& given) {
    // Without player state the test values replace the whole record. The later checks read the
    // flag from `given`, because `testDay` doesn't set it.
    const ResultDay d = given.hasPlayerState ? given : testDay();
    // The given day is one ahead of the day shown, so 2 gives 1. `daysLeft` is worked out from the
    // reduced value and has to follow it.
    day = d.day - 1;
    daysLeft = kLastDay - day;
    partsCollected = d.partsCollected;
    partsTotal = d.partsTotal;
    partsLeft = partsTotal - partsCollected;
    counters[kRed] = d.red;
    counters[kBlue] = d.blue;
    counters[kYellow] = d.yellow;
    counters[kTotal] = d.red + d.blue + d.yellow;
    counters[kBorn] = d.born;
    counters[kLost] = d.lost;
    counters[kVictims] = d.victims;
    counters[kBornAll] = d.bornInAll;
    counters[kLostAll] = d.lostInAll;
    counters[kVictimsAll] = d.victimsInAll;
    const bool all = !given.hasPlayerState;
    // Bits 1, 2 and 4 belong to markers 0, 1 and 2: a mask of 5 shows the first and the third.
    // Without player state all three show, whatever the mask says.
    colourOn[0] = all || (d.colourMask & 1) != 0;
    colourOn[1] = all || (d.colourMask & 2) != 0;
    colourOn[2] = all || (d.colourMask & 4) != 0;
    for (int c = 0; c < 3; ++c) markers[c]->setVisible(colourOn[c] != 0);
    // A save file outside 0..2 leaves all three marks hidden.
    for (int k = 0; k < 3; ++k) fileMarks[k]->setVisible(k == d.saveFile);

    // These have to be set before the text below is expanded and before the report starts typing,
    // since both take their numbers from here.
    setSpecialNumber(1, day);
    setSpecialNumber(2, partsCollected);
    setSpecialNumber(3, partsLeft);
    setSpecialNumber(4, daysLeft);
    setSpecialNumber(5, d.courseParts - partsCollected);
    std::snprintf(getpText, sizeof getpText, "%s", getpSource);
    expandSpecialNumbers(getpText, sizeof getpText);
    getp->setText(getpText);

    message.setPageTable(pages);
    // By itself the message window shows its prompt only for groups of two or more pages, so a
    // report of one page would end without it.
    message.alwaysPrompt = 1;
    message.open(message.firstPageOfGroup(0));
    mode = kReport;

    Q2DPane::setAlpha(blackPicture, 0);
    // Parked above its place until kSlidingIn brings it down.
    root->move(0, -kSlideHeight);
    timer = 0.0f;
    showCounters();
    best.init(&account);  // every entry idle at scale 0, the list's own operation cleared

    Q2DPane* area = find(&account, "g_sp");
    ResultGraphDay graphDay = d.graph;
    // Taken from `given` so that the graph, too, knows when it is showing test values.
    graphDay.hasPlayerState = given.hasPlayerState;
    graphDay.redCount = d.red;
    graph.setup(area->rect.x0, area->rect.y0, area->rect.x1, area->rect.y1, graphDay);
    graphAlpha = 0;
}

int uxScrResultMgr::update(Controller* controller) {
    if (mode == kInactive) return kInactive;
    if (mode == kTextureWaiting) {
        kLog.print("--- RESULT_TEX_WAIT %d ---\n", texWait);
        // The account is neither updated nor drawn during this count, which gives the textures
        // made resident after the report some frames before the slide.
        if (--texWait <= 0) {
            mode = kSlidingIn;
            timer = 0.0f;
            if (animations != nullptr) animations->startFadeIn();
        }
        return mode;
    }
    // An end mode has already been returned by the update that finished the fade; this next call
    // makes it inactive, so the owner has to act on that one return.
    if (mode > kFadingOut) {
        mode = kInactive;
        return kInactive;
    }
    Q2DPane::update(&account);
    if (animations != nullptr) animations->update();
    best.update();
    const float dt = gsys->frameDt;
    switch (mode) {
        case kReport:
            // The message window answers kJustClosed once only, so its update must run each frame
            // here and its result be compared at once.
            if (message.update(controller) == uxScrMessageMgr::kJustClosed) {
                mode = kTextureWaiting;
                kLog.print("--- StartRESULT !---\n");
                Q2DPane::makeResidentTree(&account);
                texWait = kTextureWait;
            }
            break;
        case kSlidingIn:
            timer += dt;
            if (timer < kSlideSeconds) {
                // The offset is negative and climbs to zero: with 0.25 seconds left, the root is a
                // quarter of kSlideHeight above its place. The other branch then sets exactly
                // zero, whatever the last frame's length.
                root->move(0, static_cast<int>(std::lround((timer - kSlideSeconds) * kSlideHeight)));
            } else {
                mode = kShown;
                root->move(0, 0);
                best.startPop();
                // Written after startPop so that these values stand. The entries pop one after
                // another: the first at once, the second after 0.25 seconds, the third after 0.5.
                for (int k = 0; k < best.count; ++k) {
                    best.entries[k].scale = 0.0f;
                    best.entries[k].delay = static_cast<float>(k) * kPopDelay;
                }
            }
            break;
        case kShown: {
            // Steps per update, not per second: the graph is at 248 after 31 updates and reaches
            // 255 on the 32nd, where the minimum cuts the step short.
            graphAlpha = static_cast<std::int16_t>(std::min(255, graphAlpha + kGraphAlphaStep));
            if (save.state != uxScrSaveMgr::kIdle) save.update(controller);
            // Read after the save dialogue's update, so an outcome is acted on in the frame it
            // appears.
            const std::int32_t outcome = save.state;
            if (outcome == uxScrSaveMgr::kBackToResult) {
                timer = 0.0f;
            } else if (outcome == uxScrSaveMgr::kDoneSaved || outcome == uxScrSaveMgr::kEndOtherwise) {
                timer = 0.0f;
                mode = kFadingOut;
                // Saved and unsaved endings both lead to kDayOver; only kEndOtherwise goes to
                // kToCardSelect.
                nextMode = outcome == uxScrSaveMgr::kDoneSaved ? kDayOver : kToCardSelect;
            } else if (outcome == uxScrSaveMgr::kEndUnsaved) {
                mode = kFadingOut;
                nextMode = kDayOver;
            } else if (outcome == uxScrSaveMgr::kIdle && controller != nullptr &&
                       (controller->pressed & kOpenKeys) != 0) {
                // Opened after the save update above, so the press that opens the dialogue isn't
                // also read by it in the same frame. `saveOutcome` still records idle for this
                // frame.
                save.open();
            }
            saveOutcome = outcome;
            Q2DPane::update(&black);
            break;
        }
        case kFadingOut:
            timer += dt;
            if (timer < kFadeSeconds) {
                // At 0.5 seconds this gives 255 - 127 = 128. The ramp is written for one second
                // and would pass 255 beyond that, so kFadeSeconds must not be longer.
                Q2DPane::setAlpha(blackPicture,
                                  static_cast<std::uint8_t>(255 - static_cast<int>((1.0f - timer) * 255)));
            } else {
                Q2DPane::setAlpha(blackPicture, 255);
                // Returned by this same update, with the black already at full alpha.
                mode = nextMode;
            }
            break;
        default:
            break;
    }
    return mode;
}

void uxScrResultMgr::draw(Graphics& gfx) {
    if (mode == kReport) {
        if (message.status != uxScrMessageMgr::kClosed && message.status != uxScrMessageMgr::kOpening) {
            message.draw(gfx);
        }
        return;
    }
    // The end modes aren't excluded, so a draw after the fade still shows the account under full
    // black.
    if (mode == kTextureWaiting || mode == kInactive) return;
    ambrel::view::applyMenuPillarbox();
    Q2DPerspGraph port(ambrel::view::menuVirtualWidth(), Q2DScreen::kHeight);
    port.setPort();
    ambrel::view::beginVirtualScreen(ambrel::view::menuVirtualWidth(), Q2DScreen::kHeight);
    // The card screens replace the whole picture: account, graph and black are left out while they
    // are up.
    if (save.cardScreens != 0) {
        save.draw(gfx);
        return;
    }
    account.draw(ambrel::view::menuOffsetX(), 0, &port);
    port.setPort();
    graph.draw(graphAlpha, ambrel::view::menuOffsetX());
    ambrel::view::setHudWide(false);  // the save dialogue draws in the menu's width
    if (save.state != uxScrSaveMgr::kIdle) save.draw(gfx);
    ambrel::view::applyMenuPillarbox();
    // Drawn last so that the fade covers account, graph and save dialogue alike; until then its
    // alpha is the 0 set in `start`.
    black.draw(0, 0, &port);
}

}  // namespace zen
