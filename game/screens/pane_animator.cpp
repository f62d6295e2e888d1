/*
 * Turns text written in a layout's text boxes into running pane animations. The two list classes
 * scan a screen for numbered description boxes and build one animator or flip-book for each that
 * sits in a picture; the text is split into tokens once, at build time. After that the lists'
 * update methods advance everything by the frame time. An animator stays idle until startAll or
 * startFadeIn wakes it, while a flip-book runs from its first update. TextColorCallBack works
 * apart from the lists and fades the colours of one text box.
 */
#include "game/screens/pane_animator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "game/screens/q2d_picture.h"
#include "game/screens/q2d_screen.h"
#include "game/screens/q2d_text_box.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace zen {
namespace {

const ambrel::ModuleLog kLog{"uxScrLoadScreen"};
constexpr int kMaxTokenLength = 512;
constexpr int kMaxNumberedPanes = 100;  // "bd00" to "bd99", "at00" to "at99"
constexpr int kTokensPerKey = 7;
constexpr int kFirstKeyToken = 2;
constexpr std::uint8_t kOpaque = 255;

// Tokens separated by "," or a line feed, each cut after 512 characters.
std::vector<std::string> tokensOf(const char* text) {
    std::vector<std::string> tokens;
    if (text == nullptr) return tokens;
    std::string current;
    for (const char* at = text;; ++at) {
        // The end of the text also closes a token, so the last one needs no separator and an empty
        // text gives one empty token, not none.
        if (*at == ',' || *at == '\n' || *at == '\0') {
            if (current.size() > kMaxTokenLength) {
                kLog.print("文字列が%d文字を超えました。\n", kMaxTokenLength);
                current.resize(kMaxTokenLength);
            }
            tokens.push_back(current);
            current.clear();
            if (*at == '\0') break;
            continue;
        }
        current.push_back(*at);
    }
    return tokens;
}

std::uint32_t numberedTag(const char* prefix, int n) {
    char name[8];
    std::snprintf(name, sizeof name, "%s%02d", prefix, n);
    return Q2DPane::tagOf(name);
}

// Cuts off the fraction, where mixRounded rounds: halfway from 0 to 255 gives 127 here and 128
// there.
std::uint8_t mix(std::uint8_t from, std::uint8_t to, float t) {
    return static_cast<std::uint8_t>(static_cast<float>(from) * (1.0f - t) + static_cast<float>(to) * t);
}

std::uint8_t mixRounded(std::uint8_t from, std::uint8_t to, float t) {
    return static_cast<std::uint8_t>(std::lround(static_cast<float>(to) * t + static_cast<float>(from) * (1.0f - t)));
}

float frameTime() { return gsys->frameDt; }

}  // namespace

void PaneAnimator::init(Q2DPicture* picture, const Q2DTextBox& description) {
    *this = PaneAnimator{};
    pane = picture;
    const std::vector<std::string> tokens = tokensOf(description.text);
    if (!tokens.empty()) period = static_cast<float>(std::atof(tokens[0].c_str()));
    if (tokens.size() > 1) phase = static_cast<float>(std::atof(tokens[1].c_str()));
    base = description.colour.a;
    // The box's two alphas are the ends of the wave, so the amplitude is negative when the
    // gradient alpha is the lower one.
    amplitude = static_cast<float>(description.gradientColour.a) - static_cast<float>(description.colour.a);
    // Only complete groups of seven make a key: twelve tokens give one key from tokens 2 to 8, and
    // the last three are ignored.
    for (std::size_t t = kFirstKeyToken; t + kTokensPerKey <= tokens.size() && keyCount < kMaxKeys;
         t += kTokensPerKey) {
        Key& key = keys[keyCount++];
        for (int c = 0; c < 3; ++c) {
            key.white[c] = static_cast<std::uint8_t>(std::atoi(tokens[t + c].c_str()));
            key.black[c] = static_cast<std::uint8_t>(std::atoi(tokens[t + 3 + c].c_str()));
        }
        key.duration = static_cast<float>(std::atof(tokens[t + 6].c_str()));
    }
}

// The phase offsets both clocks, so pictures with equal periods can run out of step. If it exceeds
// the first key's duration, apply caps the blend and moves to the next key after one frame.
void PaneAnimator::start() {
    state = kRunning;
    keyIndex = 0;
    waveTime = keyTime = phase;
}

