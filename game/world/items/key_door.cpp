/*
 * Runs a key that can be picked up, the gate it opens and the door that shows a text. Each is
 * placed by init and made ready by startAI, then moved by update and drawn by refresh. The key
 * count belongs to the caller: captainTouches raises it for a key and lowers it for a closed gate,
 * which then sinks in update until it kills itself. captainAtDoor takes no key; it tests where the
 * captain stands and leaves the text for doorMessage.
 */
#include "game/world/items/key_door.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "game/audio/se_system.h"
#include "game/audio/system_sounds.h"
#include "game/screens/effect_mgr.h"
#include "src/sysBrisel/maths/angles.h"
#include "src/sysBrisel/render/font.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace {

const ambrel::ModuleLog kKeyLog{"keyItem"};

constexpr std::uint32_t kPlacedFlag = 0x8000;  // cleared when an item is placed
constexpr int kSparkleEffect = 40;
constexpr float kSparkleRise = 2.0f;
constexpr float kSparkleGrowth = 2.5f;
constexpr float kKeySpin = 1.2f;  // radians a second
constexpr float kGateScale = 6.0f;
constexpr float kSinkRate = 3.0f;  // timer units a second; the gate goes down 3 units per unit
constexpr float kSinkDepthPerUnit = 3.0f;
constexpr int kWallDownSound = 171;  // SEB_WALL_DOWN
constexpr int kGateSoundEvent = 4;
constexpr int kCollectEffects[] = {45, 46, 216};
constexpr float kCollectRise = 20.0f;
constexpr int kKeyPickUpSound = vaudio::SYSSE_DECIDE1;

constexpr float kKeyLift = 12.0f;
constexpr float kKeyBob = 5.0f;
constexpr float kKeyTilt = 0.12f;
constexpr float kKeyRock = 0.35f;
constexpr float kLabelRise = 40.0f;
constexpr int kLabelBlend = 1;           // the 2D blending of labels
constexpr float kFrontSide = -4.37e-8f;  // a captain exactly beside the door counts as in front
constexpr Colour kWhite{255, 255, 255, 255};

// One buffer serves every door, so the pointer from doorMessage shows whichever text was copied
// last.
char doorText[64] = {};

// Placed, with a search buffer of its own: the captain's buffer is often full of its party, so a
// touch is found from the item's side.
void placeItem(ItemCreature& item, float scale) {
    item.scale = Vector3f{scale, scale, scale};
    item.flags &= ~kPlacedFlag;
    item.initSearchBuffer();
}

zen::particleGenerator* startEffect(int id, const Vector3f& at) {
    EffectMgr* effects = EffectMgr::instance();
    return effects != nullptr ? effects->createDrawOnly(id, at) : nullptr;
}

}  // namespace

void KeyItem::init(Vector3f& at) {
    Creature::init(at);
    placeItem(*this, 1.0f);
    state = kPlaced;
}

void KeyItem::startAI(int mode) {
    ItemCreature::startAI(mode);
    sparklePosition = position + Vector3f{0.0f, kSparkleRise, 0.0f};
    state = kShown;
    sparkle = startEffect(kSparkleEffect, sparklePosition);
    if (sparkle == nullptr) return;
    // The generator gets the address of this member, not a copy of the point, so doKill has to end
    // the generator before the key's record goes.
    sparkle->followed = &sparklePosition;
    sparkle->size *= kSparkleGrowth;
}

void KeyItem::update() {
    faceDirection += kKeySpin * gsys->frameDt;
    faceDirection = ambrel::maths::wrapTurn(faceDirection);
    rotation.y = faceDirection;
    Creature::update();
}

void KeyItem::doKill() {
    kKeyLog.print("key is killed ?\n");
    state = kCollected;
    if (sparkle != nullptr) {
        if (EffectMgr* effects = EffectMgr::instance()) effects->killGenerator(sparkle);
        sparkle = nullptr;
    }
    ItemCreature::doKill();
}

void KeyItem::refresh(Graphics& gfx) {
    const float t = faceDirection;
    // The waves use whole multiples of the angle, so a change of a full turn does not make the key
    // jump. A turn takes about 5.2 seconds (2 pi / 1.2), in which the key bobs twice, between 7
    // and 17 units above its position.
    const float tilt = kKeyTilt * std::sin(2.0f * t);
    const float yaw = rotation.y + kKeyRock * std::sin(t);
    const Vector3f at = position + Vector3f{0.0f, kKeyLift + kKeyBob * std::sin(2.0f * t), 0.0f};
    worldMatrix = keptWorld.of(scale, Vector3f{tilt, yaw, 0.0f}, at);
    // The key is lit from its own position while it is drawn.
    if (gfx.currentCamera != nullptr) {
        gfx.currentCamera->objectPoint = position;
        gfx.currentCamera->objectPointOn = true;
    }
    key_door::setUpDraw(gfx, *this, shapeObject != nullptr ? shapeObject->shape : nullptr);
    // Cleared again so that what is drawn next is not lit from the key's position.
    if (gfx.currentCamera != nullptr) gfx.currentCamera->objectPointOn = false;
}

void DoorItem::init(Vector3f& at) {
    // As any item: animation speed 30 and its animator on its kind's model, refreshed.
    ItemCreature::init(at);
    placeItem(*this, objType == kGateType ? kGateScale : 1.0f);
    state = kPlaced;
}

