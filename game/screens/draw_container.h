#pragma once
// The container screen: the hanging window a captain opens at an Onion to move Budlet of its
// colour between the Onion and his squad. The stick up puts Budlet in, down takes them out, A or
// START confirms and B cancels; the screen only counts and reports the signed number moved.
#include <cstdint>

#include "game/screens/key_repeat.h"
#include "game/screens/q2d_graf_context.h"
#include "game/screens/q2d_screen.h"
#include "src/sysBrisel/maths/vector3f.h"

class Controller;
class Q2DPicture;
class Q2DTextBox;
struct Texture;

namespace zen {

// The pane that swings on an imaginary rope below its pivot.
struct SwingPane {
    Q2DPane* pane = nullptr;
    Vector3f home, bob, velocity;

    void reset();
    void step();
};

// Which of the eleven guide texts shows, and its fading.
struct ContainerGuide {
    static constexpr int kMessages = 11;
    static constexpr int kAfterHint = 10;

    int current = -1;
    float timer = 0.0f;
    float duration = 0.0f;
    int colour = 1;
    Q2DTextBox* text[3][kMessages] = {};    // red, blue, yellow
    Q2DTextBox* shadow[3][kMessages] = {};  // their shadows

    void show(int index, float seconds);
    void clear();
};

// The stick picture's animations: up, down or both ways by which side holds Budlet.
struct StickAnimation {
    static constexpr int kMaxFrames = 40;
    int frame = 0;
    int count = 0;
    int texture[kMaxFrames] = {};  // "c_anim%02d.bti" numbers
    float seconds[kMaxFrames] = {};
    float timer = 0.0f;

    void add(int textureNo, float duration);
    int shown() const;
    void advance(float dt);
};

class DrawContainer {
public:
    static constexpr int kWaiting = 0;
    static constexpr int kOpening = 1;
    static constexpr int kActive = 2;
    static constexpr int kClosing = 3;

    DrawContainer();
    ~DrawContainer();
    // The layout every later container screen loads (the European disc has its own).
    static void setLayout(const char* layout);
    DrawContainer(const DrawContainer&) = delete;
    DrawContainer& operator=(const DrawContainer&) = delete;

    void start(int type, int inContainer, int containerMax, int inSquad, int squadMax, int onField, int fieldMax);
    // One frame; `moved` is written on every call. True when the closing slide has ended.
    bool update(int& moved);

    // The arrows' state from the counters: 0 container empty, 1 squad empty, 2 both hold, 3 both empty.
    int arrowState() const;

    int mode = kWaiting;
    Q2DScreen screen;
    Q2DPerspGraph graph;
    Controller* controller = nullptr;  // owned; pad port 1 unless changed
    KeyRepeat keyRepeat;
    float timer = 0.0f;
    int type = 0;
    int inContainer = 0, containerMax = 0, inSquad = 0, squadMax = 0, onField = 0, fieldMax = 0;
    float stepBias = 0.0f;
    int moved = 0;
    int shownContainer = 0, shownSquad = 0, shownMoved = 0;
    SwingPane swing;
    Q2DPane* ring = nullptr;
    Vector3f ringHome;
    ContainerGuide guide;
    Texture* colourTextures[3][3] = {};  // per colour: Budlet icon, window, third
    Texture* arrowTextures[2] = {};      // "ya_u.bti" (up), "ya_l.bti" (sideways)
    bool active = false;
    int arrows = 3;                        // the arrows' state kept from the visit's first frames
    static constexpr int kStickRest = 11;  // the stick at rest
    static constexpr int kStickTextures = 21;
    StickAnimation stickUp, stickDown, stickBoth;
    StickAnimation* stickCurrent = nullptr;
    int stickShown = kStickRest;
    Texture* stickTextures[kStickTextures + 1] = {};  // by number, 1..21
    Q2DPicture* stick = nullptr;                      // "cont"
    // Whether Y held steps by ten (the onionStep10 setting), read every frame; the shell's wiring
    // fills it in for every container screen.
    static inline bool (*stepTen)() = nullptr;

private:
    void stepCount();
    void applyLimits(int m);
    void updateGuide();
    void updateArrows();
    void buildStickAnimations();
    void updateStick();
};

}  // namespace zen
