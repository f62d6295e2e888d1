/*
 * Moves the view state of a running day between the camera managers and two records kept here,
 * which the quick-save block is written from and read into. Saving refreshes the records from the
 * managers and hands out pointers to them and to the section's own fields. Restoring reads the
 * block first and copies the records into the managers only if that succeeded, undoing the fields
 * changed in place otherwise. The restored player views are also remembered, so that they can be
 * put into a section again later.
 */
#include "game/world/core/quick_save_view_sources.h"

#include "game/world/captains/navi_mgr.h"
#include "game/world/core/bcam_camera_manager.h"
#include "game/world/core/game_core_section.h"

namespace {

// The records live as long as the program because gameCoreQuickSaveView returns pointers to them;
// each call overwrites what they held.
QuickSaveCameraManager gMainRecord;
QuickSaveCameraManager gSecondRecord;
Camera gRestoredViews[2];  // the section's player views as the last restore left them

// The position in the array is the only thing that identifies a value, so this order and the one
// in the reverse overload below must change together.
void copyPreset(const BcamCameraPreset& preset, float (&out)[6]) {
    const float values[6] = {preset.distance,        preset.angle,           preset.fov,
                             preset.watchAdjustment, preset.naviWatchWeight, preset.blur};
    for (int i = 0; i < 6; ++i) out[i] = values[i];
}

void copyPreset(const float (&in)[6], BcamCameraPreset& preset) {
    preset.distance = in[0];
    preset.angle = in[1];
    preset.fov = in[2];
    preset.watchAdjustment = in[3];
    preset.naviWatchWeight = in[4];
    preset.blur = in[5];
}

// The game's camera manager under its second name, else the current one.
BcamCameraManager* mainManager() {
    return BcamCameraManager::gameCameraMgr != nullptr ? BcamCameraManager::gameCameraMgr
                                                       : BcamCameraManager::currentCameraMgr;
}

BcamCameraManager* secondManager() {
    GameCoreSection* core = GameCoreSection::current;
    return core != nullptr ? core->secondCameraMgr : nullptr;
}

}  // namespace

// Must mirror copyFromQuickSaveRecord: a field added to one and not the other is either saved and
// never applied, or applied from an old value in the record.
void copyToQuickSaveRecord(const BcamCameraManager& m, QuickSaveCameraManager& r) {
    r.vibrationEvent = m.runningEvent;
    r.roll = 0.0f;  // the game camera keeps no roll of its own
    const Vector3f& eye = m.camera.viewpoint;
    const Vector3f& watch = m.camera.watchpoint;
    r.eye[0] = eye.x, r.eye[1] = eye.y, r.eye[2] = eye.z;
    r.watch[0] = watch.x, r.watch[1] = watch.y, r.watch[2] = watch.z;
    r.inputEnabled = m.inputEnabled;
    r.attentionEnabled = m.attentionEnabled;
    r.zoomEnabled = m.zoomEnabled;
    copyPreset(m.attentionPreset, r.attentionPreset);
    copyPreset(m.fromPreset, r.fromPreset);
    copyPreset(m.toPreset, r.toPreset);
    r.zoom = m.zoom;
    r.zoomRequest = m.zoomRequest;
    r.height = m.height;
    r.heightRequest = m.heightRequest;
    r.attentionRunning = m.attention;
    r.fixedDistanceOn = m.fixedDistanceOn;
    r.zoomScale = m.zoomScale;
    r.fovOffset = m.fovOffset;
    r.lookSlope = m.lookSlope;
    r.fixedDistance = m.fixedDistance;
    r.eyeDistance = m.eyeDistance;
    r.attentionAngle = m.attentionAngle;
    // The camera's orbit fields, carried as they are.
    r.carried[0] = m.camera.sideOffset;
    r.carried[1] = m.camera.yaw;
    r.carried[2] = m.camera.watchDistance;
    r.distance = m.distance;
    r.elevation = m.elevation;
    r.heading = m.heading;
    r.changeTimer = m.changeTimer;
    r.attentionTimer = m.attentionTimer;
    r.thirdTimer = m.thirdTimer;
    // The record holds the manager's graphics camera by pointer, not a copy, so reading a block
    // through the record writes straight into the running camera.
    r.camera = m.graphicsCamera;
}

