/*
 * Animates the panes of the in-game HUD: the sun and moon crossing the sky, the day number, the
 * health gauge with its warning pulse, the captain's portrait and the creature icons. Each
 * callback takes the pane it is given and, on every call, writes scale, angle, alpha, texture or
 * visibility straight into it. Game state comes in through the hooks of screenGameQueries(), which
 * are tested for null and replaced by a default, and through the shared hudPlayer and hudCounts.
 * Motion is mostly counted per call, so phases and levels live in the callback objects; only the
 * icon bounce and the field-full window advance by gsys->frameDt.
 */
#include "game/screens/hud_pane_callbacks.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/audio/system_sounds.h"
#include "game/port/menu_texture.h"
#include "game/screens/number_pic_callback.h"
#include "game/screens/q2d_picture.h"
#include "game/screens/screen_game_queries.h"
#include "game/screens/spectrum_cursor_mgr.h"
#include "src/sysBrisel/render/texture.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace zen {

// Selects whose captain and portrait the queries return, for all callbacks at once.
int hudPlayer = 0;
// May be null: the icon callback then leaves its texture alone and the field window counts as not
// full.
HudCounts* hudCounts = nullptr;

namespace {

const ambrel::ModuleLog kLog{"drawGameInfo"};
constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kDayStart = 7.0f;  // the sun's hours
constexpr float kDayEnd = 19.0f;
constexpr float kDayHours = 12.0f;
constexpr float kHalfHour = 0.5f;
constexpr int kCapsuleStep = 2047;  // 16-bit phase per frame: a pulse of about 32 frames
constexpr int kSineShift = 4;       // the renderer's 4096-entry table takes the angle's top 12 bits
constexpr int kSineEntries = 4096;
constexpr float kMoonStep = 0.034906585f;  // 2 degrees per frame
constexpr float kMoonSwing = 0.34906587f;  // 20 degrees
constexpr float kMoonTilt = 0.08726647f;   // 5 degrees
constexpr int kFieldLimit = 100;
constexpr std::uint8_t kWarnGreen = 50;   // the field-full window pulses toward (255, 50, 50)
constexpr float kPinchStep = 0.2617994f;  // 15 degrees
constexpr float kPinchFade = 5.0f;
constexpr float kWobbleStep = 1.0471976f;  // 60 degrees per frame
constexpr float kWobbleEnd = 18.849556f;   // three cycles
constexpr int kPortraitFade = 3;
constexpr int kStatePressed = 7, kStateFlicked = 8, kStateStuck = 18, kStateBuried = 19;
constexpr int kFirstCustomCharacter = 10, kLastCustomCharacter = 54;

const ScreenGameQueries& queries() { return screenGameQueries(); }

bool hasCaptainManager() { return queries().hasCaptainManager != nullptr && queries().hasCaptainManager(); }

// False when there is no manager, no hook or no captain; callers read out only after true.
bool currentCaptain(CaptainView& out) {
    return hasCaptainManager() && queries().captain != nullptr && queries().captain(hudPlayer, out);
}

bool isHurt(const CaptainView& c) {
    return c.damaged || c.stateId == kStatePressed || c.stateId == kStateFlicked || c.stateId == kStateStuck ||
           c.stateId == kStateBuried;
}

// A maximum of zero gives 0 instead of a division by zero. The result is not clamped to 1.
float healthFraction(const CaptainView& c) { return c.maxHealth > 0.0f ? c.health / c.maxHealth : 0.0f; }

bool messageHold() { return queries().messageHold != nullptr && queries().messageHold(); }
// Without the hook the time is 0, which is night: the suns hide and the moon shows.
float dayTime() { return queries().dayTime != nullptr ? queries().dayTime() : 0.0f; }
float clockTime() { return queries().clockTime != nullptr ? queries().clockTime() : 0.0f; }

std::uint8_t alphaOf(float value) { return static_cast<std::uint8_t>(std::clamp(roundHalfAway(value), 0, 255)); }

// Centres the pane on the sky point by taking half its width off both coordinates: a pane 64 wide
// at point (100, 80) moves to (68, 48).
void placeOnSky(Q2DPane* pane, float sx, float sy, float gx, float gy) {
    int x = 0, y = 0;
    skyPoint(clockTime(), sx, sy, gx, gy, x, y);
    const int half = pane->width() / 2;
    pane->move(x - half, y - half);
}

void turnAboutCentre(Q2DPane* pane) {
    pane->pivotToCentre();
    pane->rotationAxis = Q2DPane::kAxisZ;
}

void setScale(Q2DPane* pane, float s) { pane->scale[0] = pane->scale[1] = pane->scale[2] = s; }

// The sun turning in place, shared by both sun icons.
void sunStep(Q2DPane* pane, float step) {
    // Day includes both 7 and 19 here, and the moon uses the same bounds to hide, so one of the
    // two is shown at any hour.
    const float t = dayTime();
    if (t < kDayStart || t > kDayEnd) {
        pane->hide();
        return;
    }
    pane->show();
    // A message freezes angle, scale and alpha where they are, but only after the pane has been
    // shown.
    if (messageHold()) return;
    // Twice the angle gives two pulses per turn. Scale runs from 0.8 to 1.0 and alpha from 127 to
    // 255, so the sun is largest when it is brightest.
    const float s = std::sin(2.0f * pane->angle);
    pane->angle = wrapAngle(pane->angle + step);
    turnAboutCentre(pane);
    setScale(pane, 0.1f * s + 0.9f);
    float alpha = 64.0f * s + 191.0f;
    // The first and last half hour fade the pulse in and out: at 7.25 and at 18.75 the factor is
    // 0.5, at 7 and 19 it is 0.
    if (t < kDayStart + kHalfHour) alpha *= (t - kDayStart) * 2.0f;
    if (t > kDayEnd - kHalfHour) alpha *= (kDayEnd - t) * 2.0f;
    if (pane->kind == Q2DPane::kPicture) static_cast<Q2DPicture*>(pane)->alpha = alphaOf(alpha);
}

Texture* menuTexture(const char* name) { return ambrel::ui::loadMenuTexture(name); }

Texture* artTexture(const char* name) { return queries().artTexture != nullptr ? queries().artTexture(name) : nullptr; }

// Null means no portrait could be had; NaviTexCallBack then falls back to the texture the pane
// came with.
Texture* portraitOf(int id) {
    switch (id) {
        case 1:
            return artTexture("coop_portrait_duffo");
        case 2:
        case 8:
            return menuTexture("screen/tex/rp_l64.bti");
        case 3:
            return menuTexture("screen/tex/yp_l64.bti");
        case 4:
            return menuTexture("screen/tex/bp_l64.bti");
        case 5:
            return artTexture("coop_portrait_president");
        case 6:
            return artTexture("coop_portrait_budl_white");
        case 7:
            return artTexture("coop_portrait_budl_purple");
        case 9: {
            Texture* art = artTexture("coop_portrait_sporelet");
            return art != nullptr ? art : menuTexture("screen/tex/rp_l64.bti");
        }
        default:
            if (id >= kFirstCustomCharacter && id <= kLastCustomCharacter && queries().customCharacterArt != nullptr) {
                return queries().customCharacterArt(id);
            }
            return nullptr;
    }
}

// Indexed by hudCounts->icon, so the order matters. Entry 0 is also the fallback for an index out
// of range and the one icon that starts no bounce.
constexpr const char* kBudlIconNames[BudlIconCallBack::kIcons] = {
    "screen/tex/budl0.bti",   "screen/tex/bp_l64.bti",  "screen/tex/bp_b64.bti",  "screen/tex/bp_f64.bti",
    "screen/tex/bp_lb64.bti", "screen/tex/bp_bb64.bti", "screen/tex/bp_fb64.bti", "screen/tex/rp_l64.bti",
    "screen/tex/rp_b64.bti",  "screen/tex/rp_f64.bti",  "screen/tex/rp_lb64.bti", "screen/tex/rp_bb64.bti",
    "screen/tex/rp_fb64.bti", "screen/tex/yp_l64.bti",  "screen/tex/yp_b64.bti",  "screen/tex/yp_f64.bti",
    "screen/tex/yp_lb64.bti", "screen/tex/yp_bb64.bti", "screen/tex/yp_fb64.bti",
};

}  // namespace

