/*
 * Runs a fading grid of day pictures and, over it, a page viewer that grows out of the chosen
 * picture. start() works out from the progress the last day that may be chosen. update() then
 * drives two state machines: `state` for the fades and the grid, and viewer.state for the zoom of
 * the open page. openDay() hands control from the first to the second, and update() takes it back
 * once updateViewer() has shrunk the page away. The table functions at the top turn an entry's
 * first page into the layouts that the page window shows.
 */
#include "game/screens/draw_select_diary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/audio/system_sounds.h"
#include "game/port/two_pass_tick.h"
#include "game/screens/message_pages.h"
#include "game/screens/message_text.h"
#include "game/screens/q2d_font.h"
#include "game/screens/q2d_graf_context.h"
#include "game/screens/q2d_picture.h"
#include "game/screens/q2d_print.h"
#include "game/screens/q2d_text_box.h"
#include "game/screens/ux_scr_message_mgr.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace zen {
namespace {

const ambrel::ModuleLog kLog{"UxDiarySection"};

constexpr float kFadeSeconds = 0.5f;
constexpr float kCursorSeconds = 0.25f;
constexpr float kZoomIn = 1.5f;
// The inverse of kZoomIn, so opening and closing take equally long. Both factors are applied once
// per update and are not scaled by the frame time: from 0.01, twelve steps of 1.5 give about
// 1.297, the first value past 1, and twelve steps of 2/3 bring 1 down to about 0.0077, the first
// value below kClosedScale.
constexpr float kZoomOut = 2.0f / 3.0f;
constexpr float kClosedScale = 0.01f;
constexpr float kPulse = 0.05f;
constexpr float kPulseLag = 0.1f;
constexpr float kTwoPi = 6.2831853f;
constexpr std::uint8_t kLockedAlpha = 80;
constexpr int kAnimPaneOffset = 14;  // "bd%02d" of slot n is numbered n + 14
constexpr int kPageEffects[] = {4, 5, 6, 7, 8, 9, 10, 11};
// Put into the special numbers when there is no progress or the per-day table they come from is
// null.
constexpr int kNoProgressNumber = 77;
constexpr float kCentreX = 320.0f;
constexpr float kCentreY = 240.0f;
constexpr std::uint32_t kDecide = Controller::kA | Controller::kStart;
constexpr std::uint32_t kLeave = Controller::kB | Controller::kY;
// The page window's test controls without a player state: main stick or D-pad left and right.
constexpr std::uint32_t kTestPrevious = Controller::kStickLeft | 0x100;
constexpr std::uint32_t kTestNext = Controller::kStickRight | 0x200;
constexpr int kDebugX = 30, kDebugY = 20, kDebugStep = 20;  // the page's debug lines
constexpr int kDebugBytes = 64;

// The position in this table fixes the page number: "re_a_00" is page 1 and "re_w2_00" is page 84.
// kEventFirstPages and the progress's dayEntries hold such numbers, so inserting or moving a name
// changes what they show.
constexpr const char* kStoryPages[] = {
    "re_a_00",  "re_a_01",  "re_b_00",  "re_b_01",  "re_c_00",  "re_d_00",  "re_e_00",  "re_f_00",  "re_f_01",
    "re_g_00",  "re_h_00",  "re_i_00",  "re_j_00",  "re_k_00",  "re_j2_00", "re_j2_01", "re_k2_00", "re_s1_00",
    "re_t1_00", "re_u1_00", "re_v1_00", "re_v1_01", "re_p2_00", "re_q2_00", "re_q2_01", "re_r2_00", "re_l_00",
    "re_l_01",  "re_m_00",  "re_m_01",  "re_n_00",  "re_o_00",  "re_p_00",  "re_p_01",  "re_q_00",  "re_r_00",
    "re_s_00",  "re_t_00",  "re_u_00",  "re_v_00",  "re_w_00",  "re_x_00",  "re_y_00",  "re_z_00",  "re_a1_00",
    "re_b1_00", "re_c1_00", "re_d1_00", "re_e1_00", "re_f1_00", "re_g1_00", "re_h1_00", "re_i1_00", "re_j1_00",
    "re_k1_00", "re_l1_00", "re_m1_00", "re_n1_00", "re_o1_00", "re_p1_00", "re_q1_00", "re_r1_00", "re_w1_00",
    "re_x1_00", "re_y1_00", "re_z1_00", "re_a2_00", "re_b2_00", "re_c2_00", "re_d2_00", "re_e2_00", "re_f2_00",
    "re_g2_00", "re_h2_00", "re_i2_00", "re_l2_00", "re_m2_00", "re_n2_00", "re_o2_00", "re_s2_00", "re_t2_00",
    "re_u2_00", "re_v2_00", "re_w2_00",
};
constexpr int kStoryPageCount = int(sizeof kStoryPages / sizeof kStoryPages[0]);  // 84
constexpr int kLetterPages = 26;
constexpr int kUfoPages = kLetterPages + 3;                          // ufo_a_0 .. ufo_z_0, ufo_a1_0 .. ufo_c1_0
constexpr int kPartPages = kLetterPages + 4;                         // auf_a_0 .. auf_z_0, auf_a1_0 .. auf_d1_0
constexpr int kLastPage = kStoryPageCount + kUfoPages + kPartPages;  // 143

// The first pages of the diary entries, ascending.
constexpr int kEventFirstPages[] = {1,  3,  5,  6,  7,  8,  10, 11, 12, 13, 14, 15, 17, 18, 19,
                                    20, 21, 23, 24, 26, 27, 29, 31, 32, 33, 35, 36, 37, 38, 39};
// From here on each page is an entry of its own, so these rows are computed instead of listed: row
// 30 is page 40 and row 74 is page 84.
constexpr int kFirstDailyPage = 40;
constexpr int kLastDailyPage = 84;
constexpr int kEventRows =
    int(sizeof kEventFirstPages / sizeof kEventFirstPages[0]) + (kLastDailyPage - kFirstDailyPage + 1);  // 75

// Past the letter z the names start again at a with a 1 after the letter: index 0 gives "ufo_a_0",
// index 25 "ufo_z_0" and index 26 "ufo_a1_0".
std::string letterPage(const char* prefix, int index, const char* suffix) {
    std::string name = prefix;
    if (index < kLetterPages) {
        name += char('a' + index);
    } else {
        name += char('a' + index - kLetterPages);
        name += '1';
    }
    return name + suffix;
}

// The cast checks nothing at run time, so the kind test before it is what reports a layout whose
// pane is of another type.
Q2DPicture* picture(Q2DScreen& screen, const char* name) {
    Q2DPane* pane = screen.search(Q2DPane::tagOf(name), true);
    if (pane->kind != Q2DPane::kPicture) kLog.error("pane [%s] is not picture.\n", name);
    return static_cast<Q2DPicture*>(pane);
}

Vector3f centreOf(const Q2DPane* pane) {
    return Vector3f{float(pane->rect.x0 + pane->width() / 2), float(pane->rect.y0 + pane->height() / 2), 0.0f};
}

void setScale(Q2DPane& pane, float s) { pane.scale[0] = pane.scale[1] = pane.scale[2] = s; }

}  // namespace

