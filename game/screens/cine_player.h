#pragma once
// A cinematic as its file describes it (files of the "cinemas" folder): the scenes it names (each
// a scene file with the camera and light animation of that scene), the models that act in it and
// its cuts, each a frame range of one scene with its actors and timed events. The reader builds the
// cinematic from the files; the player runs its clock, fires its events, poses its cameras and
// lights and draws its actors.
#include <cstdint>
#include <memory>

#include "src/sysBrisel/camera/scene_camera.h"
#include "src/sysBrisel/maths/matrix4f.h"
#include "src/sysBrisel/maths/vector3f.h"
#include "src/sysBrisel/shape/anim_data.h"
#include "src/sysBrisel/shape/dyn_material_set.h"
#include "src/sysBrisel/system/heap_allocator.h"

class AnimMgr;
class Creature;
class Animator;
class Graphics;
class Shape;

namespace zen {

class particleGenerator;
class CinePlayer;

struct CutEvent {
    std::int32_t frame = 0;
    std::uint16_t kind = 0;  // 0 a message to the game's movie interface, 1 an item event
    std::uint8_t second = 0;
    std::uint8_t first = 0;
};

struct CineShapeObject {
    ambrel::HeapString name;
    ambrel::HeapString anims;   // empty when absent
    ambrel::HeapString bundle;  // empty when absent
    Shape* shape = nullptr;
    AnimContext context;
    AnimMgr* animMgr = nullptr;  // only with an animation list
};

class ActorInstance {
public:
    static constexpr int kAnchors = 14;
    static constexpr int kEffectSlots = 25;

    // Actor flags.
    static constexpr std::uint32_t kCaptain = 0x01;
    static constexpr std::uint32_t kCaptainAtCutStart = 0x20;
    static constexpr std::uint32_t kShip = 0x40;
    static constexpr std::uint32_t kCreature = 0x80;
    static constexpr std::uint32_t kOwnClock = 0x100;
    static constexpr std::uint32_t kOnion = 0x200;
    static constexpr std::uint32_t kShipAndModel = 0x400;
    static constexpr std::uint32_t kOptionalMask = 0xf800;
    static constexpr std::uint32_t kNineAnchors = 0x10000;
    static constexpr std::uint32_t kShapeFlag4 = 0x20000;
    static constexpr std::uint32_t kManyColouredOnion = 0x40000;

    ActorInstance();
    ~ActorInstance();
    ActorInstance(ActorInstance&&) noexcept;
    ActorInstance& operator=(ActorInstance&&) noexcept;

    // Updates and draws the actor (the scene frame is null with its own clock).
    void refresh(const Matrix4f& view, Graphics& gfx, const float* sceneFrame);
    // Fires the effect events of the actor's animation from `previous` up to `current`.
    void startEffects(float previous, float current, const Vector3f& position);
    // Finishes the generators of the effect slots and clears them.
    void finishEffects(int first, int last);
    // Effect slots [first, last] emit along `direction`.
    void emitAlong(int first, int last, const Vector3f& direction);

    ambrel::HeapString name;
    std::int32_t shape = -1;  // the shape object of the same name, -1 none
    std::int32_t shapeInUse = -1;
    std::uint32_t flags = 2;
    std::int32_t anim[4] = {0, 1, -1, 0};
    CinePlayer* owner = nullptr;

    std::unique_ptr<Animator> animator;
    bool prepared = false;
    DynMaterialSet materialSet;  // the actor's material instance
    Shape* leaf = nullptr;       // "budls/happas/leaf.mod", loaded when the actor is first prepared
    float previousFrame = 0.0f;
    float frame = 0.0f;
    float colourValue = 0.0f;
    Vector3f anchors[kAnchors];
    Vector3f up{0.0f, 1.0f, 0.0f};
    particleGenerator* effects[kEffectSlots] = {};
    bool columnMode = false;
    bool onionMode = false;
    bool coneMode = false;
};

struct SceneCut {
    std::uint32_t flags = 3;
    std::int32_t start = 0;
    std::int32_t end = 0;
    std::int32_t sceneNumber = 0;
    std::int32_t scene = -1;  // index into the scene list, -1 when the list is shorter
    ambrel::HeapVector<ActorInstance> actors;
    ambrel::HeapVector<CutEvent> events;

    std::int32_t length() const { return end > start ? end - start : start - end; }
};

// The cinematic's blend state, as the movie player writes it before each update.
struct CameraBlend {
    Vector3f position;
    Vector3f lookAt;
    Vector3f overrideLookAt;
    float fov = 0.0f;
    float weight = 0.0f;
    std::uint8_t follow = 0;
};

class CinePlayer {
public:
    static constexpr float kFrameRate = 30.0f;
    static constexpr int kSkipAtOnce = 2;

    // Cinematic flags the player and the movie player read.
    static constexpr std::uint32_t kLocalised = 0x1;
    static constexpr std::uint32_t kHideCaptain = 0x4;
    static constexpr std::uint32_t kKillEffects = 0x80;
    static constexpr std::uint32_t kPlaysAlongside = 0x100;
    static constexpr std::uint32_t kBlendIn = 0x200;
    static constexpr std::uint32_t kFollowCreature = 0x20000;
    static constexpr std::uint32_t kPausesGame = 0x80000;
    static constexpr std::uint32_t kReturnBlend = 0x400000;

    CinePlayer();
    ~CinePlayer();
    CinePlayer(CinePlayer&&) noexcept;
    CinePlayer& operator=(CinePlayer&&) noexcept;

    // Reads the cinematic file at `path` and its scene files (none: an empty cinematic); a file
    // that cannot be opened leaves its part empty.
    void loadScene(const char* path);
    // One frame of the cinematic: true once it has ended.
    bool update();
    // Draws every actor of the current cut.
    void draw(Graphics& gfx);
    // Links the current scene's lights that are on into the renderer's light list of the frame.
    void addLights(Graphics& gfx);
    bool ended() const { return static_cast<std::int32_t>(framesPlayed) >= totalFrames; }

    SceneData* scene() const { return currentScene >= 0 ? scenes[std::size_t(currentScene)].get() : nullptr; }
    SceneCut* cut() const { return currentCut >= 0 ? const_cast<SceneCut*>(&cuts[std::size_t(currentCut)]) : nullptr; }

    std::uint32_t flags = 0;
    std::int32_t type = 0;
    Matrix4f placement;
    Creature* creature = nullptr;
    // What the cinematic file describes lives on the heap the player is made on (the current
    // heap while it loads), so that starting a movie takes no general memory.
    ambrel::HeapVector<ambrel::HeapUnique<SceneData>> scenes;  // in file order
    std::int32_t currentScene = -1;
    ambrel::HeapVector<CineShapeObject> shapes;
    ambrel::HeapVector<SceneCut> cuts;
    std::int32_t currentCut = -1;
    std::int32_t previousCut = -1;
    std::int32_t cutMode = 0;
    float cutStart = 0.0f;
    float frameRate = kFrameRate;
    float framesPlayed = 0.0f;
    float currentFrame = 0.0f;
    float lastEventFrame = -1.0f;
    std::int32_t totalFrames = 0;
    std::int32_t skipMode = 0;
    CameraBlend blend;
    std::uint8_t gameEvents = 0;
    // Written by the movie player: the mask of optional actors, and where the frame goes.
    std::uint32_t mask = 0xffffffffu;
    std::uint32_t* movieFrame = nullptr;

private:
    void prepareCut(SceneCut& cut);
};

// The print of module "CinePlayer".
void cinePlayerPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace zen