// By day the point goes from start to goal, by night from the goal back to the start, so the path
// has no jump at 7 or 19. At 13 the day fraction is 0.5, halfway.
void skyPoint(float clock, float sx, float sy, float gx, float gy, int& x, int& y) {
    float px = 0.0f, py = 0.0f;
    if (clock >= kDayStart && clock <= kDayEnd) {
        const float b = (clock - kDayStart) / kDayHours;
        px = (1.0f - b) * sx + b * gx;
        py = (1.0f - b) * sy + b * gy;
    } else {
        // The night spans midnight: the 5 hours from 19 to 24 are added to the early hours, so 24
        // and 0 both give 5/12.
        const float c = clock < kDayStart ? (clock + 5.0f) / kDayHours : (clock - kDayEnd) / kDayHours;
        px = c * sx + (1.0f - c) * gx;
        py = c * sy + (1.0f - c) * gy;
    }
    x = roundHalfAway(px);
    y = roundHalfAway(py);
}

// The screen must hold all six tags as pictures, since the results are cast without a kind check
// and update() uses them directly.
DateCallBack::DateCallBack(Q2DPane* screen) {
    const auto find = [screen](const char* tag) {
        return static_cast<Q2DPicture*>(screen->search(Q2DPane::tagOf(tag), true));
    };
    single = find("dc_c");
    tens = find("dc_l");
    ones = find("dc_r");
    singleShadow = find("dcsc");
    tensShadow = find("dcsl");
    onesShadow = find("dcsr");
}

