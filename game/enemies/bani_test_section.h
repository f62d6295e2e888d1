#pragma once
// The animation viewer (top-level section 3): one Budl and one enemy of every kind with a parameter
// set over a small test map, shown one at a time under an orbiting camera; the pad steps through
// the motions, changes the playback speed, pauses and single-steps. No AI runs: only the
// animators are driven.
#include <cstdint>

#include "game/world/flow/section.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/camera/light.h"
#include "src/sysBrisel/node/core_node.h"
#include "src/sysBrisel/shape/bani_animator.h"

class BTeki;
class BcamCameraManager;
class Budl;
class Controller;
class Font;
class Graphics;
class Texture;

class BaniTestNode : public Node, public BaniAnimKeyListener {
public:
    static constexpr int kKinds = 35;
    static constexpr int kFirstKind = 11;  // "napkid"
    static constexpr int kEnemyMotions = 15;
    static constexpr int kBudlMotions = 90;
    static constexpr float kTopSpeed = 60.0f;
    static constexpr float kSpeedStep = 0.2f;
    enum Mode : int { kBudlMode = 0, kEnemyMode = 1 };
    // The controller's key bits the viewer reads.
    static constexpr std::uint32_t kPrevious = 0x1, kNext = 0x2, kFaster = 0x4, kSlower = 0x8;
    static constexpr std::uint32_t kStart = 0x1000, kPause = 0x2000, kFinish = 0x4000;
    static constexpr std::uint32_t kShift = 0x20000, kLeave = 0x1000000;

    BaniTestNode();
    void update() override;
    void draw(Graphics& gfx) override;
    // A key of the motion the viewer started: remembered as the last key and handed to the shown
    // creature as its own animation would.
    void onKeyEvent(const BaniKeyEvent& event) override;

    // The next (or previous) kind that has an enemy, wrapping over the 35 kinds.
    void stepKind(int direction);
    BTeki* shownEnemy() const { return kind >= 0 && kind < kKinds ? enemies[kind] : nullptr; }
    // The frame count of the animation the shown creature plays; -1 when it plays none.
    int shownFrameCount() const;

    Camera camera;
    Light light;
    Controller* controller = nullptr;
    BcamCameraManager* cameras = nullptr;
    Font* font = nullptr;
    Texture* shadow = nullptr;
    Budl* budl = nullptr;
    BTeki* enemies[kKinds] = {};
    int kind = kFirstKind;
    int mode = kEnemyMode;
    int motion = 0;
    int lastKey = -1;
    float speed = 30.0f;
    bool paused = false;
    bool leaving = false;
    std::uint32_t drawnFrames = 0;  // frames in which the shown creature was drawn

private:
    void restartCamera();
    void stepShown(int steps);
    void startShownMotion();
    void finishShownMotion();
};

class BaniTestSection : public Section {
public:
    BaniTestSection() : Section("<BaniTestSection>") {}
    void init() override;
    static Section* build();

    BaniTestNode* node = nullptr;
};