std::string diaryPageLayout(int page) { return std::string("screen/blo/") + diaryPageName(page) + ".blo"; }

// The table is built on the first call and never changed afterwards, so the returned pointers stay
// valid and viewer.pages can keep them without copying the text. Numbers outside the table give
// "END" as well, which lets a caller walk upwards from page 1 until it meets that name.
const char* diaryPageName(int page) {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out{"END"};
        for (const char* name : kStoryPages) out.emplace_back(name);
        for (int i = 0; i < kUfoPages; ++i) out.push_back(letterPage("ufo_", i, "_0"));
        for (int i = 0; i < kPartPages; ++i) out.push_back(letterPage("auf_", i, "_0"));
        out.emplace_back("END");
        return out;
    }();
    if (page < 0 || page > kLastPage + 1) return "END";
    return names[std::size_t(page)].c_str();
}

int diaryEventRows() { return kEventRows; }

int diaryEventFirstPage(int row) {
    const int fixed = int(sizeof kEventFirstPages / sizeof kEventFirstPages[0]);
    if (row < 0 || row >= kEventRows) return -1;
    return row < fixed ? kEventFirstPages[row] : kFirstDailyPage + (row - fixed);
}

// An entry reaches up to the first page of the next row: page 1 is followed by a row starting at
// 3, so it has two pages, while page 2 starts no row and gives 0. The last row has no successor,
// gets -1 for it and counts as one page. The cap keeps the result within viewer.pages.
int diaryEntryPages(int firstPage) {
    for (int row = 0; row < kEventRows; ++row) {
        if (diaryEventFirstPage(row) != firstPage) continue;
        const int next = diaryEventFirstPage(row + 1);
        const int pages = next < 0 ? 1 : next - firstPage;
        return std::min(pages, uxDrawSelectDiary::kMaxEntryPages);
    }
    return 0;
}

