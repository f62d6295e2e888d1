/*
 * Presents the figures of a finished game in a timed sequence. The constructor fills the table
 * rows with text, ties the digit pictures to the fields of its own copy of the record and leaves
 * the screen hidden. start() begins the fall; update(), called each frame, moves on by elapsed
 * time from falling to popping to done, and sets off the sparkles and highlights once, when the
 * fall ends. reset() returns to the hidden idle state from any mode, and start() can then run the
 * sequence again.
 */
#include "game/screens/draw_final_result.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

#include "game/gx/frame/view_mapping.h"
#include "game/port/two_pass_tick.h"
#include "game/screens/message_text.h"
#include "game/screens/number_pic_callback.h"
#include "game/screens/q2d_picture.h"
#include "game/screens/q2d_text_box.h"
#include "game/screens/spectrum_cursor_mgr.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace zen {
namespace {

const ambrel::ModuleLog kLog{"drawFinalResult"};

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kFallSeconds = 2.0f;
constexpr float kPopSeconds = 2.0f;
constexpr int kAbove = -960;               // the screen starts two screens above
constexpr float kPivotHeightRatio = 0.8f;  // the screen turns about a line low on it
constexpr int kScreenHeight = 480;
// The screen particle pools: generators, particles, child particles.
constexpr std::uint32_t kGenerators = 16, kParticles = 64, kChildren = 64;
// The sparkles of a record: two effects at each picture of the table.
constexpr int kPartsEffects[] = {2, 3};
constexpr int kCountEffects[] = {0, 1};
enum Table { kPartsTable, kBornTable, kLostTable };
constexpr const char* kRowPatterns[3] = {"pd%02d", "lp%02d", "dp%02d"};
// The special numbers the table rows print: 1..10 parts and days in pairs, 11..15 born, 16..20 lost.
constexpr int kPairsFirst = 1, kBornFirst = 11, kLostFirst = 16;

Q2DPane* pane(DrawScreen& drawer, const char* tag) { return drawer.screen.search(Q2DPane::tagOf(tag), true); }

template <typename T>
T* paneAs(DrawScreen& drawer, const char* tag, Q2DPane::Kind kind) {
    Q2DPane* p = pane(drawer, tag);
    if (p->kind != kind) {
        kLog.print("%s: pane type [%d], not [%d]\n", tag, p->kind, int(kind));
        kLog.error("wrong pane type.\n");
    }
    return static_cast<T*>(p);
}

// Special numbers are kept outside this object and read when the row texts are expanded, so they
// have to be set before that.
void setSpecial(int n, std::int32_t value) {
    setSpecialNumber(n, value);
    kLog.print("setSpecialNumber()  @d%d = %d\n", n, value);
}

// Tags come with the highest digit first, so the loop runs from the back and place grows from 1.
// For the eight tags of the total, "tp_1" gets 1 and "tp_8" gets 10000000. The callbacks receive
// the figure's address, not its value.
void attachDigits(DrawScreen& drawer, const char* const* tags, int count, std::int32_t* value) {
    int place = 1;
    for (int i = count - 1; i >= 0; --i, place *= 10) {
        Q2DPane* p = pane(drawer, tags[i]);
        auto* callback = new NumberPicCallBack<int>();
        callback->init(p, value, place);
        p->callBack = callback;
    }
}

void setTextColour(Q2DTextBox* box, const q2d::Rgba& c) { box->colour = box->gradientColour = c; }

}  // namespace

FinalResultRecord FinalResultRecord::sample() {
    FinalResultRecord r;
    r.parts = 11;
    r.day = 22;
    r.born = 333;
    r.lost = 4444;
    r.total = 12345678;
    r.partsRank = 3;
    r.bornRank = 1;
    // A rank of -1 means no new entry, so celebrate() passes over this table.
    r.lostRank = -1;
    const std::int16_t parts[kEntries] = {1, 2, 3, -1, -1};
    const std::int16_t days[kEntries] = {10, 11, 12, -1, -1};
    const std::int16_t born[kEntries] = {5000, 4999, 4998, -1, -1};
    const std::int16_t lost[kEntries] = {0, 10, 20, -1, -1};
    std::memcpy(r.tableParts, parts, sizeof parts);
    std::memcpy(r.tableDays, days, sizeof days);
    std::memcpy(r.tableBorn, born, sizeof born);
    std::memcpy(r.tableLost, lost, sizeof lost);
    return r;
}