void PaneAnimator::apply(float factor) {
    if (keyCount > 0) {
        const Key& key = keys[keyIndex];
        // The last key blends back into the first; a single key blends into itself and holds its
        // colours.
        const Key& next = keys[(keyIndex + 1) % keyCount];
        // A key of no duration shows the next key's colours at once (never a division by zero).
        const float t = key.duration > 0.0f ? std::min(keyTime / key.duration, 1.0f) : 1.0f;
        pane->white = q2d::Rgba{mix(key.white[0], next.white[0], t), mix(key.white[1], next.white[1], t),
                                mix(key.white[2], next.white[2], t), kOpaque};
        pane->black = q2d::Rgba{mix(key.black[0], next.black[0], t), mix(key.black[1], next.black[1], t),
                                mix(key.black[2], next.black[2], t), 0};
        keyTime += frameTime();
        if (keyTime > key.duration) {
            keyTime = 0.0f;
            keyIndex = static_cast<std::int16_t>((keyIndex + 1) % keyCount);
        }
    }
    constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
    // The sine is shifted to 0 to 2 and halved, so wave runs from 0 to amplitude. With alphas 100
    // and 200, a quarter period gives wave 100 and alpha 200, which a fade factor of 0.5 lowers to
    // 100. The period must not be 0; update returns before calling this if it is.
    const int wave = static_cast<int>((std::sin(kTwoPi * waveTime / period) + 1.0f) * amplitude * 0.5f);
    pane->alpha = static_cast<std::uint8_t>(static_cast<float>((wave + base) & 0xFF) * factor);
}

void PaneAnimator::update() {
    float factor = 1.0f;
    // Each call advances the fade clock, so it may run only once per frame. A duration of 0
    // finishes the fade at once.
    const auto fadeProgress = [this] {
        fadeTime += frameTime();
        const float c = fadeDuration > 0.0f ? fadeTime / fadeDuration : 1.0f;
        return std::clamp(c, 0.0f, 1.0f);
    };
    switch (state) {
        case kRunning:
            break;
        case kFadingIn: {
            const float c = fadeProgress();
            // The state changes here, but this frame is still drawn with the final factor below.
            if (c >= 1.0f) state = kRunning;
            factor = fadeFrom + fadeSpan * c;
            break;
        }
        case kFadingOut: {
            const float c = fadeProgress();
            if (c >= 1.0f) state = kIdle;
            // Counts down from fadeTo: with fadeTo and fadeSpan both 1, the factor is 0.75 after a
            // quarter of the fade.
            factor = fadeTo - c * fadeSpan;
            break;
        }
        default:
            return;
    }
    // Tested after the switch, so a fade still completes and changes the state for an animator
    // without a period, though its picture is left untouched.
    if (period <= 0.0f) return;
    waveTime += frameTime();
    if (waveTime > period) waveTime -= period;
    apply(factor);
}

PaneAnimatorList* PaneAnimatorList::build(Q2DScreen* screen) {
    auto* list = new PaneAnimatorList;
    for (int n = 0; n < kMaxNumberedPanes && list->count < kMaxAnimators; ++n) {
        Q2DPane* pane = screen->search(numberedTag("bd", n), false);
        // A missing number is skipped and does not end the search, so the tags may have gaps. The
        // kinds are tested before the casts below rely on them.
        if (pane == nullptr || pane->kind != Q2DPane::kTextBox || pane->parent() == nullptr ||
            pane->parent()->kind != Q2DPane::kPicture) {
            continue;
        }
        pane->hide();
        list->animators[list->count++].init(static_cast<Q2DPicture*>(pane->parent()), *static_cast<Q2DTextBox*>(pane));
    }
    return list;
}

void PaneAnimatorList::startAll() {
    for (int i = 0; i < count; ++i) animators[i].start();
    state = kNormal;
}

void PaneAnimatorList::startFadeIn() {
    state = kFadingIn;
    for (int i = 0; i < count; ++i) {
        PaneAnimator& a = animators[i];
        // A running animator is left alone; restarting it would drop its picture to alpha 0.
        if (a.state == PaneAnimator::kRunning) continue;
        a.state = PaneAnimator::kFadingIn;
        a.fadeTime = 0.0f;
        a.fadeDuration = 1.0f;
        a.fadeSpan = 1.0f;
        a.fadeFrom = 0.0f;
        a.fadeTo = 1.0f;
        a.keyIndex = 0;
        a.waveTime = a.keyTime = a.phase;
    }
}

void PaneAnimatorList::update() {
    if (state == kDone) return;
    for (int i = 0; i < count; ++i) animators[i].update();
    const auto any = [this](std::int32_t animatorState) {
        return std::any_of(animators, animators + count,
                           [&](const PaneAnimator& a) { return a.state == animatorState; });
    };
    // One running animator is enough. If some ran before the fade-in, the list turns normal on the
    // first update while the others finish their own fades, since animators don't read the list's
    // state.
    if (state == kFadingIn && any(PaneAnimator::kRunning)) state = kNormal;
    // Once done, the list no longer updates its animators, so the pictures keep their last alpha
    // until a start method sets a new state.
    if (state == kFadingOut && any(PaneAnimator::kIdle)) state = kDone;
}