// Looks up the panes of each slot once and keeps the pointers, since update() and moveTo() use
// them all the time. The anchor panes are hidden because they serve as position marks for the two
// cursors and are not pictures to be seen.
uxDrawSelectDiary::uxDrawSelectDiary()
    : grid("screen/blo/m_menu_r.blo"), black("screen/blo/black.blo"), backdrop("screen/blo/m_menu_b.blo") {
    char name[8];
    for (int n = 0; n < kSlots; ++n) {
        std::snprintf(name, sizeof name, "i%02du", n);
        leftAnchors[n] = grid.screen.search(Q2DPane::tagOf(name), true);
        std::snprintf(name, sizeof name, "i%02dd", n);
        rightAnchors[n] = grid.screen.search(Q2DPane::tagOf(name), true);
        leftAnchors[n]->hide();
        rightAnchors[n]->hide();
        std::snprintf(name, sizeof name, "pi%02d", n);
        pictures[n] = grid.screen.search(Q2DPane::tagOf(name), true);
        pictures[n]->pivotToCentre();
        std::snprintf(name, sizeof name, "bd%02d", n + kAnimPaneOffset);
        Q2DPane* anim = grid.screen.search(Q2DPane::tagOf(name), true);
        animParents[n] = anim->parent();
    }
    Q2DPane* root = grid.screen.search(Q2DPane::tagOf("root"), true);
    prompt = grid.screen.search(Q2DPane::tagOf("abtn"), true);
    blackPicture = picture(black.screen, "blck");
    blackPicture->alpha = 255;
    backdrop.screen.pivotX = static_cast<std::int16_t>(kCentreX);
    backdrop.screen.pivotY = static_cast<std::int16_t>(kCentreY);
    // Scale 0 keeps the backdrop invisible until updateViewer() gives it the viewer's scale.
    setScale(backdrop.screen, 0.0f);
    particles.init(16, 1024, 1024);
    leftCursor.init(&grid.screen, root, 'l', float(leftAnchors[0]->rect.x0), float(leftAnchors[0]->rect.y0));
    rightCursor.init(&grid.screen, root, 'r', float(rightAnchors[0]->rect.x0), float(rightAnchors[0]->rect.y0));
    keyRepeat = new KeyRepeat();
    KeyRepeat::firstDelay = 0.2f;
    pageKeyRepeat = new KeyRepeat();
    KeyRepeat::firstDelay = 0.5f;
    pageWindow = new uxScrMessageMgr();
    pageFont = new Q2DFont("bigFont.bti");
    PageTable allPages(1);
    // The window first gets the whole diary, pages 1 to 143, and the loop ends at the "END" of
    // page 144. openDay() replaces this table by the pages of a single entry.
    for (int page = 1; std::strcmp(diaryPageName(page), "END") != 0; ++page) {
        allPages[0].push_back(diaryPageLayout(page));
    }
    pageWindow->setPageTable(allPages);
    pageWindow->externalPaging = 1;
    pageWindow->alwaysPrompt = 0;
    // These two panes are optional: the result may be null, so it is tested here for the frame and
    // in openDay() for the mark.
    viewer.more = pageWindow->base.search(Q2DPane::tagOf("capu"), false);
    if (Q2DPane* frame = pageWindow->base.search(Q2DPane::tagOf("base"), false)) frame->hide();
    placeCursors(false);
}

