#pragma once
// The captain's facing at the start of a day: once the section's start-up partner is ready, the
// captain turns toward the most open of eight directions (where the ground rises least ahead) and
// its camera starts behind it; then the chooser waits for the partner to finish.
#include <cstdint>

class Creature;

class NaviFacingChooser {
public:
    static constexpr int kDirections = 8;
    static constexpr int kNoChoice = -1;
    static constexpr int kScoreLimit = 128000;  // a direction scoring this or more is walled in

    // The section's start-up object the chooser waits on.
    class Partner {
    public:
        virtual bool ready() = 0;
        virtual bool finished() = 0;
        virtual void send(int value) = 0;

    protected:
        ~Partner() = default;
    };

    enum Phase : std::int16_t { kIdle = 0, kChoose = 1, kWait = 2 };

    void start(Creature* creature, Partner* partner);
    void update();
    // The most open direction's index from the point over the ground heights (kNoChoice when all
    // are walled in); the angle a choice turns to, in [0, 2pi).
    static int chooseDirection(float x, float z, float (*groundAt)(float x, float z));
    static float angleOf(int index);

    std::int16_t phase = kIdle;
    Creature* creature = nullptr;
    Partner* partner = nullptr;
};
