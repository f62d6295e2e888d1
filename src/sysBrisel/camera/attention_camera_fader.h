#pragma once
// The screen fades around the game core's attention camera. The timing of the simple and the
// default fader lies here; their drawing, and the other faders, belong to the game core.
class Graphics;

class AttentionCamera {
public:
    class Fader {
    public:
        virtual ~Fader() = default;
        virtual void startFadeIn() = 0;
        virtual bool updateFadeIn() = 0;  // true when finished
        virtual void drawFadeIn(Graphics& gfx) = 0;
        virtual void startFadeOut() = 0;
        virtual bool updateFadeOut() = 0;
        virtual void drawFadeOut(Graphics& gfx) = 0;

        float remaining = 0.0f;  // seconds
        float duration = 0.0f;
    };
};

// One start and one update serve both fades.
class TimedFader : public AttentionCamera::Fader {
public:
    static constexpr float kFadeSeconds = 0.5f;

    void startFadeIn() override { start(); }
    bool updateFadeIn() override { return step(); }
    void startFadeOut() override { start(); }
    bool updateFadeOut() override { return step(); }

    void start();
    // Counts the System's frame time off the remaining time; true once it is used up.
    bool step();
};

class SimpleFader : public TimedFader {};
class DefaultFader : public TimedFader {};