uxDrawSelectDiary::~uxDrawSelectDiary() {
    delete pageFont;
    delete pageWindow;
    delete keyRepeat;
    delete pageKeyRepeat;
}

// Puts both cursors on the first slot, then lets moveTo() send them to the current one. If
// moveTo() refuses the slot, they stay on the first.
void uxDrawSelectDiary::placeCursors(bool animate) {
    leftCursor.moveTo(float(leftAnchors[0]->rect.x0), float(leftAnchors[0]->rect.y0));
    rightCursor.moveTo(float(rightAnchors[0]->rect.x0), float(rightAnchors[0]->rect.y0));
    moveTo(column, row, animate);
}

// Refuses a slot after lastDay and then changes nothing: with lastDay 15, column 5 of row 1 is
// slot 15 and is accepted, column 6 is slot 16 and is not. The caller keeps column and row inside
// the grid, as they are not checked here.
bool uxDrawSelectDiary::moveTo(int newColumn, int newRow, bool animate) {
    const int next = newColumn + kColumns * newRow;
    if (next > lastDay) return false;
    column = static_cast<std::int16_t>(newColumn);
    row = static_cast<std::int16_t>(newRow);
    slot = static_cast<std::int16_t>(next);
    for (SpectrumCursorMgr* cursor : {&leftCursor, &rightCursor}) {
        const Q2DPane* anchor = cursor == &leftCursor ? leftAnchors[slot] : rightAnchors[slot];
        cursor->moveTimer = 0.0f;
        cursor->moveDuration = kCursorSeconds;
        // The glide starts from where the cursor pane is now, not from the old slot's anchor, so a
        // new move during a glide does not make it jump.
        cursor->moveStart[0] = float(cursor->panes[0]->rect.x0);
        cursor->moveStart[1] = float(cursor->panes[0]->rect.y0);
        cursor->moveTarget[0] = float(anchor->rect.x0);
        cursor->moveTarget[1] = float(anchor->rect.y0);
    }
    if (animate) playSysSeByIndex(kSeRowMove1);
    return true;
}

// Hides the animated panes of the days that can't be chosen. The n >= 0 test matters for a lastDay
// below -1: day 0 would give -2 and a first n of -1.
void uxDrawSelectDiary::dimLockedSlots() {
    for (int n = lastDay + 1; n < kSlots; ++n) {
        if (n >= 0 && animParents[n] != nullptr) Q2DPane::setAlpha(animParents[n], 0);
    }
}

void uxDrawSelectDiary::start(const DiaryProgress* progress) {
    progress_ = progress;
    if (progress != nullptr) {
        // Slot n is day n + 1, so day - 2 is the slot of yesterday: on day 2 only slot 0 can be
        // chosen. Day 1 gives -1 and returns before `state` is touched, so an inactive diary stays
        // inactive. Late days are cut to slot 29 below.
        lastDay = static_cast<std::int16_t>(progress->day - 2);
        kLog.print("uxDrawSelectDiary  currDay = (%d)", progress->day);
        if (lastDay < 0) return;
    } else {
        lastDay = kNoProgressLastDay;
    }
    lastDay = std::min<std::int16_t>(lastDay, kSlots - 1);
    state = kFadingIn;
    timer = 0.0f;
    column = row = 0;
    blackPicture->alpha = 255;
    for (int n = 0; n < kSlots; ++n) Q2DPane::setAlpha(pictures[n], n > lastDay ? kLockedAlpha : 255);
    dimLockedSlots();
    placeCursors(false);
}

