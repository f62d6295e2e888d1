#pragma once
// The current section's message interface: game code posts messages and cut-scene requests to it,
// and the application delivers the queued ones once per frame through update. The main game's
// queues come with its movie interface.

class GameInterface {
public:
    virtual void message(int /*code*/, int /*value*/) {}
    virtual void movie(int /*index*/, int /*arg*/) {}
    // Delivers the queued messages; once per frame, by the application.
    virtual void update() {}

protected:
    ~GameInterface() = default;
};
