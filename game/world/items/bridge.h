#pragma once
// A bridge or ramp that Budlets build stage by stage with build hits and enemies tear down with
// break hits. Each stage has a marker part and a built part in the model; a stage is finished
// when its built part is shown. The bridge keeps two way points of the route network: the start
// point moves ahead of the finished part, and both open when the last stage is finished.
#include <cstdint>

#include "game/world/items/work_object.h"
#include "src/sysBrisel/shape/dyn_material_set.h"

class DynCollShape;
class InteractBreak;
class InteractBuild;
struct WayPoint;

class Bridge final : public WorkObject {
public:
    static constexpr int kMaxStages = 16;       // the stages a model may have; more are left out
    static constexpr int kCompletionLock = 60;  // updates a stage's completion is shown for
    static constexpr int kShowBuiltAt = 30;     // the built part appears when the lock reaches this

    explicit Bridge(CreatureProp* props) : WorkObject(props) {}

    // The model and its slot: the stages and their parts come from the model's root joints.
    void setModel(Shape* model, int slot);
    // Stages without a model (a bridge whose model is missing, and tests): parts have no joints.
    void useStages(int count);

    bool isPositionClear(Vector3f& point) override;
    void startAI(int mode) override;
    void doSave(Stream& stream) override;
    void doLoad(Stream& stream) override;
    bool acceptInteraction(Interaction& interaction) override;
    void update() override;
    void refresh(Graphics& gfx) override;
    void finalSetup() override { refreshCount = kRefreshFrames; }
    bool isBridge() override { return true; }
    bool isCompleted() override { return firstUnfinishedStage() < 0; }
    bool isReady() override { return stageCount > 0; }
    bool isWorkable(const Vector3f& point) override;

    Vector3f getForwardVector() const;
    Vector3f getSideVector() const;
    // Where Budlets stand to work when k stages are finished.
    Vector3f getWorkPoint(int k) const;
    // The point relative to the approach origin: x sideways, z along the bridge.
    void toLocal(const Vector3f& point, float& x, float& z) const;
    // A stage outside the bridge counts as finished.
    bool checkStage(int n) const;
    void setStageFinished(int stage, bool finished);
    int firstUnfinishedStage() const;
    int finishedStages() const;
    // Every stage built at once and the route across open (a debug cheat).
    void finishAll();
    // Whether the bridge still reports itself as changing.
    bool isRefreshing() const { return refreshCount != 0; }

    // The build and break hits.
    bool receiveBuild(const InteractBuild& build);
    bool receiveBreak(const InteractBreak& hit);
    // The two puffs along a stage whose work is done, across the bridge.
    void stageBuiltEffects(int stage);

    float stageProgress[kMaxStages] = {};
    std::int32_t stageParts[kMaxStages * 2] = {};  // the first joint below each part; -1 none
    std::uint8_t partShown[kMaxStages * 2] = {};
    std::int16_t pendingStage = -1;
    std::uint8_t buildCountdown = 0;
    WayPoint* startPoint = nullptr;
    WayPoint* endPoint = nullptr;
    std::uint8_t modelIndex = 0;
    std::int32_t stageCount = 0;
    DynCollShape* buildShape = nullptr;
    Shape* shape = nullptr;
    DynMaterialSet materials;  // the model's animated materials, advanced once a frame
    std::uint8_t refreshCount = 0;

private:
    static constexpr std::uint8_t kRefreshFrames = 3;

    float workPerStage() const { return maxHealth; }
    float firstStageOffset() const;
    bool builtShown(int stage) const { return partShown[2 * stage + 1] != 0; }
    bool markerShown(int stage) const { return partShown[2 * stage] != 0; }
    void showPart(int part, bool on);
    void tidy();
    void moveStartPoint();
    void setRouteOpen(bool open);
};