// Sets the numbers quoted by the page text, then starts the zoom and loads the day's entry. The
// numbers are set before the viewer's state is looked at, so they are renewed even if the viewer
// is still busy.
void uxDrawSelectDiary::openDay(Controller* controller) {
    (void)controller;
    const int d = slot + 1;
    specialNumbers[1] = d;
    const bool known = progress_ != nullptr;
    const int first = known && progress_->dayBytes[0] != nullptr ? progress_->dayBytes[0][slot] : kNoProgressNumber;
    specialNumbers[2] = first;
    // The third number is the rest of the second: with 30 parts in all and a day byte of 12 it is
    // 18.
    specialNumbers[3] = known ? progress_->totalShipParts - first : kNoProgressNumber;
    specialNumbers[4] = 30 - d;
    specialNumbers[5] = known && progress_->dayBytes[1] != nullptr ? progress_->dayBytes[1][slot] : kNoProgressNumber;
    for (int n = 1; n <= 5; ++n) setSpecialNumber(n, specialNumbers[n]);
    if (viewer.state != Viewer::kClosed) return;
    viewer.state = Viewer::kZoomingIn;
    viewer.scale = kClosedScale;
    // The page zooms about the centre of the chosen picture, which is why it seems to grow out of
    // it.
    const Vector3f centre = centreOf(pictures[slot]);
    viewer.centreX = centre.x;
    viewer.centreY = centre.y;
    const int entry = known && progress_->dayEntries != nullptr ? progress_->dayEntries[slot] : -1;
    // An entry of -1, or a page number at which no entry starts, gives no pages. The zoom and the
    // particles still run, but the window's page table is left alone.
    const int pages = entry >= 0 ? diaryEntryPages(entry) : 0;
    if (pages > 0) {
        if (viewer.more != nullptr) viewer.more->setVisible(pages > 1);
        for (int p = 0; p < pages; ++p) {
            viewer.pages[p] = diaryPageName(entry + p);
            kLog.print("Diary blo[%d] = '%s' (%d)", p, viewer.pages[p], entry + p);
        }
        // There are at most nine pages, so the end mark goes into the tenth element at the latest.
        viewer.pages[pages] = "END";
        viewer.pageCount = pages;
        viewer.page = 0;
        viewer.pageState = 0;
        PageTable entryPages(1);
        for (int p = 0; p < pages; ++p) entryPages[0].push_back(diaryPageLayout(entry + p));
        entryPages[0].push_back("END");
        pageWindow->setPageTable(entryPages);
        pageWindow->externalPaging = 1;
        setSpecialNumber(1, d);
        // The window is opened after its table and the day number are set, because it starts on
        // page 0 of that table. completePage() follows at once, so the entry does not begin half
        // typed.
        pageWindow->open(0);
        pageWindow->completePage();
    }
    for (int effect : kPageEffects) particles.createGenerator(effect, Vector3f{kCentreX, kCentreY, 0.0f});
}