void PaneFlipBook::init(Q2DPane* anchorPicture, const Q2DTextBox& description, Q2DScreen* screen) {
    *this = PaneFlipBook{};
    anchor = anchorPicture;
    const std::vector<std::string> tokens = tokensOf(description.text);
    // A tag left without a duration at the end of the text is ignored.
    for (std::size_t t = 0; t + 2 <= tokens.size() && count < kMaxEntries; t += 2) {
        Entry& e = entries[count++];
        e.pane = screen->search(Q2DPane::tagOf(tokens[t].c_str()), true);
        e.duration = static_cast<float>(std::atof(tokens[t + 1].c_str()));
    }
    // Without entries there is no first pane to place, and update returns early on the same count.
    if (count == 0) return;
    currentDuration = entries[0].duration;
    entries[0].pane->move(anchor->rect.x0, anchor->rect.y0);
}

void PaneFlipBook::update() {
    if (count < 1) return;
    // The speed scales time: at 2 an entry of one second lasts half a second.
    timer += speed * frameTime();
    if (timer <= currentDuration) return;
    // The hide must come before the show: with a single entry the index returns to the same pane,
    // which would otherwise end up hidden.
    entries[index].pane->hide();
    index = static_cast<std::int16_t>((index + 1) % count);
    timer = 0.0f;
    currentDuration = entries[index].duration;
    entries[index].pane->move(anchor->rect.x0, anchor->rect.y0);
    entries[index].pane->show();
}

PaneFlipBookList* PaneFlipBookList::build(Q2DScreen* screen) {
    auto list = std::make_unique<PaneFlipBookList>();  // a fatal stop in a test unwinds through it
    for (int n = 0; n < kMaxNumberedPanes && list->count < kMaxBooks; ++n) {
        Q2DPane* pane = screen->search(numberedTag("at", n), false);
        if (pane == nullptr || pane->kind != Q2DPane::kTextBox || pane->parent() == nullptr ||
            pane->parent()->kind != Q2DPane::kPicture) {
            continue;
        }
        list->books[list->count++].init(pane->parent(), *static_cast<Q2DTextBox*>(pane), screen);
    }
    return list.release();
}

void PaneFlipBookList::update() {
    for (int i = 0; i < count; ++i) books[i].update();
}

TextColorCallBack::TextColorCallBack(Q2DPane* pane) {
    if (pane->kind != Q2DPane::kTextBox) {
        const ambrel::ModuleLog log{"TextColorCallBack"};
        log.print("This pane type is [%d]. not [%d] \n", pane->kind, Q2DPane::kTextBox);
        log.error("Can't set Call Back class.");
    }
    textBox = static_cast<Q2DTextBox*>(pane);
    // Start and target both take the present colours, and active stays 0 until fadeTo is called.
    startColour = targetColour = textBox->colour;
    startGradient = targetGradient = textBox->gradientColour;
}

void TextColorCallBack::fadeTo(const q2d::Rgba& colour, const q2d::Rgba& gradient) {
    // Starting from the colours shown now lets a new fade interrupt a running one without a jump.
    startColour = textBox->colour;
    startGradient = textBox->gradientColour;
    targetColour = colour;
    targetGradient = gradient;
    time = 0.0f;
    active = 1;
}

int TextColorCallBack::update(Q2DPane* /*pane*/) {
    if (active == 0) return 1;
    time += frameTime();
    if (time > duration) {
        // Capping the time makes the last step use t = 1, so the box lands exactly on the target
        // colours before the fade stops.
        time = duration;
        active = 0;
    }
    const float t = duration > 0.0f ? time / duration : 1.0f;
    q2d::Rgba& c = textBox->colour;
    q2d::Rgba& g = textBox->gradientColour;
    c.r = mixRounded(startColour.r, targetColour.r, t);
    c.g = mixRounded(startColour.g, targetColour.g, t);
    c.b = mixRounded(startColour.b, targetColour.b, t);
    g.r = mixRounded(startGradient.r, targetGradient.r, t);
    g.g = mixRounded(startGradient.g, targetGradient.g, t);
    g.b = mixRounded(startGradient.b, targetGradient.b, t);
    // Alpha is not faded: the character colour keeps its own, the gradient copies it, and the
    // alphas passed to fadeTo have no effect.
    g.a = c.a;
    return 1;
}

}  // namespace zen
