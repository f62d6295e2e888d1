/*
 * Runs the window where Budlets are moved between a container and the squad. start() takes the
 * counts and limits, and update() then carries the window through waiting, opening, active and
 * closing, returning true at the end. While active, the stick changes a signed number, moved:
 * positive puts Budlets into the container, negative takes them out. applyLimits() turns it into
 * the shown counts, which the digit callbacks, guide messages and stick animation all read. The
 * real counts are not changed here; the caller gets moved through the out argument.
 */
#include "game/screens/draw_container.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "game/audio/system_sounds.h"
#include "game/port/menu_texture.h"
#include "game/screens/number_pic_callback.h"
#include "game/screens/q2d_picture.h"
#include "game/screens/q2d_text_box.h"
#include "game/screens/q2d_window.h"
#include "game/screens/spectrum_cursor_mgr.h"
#include "src/sysBrisel/console/controller.h"
#include "src/sysBrisel/maths/nlib_math.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace zen {
namespace {

const ambrel::ModuleLog kLog{"DrawContainer"};

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 2.0f * kPi;
constexpr int kSlide = 640;  // the window slides in from one screen width to the right
constexpr float kRopeLength = 50.0f;
// Added once per swing step and not scaled by the frame time, so the swing's speed follows the
// call rate.
constexpr float kGravity = 9.8f;
constexpr float kWaitSeconds = 0.1f;
constexpr float kRingAlpha = 200.0f;
constexpr float kRingDrift = 0.2f;
constexpr float kRingSwayX = 50.0f;
constexpr float kRingSwayY = 30.0f;
constexpr float kHintSeconds = 4.0f;
constexpr float kWarningSeconds = 2.0f;
// Any negative duration means the message has no time limit.
constexpr float kUntilCleared = -1.0f;
constexpr int kFadeStep = 20;
constexpr int kArrowFadeOut = 40;
constexpr float kArrowPhaseStep = 0.17453294f;  // 10 degrees a frame
constexpr float kArrowBob = 10.0f;
constexpr float kFirstRepeatDelay = 0.5f;
constexpr int kStepTen = 10;

// The guide messages.
constexpr int kHintBoth = 0, kHintContainer = 1, kHintSquad = 2, kHintNeither = 3;
// Messages 4 to 9 are the warnings, and ContainerGuide::show() tests this range to decide on the
// error sound, so they must stay consecutive.
constexpr int kFullContainer = 4, kFullSquad = 5, kFullField = 6, kMoreThanSquad = 7, kMoreThanContainer = 8,
              kBothEmpty = 9;

constexpr std::uint32_t kUp = Controller::kStickUp;
constexpr std::uint32_t kDown = Controller::kStickDown;

// The row is the container type, in the order blue, red, yellow. The columns are applied in
// start() to "p264", to the three "ws8" pictures and to "p2c4".
constexpr const char* kColourTextures[3][3] = {
    {"screen/tex/p2b_64.bti", "screen/tex/ws08_160.bti", "screen/tex/p2b_c_4.bti"},
    {"screen/tex/p2r_64.bti", "screen/tex/ws08_red.bti", "screen/tex/p2b_c_r.bti"},
    {"screen/tex/p2y_64.bti", "screen/tex/ws08_yel.bti", "screen/tex/p2b_c_y.bti"},
};
// Guide panes by colour row (red, blue, yellow as the layout names them) and the colour they serve.
constexpr char kGuideLetters[3] = {'r', 'b', 'y'};
constexpr int kGuideRowOfColour[3] = {1, 0, 2};  // blue, red, yellow containers

Q2DPicture* callbackPicture(Q2DScreen& screen, const char* name) {
    Q2DPane* pane = screen.search(Q2DPane::tagOf(name), true);
    if (pane->kind != Q2DPane::kPicture) {
        kLog.print("This pane type is [%d]. not [%d] \n", pane->kind, int(Q2DPane::kPicture));
        kLog.error("Can't set Call Back class.");
    }
    return static_cast<Q2DPicture*>(pane);
}

// A text box has two colours, and both need the same alpha or half of the gradient would stay
// visible.
void setTextAlpha(Q2DTextBox* box, int alpha) {
    box->colour.a = static_cast<std::uint8_t>(alpha);
    box->gradientColour.a = static_cast<std::uint8_t>(alpha);
}

// Moves one text a step towards shown or hidden. Fading in from 0 takes 13 calls, the last going
// from 240 to 255. Fading out goes 255, 235 and so on to 35, where the next value, 15, is below 21
// and becomes 0 with the box hidden, so the alpha never turns negative.
void stepAlpha(Q2DTextBox* box, bool shown) {
    int alpha = box->colour.a;
    if (shown) {
        box->show();
        alpha = std::min(alpha + kFadeStep, 255);
    } else {
        alpha -= kFadeStep;
        if (alpha < kFadeStep + 1) {
            alpha = 0;
            box->hide();
        }
    }
    setTextAlpha(box, alpha);
}

// Eases from 0 to 1 in half a second and then stays at 1: a timer of 0.25 gives 0.5. Opening and
// closing both end on reaching 1.
float progressOf(float timer) { return 2.0f * timer <= 1.0f ? (1.0f - std::cos(kTwoPi * timer)) / 2.0f : 1.0f; }

struct Arrow {
    const char* tag;
    bool centre;
    float step;
};
// The left and right arrows step their phase in opposite directions, so one rises while the other
// sinks.
constexpr Arrow kArrows[] = {
    {"y_c_", true, kArrowPhaseStep},   {"ysc_", true, kArrowPhaseStep},  {"y_l_", false, kArrowPhaseStep},
    {"y_r_", false, -kArrowPhaseStep}, {"ysl_", false, kArrowPhaseStep}, {"ysr_", false, -kArrowPhaseStep},
};

// The bobbing arrows that show which way the stick may go.
class ArrowCallBack : public Q2DPaneCallBack {
public:
    // The resting place is read from the picture once, here, so the callback must be made before
    // anything moves the pane.
    ArrowCallBack(DrawContainer& owner, Q2DPicture* picture, bool centre, float step)
        : owner_(owner), centre_(centre), step_(step), baseX_(picture->rect.x0), baseY_(picture->rect.y0) {}