// Advances the zoom, reads the page's buttons and passes scale and pivot on to the backdrop and
// the message window. Buttons count only in kOpen, so a press during a zoom does nothing here.
void uxDrawSelectDiary::updateViewer(Controller* controller) {
    const std::uint32_t pressed = controller != nullptr ? controller->pressed : 0;
    if (viewer.state == Viewer::kZoomingIn) {
        viewer.scale *= kZoomIn;
        if (viewer.scale >= 1.0f) {
            viewer.scale = 1.0f;
            viewer.state = Viewer::kOpen;
        }
    } else if (viewer.state == Viewer::kOpen) {
        if ((pressed & Controller::kB) != 0) {
            viewer.state = Viewer::kZoomingOut;
            particles.manager.killAll();
            playSysSeByIndex(kSeRowCancel);
        } else if ((pressed & Controller::kA) != 0 && viewer.pageState == 0 && pageWindow->nextPage()) {
            viewer.page = (viewer.page + 1) % viewer.pageCount;
            playSysSeByIndex(kSeRowYMenuSelect);
        }
    } else if (viewer.state == Viewer::kZoomingOut) {
        viewer.scale *= kZoomOut;
        if (viewer.scale <= kClosedScale) {
            viewer.scale = 0.0f;
            viewer.state = Viewer::kClosed;
        }
    }
    if (viewer.state != Viewer::kClosed) {
        backdrop.screen.pivotX = static_cast<std::int16_t>(viewer.centreX);
        backdrop.screen.pivotY = static_cast<std::int16_t>(viewer.centreY);
        setScale(backdrop.screen, viewer.scale);
        backdrop.update();
        // The message frame and its page zoom with the backdrop, about the same centre.
        for (Q2DPane* screen :
             {static_cast<Q2DPane*>(&pageWindow->base), static_cast<Q2DPane*>(pageWindow->page.get())}) {
            if (screen == nullptr) continue;
            screen->pivotX = backdrop.screen.pivotX;
            screen->pivotY = backdrop.screen.pivotY;
            setScale(*screen, viewer.scale);
        }
        if (viewer.pageState != -1) {
            pageWindow->update(controller);
            pageKeyRepeat->update();
            // Without progress the window also takes the test controls, but not before the page is
            // showing and drawn.
            if (progress_ == nullptr && pageWindow->status == uxScrMessageMgr::kShowing && pageWindow->pageDrawn != 0) {
                testControls(pressed);
            }
        }
        if (ambrel::det::isFirstDrawPass()) particles.update();
    }
}

void uxDrawSelectDiary::testControls(std::uint32_t pressed) {
    uxScrMessageMgr& w = *pageWindow;
    if ((pressed & kTestPrevious) != 0) {
        // Going back from page 0 wraps to the last page; the max keeps an empty table at page 0
        // instead of -1.
        w.setMessagePage(w.currentPage > 0 ? w.currentPage - 1 : std::max(w.pageCount - 1, 0));
        w.completePage();
    } else if ((pressed & kTestNext) != 0) {
        w.nextPage();
    } else if ((pressed & Controller::kY) != 0) {
        w.open(w.currentPage);
    } else if ((pressed & Controller::kStart) != 0) {
        w.status = uxScrMessageMgr::kFadingOut;
    }
}

