#pragma once
// The Y menu of a day: faces on a turning carousel over a dark backdrop. Page 1 is the radar map of
// the stage (zooming and scrolling around the captain, turning with the camera, with icons for the
// captains, Onions, ship, ship parts and Budlet), page 2 lists the pad's controls. Built and opened
// by the main game's movie interface on each Y press; update returns 3 on the frame it has closed.
#include <cstdint>

#include "game/screens/draw_screen.h"
#include "game/screens/menu_window.h"

class Controller;
class Graphics;
class Q2DPicture;

namespace zen {

// The figures of the menu's information face, by colour {blue, red, yellow}.
struct RadarFigures {
    int squad[3] = {};      // in the captains' formation
    int withOnion[3] = {};  // in the formation and in the Onion together
    int field = 0;          // free, working and at the captain's side, all colours
    // The ship parts collected and those that count toward the ending; without a story the screen
    // shows 1 and 77.
    int shipParts = 1;
    int requiredParts = 77;
};

// What the radar reads of the day (the program's wiring fills it; empty entries mean none).
struct RadarWorld {
    // The information face's figures (and the log line of each colour whose Onion was found).
    void (*figures)(RadarFigures& figures) = nullptr;
    bool (*radarAvailable)() = nullptr;  // no player state yet, or its radar flag set
    int (*stageIndex)() = nullptr;       // 0..4, the scroll area's row
    // The captain of an index: world position and facing (radians); false when there is none.
    bool (*captain)(int index, float& x, float& z, float& facing) = nullptr;
    int (*captainCount)() = nullptr;
    bool (*onion)(int colour, float& x, float& z) = nullptr;
    bool (*ship)(float& x, float& z) = nullptr;
    // Up to `capacity` world positions (x, z pairs) and colours of the Budlet shown as dots.
    int (*creatures)(float* xz, int* colours, int capacity) = nullptr;
    int (*creatureLimit)() = nullptr;
    // The ship part of an index in the stage's part list: false past its end; a part that no
    // creature carries lies at the world origin.
    bool (*shipPart)(int index, float& x, float& z) = nullptr;
    float (*zoomInput)() = nullptr;  // the port's zoom input while the C stick is centred
};
void setRadarWorld(const RadarWorld& world);
const RadarWorld& radarWorld();

struct RadarIcon {
    float mapX = 0.0f, mapY = 0.0f;
    float scale = 1.0f;
    float rotation = 0.0f;
    bool shown = false;
    int colour = -1;
};

class RadarMap {
public:
    static constexpr int kOff = -1;
    static constexpr int kShown = 0;
    static constexpr int kFadingIn = 4;
    static constexpr float kMinZoom = 1.0f;
    static constexpr float kMaxZoom = 10.0f;
    static constexpr int kShipParts = 30;
    static constexpr int kMinDots = 100;

    // World (x, z) to map units before zoom.
    static float mapX(float worldX);
    static float mapY(float worldZ);
    // The yaw of a camera's view direction (x, z), in 0..2 pi.
    static float cameraYawOf(const Vector3f& eye, const Vector3f& target);

    // The map of a course (0..4); any other course shows course 0's.
    explicit RadarMap(int course);
    ~RadarMap();
    RadarMap(const RadarMap&) = delete;
    RadarMap& operator=(const RadarMap&) = delete;

    void open(int player);
    // One map step of page 1.
    void step(Controller* controller, float cameraYaw);
    // One scroll step: the view centre (captain plus the new offset) must stay inside the stage's
    // circle; false (and the scroll sound stopped) when it would leave it.
    bool scroll(float offsetX, float offsetZ, float stepX, float stepZ);
    void placeCaptain();
    void placeOnions();
    void placeShip();
    void placeCreatures();
    void placeShipParts();
    void stopSounds();
    // The stage picture takes the zoom as its scale.
    void applyZoom();
    // The map window (the face's "maps" pane, virtual pixels); the view centre is its centre.
    void setWindow(const Q2DPane& window);

    int stage = 0;  // the course whose map and scroll circle are shown
    int player = 0;
    int mode = kOff;
    bool scrolling = false, zoomingIn = false, zoomingOut = false;
    float areaX = 0.0f, areaZ = 0.0f, areaRadius = 0.0f;
    float offsetX = 0.0f, offsetZ = 0.0f;
    float zoom = 2.0f;
    float captainX = 0.0f, captainZ = 0.0f, captainFacing = 0.0f;
    float cameraYaw = 0.0f;
    float viewX = 320.0f, viewY = 240.0f;
    Q2DRect window{0, 0, 640, 480};
    float rootX = 0.0f, rootY = 0.0f;  // where the map root goes: the captain (plus scroll) at the view centre
    std::int16_t alpha = 0, alphaTarget = 200;
    RadarIcon captains[2], onions[3], shipIcon;
    RadarIcon parts[kShipParts];
    RadarIcon* dots = nullptr;  // owned
    int dotCount = 0;
    DrawScreen* stageMap = nullptr;   // "screen/blo/p_map0N.blo"
    Q2DPane* stagePicture = nullptr;  // its "map0N" picture, when the layout has one
};

class RadarMenu : public MenuWindow {
public:
    static constexpr int kStateClosed = -1;
    static constexpr int kStateOpen = 0;
    static constexpr int kStateFadingIn = 1;
    static constexpr int kStateFadingOut = 2;
    static constexpr int kStateEnded = 3;
    static constexpr int kMapPage = 1;
    static constexpr int kControlsPage = 2;
    static constexpr int kControlRows = 9;
    static constexpr float kFaceRadius = 600.0f;

    struct Face {
        DrawScreen* screen = nullptr;
        float target = 0.0f, current = 0.0f, speed = 0.0f;
    };

    RadarMenu(int player, int stage);
    ~RadarMenu() override;

    // Faces at their opening angles on page 1, the map fading in when the radar is available.
    void open();
    int update(Controller* controller) override;
    void draw(Graphics& gfx) override;

    int page = kMapPage;
    float timer = 0.0f;
    bool turnLeft = false, turnRight = false;
    std::uint8_t fadeAlpha = 0, fullAlpha = 255;
    float unfold = 0.0f;
    float pulse = 0.0f;
    int highlightRow = 0;
    float rowTimer = 1.0f, blinkTimer = 0.0f;
    bool blink = false;
    Face faces[3];  // frame, controls, map face
    DrawScreen backdrop;
    DrawScreen prompts;
    Q2DPicture* black = nullptr;
    Q2DPane* turnToMap = nullptr;       // "ya_l"
    Q2DPane* turnToControls = nullptr;  // "ya_r"
    Q2DPane* compass = nullptr;         // "yaji" of the map face
    // The pad-button prompts under the two turn prompts, shown only for pad prompts.
    static constexpr int kMostPromptTexts = 4;
    Q2DPane* promptTexts[kMostPromptTexts] = {};
    int promptTextCount = 0;
    int promptStyle = -1;  // the style last applied: 0 pad, 1 keyboard
    int stageNumber = 0;
    RadarMap map;

private:
    // The information face's digit groups from the world's figures, between "ScrInfo" lines.
    void showFigures(int course);
    void turnFaces();
    void fade(float k);
    void highlightControls();
    // The stage's map inside the map window, turned by the camera yaw about the view centre.
    void drawMap(Graphics& gfx);
};

}  // namespace zen
