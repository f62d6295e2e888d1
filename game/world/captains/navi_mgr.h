#pragma once
// The day's captains in a fixed pool, their shared parameters ("parms/naviMgr.bin") and model
// ("budls/nv3Model.mod"), and the look-ups by which the rest of the game finds a captain.
#include <cstdint>

#include "game/world/captains/navi.h"
#include "src/sysBrisel/shape/anim_data.h"
#include "src/sysBrisel/world/navi_prop.h"
#include "src/sysBrisel/world/object_mgr.h"

class AnimMgr;
class Shape;
struct BaniMotionTable;

// The captains' animated model: the shape, its two animation contexts (upper and lower body, on
// joints 0 and 1) and the animation list they play from.
struct NaviShapeObject {
    Shape* shape = nullptr;
    AnimMgr* animMgr = nullptr;
    AnimContext contexts[2];
};

class NaviMgr : public MonoObjectMgr {
public:
    static constexpr int kMaxNavis = 2;

    // Reads the parameters and the model, then makes room for `count` captains (one or two), all
    // created at once and free.
    explicit NaviMgr(int count);
    // The heap reset of the section change ends the day: the manager is no longer published.
    ~NaviMgr() override;

    Creature* createObject() override;
    void read(Stream& stream) override { naviProps.read(stream); }
    // Births the next captain; null when none is free.
    Navi* birthNavi();
    // Captain by index, or null with "err : getNavi(%d) : numNavis=%d\n".
    Navi* getNavi(int index);
    // The living captain nearest to the point in the XZ plane; the first one when none lives.
    Navi* findClosestNavi(const Vector3f& point);
    // The active captain when it lives, else the first living one, else the first.
    Navi* getActiveNavi();
    int numNavis() const { return numObjects; }

    // The captains' component of the state hash; 0 without a captain manager.
    static std::uint64_t stateHash();

    NaviProp naviProps;
    Navi* activeNavi = nullptr;
    NaviShapeObject* shapeObjects[kMaxNavis] = {};
    const BaniMotionTable* motionTable = nullptr;
    int nextPlayer = 0;
    // The cut scene a captain's event has asked for and not yet started; cleared when one ends.
    void* pendingCinematic = nullptr;
    // The captain whose ship-part scene plays now.
    Navi* sceneNavi = nullptr;
    // The captain whose first encounter started the last demo flag's scene.
    Navi* demoNavi = nullptr;
};

// The day's captain manager; null while none exists.
extern NaviMgr* naviMgr;