// One frame of the diary. The returned state tells the owner when to stop: after the fade out
// kClosed is returned once, and the next call returns kInactive.
int uxDrawSelectDiary::update(Controller* controller) {
    if (state == kInactive) return kInactive;
    timer += gsys->frameDt;
    if (state == kClosed) {
        state = kInactive;
        return kInactive;
    }
    keyRepeat->controller = controller;
    pageKeyRepeat->controller = controller;
    if (controller != nullptr) keyRepeat->update();
    const std::uint32_t pressed = controller != nullptr ? controller->pressed : 0;
    if (state == kFadingIn) {
        if (timer >= kFadeSeconds) {
            state = kChoosing;
            blackPicture->alpha = 0;
        } else {
            // The factor 2 is one over kFadeSeconds: at 0.25 seconds the cover is at half, alpha
            // 127. This relies on the timer being set to 0 when a fade starts.
            blackPicture->alpha = static_cast<std::uint8_t>((1.0f - 2.0f * timer) * 255.0f);
        }
    } else if (state == kFadingOut) {
        if (timer >= kFadeSeconds) {
            state = kClosed;
            blackPicture->alpha = 255;
        } else {
            blackPicture->alpha = static_cast<std::uint8_t>(2.0f * timer * 255.0f);
        }
    } else if (state == kChoosing) {
        if ((pressed & kDecide) != 0) {
            openDay(controller);
            playSysSeByIndex(kSeRowDecide1);
            state = kPageOpen;
        } else if ((pressed & kLeave) != 0) {
            state = kFadingOut;
            timer = 0.0f;
        } else {
            const std::uint32_t bits = controller != nullptr ? keyRepeat->bits : 0;
            int c = column, r = row;
            if ((bits & Controller::kStickLeft) != 0 && c > 0) --c;
            if ((bits & Controller::kStickRight) != 0 && c < kColumns - 1) ++c;
            // Up and down count only if the column stays the same, so one step never goes
            // diagonally. Holding left in column 0 leaves c unchanged and still lets up or down
            // through.
            if (c == column) {
                if ((bits & Controller::kStickUp) != 0 && r > 0) --r;
                if ((bits & Controller::kStickDown) != 0 && r < kRows - 1) ++r;
            }
            if (c != column || r != row) moveTo(c, r, true);
        }
        leftCursor.update();
        rightCursor.update();
        Q2DPane::setAlpha(prompt, static_cast<std::uint8_t>(127.5f + 127.5f * std::sin(kTwoPi * timer)));
    }
    grid.update();
    updateViewer(controller);
    viewerState = viewer.state;
    black.update();
    // Done after grid.update(), so that the zero alpha is the last one set before drawing.
    dimLockedSlots();
    const float t = timer >= 1.0f ? timer - 1.0f : timer;
    for (int n = 0; n <= lastDay && n < kSlots; ++n) {
        // Each picture swells and shrinks by 5 percent once a second, a tenth of a second behind
        // the one before it. Ten slots make a full second, so the three pictures of a column move
        // together, as slots 0, 10 and 20 do.
        const float s = 1.0f + kPulse * std::sin(kTwoPi * (t - kPulseLag * float(n)));
        pictures[n]->scale[0] = pictures[n]->scale[1] = s;
    }
    // Tested after updateViewer(), so the grid takes input again from the next update once the
    // page is gone.
    if (state == kPageOpen && viewer.state == Viewer::kClosed) state = kChoosing;
    return state;
}

// The order gives the layers: grid, backdrop, particles, page text, and the black picture last so
// that the fades cover them all.
void uxDrawSelectDiary::draw(Graphics& gfx) {
    if (state == kInactive) return;
    grid.draw();
    if (viewer.state != Viewer::kClosed) {
        backdrop.draw();
        particles.draw(gfx);
        const int status = pageWindow->status;
        if (viewer.pageState != -1 && status != uxScrMessageMgr::kClosed && status != uxScrMessageMgr::kOpening) {
            pageWindow->draw(gfx);
        }
        if (progress_ == nullptr && viewer.pageState != -1) {
            Q2DOrthoGraph ortho(Q2DScreen::kWidth, Q2DScreen::kHeight);
            ortho.setPort();
            char line[kDebugBytes];
            std::snprintf(line, sizeof line, "tx??の数(%d個)", pageWindow->paneCount);
            printLine(pageFont, line, kDebugX, kDebugY, Q2DScreen::kWidth - kDebugX, Q2DTextBox::kLeft, q2d::kWhite,
                      q2d::kWhite);
            const int page = pageWindow->currentPage;
            if (page >= 0 && page < pageWindow->pageCount && pageWindow->pages[page].name != nullptr) {
                printLine(pageFont, pageWindow->pages[page].name, kDebugX, kDebugY + kDebugStep,
                          Q2DScreen::kWidth - kDebugX, Q2DTextBox::kLeft, q2d::kWhite, q2d::kWhite);
            }
        }
    }
    black.draw();
}

}  // namespace zen