    int update(Q2DPane* pane) override {
        auto* picture = static_cast<Q2DPicture*>(pane);
        const int state = owner_.arrows;
        // The centre arrows serve states 0 and 1, the side arrows state 2, and state 3 fades them
        // all out.
        const bool shown = centre_ ? state <= 1 : state == 2;
        // The texture changes only for states 0 and 1, so a centre arrow that is fading out keeps
        // its last picture.
        if (centre_ && state <= 1 && owner_.arrowTextures[state] != nullptr) {
            picture->texture = owner_.arrowTextures[state];
        }
        picture->alpha = static_cast<std::uint8_t>(shown ? std::min(picture->alpha + kFadeStep, 255)
                                                         : std::max(picture->alpha - kArrowFadeOut, 0));
        phase_ = wrapAngle(phase_ + step_);
        picture->move(baseX_, baseY_ + int(kArrowBob * std::sin(phase_)));
        return 1;
    }

private:
    DrawContainer& owner_;
    bool centre_;
    float step_;
    int baseX_, baseY_;
    float phase_ = 0.0f;
};

}  // namespace

void StickAnimation::add(int textureNo, float duration) {
    // Frames beyond the capacity are dropped silently. The longest sequence built here is
    // stickBoth with 40 frames.
    if (count >= kMaxFrames) return;
    texture[count] = textureNo;
    seconds[count] = duration;
    ++count;
}

int StickAnimation::shown() const {
    if (frame >= count) {
        kLog.print("texNo ERROR %d < %d \n", frame, count);
        kLog.error("texNo ERROR %d < %d \n", frame, count);
    }
    return texture[frame];
}

// The loop carries the remainder over, so a long frame may skip pictures: with holds of 0.2 and
// 0.05, an advance of 0.26 from the start lands on the third picture with 0.01 left. At least one
// duration must be positive, or the loop would not end.
void StickAnimation::advance(float dt) {
    timer += dt;
    while (count > 0 && timer > seconds[frame]) {
        timer -= seconds[frame];
        frame = (frame + 1) % count;
    }
}

