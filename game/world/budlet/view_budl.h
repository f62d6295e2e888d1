#pragma once
// The drawable Budl, the class of every pooled Budl: the frame update (tint fade, water and fire,
// the state machine, the walk motion), the AI step, the kill processing, and the refresh that
// animates and draws the colour model and the head.
#include "game/world/budlet/budl.h"
#include "src/sysBrisel/shape/shape.h"

class ViewBudl : public Budl {
public:
    explicit ViewBudl(CreatureProp* props) : Budl(props) { storedFrame.makeIdentity(); }

    void update() override;
    void postUpdate() override;
    void refresh(Graphics& gfx) override;
    void doAI() override;
    void doKill() override;
    void updateAnimation() override {}  // the update advances the bodies after the walk selection
    void setColourModel(int index) override;
    void resetColourModel() override;
    void setFlower(int stage) override;

    // The walk motion from the measured speed, then both bodies advance.
    void updateWalkMotion();
    void draw(Graphics& gfx);
    // The manager's update flags let this Budl update and draw this frame.
    bool takesPart() const;

    // Frames in water before a Budl that cannot swim drowns: the fixed and random parts of the
    // delay times the frame factor of the frame-rate mode (4 at 120 ticks, 2 at 60, 1 at 30).
    static int drownFrames(int fixedFrames, int randomFrames, float r, int frameRateMode);
    // How far the drawn colour has faded from the base tint toward white (0..255): the largest
    // share over the channels the base does not fill.
    static int fadeValue(const Colour& base, const Colour& drawn);
    // Moves an angle by a twentieth of its remaining turn towards the wanted one, wrapping at 2 pi;
    // closer than pi / 20 it holds still.
    static float turnToward(float angle, float wanted);
    static int frameFactor(int frameRateMode) { return frameRateMode == 0 ? 4 : frameRateMode == 1 ? 2 : 1; }

    // A follower standing on a ready bridge's end, facing across it (`direction` against its
    // forward vector), starts building it.
    void checkBridge(Creature& object, const Vector3f& direction);

    // The water rule of the update: wet frames counted, drowning after the delay.
    void updateWater();

private:
    // On the first course, the first ship part near a Budl plays its first-encounter scene.
    void checkFirstShipPart();
    // A Budl must hold nothing but a bomb: anything else is reported (two holders stop the game).
    void reportWrongHold();
    void updateHeadTurn();
    // Who the Budl looks at: its captain or the nearest living enemy, now and then.
    void chooseLookTarget();
    void advanceBodies();
    // Now and then a puff of dust where the Budl walks (at the finest optimisation level only).
    void leaveFootprint();
    // The head (the neck joint and the four below it) turned by the neck's yaw and pitch.
    void turnHeadJoints(Shape& shape);
    // The head's turn by the neck angles, in the space of `axes`; false while the head is still.
    bool headTurn(const Matrix4f& axes, const Matrix4f& neck, Matrix4f& turn) const;
    // A head joint's world matrix turned as the drawn head is.
    void turnHead(const Matrix4f& world, const Matrix4f& neck, Matrix4f& joint) const;
    // topPos, headTopPos and leafPos from this tick's pose.
    void updateJointPositions();
    void updatePressedScale();
    // The AI debug display: a follower's move mode and slot above it, and its action's own view.
    void drawDebugTexts(Graphics& gfx);
    // The body's world matrix: in the mouth that swallowed it, clinging, or standing (leaning).
    void buildWorldMatrix();
    // The body and the head lean from the movement history (outside deterministic play).
    void leanBody();
    void leanHead(const Matrix4f& view, Shape& shape);

    // The renderer keeps pointers to the matrices it is given: they live with the Budl.
    Matrix4f viewMatrix{};
    bool inView = true;  // the refresh's view test passed
    Matrix4f headMatrix{};
    Matrix4f storedFrame{};   // the unscaled frame of the last refresh it stood free
    KeptUnitFrame unitFrame;  // the unscaled standing frame, built once for the tick's poses
    bool headLeans = false;   // this refresh's movement sample leans the head by `headLean`
    float headLean[2] = {};
    // The body's joints are posed at one tick's frames for its joint positions and in each draw pass.
    JointLocals bodyLocals;
};
