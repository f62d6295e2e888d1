#pragma once
// The current section's message interface: game code posts messages and cut-scene requests to it,
// and the application delivers the queued ones once per frame through update. The main game's
// queues come with its movie interface (game_movie_interface.h).
struct Vector3f;
class Creature;

class GameInterface {
public:
    // Queues a message; answers the number queued.
    virtual int message(int /*code*/, int /*value*/) { return 0; }
    // Queues a cut-scene request (a negative index skips the cut scenes that play); position and
    // rotation may be null. Answers the number queued.
    virtual int movie(int /*index*/, int /*value*/, Creature* /*creature*/, const Vector3f* /*position*/,
                      const Vector3f* /*rotation*/, int /*flags*/, bool /*sound*/) {
        return 0;
    }
    // Delivers the queued messages; once per frame, by the application.
    virtual void update() {}
    // Messages waiting for the next delivery.
    virtual int queuedMessages() const { return 0; }

protected:
    ~GameInterface() = default;
};