void SwingPane::reset() {
    pane->scale[0] = pane->scale[1] = pane->scale[2] = 1.0f;
    pane->move(int(home.x) + kSlide, int(home.y));
    pane->pivotX = static_cast<std::int16_t>(pane->width() / 2);
    pane->pivotY = static_cast<std::int16_t>(pane->height() / 16);
    pane->rotationAxis = Q2DPane::kAxisZ;
    pane->angle = 0.0f;
    // The bob hangs below the home place while the pane stands 640 to the right. The first step
    // therefore pulls it a long way towards the pivot, and that movement sets the window swinging
    // as it enters.
    bob = Vector3f{home.x, home.y + kRopeLength, 0.0f};
    velocity = Vector3f{0.0f, 0.0f, 0.0f};
}

// Simulates a weight on a rope hung from the pane's corner. The weight moves freely by its
// velocity, is put back at rope length, and its velocity becomes the distance it really moved.
// Moving the pane first is what drives the swing.
void SwingPane::step() {
    velocity.y += kGravity;
    const Vector3f pivot{float(pane->rect.x0), float(pane->rect.y0), 0.0f};
    Vector3f d = bob + velocity - pivot;
    // With the bob exactly on the pivot there is no direction to normalise, so the old angle is
    // kept.
    if (d.x == 0.0f && d.y == 0.0f) return;
    d.normalise();
    const Vector3f next = pivot + d * kRopeLength;
    velocity = next - bob;
    bob = next;
    // Hanging straight down gives 0, and a bob down and to the left at 45 degrees gives a quarter
    // of pi.
    float angle = std::atan2(-d.y, -d.x) + kPi / 2.0f;
    if (angle > kTwoPi) angle -= kTwoPi;
    pane->angle = angle;
}

void ContainerGuide::show(int index, float seconds) {
    // The sound plays only when a warning replaces another message. Repeating the same warning
    // restarts its time silently, so a held stick does not repeat the sound.
    if (index != current && index >= kFullContainer && index <= kBothEmpty) {
        vaudio::playSystemSe(vaudio::SYSSE_CMENU_ERROR);
    }
    timer = 0.0f;
    current = index;
    duration = seconds;
}

// With no message and a duration of 0, the next updateGuide() call that adds time picks a fresh
// hint.
void ContainerGuide::clear() {
    current = -1;
    timer = 0.0f;
    duration = 0.0f;
}

namespace {
const char* gLayout = "screen/blo/con01.blo";
}

// Only the pointer is kept, and the constructor reads it, so call this before building the window
// and keep the string alive until then.
void DrawContainer::setLayout(const char* layout) { gLayout = layout; }

