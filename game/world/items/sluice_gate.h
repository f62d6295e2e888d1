#pragma once
// The stages of a sluice gate that Budlets break down: which lowering pose a stage shows, whether
// the gate is broken open, and the way point it blocks. The pose and the gate's state machine ask
// the same question here, so a gate without stages is closed for both.
#include <cstdint>

#include "game/audio/se_system.h"
#include "game/world/items/item_mgr.h"
#include "src/sysBrisel/collision/coll_info.h"
#include "src/sysBrisel/shape/dyn_material_set.h"

struct WayPoint;

namespace sluice {

constexpr int kFirstGate = 22;  // "sluice soft"
constexpr int kLastGate = 25;   // "sluice bombhard"

struct Stages {
    std::int32_t count = 0;    // stages the gate has
    std::int32_t current = 0;  // stages broken so far
};

// Broken open: it has stages and every one is broken. A gate with no stages never opens.
bool isBroken(const Stages& stages);
// The lowering motion that shows the current stage: the current stage within 0 .. count - 1, 0
// for a gate without stages.
int shownMotion(const Stages& stages);
// One model serves two gate kinds, told apart by the material frame: 0 soft, 1 hard and bomb, 2
// hard bomb gate.
int materialFrame(int objectType);
// Puts the blocked way point in the state of the gate's stage: open exactly when broken.
void showStage(const Stages& stages, WayPoint* blocked);

}  // namespace sluice

// A sluice gate that Budlets break down stage by stage: it stands on the ground where it is placed,
// closes the way point nearest to it (moved onto the gate) until every stage is broken, and keeps
// its stages over saving and loading.
class BuildingItem : public ItemCreature {
public:
    static constexpr std::uint32_t kGateFlag = 0x10000;
    static constexpr int kSoundEventType = 4;
    static constexpr float kGaugeHeight = 110.0f;

    explicit BuildingItem(CreatureProp* props) : ItemCreature(props) {}
    // A record taken by another kind leaves its platforms out of the map (the day's heap frees
    // them).
    ~BuildingItem() override;
    BuildingItem(const BuildingItem&) = delete;
    BuildingItem& operator=(const BuildingItem&) = delete;

    // Stages, sound, the blocked way point and the waiting AI, from the generator's health and
    // stage count.
    void startAI(int mode) override;
    // Health, maximum health, stages broken, stage count and stage shown, four bytes big-endian
    // each.
    void doSave(Stream& stream) override;
    void doLoad(Stream& stream) override;
    // The generator cache's record: health, maximum health, stages broken and stage count.
    void exportValue(Stream& stream) override;
    void importValue(Stream& stream) override;
    // Its sound, its simple AI, the dust following it and its life gauge.
    void update() override;
    // Its model with its material frame (by type), culled against the view by its bounding
    // radius in the first draw pass; there the platforms take their joints' places.
    void refresh(Graphics& gfx) override;
    // Its platforms leave the map first.
    void doKill() override;
    // A Budl keeps its ground (a sprout's place) at least 100 from a gate, across the ground.
    bool isPositionClear(Vector3f& point) override;
    // The lowering motion's shake key (value 0) shakes the camera: event 2 while the gate still
    // stands, event 4 as it opens.
    void onUserKey8(int value) override;

    // The pose of the current stage (a broken gate at its last lowering's end) and the blocked
    // way point open exactly when broken.
    void showStage();
    // Its platforms in the map at the gate's place (made from the model the first time).
    void placePlatforms(Shape* model);
    sluice::Stages stages() const { return {stageCount, currStage}; }

    Vector3f dustAt[2];  // where the lowering dust follows the gate
    Vector3f groundHome;
    WayPoint* blocked = nullptr;
    SeContext sound;
    DynMaterialSet materials;  // the model's animated materials, at the frame of the gate's type
    // The moving collision shapes of the model's platforms, made on the day's heap once per
    // record (which frees them with the day); each birth puts them into the map again.
    struct Platforms {
        Platforms() = default;
        Platforms(const Platforms&) = delete;
        Platforms& operator=(const Platforms&) = delete;
        ~Platforms();
        DynShapeHolder holder;
    };
    Platforms* platforms = nullptr;
    int platformCount() const { return platforms != nullptr ? platforms->holder.count : 0; }
    CreatureCollPart& platform(int i) const { return *static_cast<CreatureCollPart*>(platforms->holder.shapes[i]); }
};

namespace sluice {
// Opens or closes the way a gate blocks (nothing for a gate without a way point).
void setRouteOpen(ItemCreature& gate, bool open);
}  // namespace sluice