DrawFinalResult::DrawFinalResult(const FinalResultRecord* given)
    : screen("screen/blo/f_result.blo"), record(given != nullptr ? *given : FinalResultRecord::sample()) {
    Q2DScreen& root = screen.screen;
    root.pivotX = static_cast<std::int16_t>(root.width() / 2);
    // A screen 480 high turns about y = 384.
    root.pivotY = static_cast<std::int16_t>(roundHalfAway(float(root.height()) * kPivotHeightRatio));
    for (int i = 0; i < 4; ++i) {
        char tag[8];
        std::snprintf(tag, sizeof tag, "win%d", i + 1);
        windows[i] = paneAs<Q2DPicture>(screen, tag, Q2DPane::kPicture);
    }
    // The results are dropped here; attachDigits(), celebrate() and highlight() look the same tags
    // up again.
    for (const char* tag : {"newd", "pa_l", "pa_r", "da_l", "da_r", "lp_4", "lp_3", "lp_2", "lp_1", "dp_4", "dp_3",
                            "dp_2", "dp_1", "pd_s", "pa_k", "pa_d", "lp_h", "dp_h"}) {
        pane(screen, tag);
    }
    // Parts take the odd numbers and days the even ones: the sample's third pair, 3 and 12, goes
    // to special numbers 5 and 6.
    for (int k = 0; k < FinalResultRecord::kEntries; ++k) {
        setSpecial(kPairsFirst + 2 * k, record.tableParts[k]);
        setSpecial(kPairsFirst + 2 * k + 1, record.tableDays[k]);
    }
    for (int k = 0; k < FinalResultRecord::kEntries; ++k) setSpecial(kBornFirst + k, record.tableBorn[k]);
    for (int k = 0; k < FinalResultRecord::kEntries; ++k) setSpecial(kLostFirst + k, record.tableLost[k]);
    for (int t = 0; t < 3; ++t) {
        for (int k = 0; k < kRows; ++k) {
            char tag[8];
            std::snprintf(tag, sizeof tag, kRowPatterns[t], k + 1);
            Q2DTextBox* box = paneAs<Q2DTextBox>(screen, tag, Q2DPane::kTextBox);
            rows[t][k] = box;
            // Expansion works in place, so the layout's text is first copied into this object's
            // buffer, cut to 127 characters if longer. It happens only here: changing the record's
            // tables later does not alter the rows.
            std::snprintf(texts[t][k], kTextBytes, "%s", box->textOrEmpty());
            expandSpecialNumbersMasked(texts[t][k], kTextBytes);
            box->setText(texts[t][k]);
        }
    }
    static constexpr const char* kParts[] = {"pa_l", "pa_r"};
    static constexpr const char* kDay[] = {"da_l", "da_r"};
    static constexpr const char* kBorn[] = {"lp_4", "lp_3", "lp_2", "lp_1"};
    static constexpr const char* kLost[] = {"dp_4", "dp_3", "dp_2", "dp_1"};
    static constexpr const char* kTotal[] = {"tp_8", "tp_7", "tp_6", "tp_5", "tp_4", "tp_3", "tp_2", "tp_1"};
    loadNumberTextures();
    attachDigits(screen, kParts, 2, &record.parts);
    attachDigits(screen, kDay, 2, &record.day);
    attachDigits(screen, kBorn, 4, &record.born);
    attachDigits(screen, kLost, 4, &record.lost);
    attachDigits(screen, kTotal, 8, &record.total);
    particles.init(kGenerators, kParticles, kChildren);
    list.init(&root);
    resetList();
    mode = kIdle;
    time = 0.0f;
    root.hide();
}

// Puts each letter back to idle at scale zero, which keeps it invisible until startPop(). An entry
// may have no pane, hence the null check.
void DrawFinalResult::resetList() {
    list.state = 0;
    for (int i = 0; i < list.count; ++i) {
        PaneAnimList::Entry& e = list.entries[i];
        e.timer = 0.0f;
        e.stateOperation = PaneAnimList::idleState;
        e.scale = 0.0f;
        if (e.pane != nullptr) e.pane->scale[0] = e.pane->scale[1] = e.pane->scale[2] = 0.0f;
    }
}

// May be called in any mode: sparkles left from an earlier showing are killed and the fall begins
// again from the top.
void DrawFinalResult::start() {
    particles.manager.killAll();
    mode = kFallingIn;
    resetList();
    time = 0.0f;
    duration = kFallSeconds;
    Q2DPane::makeResidentTree(&screen.screen);
    screen.screen.show();
    screen.screen.move(0, kAbove);
}

void DrawFinalResult::reset() {
    particles.manager.killAll();
    mode = kIdle;
    resetList();
    screen.screen.hide();
}