DrawContainer::DrawContainer() : graph(Q2DScreen::kWidth, Q2DScreen::kHeight) {
    for (int i = 0; i < KeyRepeat::kEntries; ++i) keyRepeat.entries[i].mask = 1u << i;
    // This is a static member, so the delay applies to every KeyRepeat and not just this one.
    KeyRepeat::firstDelay = kFirstRepeatDelay;
    controller = new Controller(1);
    keyRepeat.controller = controller;
    screen.set(gLayout, true, true);
    Q2DPane* all = screen.search(Q2DPane::tagOf("pall"), true);
    for (int row = 0; row < 3; ++row) {
        for (int i = 0; i < ContainerGuide::kMessages; ++i) {
            char name[8];
            for (int s = 0; s < 2; ++s) {
                std::snprintf(name, sizeof name, "%c%c%02d", kGuideLetters[row], s == 0 ? 'm' : 's', i);
                Q2DPane* pane = screen.search(Q2DPane::tagOf(name), true);
                if (pane->kind != Q2DPane::kTextBox) kLog.error("This pane is not Text Box.\n");
                auto* box = static_cast<Q2DTextBox*>(pane);
                // Hanging the texts under "pall" makes them slide and swing with the window. A
                // name joins colour, kind and number, such as "bm03".
                Q2DPane::moveUnder(box, all);
                box->hide();
                setTextAlpha(box, 0);
                (s == 0 ? guide.text : guide.shadow)[row][i] = box;
            }
        }
    }
    swing.pane = all;
    // The home place must be taken before reset(), which moves the pane off to the right.
    swing.home = Vector3f{float(all->rect.x0), float(all->rect.y0), 0.0f};
    swing.reset();
    ring = screen.search(Q2DPane::tagOf("maru"), true);
    ring->show();
    Q2DPane::setAlpha(ring, 0);
    // Scale 3 is where the opening begins and the closing ends.
    ring->scale[0] = ring->scale[1] = ring->scale[2] = 3.0f;
    ring->pivotToCentre();
    ringHome = Vector3f{float(ring->rect.x0), float(ring->rect.y0), 0.0f};

    loadNumberTextures();
    static constexpr const char* kDigits[3][2][3] = {
        {{"cu_l", "cu_c", "cu_r"}, {"cusl", "cusc", "cusr"}},
        {{"cl_l", "cl_c", "cl_r"}, {"clsl", "clsc", "clsr"}},
        {{"cc_l", "cc_c", "cc_r"}, {"ccsl", "ccsc", "ccsr"}},
    };
    // The callbacks keep these addresses, so the window must not be copied or moved after
    // construction.
    int* watched[3] = {&shownContainer, &shownSquad, &shownMoved};
    for (int v = 0; v < 3; ++v) {
        for (int s = 0; s < 2; ++s) {
            for (int d = 0; d < 3; ++d) {
                Q2DPicture* picture = callbackPicture(screen, kDigits[v][s][d]);
                auto* callback = new NumberPicCallBack<int>();
                callback->init(picture, watched[v], d == 0 ? 100 : d == 1 ? 10 : 1, s == 1);
                picture->callBack = callback;
                picture->pivotToCentre();
            }
        }
    }
    // The index is the arrow state: 0 when only the squad has Budlets, 1 when only the container
    // has.
    arrowTextures[0] = ambrel::ui::loadMenuTexture("ya_u.bti");
    arrowTextures[1] = ambrel::ui::loadMenuTexture("ya_l.bti");
    for (const Arrow& arrow : kArrows) {
        Q2DPicture* picture = callbackPicture(screen, arrow.tag);
        picture->callBack = new ArrowCallBack(*this, picture, arrow.centre, arrow.step);
    }
    stick = callbackPicture(screen, "cont");
    for (int n = 1; n <= kStickTextures; ++n) {
        char name[20];
        std::snprintf(name, sizeof name, "c_anim%02d.bti", n);
        stickTextures[n] = ambrel::ui::loadMenuTexture(name);
    }
    buildStickAnimations();
    for (int c = 0; c < 3; ++c) {
        for (int k = 0; k < 3; ++k) colourTextures[c][k] = ambrel::ui::loadMenuTexture(kColourTextures[c][k]);
    }
}

DrawContainer::~DrawContainer() {
    // These are the 18 digit and 6 arrow panes given callbacks in the constructor; a new one there
    // needs its tag here too. The pointer is cleared so that no pane keeps a deleted callback.
    for (const char* tag :
         {"cu_l", "cu_c", "cu_r", "cusl", "cusc", "cusr", "cl_l", "cl_c", "cl_r", "clsl", "clsc", "clsr",
          "cc_l", "cc_c", "cc_r", "ccsl", "ccsc", "ccsr", "y_c_", "ysc_", "y_l_", "y_r_", "ysl_", "ysr_"}) {
        Q2DPane* pane = screen.search(Q2DPane::tagOf(tag), false);
        if (pane == nullptr) continue;
        delete pane->callBack;
        pane->callBack = nullptr;
    }
    delete controller;
}

// Each sequence starts from the rest picture. The one-way sequences hold the outward frames for
// 0.05 seconds and return at twice that speed.
void DrawContainer::buildStickAnimations() {
    constexpr float kHold = 0.05f, kBack = 0.025f;
    stickUp.add(kStickRest, 0.2f);
    for (int n = 10; n >= 2; --n) stickUp.add(n, kHold);
    stickUp.add(1, 0.3f);
    for (int n = 2; n <= 10; ++n) stickUp.add(n, kBack);
    stickDown.add(kStickRest, 0.2f);
    for (int n = 12; n <= 20; ++n) stickDown.add(n, kHold);
    stickDown.add(21, 0.3f);
    for (int n = 20; n >= 12; --n) stickDown.add(n, kBack);
    stickBoth.add(kStickRest, 0.3f);
    for (int n = 10; n >= 2; --n) stickBoth.add(n, kHold);
    stickBoth.add(1, 0.2f);
    for (int n = 2; n <= 20; ++n) stickBoth.add(n, kBack);
    stickBoth.add(21, 0.2f);
    for (int n = 20; n >= 12; --n) stickBoth.add(n, kHold);
}