int DateCallBack::update(Q2DPane* /*pane*/) {
    // A missing hook or a negative day shows as 0.
    const int day = std::max(0, queries().dayNumber != nullptr ? queries().dayNumber() : 0);
    const bool oneDigit = day < 10;
    single->setVisible(oneDigit);
    singleShadow->setVisible(oneDigit);
    for (Q2DPicture* p : {tens, ones, tensShadow, onesShadow}) p->setVisible(!oneDigit);
    if (oneDigit) {
        single->texture = digitTexture(day, false);
        singleShadow->texture = digitTexture(day, true);
    } else {
        // Higher digits are dropped: day 123 shows 23 and day 105 shows 05.
        const int high = (day / 10) % 10, low = day % 10;  // two digits at most
        tens->texture = digitTexture(high, false);
        ones->texture = digitTexture(low, false);
        tensShadow->texture = digitTexture(high, true);
        onesShadow->texture = digitTexture(low, true);
    }
    return 1;
}

SunBaseCallBack::SunBaseCallBack(const float start[2], const float goal[2])
    : startX(start[0]), startY(start[1]), goalX(goal[0]), goalY(goal[1]) {}

int SunBaseCallBack::update(Q2DPane* pane) {
    placeOnSky(pane, startX, startY, goalX, goalY);
    return 1;
}

int SunCapsuleCallBack::update(Q2DPane* pane) {
    // The cast keeps the phase within 16 bits, so it wraps by itself and entry stays within 0 to
    // 4095. Alpha swings between 200 and 255.
    phase = static_cast<std::uint16_t>(phase + kCapsuleStep);
    const int entry = phase >> kSineShift;
    const float s = std::sin(static_cast<float>(entry) * 2.0f * kPi / kSineEntries);
    if (pane->kind == Q2DPane::kPicture) static_cast<Q2DPicture*>(pane)->alpha = alphaOf(27.5f * s + 227.5f);
    return 1;
}

int SunIcon1CallBack::update(Q2DPane* pane) {
    sunStep(pane, angleStep);
    return 1;
}

SunIcon2CallBack::SunIcon2CallBack(const float start[2], const float goal[2], float step)
    : startX(start[0]), startY(start[1]), goalX(goal[0]), goalY(goal[1]), angleStep(step) {}

int SunIcon2CallBack::update(Q2DPane* pane) {
    // Placed before sunStep(), so the pane keeps following the clock even while it is hidden or a
    // message holds the pulse.
    placeOnSky(pane, startX, startY, goalX, goalY);
    sunStep(pane, angleStep);
    return 1;
}

MoonIconCallBack::MoonIconCallBack(const float start[2], const float goal[2])
    : startX(start[0]), startY(start[1]), goalX(goal[0]), goalY(goal[1]) {}

