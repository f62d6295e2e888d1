#pragma once
// Keys and the gates they open, and doors: a key sparkles and spins until a captain picks it up; a
// gate stands closed until a captain with a key touches it, then sinks into the ground and goes.
// A door stays closed; what using it does is the captain's business (its destination record).
#include <cstdint>

#include "game/world/items/item_mgr.h"

namespace zen {
class particleGenerator;
}  // namespace zen

// The item manager pools every kind in one record type, so a key is born as an item; to the
// rest of the world it is a plain creature all the same: it takes no interaction, and it has no
// item AI for its touches and landings to reach.
class KeyItem : public ItemCreature {
public:
    static constexpr int kObjectType = 3;  // "key"
    enum State : std::int32_t { kShown = 0, kCollected = 1, kPlaced = 2 };

    explicit KeyItem(CreatureProp* props) : ItemCreature(props) {}

    void init(Vector3f& at) override;
    // Shown, with its sparkle following it 2 above.
    void startAI(int mode) override;
    float getBoundingRadius() override { return 25.0f; }
    bool isVisible() override { return state == kShown; }
    // Spins at 1.2 radians a second and moves as a creature unless something holds it.
    void update() override;
    // Collected: the sparkle goes with it.
    void doKill() override;
    bool acceptInteraction(Interaction& interaction) override { return Creature::acceptInteraction(interaction); }
    void collisionCallback(CollEvent& event) override { Creature::collisionCallback(event); }
    void bounceCallback() override { Creature::bounceCallback(); }
    // Bobs and rocks with its spin: 12 + 5 sin 2t above its place, tilted 0.12 sin 2t, turned
    // 0.35 sin t further (t its facing).
    void refresh(Graphics& gfx) override;

    std::int32_t state = kPlaced;
    zen::particleGenerator* sparkle = nullptr;
    Vector3f sparklePosition;
};

class DoorItem : public ItemCreature {
public:
    static constexpr int kDoorType = 4;  // "door"
    static constexpr int kGateType = 5;  // "gate"
    enum State : std::int32_t { kClosed = 0, kGone = 1, kPlaced = 2, kSinking = 3 };
    static constexpr float kSinkTime = 2.5f;

    explicit DoorItem(CreatureProp* props) : ItemCreature(props) {}

    void init(Vector3f& at) override;
    void startAI(int mode) override;
    float getBoundingRadius() override { return objType == kGateType ? 80.0f : 30.0f; }
    bool isVisible() override { return state != kGone && state != kPlaced; }
    // A sinking gate can still be hit.
    bool isAtari() override { return state == kClosed || state == kSinking; }
    // A sinking gate shrinks and goes down 3 units for each unit of its timer and is killed when
    // the timer runs out; otherwise a creature's update unless the world is frozen.
    void update() override;
    // A closed gate opened with a key starts sinking (with the wall-down sound at it).
    void openWithKey();
    // A door's name floats 40 above it, centred, in white.
    void refresh(Graphics& gfx) override;
    // Where the door's name is drawn: 40 along the model's up axis from its position.
    Vector3f labelPoint() const;

    float sinkTimer = 0.0f;
    std::int32_t state = kPlaced;
};

namespace key_door {
// A captain touching an item: a shown key is collected (the count goes up, the key is killed); a
// closed gate takes one key, when there is one, and sinks. True when either happened.
bool captainTouches(std::int32_t& keyCount, Creature& item);
// A captain holding keys touching a visible door, unless it is cheering already: the door's text
// becomes the door message; true when the captain stands on the door's front side (it then
// cheers the course cleared).
bool captainAtDoor(std::int32_t keyCount, bool cheering, const Vector3f& captainAt, Creature& item);
// The text of the last door a captain with keys touched.
const char* doorMessage();
// An item's model matrix (scale, rotation, position) in view: lighting on, identity loaded, as
// its shape's draw wants it; then its shape, when it has one, posed for the item and drawn.
void setUpDraw(Graphics& gfx, Creature& item, Shape* shape);
}  // namespace key_door
