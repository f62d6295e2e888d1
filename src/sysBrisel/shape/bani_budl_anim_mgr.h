#pragma once
// The two animators of a creature whose upper and lower body play different motions (captains
// and Budlet), driven together so that the lower body keeps pace with the upper one.
#include "src/sysBrisel/shape/bani_animator.h"

class BaniBudlAnimMgr {
public:
    // finishMotion with no motion and that listener on both animators.
    void finishMotion(BaniAnimKeyListener* listener);
    // Walks both animators' keys, in the first draw pass only.
    void update(float speed);

    float heldSpeed = 0.0f;
    BaniAnimator upper;  // the first animator
    BaniAnimator lower;  // the second
};