// Picks the animation from the shown counts: both ways if container and squad each hold some, down
// if only the container does, up if only the squad does, none if both are empty.
void DrawContainer::updateStick() {
    const bool c = shownContainer >= 1, s = shownSquad >= 1;
    StickAnimation* wanted = c && s ? &stickBoth : c ? &stickDown : s ? &stickUp : nullptr;
    if (stickCurrent == nullptr) {
        stickCurrent = wanted;
        stickShown = kStickRest;
    } else {
        stickCurrent->advance(gsys->frameDt);
        stickShown = stickCurrent->shown();
        if (wanted != stickCurrent) {
            if (wanted == nullptr) {
                stickCurrent = nullptr;
                // With nothing left to move, the stick returns to rest at once without waiting for
                // a matching picture.
                stickShown = kStickRest;
            } else if (wanted->shown() == stickShown) {
                stickCurrent = wanted;  // only where both show the same picture: the stick never jumps
            }
        }
    }
    if (stickTextures[stickShown] != nullptr) stick->texture = stickTextures[stickShown];
}

int DrawContainer::arrowState() const {
    if (shownContainer == 0 && shownSquad != 0) return 0;
    if (shownSquad == 0 && shownContainer != 0) return 1;
    if (shownContainer != 0 && shownSquad != 0) return 2;
    return 3;
}

void DrawContainer::start(int kind, int inC, int maxC, int inS, int maxS, int field, int maxField) {
    Q2DPane::makeResidentTree(&screen);
    loadNumberTextures();
    if (kind > 2) {
        kLog.print("unknown container type %d \n", kind);
        kLog.error("unknown container type %d \n", kind);
    }
    active = true;
    mode = kWaiting;
    // A negative kind is treated as type 0.
    type = std::max(kind, 0);
    moved = shownMoved = 0;
    timer = 0.0f;
    inContainer = inC, containerMax = maxC, inSquad = inS, squadMax = maxS, onField = field, fieldMax = maxField;
    shownContainer = inContainer;
    shownSquad = inSquad;
    stepBias = 0.0f;
    arrows = arrowState();
    swing.reset();
    guide.clear();
    guide.colour = type;
    for (int row = 0; row < 3; ++row) {
        for (int i = 0; i < ContainerGuide::kMessages; ++i) {
            // Clears what an earlier opening may have left, so no old message fades out over the
            // new one.
            setTextAlpha(guide.text[row][i], 0);
            setTextAlpha(guide.shadow[row][i], 0);
        }
    }
    // The Budlet icon of the colour: in all four corners of the window pane (a picture takes it
    // as its one texture).
    if (Q2DPane* icon = screen.search(Q2DPane::tagOf("p264"), false);
        icon != nullptr && colourTextures[type][0] != nullptr) {
        if (icon->kind == Q2DPane::kWindow) {
            for (Texture*& corner : static_cast<Q2DWindow*>(icon)->corners) corner = colourTextures[type][0];
        } else if (icon->kind == Q2DPane::kPicture) {
            static_cast<Q2DPicture*>(icon)->texture = colourTextures[type][0];
        }
    }
    for (const char* tag : {"ws8c", "ws8u", "ws8l"}) {
        auto* picture = static_cast<Q2DPicture*>(screen.search(Q2DPane::tagOf(tag), false));
        if (picture != nullptr && picture->kind == Q2DPane::kPicture && colourTextures[type][1] != nullptr) {
            picture->texture = colourTextures[type][1];
        }
    }
    if (auto* third = static_cast<Q2DPicture*>(screen.search(Q2DPane::tagOf("p2c4"), false));
        third != nullptr && third->kind == Q2DPane::kPicture && colourTextures[type][2] != nullptr) {
        third->texture = colourTextures[type][2];
    }
    vaudio::playSystemSe(vaudio::SYSSE_CMENU_ON);
}

