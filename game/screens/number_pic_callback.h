#pragma once
// One decimal digit of a watched number shown on a picture pane, with a bounce when it changes:
// the digit pops up to 1.6 times its size when the number grows and shrinks when it falls.
#include <cstdint>

#include "game/screens/q2d_pane.h"

struct Texture;
class Q2DPicture;

namespace zen {

constexpr int kDigitCount = 10;

// The digit textures "%d_64.bti" and shadows "%d_sha64.bti", 0 to 9, loaded once; a missing one is fatal.
void loadNumberTextures();
Texture* digitTexture(int digit, bool shadow);

template <typename T>
class NumberPicCallBack : public Q2DPaneCallBack {
public:
    static constexpr float kBounceSeconds = 0.5f;

    // The picture (it must be one) shows the digit of `place` of *watched at once and bounces about its middle.
    void init(Q2DPane* pane, T* watched, int digitPlace, bool shadowDigits = false);
    int update(Q2DPane* pane) override;

    T* value = nullptr;
    int place = 1;
    float timer = 0.0f;
    T last = 0;
    T delta = 0;
    std::uint8_t shadow = 0;
};

extern template class NumberPicCallBack<int>;
extern template class NumberPicCallBack<short>;

// Finds the picture `tag` below root (required) and attaches a callback on the digit of that place.
NumberPicCallBack<int>* attachNumberPic1(Q2DPane* root, std::uint32_t tag, int* watched);
NumberPicCallBack<int>* attachNumberPic10(Q2DPane* root, std::uint32_t tag, int* watched);
NumberPicCallBack<int>* attachNumberPic100(Q2DPane* root, std::uint32_t tag, int* watched);
NumberPicCallBack<int>* attachNumberPic1000(Q2DPane* root, std::uint32_t tag, int* watched);

}  // namespace zen