void DoorItem::startAI(int mode) {
    ItemCreature::startAI(mode);
    state = kClosed;
}

void DoorItem::update() {
    // The freeze word holds back a door that is not sinking; a gate already on its way down
    // carries on through a freeze.
    if (state != kSinking) {
        if (ItemCreature::freeze >= 0) Creature::update();
        return;
    }
    const float step = kSinkRate * gsys->frameDt;
    sinkTimer -= step;
    position.y -= kSinkDepthPerUnit * step;
    // The height shrinks with the time left while the width stays: at half of kSinkTime the scale
    // is 6, 3, 6. At exactly zero the gate is flat and lasts one more frame, as the test below
    // wants a negative timer.
    scale = Vector3f{kGateScale, sinkTimer / kSinkTime * kGateScale, kGateScale};
    if (sinkTimer < 0.0f) {
        state = kGone;
        kill(false);
    }
}

// Does not look at the state itself: a call during the sinking would refill the timer, so
// captainTouches first checks for kClosed.
void DoorItem::openWithKey() {
    sinkTimer = kSinkTime;
    state = kSinking;
    // A gate has no sound context of its own: the sound is played at its place.
    if (seSystem != nullptr) seSystem->playSeAt(kGateSoundEvent, kWallDownSound, position);
}

Vector3f DoorItem::labelPoint() const {
    // The matrix's second column is the door's up axis with its scale in it; normalising keeps the
    // label 40 units up at any scale. The matrix must be current, so refresh builds it first.
    Vector3f up{worldMatrix.m[0][1], worldMatrix.m[1][1], worldMatrix.m[2][1]};
    up.normalise();
    return position + up * kLabelRise;
}

void DoorItem::refresh(Graphics& gfx) {
    worldMatrix = keptWorld.of(scale, rotation, position);
    gfx.useMatrix(worldMatrix, 0);
    Font* font = gsys != nullptr ? gsys->consoleFont : nullptr;
    if (font != nullptr && texts[0] != nullptr) {
        const Vector3f at = labelPoint();
        const bool lighting = gfx.setLighting(false);
        gfx.useIdentityMatrix();
        gfx.setColour(kWhite);
        const int blend = gfx.setBlendPreset(kLabelBlend);
        // Moving left by half the text's width centres it on the point.
        gfx.printAt(font, &at, -font->textWidth(texts[0]) / 2, 0, "%s", texts[0]);
        gfx.setBlendPreset(blend);
        gfx.setLighting(lighting);
        gfx.useMatrix(worldMatrix, 0);
    }
    ItemCreature::refresh(gfx);
}

namespace key_door {

const char* doorMessage() { return doorText; }

bool captainAtDoor(std::int32_t keyCount, bool cheering, const Vector3f& captainAt, Creature& item) {
    if (item.objType != DoorItem::kDoorType || keyCount <= 0 || cheering || !item.isVisible()) return false;
    const auto* door = dynamic_cast<const DoorItem*>(&item);
    if (door == nullptr) return false;
    // Copied before the side test, so the buffer changes even when the answer is false. Texts over
    // 63 characters are cut, and a missing one becomes empty.
    std::snprintf(doorText, sizeof doorText, "%s", door->texts[0] != nullptr ? door->texts[0] : "");
    Vector3f toCaptain = captainAt - door->position;
    toCaptain.normalise();
    // Angle 0 faces +z. The product below is about 1 for a captain straight ahead, 0 beside and -1
    // behind.
    const Vector3f facing{std::sin(door->faceDirection), 0.0f, std::cos(door->faceDirection)};
    return dot(toCaptain, facing) >= kFrontSide;
}

void setUpDraw(Graphics& gfx, Creature& item, Shape* shape) {
    if (gfx.currentCamera == nullptr) return;  // no view to draw in
    Matrix4f view;
    gfx.calcModelView(item.worldMatrix, view);
    gfx.useMatrix(view, 0);
    gfx.setLighting(true);
    gfx.useIdentityMatrix();
    if (shape == nullptr) return;
    shape->updateAnim(gfx, view, &item);
    shape->draw(gfx, *gfx.currentCamera);
}

bool captainTouches(std::int32_t& keyCount, Creature& item) {
    if (item.objType == KeyItem::kObjectType) {
        auto* key = dynamic_cast<KeyItem*>(&item);
        if (key == nullptr || !key->isVisible()) return false;
        ++keyCount;
        // Worked out before the kill, while the key's record still holds its place.
        const Vector3f at = key->position + Vector3f{0.0f, kCollectRise, 0.0f};
        for (const int effect : kCollectEffects) startEffect(effect, at);
        vaudio::playSystemSe(kKeyPickUpSound);
        key->kill(false);
        // The game's module logs are off in the program: a port line shows the pick-up.
        std::fprintf(stderr, "[PC Port] key picked up: %d held\n", keyCount);
        return true;
    }
    if (item.objType == DoorItem::kGateType && keyCount > 0) {
        auto* gate = dynamic_cast<DoorItem*>(&item);
        // A sinking gate costs nothing more: with 2 keys held, the first touch leaves 1 and later
        // touches keep it at 1.
        if (gate == nullptr || gate->state != DoorItem::kClosed) return false;
        --keyCount;
        gate->openWithKey();
        std::fprintf(stderr, "[PC Port] gate opened with a key: %d held\n", keyCount);
        return true;
    }
    return false;
}

}  // namespace key_door