// Cuts the wished number to what the counts allow, shows the matching warning and publishes the
// result. With 95 of 100 in the container and 20 in the squad, a wish of 10 becomes 5.
void DrawContainer::applyLimits(int m) {
    auto clampTo = [&](int value, int message) {
        m = value;
        stepBias = 0.0f;
        guide.show(message, kWarningSeconds);
    };
    if (inSquad == 0 && inContainer == 0) {
        // Empty counts alone are no mistake; the warning comes only when the stick asks for a
        // move.
        if (m != 0) clampTo(0, kBothEmpty);
    } else if (m >= 1) {
        if (m > inSquad) {
            clampTo(inSquad, kMoreThanSquad);
        } else if (inContainer + m > containerMax) {
            clampTo(containerMax - inContainer, kFullContainer);
        }
    } else {
        if (inContainer + m < 0) {
            clampTo(-inContainer, kMoreThanContainer);
        } else if (inSquad - m > squadMax) {
            // Taking out makes m negative, so subtracting it adds to the squad: 95 of 100 with m
            // at -10 would be 105, and m becomes -5. The field limit is tested the same way.
            clampTo(inSquad - squadMax, kFullSquad);
        } else if (onField - m > fieldMax) {
            clampTo(onField - fieldMax, kFullField);
        }
    }
    // This must come before shownMoved is written, since it compares the new size with the last
    // one shown.
    if (std::abs(m) != shownMoved) vaudio::playSystemSe(vaudio::SYSSE_CMENU_SELECT);
    moved = m;
    shownMoved = std::abs(m);
    shownContainer = inContainer + m;
    shownSquad = inSquad - m;
}

void DrawContainer::stepCount() {
    const std::uint32_t repeat = keyRepeat.bits;
    const std::uint32_t pressed = controller->pressed;
    int m = moved;
    // Steps of ten need the optional stepTen callback to agree and Y to be held.
    if (stepTen != nullptr && stepTen() && (controller->buttons & Controller::kY) != 0) {
        stepBias = 0.0f;
        if (((repeat | pressed) & kUp) != 0) {
            m += kStepTen;
        } else if (((repeat | pressed) & kDown) != 0) {
            m -= kStepTen;
        }
    } else if (((repeat | pressed) & kUp) != 0) {
        if ((pressed & kUp) != 0) {
            stepBias = 1.0f;
            m += 1;
        } else {
            // The bias limits a repeat to one Budlet. After a downward step it is -1, so an upward
            // repeat coming straight after it first gives 0 and moves nothing.
            const float b = stepBias + 1.0f;
            stepBias = b > 1.0f ? 1.0f : b;
            m += int(stepBias);
        }
    } else if (((repeat | pressed) & kDown) != 0) {
        if ((pressed & kDown) != 0) {
            stepBias = -1.0f;
            m -= 1;
        } else {
            const float b = stepBias - 1.0f;
            stepBias = b < -1.0f ? -1.0f : b;
            m += int(stepBias);
        }
    } else {
        stepBias = 0.0f;
    }
    applyLimits(m);
}

// Rotates the messages: a hint chosen from the counts, then the follow-up message, which stays
// until the stick is moved. A warning that runs out is cleared, and the next call picks a new
// hint.
void DrawContainer::updateGuide() {
    const bool stickHeld = (controller->buttons & (kUp | kDown)) != 0;
    if (guide.duration < 0.0f) {
        if (guide.current == ContainerGuide::kAfterHint && stickHeld) guide.clear();
    } else {
        guide.timer += gsys->frameDt;
        if (guide.timer <= guide.duration) {
            if (guide.current == ContainerGuide::kAfterHint && stickHeld) guide.clear();
        } else {
            guide.timer = 0.0f;
            if (guide.current >= kHintBoth && guide.current <= kHintNeither) {
                guide.show(ContainerGuide::kAfterHint, kUntilCleared);
            } else if (guide.current < 0) {
                const bool c = shownContainer >= 1, s = shownSquad >= 1;
                const int hint = c && s ? kHintBoth : c ? kHintContainer : s ? kHintSquad : kHintNeither;
                guide.show(hint, hint == kHintNeither ? kUntilCleared : kHintSeconds);
            } else {
                guide.clear();
            }
        }
    }
    const int row = kGuideRowOfColour[std::clamp(guide.colour, 0, 2)];
    // All messages of the colour are stepped on every call, so the old one fades out while the new
    // one fades in.
    for (int i = 0; i < ContainerGuide::kMessages; ++i) {
        stepAlpha(guide.text[row][i], i == guide.current);
        stepAlpha(guide.shadow[row][i], i == guide.current);
    }
}