int MoonIconCallBack::update(Q2DPane* pane) {
    const float t = dayTime();
    if (t >= kDayStart && t <= kDayEnd) {
        pane->hide();
        return 1;
    }
    pane->show();
    placeOnSky(pane, startX, startY, goalX, goalY);
    phase += kMoonStep;
    if (phase > 2.0f * kPi) phase -= 2.0f * kPi;
    // Swings 20 degrees either way around a 5 degree tilt, from -25 to +15 degrees; at 2 degrees
    // of phase per call one swing takes 180 calls.
    pane->angle = wrapAngle(std::sin(phase) * kMoonSwing - kMoonTilt);
    turnAboutCentre(pane);
    float alpha = 255.0f;
    // Half-hour fades at both ends of the night: at 6.75 and at 19.25 alpha is 127.5, rounded to
    // 128.
    if (t > kDayStart - kHalfHour && t <= kDayStart) alpha = (kDayStart - t) * 2.0f * 255.0f;
    if (t > kDayEnd && t <= kDayEnd + kHalfHour) alpha = (t - kDayEnd) * 2.0f * 255.0f;
    if (pane->kind == Q2DPane::kPicture) static_cast<Q2DPicture*>(pane)->alpha = alphaOf(alpha);
    return 1;
}

// A texture that fails to load is logged and stays null in its place, so the other indexes still
// match the table.
BudlIconCallBack::BudlIconCallBack() {
    for (int i = 0; i < kIcons; ++i) {
        textures[i] = menuTexture(kBudlIconNames[i]);
        if (textures[i] == nullptr) {
            kLog.print("Can't load texture [%s] \n", kBudlIconNames[i]);
            kLog.error("Can't load texture [%s] \n", kBudlIconNames[i]);
        }
        // Uploaded now: the day's first change of icon then draws without a first upload.
        if (textures[i] != nullptr) textures[i]->uploadIfNeeded();
    }
}

int BudlIconCallBack::update(Q2DPane* pane) {
    bounceTime += gsys->frameDt;
    // Holding the time at the limit keeps the icon at rest until a change of icon sets it back to
    // 0.
    if (bounceTime >= kBounceSeconds) {
        bounceTime = kBounceSeconds;
        setScale(pane, 1.0f);
    } else {
        const float t = bounceTime;
        // A cosine of four cycles per unit of time whose swing shrinks from 0.2 to nothing at t =
        // 0.5. At t = 0.125 the scale is 1 - 0.75 x 0.2 = 0.85.
        setScale(pane, 1.0f + (1.0f - 2.0f * t) * 0.2f * std::cos(8.0f * kPi * t));
    }
    if (hudCounts == nullptr) return 1;
    // The correction is written back into the shared counts, not just used here.
    if (hudCounts->icon > kIcons - 1 || hudCounts->icon < 0) hudCounts->icon = 0;
    const int icon = hudCounts->icon;
    if (pane->kind == Q2DPane::kPicture) static_cast<Q2DPicture*>(pane)->texture = textures[icon];
    // The scale was set above, so the bounce begins on the next call. lastIcon follows icon 0 too,
    // so going from 3 to 0 and back to 3 bounces again.
    if (icon != lastIcon && icon != 0) bounceTime = 0.0f;
    lastIcon = icon;
    return 1;
}

int MapBudletWindowCallBack::update(Q2DPane* pane) {
    const float dt = gsys->frameDt;
    phase += dt;
    if (phase > 2.0f) phase -= 2.0f;
    const bool twoCaptains = queries().twoCaptainMode != nullptr && queries().twoCaptainMode();
    const int limit =
        twoCaptains && queries().versusCreatureLimit != nullptr ? queries().versusCreatureLimit() : kFieldLimit;
    const bool full = hudCounts != nullptr && hudCounts->field == limit;
    // Ramps over one unit of frameDt in either direction, so the warning fades in and out instead
    // of switching.
    level = full ? std::min(1.0f, level + dt) : std::max(0.0f, level - dt);
    // e runs from 0 (white) to level. With level 1 and phase 0 it is 0.5, giving green and blue
    // 127.5 + 25 = 152.5, rounded to 153.
    const float e = (std::sin(phase * kPi) + 1.0f) * 0.5f * level;
    const auto g = static_cast<std::uint8_t>(roundHalfAway((1.0f - e) * 255.0f + e * kWarnGreen));
    if (pane->kind == Q2DPane::kPicture) static_cast<Q2DPicture*>(pane)->white = {255, g, g, 255};
    return 1;
}

int LifeIconCallBack::draw(Q2DPane* /*pane*/) {
    CaptainView captain;
    // With no captain the gauge is drawn full.
    gauge->draw(currentCaptain(captain) ? healthFraction(captain) : 1.0f);
    return 1;
}