// Neither index is checked here, so callers must pass a table of 0 to 2 and a place of 0 to 4. The
// null tags only pad the shorter groups.
void DrawFinalResult::highlight(int table, int place, const q2d::Rgba& colour) {
    setTextColour(rows[table][place], colour);
    static constexpr const char* kPictures[3][5] = {{"pa_l", "pa_r", "da_l", "da_r", "pd_s"},
                                                    {"lp_4", "lp_3", "lp_2", "lp_1", nullptr},
                                                    {"dp_4", "dp_3", "dp_2", "dp_1", nullptr}};
    static constexpr const char* kTexts[3][2] = {{"pa_k", "pa_d"}, {"lp_h", nullptr}, {"dp_h", nullptr}};
    for (const char* tag : kPictures[table]) {
        if (tag == nullptr) continue;
        Q2DPane* p = pane(screen, tag);
        // A pane of another kind keeps its colour, without a log line.
        if (p->kind == Q2DPane::kPicture) static_cast<Q2DPicture*>(p)->white = colour;
    }
    for (const char* tag : kTexts[table]) {
        if (tag == nullptr) continue;
        Q2DPane* p = pane(screen, tag);
        if (p->kind == Q2DPane::kTextBox) setTextColour(static_cast<Q2DTextBox*>(p), colour);
    }
}

void DrawFinalResult::celebrate() {
    const auto sparkle = [this](const int* effects, int count, const Q2DPicture* picture) {
        Vector3f at = paneEffectPosition(picture);
        at.x += float(ambrel::view::menuOffsetX());
        for (int i = 0; i < count; ++i) particles.createGenerator(effects[i], at);
    };
    // Same order as the Table values, since t indexes both.
    const std::int16_t places[3] = {record.partsRank, record.bornRank, record.lostRank};
    Q2DPane* newd = pane(screen, "newd");
    // The highlight colour comes from the "newd" picture, so the layout decides it; white stands
    // in if that pane is not a picture.
    const q2d::Rgba colour = newd->kind == Q2DPane::kPicture ? static_cast<Q2DPicture*>(newd)->white : q2d::kWhite;
    for (int t = 0; t < 3; ++t) {
        const int place = places[t];
        // Skips -1 as well as any place beyond the five rows.
        if (place < 0 || place >= kRows) continue;
        if (t == kPartsTable) {
            // The parts table spans two windows, the others one each. With records in all three,
            // that makes eight createGenerator() calls against a pool of 16.
            sparkle(kPartsEffects, 2, windows[0]);
            sparkle(kPartsEffects, 2, windows[1]);
        } else {
            sparkle(kCountEffects, 2, windows[t == kBornTable ? 2 : 3]);
        }
        highlight(t, place, colour);
    }
}

bool DrawFinalResult::update() {
    const float dt = gsys->frameDt;
    Q2DScreen& root = screen.screen;
    bool done = false;
    switch (mode) {
        case kFallingIn:
            time += dt;
            if (time <= duration) {
                // e falls from 1 to 0 along a quarter sine, quickly at first and gently at the
                // end, and drives position, size and angle together. A third of the way through,
                // at about 0.67 s, e is 0.5: the screen is at y = -480, 1.5 times its size and
                // turned by 90 degrees.
                const float e = 1.0f - std::sin(kPi / 2.0f * time / duration);
                root.move(0, roundHalfAway(float(kAbove) * e));
                root.scale[0] = root.scale[1] = root.scale[2] = 1.0f + e;
                root.rotationAxis = Q2DPane::kAxisX;
                root.angle = std::fmod(e * kPi, 2.0f * kPi);
                // Beyond 90 degrees the screen would show its back, so it stays hidden for that
                // first third.
                root.setVisible(root.angle <= kPi / 2.0f);
            } else {
                mode = kPopping;
                time = 0.0f;
                duration = kPopSeconds;
                list.startPop();
                celebrate();
                // The last falling frame rarely lands on e = 0, so the resting position, size and
                // angle are set exactly.
                root.move(0, 0);
                root.scale[0] = root.scale[1] = root.scale[2] = 1.0f;
                root.angle = 0.0f;
                root.show();
            }
            break;
        case kPopping:
            time += dt;
            if (time > duration) {
                mode = kDone;
                root.show();
            }
            break;
        case kDone:
            // True first comes on the call after the one that enters kDone, then on each call
            // until start() or reset() changes the mode.
            done = true;
            break;
        default:
            break;
    }
    screen.update();
    // Particles advance only in the first draw pass, while the screen and the letters are updated
    // on every call.
    if (ambrel::det::isFirstDrawPass()) particles.update();
    list.update();
    return done;
}

void DrawFinalResult::draw(Graphics& gfx) {
    screen.draw();
    particles.draw(gfx);
}

}  // namespace zen