bool DrawContainer::update(int& out) {
    // The controller is read before the key repeat, which works from its buttons.
    controller->update();
    keyRepeat.update();
    const float dt = gsys->frameDt;
    bool ended = false;
    switch (mode) {
        case kWaiting:
            // The arrows follow the counts only during this short wait; update() does not choose
            // them again in later modes.
            arrows = arrowState();
            timer += dt;
            if (timer > kWaitSeconds) {
                timer = 0.0f;
                mode = kOpening;
            }
            break;
        case kOpening: {
            timer += dt;
            const float p = progressOf(timer);
            swing.pane->move(roundHalfAway((swing.home.x + kSlide) * (1.0f - p) + swing.home.x * p), int(swing.home.y));
            swing.step();
            Q2DPane::setAlpha(ring, static_cast<std::uint8_t>(kRingAlpha * p));
            // The ring shrinks from 3 to 1 as p goes from 0 to 1.
            ring->scale[0] = ring->scale[1] = ring->scale[2] = 2.0f - std::cos((1.0f - p) * kPi);
            ring->move(int(ringHome.x), int(ringHome.y));
            if (p >= 1.0f) {
                // The active mode uses the timer as an angle, and starting it at 0 lets the ring
                // drift off from its home without a jump.
                timer = 0.0f;
                mode = kActive;
            }
            break;
        }
        case kActive:
            timer += kRingDrift * dt;
            if (timer > kTwoPi) timer -= kTwoPi;
            swing.step();
            // The vertical sway runs at twice the horizontal rate, which draws a lying figure
            // eight. At an angle of a quarter of pi the ring is 35 right and 30 down. One round
            // takes about 31 seconds, and wrapping by a full turn does not show.
            ring->move(roundHalfAway(ringHome.x + kRingSwayX * std::sin(timer)),
                       roundHalfAway(ringHome.y + kRingSwayY * std::sin(2.0f * timer)));
            stepCount();
            if ((controller->pressed & (Controller::kA | Controller::kStart)) != 0) {
                mode = kClosing;
                timer = 0.0f;
                vaudio::playSystemSe(vaudio::SYSSE_CMENU_OFF);
            } else if ((controller->pressed & Controller::kB) != 0) {
                mode = kClosing;
                timer = 0.0f;
                vaudio::playSystemSe(vaudio::SYSSE_CMENU_OFF);
                // Cancelling zeroes only the reported number; the digits keep their values while
                // the window leaves.
                moved = 0;
            }
            break;
        case kClosing: {
            timer += dt;
            const float q = progressOf(timer);
            // The window leaves to the left, opposite to the side it came from.
            swing.pane->move(roundHalfAway((swing.home.x - kSlide) * q + swing.home.x * (1.0f - q)), int(swing.home.y));
            swing.step();
            Q2DPane::setAlpha(ring, static_cast<std::uint8_t>(kRingAlpha * (1.0f - q)));
            ring->scale[0] = ring->scale[1] = ring->scale[2] = 2.0f * q + 1.0f;
            if (q >= 1.0f) {
                active = false;
                ended = true;
            }
            break;
        }
        default:
            break;
    }
    // The number is written on every call, but it is the final choice only once update() returns
    // true.
    out = moved;
    updateGuide();
    updateStick();
    // The panes are updated last so that they follow this call's counts, arrows and stick picture.
    Q2DPane::update(&screen);
    return ended;
}

}  // namespace zen