// The roll and the graphics camera pointer are not taken back: the manager has no roll field to
// fill, and its camera has been read in place already.
void copyFromQuickSaveRecord(const QuickSaveCameraManager& r, BcamCameraManager& m) {
    m.runningEvent = r.vibrationEvent;
    m.camera.viewpoint = Vector3f{r.eye[0], r.eye[1], r.eye[2]};
    m.camera.watchpoint = Vector3f{r.watch[0], r.watch[1], r.watch[2]};
    m.inputEnabled = r.inputEnabled;
    m.attentionEnabled = r.attentionEnabled;
    m.zoomEnabled = r.zoomEnabled;
    copyPreset(r.attentionPreset, m.attentionPreset);
    copyPreset(r.fromPreset, m.fromPreset);
    copyPreset(r.toPreset, m.toPreset);
    m.zoom = r.zoom;
    m.zoomRequest = r.zoomRequest;
    m.height = r.height;
    m.heightRequest = r.heightRequest;
    m.attention = r.attentionRunning;
    m.fixedDistanceOn = r.fixedDistanceOn;
    m.zoomScale = r.zoomScale;
    m.fovOffset = r.fovOffset;
    m.lookSlope = r.lookSlope;
    m.fixedDistance = r.fixedDistance;
    m.eyeDistance = r.eyeDistance;
    m.attentionAngle = r.attentionAngle;
    // The three slots have no names, so they must be unpacked in the order they were packed: side
    // offset, yaw, watch distance.
    m.camera.sideOffset = r.carried[0];
    m.camera.yaw = r.carried[1];
    m.camera.watchDistance = r.carried[2];
    m.distance = r.distance;
    m.elevation = r.elevation;
    m.heading = r.heading;
    m.changeTimer = r.changeTimer;
    m.attentionTimer = r.attentionTimer;
    m.thirdTimer = r.thirdTimer;
}

QuickSaveViewSources gameCoreQuickSaveView() {
    QuickSaveViewSources s;
    GameCoreSection* core = GameCoreSection::current;
    s.gameCore = core != nullptr;
    s.captainManager = naviMgr != nullptr;
    // Both must exist before anything is copied; otherwise the records stay as they were and only
    // the two flags tell the caller why there is nothing to store.
    if (!s.gameCore || !s.captainManager) return s;
    if (BcamCameraManager* m = mainManager()) {
        copyToQuickSaveRecord(*m, gMainRecord);
        s.first = &gMainRecord;
    }
    if (BcamCameraManager* m = secondManager()) {
        copyToQuickSaveRecord(*m, gSecondRecord);
        s.second = &gSecondRecord;
    }
    s.splitViews = core->secondNavi != nullptr && core->secondCamera != nullptr;
    // These point into the live section, so a write through them changes the running game at once
    // and they must not be used after the section is gone.
    s.mergeWeight = &core->mergeWeight;
    s.splitSide = &core->splitSide;
    s.views[0] = &core->playerViews[0];
    s.views[1] = &core->playerViews[1];
    return s;
}

// Works like a transaction: back up what the read may overwrite, read, then either put everything
// back or commit the records. False is also the answer when there is no section, before anything
// is read.
bool restoreGameCoreQuickSaveView(const std::uint8_t* data, std::size_t length) {
    GameCoreSection* core = GameCoreSection::current;
    if (core == nullptr) return false;
    // The block is read into the records and the section's own fields; the managers take the
    // records only when the whole block fitted, so a bad block changes no camera manager.
    const float mergeWeight = core->mergeWeight;
    const std::int32_t splitSide = core->splitSide;
    const Camera views[2] = {core->playerViews[0], core->playerViews[1]};
    // The managers' graphics cameras are read in place.
    Camera* cameras[2] = {};
    Camera saved[2];
    for (int i = 0; i < 2; ++i) {
        BcamCameraManager* m = i == 0 ? mainManager() : secondManager();
        cameras[i] = m != nullptr ? m->graphicsCamera : nullptr;
        // Saved by value, since the pointer alone would lead to the camera after it was changed.
        if (cameras[i] != nullptr) saved[i] = *cameras[i];
    }
    if (!readQuickSaveView(data, length)) {
        // Managers need no undoing here because they have not yet been given the records; only
        // what was read in place goes back.
        core->mergeWeight = mergeWeight;
        core->splitSide = splitSide;
        core->playerViews[0] = views[0];
        core->playerViews[1] = views[1];
        for (int i = 0; i < 2; ++i) {
            if (cameras[i] != nullptr) *cameras[i] = saved[i];
        }
        return false;
    }
    if (BcamCameraManager* m = mainManager()) copyFromQuickSaveRecord(gMainRecord, *m);
    if (BcamCameraManager* m = secondManager()) copyFromQuickSaveRecord(gSecondRecord, *m);
    // Remembered only after success, so a failed restore leaves the views of the last good one for
    // applyRestoredQuickSaveView.
    gRestoredViews[0] = core->playerViews[0];
    gRestoredViews[1] = core->playerViews[1];
    return true;
}

// The pointer is cast and used without a test, so it must be a live GameCoreSection. The views are
// copied, not used up, and the call can be repeated.
void applyRestoredQuickSaveView(void* section) {
    auto* core = static_cast<GameCoreSection*>(section);
    core->playerViews[0] = gRestoredViews[0];
    core->playerViews[1] = gRestoredViews[1];
}
