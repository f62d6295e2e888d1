/*
 * Shows one digit of a watched number by swapping textures on a picture pane. The init method ties
 * a callback to the pane and to the number's address, and every later update compares the digit
 * now with the digit of the value seen on the call before, swaps the texture and starts a scale
 * bounce when they differ. The textures sit in two tables shared by all callbacks and refilled by
 * each init. The attach helpers find the pane by tag and create the callback for a fixed place.
 */
#include "game/screens/number_pic_callback.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "game/port/menu_texture.h"
#include "game/screens/q2d_picture.h"
#include "src/sysBrisel/render/texture.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace zen {
namespace {

const ambrel::ModuleLog kLog{"NumberPicCallBack"};
constexpr float kBounceHeight = 0.3f;  // the scale swings by up to (1 + 1) x 0.3
constexpr float kBounceWaves = 8.0f;   // cos(8 pi t): four swings in the half second

Texture* sDigits[kDigitCount] = {};
Texture* sShadows[kDigitCount] = {};

// Division drops the digits below the place and the remainder drops those above: 4725 at place 100
// gives 47, then 7. A negative number leaves a negative remainder or 0, so it shows as 0 and the
// result always fits the texture tables.
template <typename T>
int digitOf(T number, int place) {
    const int digit = static_cast<int>((static_cast<long long>(number) / place) % 10);
    return digit < 0 ? 0 : digit;
}

void requirePicture(const Q2DPane* pane) {
    if (pane->kind == Q2DPane::kPicture) return;
    kLog.print("This pane type is [%d]. not [%d] \n", pane->kind, Q2DPane::kPicture);
    kLog.error("Can't set Call Back class.");
}

NumberPicCallBack<int>* attach(Q2DPane* root, std::uint32_t tag, int* watched, int place) {
    Q2DPane* pane = root->search(tag, true);
    requirePicture(pane);
    auto* callBack = new NumberPicCallBack<int>;
    callBack->init(pane, watched, place);
    return callBack;
}

}  // namespace

void loadNumberTextures() {
    for (int d = 0; d < kDigitCount; ++d) {
        char name[32];
        for (int shadow = 0; shadow < 2; ++shadow) {
            // Looked up again for every screen: a heap reset frees the textures of the screens before.
            Texture*& slot = shadow != 0 ? sShadows[d] : sDigits[d];
            std::snprintf(name, sizeof name, shadow != 0 ? "%d_sha64.bti" : "%d_64.bti", d);
            slot = ambrel::ui::loadMenuTexture(name);
            if (slot == nullptr) {
                kLog.print("Can't load texture [%s] \n", name);
                kLog.error("Can't load texture [%s] \n", name);
            }
            // Uploaded now: a digit first shown in the running day draws without a first upload.
            if (slot != nullptr) slot->uploadIfNeeded();
        }
    }
}

// The digit indexes the tables unchecked, so it must be 0 to 9, as digitOf returns.
Texture* digitTexture(int digit, bool shadow) { return (shadow ? sShadows : sDigits)[digit]; }

template <typename T>
void NumberPicCallBack<T>::init(Q2DPane* pane, T* watched, int digitPlace, bool shadowDigits) {
    // Must come before the cast below, which is valid only for a picture.
    requirePicture(pane);
    loadNumberTextures();
    value = watched;
    place = digitPlace;
    shadow = shadowDigits ? 1 : 0;
    // Starting from the present value keeps the first update from seeing a change and bouncing.
    last = *watched;
    auto* picture = static_cast<Q2DPicture*>(pane);
    picture->texture = digitTexture(digitOf(*watched, place), shadow != 0);
    picture->callBack = this;
    picture->pivotToCentre();
}

template <typename T>
int NumberPicCallBack<T>::update(Q2DPane* pane) {
    auto* picture = static_cast<Q2DPicture*>(pane);
    const int digit = digitOf(*value, place);
    // Digits are compared, not values: going from 41 to 42 leaves the tens pane still.
    if (digit != digitOf(last, place)) {
        if (picture->texture != nullptr) picture->texture = digitTexture(digit, shadow != 0);
        timer = 0.0f;
        // The sign comes from the whole number, not the digit: from 19 to 20 the ones digit falls
        // from 9 to 0, yet the pane grows. A nonzero delta also marks the bounce as running.
        delta = static_cast<T>(*value - last);
    }
    if (delta != 0) {
        timer += gsys->frameDt;
        if (timer > kBounceSeconds) {
            timer = kBounceSeconds;
            delta = 0;
            pane->scale[0] = pane->scale[1] = 1.0f;
        } else {
            const float t = timer;
            // The swing fades linearly to nothing at half a second: k is 0.6 at t = 0, 0.3 at the
            // crest at t = 0.25 and 0 at t = 0.5.
            const float k =
                (1.0f - 2.0f * t) * kBounceHeight * (std::cos(kBounceWaves * std::numbers::pi_v<float> * t) + 1.0f);
            pane->scale[0] = pane->scale[1] = delta > 0 ? 1.0f + k : 1.0f - k;
        }
        pane->scale[2] = 1.0f;
    }
    last = *value;
    return 1;
}

// The template bodies exist only in this source file, so a watched type other than these two needs
// its own line here and in the header.
template class NumberPicCallBack<int>;
template class NumberPicCallBack<short>;

NumberPicCallBack<int>* attachNumberPic1(Q2DPane* root, std::uint32_t tag, int* watched) {
    return attach(root, tag, watched, 1);
}
NumberPicCallBack<int>* attachNumberPic10(Q2DPane* root, std::uint32_t tag, int* watched) {
    return attach(root, tag, watched, 10);
}
NumberPicCallBack<int>* attachNumberPic100(Q2DPane* root, std::uint32_t tag, int* watched) {
    return attach(root, tag, watched, 100);
}
NumberPicCallBack<int>* attachNumberPic1000(Q2DPane* root, std::uint32_t tag, int* watched) {
    return attach(root, tag, watched, 1000);
}

}  // namespace zen