// Runs in two modes. Between zero and half health the pane pulses continuously; otherwise it fades
// out, and a new hurt gives a single flash. Both advance the same angle, one pulse per full turn.
int LifePinchCallBack::update(Q2DPane* pane) {
    CaptainView captain;
    const bool exists = currentCaptain(captain);
    const float h = exists ? healthFraction(captain) : 0.0f;
    const auto show = [&] {
        if (pane->kind == Q2DPane::kPicture) {
            static_cast<Q2DPicture*>(pane)->alpha = alphaOf((1.0f - std::cos(angle)) * level * 0.5f);
        }
        // The pane grows from 1.0 to 1.3 over a turn while alpha peaks halfway and is zero at both
        // ends, so the drop back to 1.0 when the angle wraps is not seen.
        setScale(pane, 1.0f + (1.0f - std::cos(angle / 2.0f)) * 0.15f);
    };
    if (exists && h > 0.0f && h < 0.5f) {
        level = level < 250.0f ? level + kPinchFade : 255.0f;
        // The lower the health, the faster the pulse: near half health a step is about 0.08
        // radians, at a quarter about 0.21 (some 29 calls per pulse), near zero about 0.35.
        angle += ((0.5f - h) * 30.0f * kPi + 15.0f) / 180.0f;
        // Nothing in this method counts beat down. Once hurt while low, the warning sound plays on
        // every completed pulse until health leaves the low range.
        if (isHurt(captain)) beat = 3;
    } else {
        beat = 0;
        // hurt blocks a second flash while one is running; it clears when the angle completes its
        // turn or the level has faded out.
        if (!hurt && exists && captain.health > 0.0f && isHurt(captain)) {
            hurt = true;
            level = 250.0f;
            angle = kPinchStep;
            show();
            return 1;
        }
        if (level > kPinchFade) {
            level -= kPinchFade;
        } else {
            hurt = false;
            level = 0.0f;
        }
        angle += kPinchStep;
    }
    if (angle > 2.0f * kPi) {
        angle -= 2.0f * kPi;
        hurt = false;
        if (beat > 0) vaudio::playSystemSe(vaudio::SYSSE_VELKO_LIFEDIM);
    }
    show();
    return 1;
}

int NaviIconCallBack::update(Q2DPane* pane) {
    // Being hurt only arms the wobble, which starts on the next call. The state is not read again
    // until the wobble ends, so a captain still hurt then starts another.
    if (!active) {
        CaptainView captain;
        if (currentCaptain(captain) && captain.health > 0.0f && isHurt(captain)) active = true;
        return 1;
    }
    angle += kWobbleStep;
    if (angle > kWobbleEnd) {
        active = false;
        angle = 0.0f;
        setScale(pane, 1.0f);
        return 1;
    }
    // Width and height move in opposite directions, with a swing that falls from 0.2 to zero over
    // three cycles. On the first step, at 60 degrees, w is about 0.16: width 0.84, height 1.16.
    const float w = (1.0f - angle / (6.0f * kPi)) * 0.2f * std::sin(angle);
    pane->scale[0] = 1.0f - w;
    pane->scale[1] = 1.0f + w;
    pane->scale[2] = 1.0f;
    return 1;
}

int NaviTexCallBack::update(Q2DPane* pane) {
    if (pane->kind != Q2DPane::kPicture) return 1;
    auto* picture = static_cast<Q2DPicture*>(pane);
    // The pane's own texture must be kept before the first portrait replaces it, as it is the
    // fallback below.
    if (!remembered) {
        own = picture->texture;
        remembered = true;
    }
    const int id = queries().captainOf != nullptr ? queries().captainOf(hudPlayer) : 0;
    Texture* wanted = portraitOf(id);
    if (wanted == nullptr) wanted = own;
    if (picture->texture != wanted) picture->texture = wanted;
    CaptainView captain;
    if (currentCaptain(captain) && captain.health == 0.0f) {
        // Computed as int and held at 0, since an alpha below 3 would otherwise wrap to nearly
        // opaque. From 255 the fade takes 85 calls.
        picture->alpha = static_cast<std::uint8_t>(std::max(0, picture->alpha - kPortraitFade));
    }
    return 1;
}

}  // namespace zen
