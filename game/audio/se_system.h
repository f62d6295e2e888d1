#pragma once
// The game side of the object sounds: one sound context per sounding object (its event handle and
// listener-space position) and the global sound-effect system, which hands out the library's
// sixteen events, steals the farthest when they run out, refreshes positions, volumes and pans
// every frame and brings the battle music in while a boss fights near a captain.
#include <cstdint>

#include "src/sysBrisel/maths/matrix4f.h"
#include "src/sysBrisel/maths/vector3f.h"
#include "src/sysBrisel/node/core_node.h"
#include "src/sysBrisel/stream/parameters.h"

class Creature;
class Graphics;

// The sound-effect constants "parms/sound.bin".
class SeConstant : public Node {
public:
    struct Parms : Parameters {
        Parm<float> distanceUnit{this, "p00", 700.0f};  // listener-space positions are divided by it
        Parm<float> battleIn{this, "p01", 400.0f};      // a boss this near a captain brings the battle music in
        Parm<float> battleOut{this, "p02", 800.0f};     // and at this distance takes it out again
    };
    SeConstant() : Node("SE Constatns") {}
    void read(Stream& stream) override { parms.read(stream); }
    Parms parms;
};

class SeContext {
public:
    SeContext() = default;

    // Releases a held event first; then binds the context to an owner and event type.
    void setContext(Creature* owner, int eventType);
    void playSe(int index);
    void stopSe(int index);
    void update();
    // Releases the event the context holds (when it holds one) and marks it empty.
    void releaseEvent();
    // Emitter position in listener space, divided by the distance unit.
    void computeRelPos();

    Creature* owner = nullptr;
    std::int32_t handle = -1;
    std::uint16_t eventType = 0xFFFF;
    Vector3f relPos{};
    Vector3f fixedPos{};
};

class SeSystem {
public:
    static constexpr int kCapacity = 16;
    static constexpr int kSpares = 16;
    static constexpr int kTableSize = 331;

    struct Item {
        std::int32_t handle;  // -1 empty
        SeContext* context;
        std::int32_t start = 0;  // the system's clock when the event began (the sound debug list)
    };

    // What the battle music asks of the bosses and captains: the XZ distance of the appeared boss
    // nearest to its nearest captain, counting only distances not above `limit`; negative: none
    // (or no boss or captain manager).
    struct Hooks {
        float (*nearestBossDistance)(float limit) = nullptr;
    };
    static Hooks hooks;

    // Becomes the global instance: spares and items reset, constants read, object sounds stopped.
    SeSystem();
    ~SeSystem();
    SeSystem(const SeSystem&) = delete;
    SeSystem& operator=(const SeSystem&) = delete;

    void playSeAt(int eventType, int index, Vector3f& position);
    int destroyEvent(SeContext* context, int handle);
    void listEvents();
    // The per-frame update: listener, volumes and pans, the battle music, the spares.
    void update(Graphics& gfx, Vector3f& listener);
    void updateListener(const Matrix4f& view, const Vector3f& listener);

    // What one voice of `kind` (1-7) at `relPos` (listener space, in distance units) sounds like.
    struct Mix {
        float volume = 0.0f;
        float pan = 0.5f;        // 0 left .. 1 right
        bool nearVoice = false;  // a kind-1 voice this loud steers the music's situation
    };
    static Mix voiceMix(int kind, const Vector3f& relPos);
    // The battle music in and out (its player fades in over the normal one and back); the frame
    // update calls them by the bosses' distance to the captains.
    void startBattleMusic();
    void stopBattleMusic();
    // One frame of that choice: `bossDistance` is the nearest fighting boss's distance to its
    // nearest captain, negative for none.
    void updateBattleMusic(float bossDistance);
    // A course is quit: the events go and the system stays closed until the day ends.
    void closeCourse();
    // A day ends (normally or forced): the events go and the system opens again.
    void endDay();
    // Every event was freed by the library: the items and the contexts' handles are forgotten.
    void forgetEvents();

    Matrix4f view{};
    Vector3f listener{};
    int spareIndex = 0;
    SeContext spares[kSpares];
    SeConstant constants;
    Item items[kCapacity];
    int count = 0;
    std::int32_t clock = 0;  // updates run, for the ages the sound debug list shows
    bool battleMusicOn = false;
    bool closed = false;
};

// The global instance (the newest section's), null when none.
extern SeSystem* seSystem;
