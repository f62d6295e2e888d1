#pragma once
// The main game's message interface: game code deep inside a frame posts messages and cut-scene
// requests here instead of acting on the spot; both wait in fixed queues of 32 and are performed
// once per frame, after the section tree's update, in posting order. The message handler is the
// switchboard of the day: tutorial windows, the radar menu, forced day ends, captain-down and
// extinction reports, cinematic start and end, fades, results and the ship-completed ending.
#include <cstdint>

#include "game/world/flow/game_interface.h"
#include "src/sysBrisel/maths/vector3f.h"

class MenuWindow;
class NewBudlGameSetupSection;
namespace zen {
class uxScrMessageMgr;
}

class GameMovieInterface : public GameInterface {
public:
    static constexpr int kCapacity = 32;

    struct Message {
        std::int32_t code = 0;
        std::int32_t value = 0;
    };
    struct MovieRequest {
        std::int32_t index = 0;  // negative: skip
        std::int32_t value = 0;  // kept, not read
        Creature* creature = nullptr;
        Vector3f position;
        Vector3f rotation;
        std::int32_t flags = 0;
        std::uint8_t sound = 0;
    };

    explicit GameMovieInterface(NewBudlGameSetupSection* section) : section(section) {}
    virtual ~GameMovieInterface() = default;

    int message(int code, int value) override;
    int movie(int index, int value, Creature* creature, const Vector3f* position, const Vector3f* rotation, int flags,
              bool sound) override;
    void update() override;
    int queuedMessages() const override { return messageCount > 0 ? messageCount : 0; }

    virtual void handleMessage(const Message& message);
    virtual void handleMovieRequest(const MovieRequest& request);

    // The tutorial window's message number for message 0 with value v: v itself, or for v = 17
    // the number of the current tutorial context (-1: none, the playing cinematic is skipped).
    static int tutorialNumber(int value, int tutorialMessage, int tutorialKind, bool& loud);

    // Makes the message manager of a tutorial window and the radar menu window; the screens' code
    // installs them. Without them a window has no screen.
    static zen::uxScrMessageMgr* (*makeMessageMgr)();
    static MenuWindow* (*makeRadarMenu)(int player);

    NewBudlGameSetupSection* section;
    std::int32_t capacity = kCapacity;
    Message messages[kCapacity];
    std::int32_t messageCount = 0;
    MovieRequest movies[kCapacity];
    std::int32_t movieCount = 0;

private:
    void openTutorialWindow(int value);
    void reportLoss(int value);
    void endOfCinematic(int type);
    void openRadarMenu(int player);
};

// The debug print of module "MoviePlayer" that the movie player uses.
void moviePlayerPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));
