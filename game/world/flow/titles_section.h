#pragma once
// The first two top-level sections: the maker's logo banner for two and a half seconds, then the
// titles with their slowly running clock, the camera the player swings with the main stick, the
// press-start screen and the title menu. The titles' set-up node turns the player's choice into
// the next top-level section and, after 20 idle seconds, plays an attract movie.
#include <cstdint>

#include "game/screens/light_pool.h"
#include "game/world/flow/game_interface.h"
#include "game/world/flow/section.h"
#include "src/sysBrisel/camera/camera.h"
#include "src/sysBrisel/maths/vector3f.h"

class Controller;
class DayMgr;
class Graphics;
class Menu;
class TitleMenuScreen;
struct Texture;
namespace zen {
class CinePlayer;
class DrawHiScore;
class PressStartScreen;
}  // namespace zen

// Draws the loading banner centred on the target: the maker's red while the logo banner is up,
// else orange to gold; nothing without a texture.
void drawBanner(Graphics& gfx, bool fixedStep, Texture* texture, float alpha);

// The banner alpha of the logo after t seconds: in over 0.5 s, held to 2 s, out by 2.5 s.
float logoBannerAlpha(float t);

// Advances the title banner's fade by the frame time, once per tick; answers the alpha to draw
// with (0: nothing to draw).
float advanceTitleBanner(float frameSeconds);

class KorLogoSection : public Section {
public:
    static constexpr float kLogoSeconds = 2.5f;

    KorLogoSection() : Section("<KorLogoSection>") {}
    void init() override;

    static Section* build();
    // The logo timer runs once for the whole program.
    static float logoTimer;
};

class KorLogoSetupSection : public Node {
public:
    KorLogoSetupSection();
    void update() override;
    void draw(Graphics& gfx) override;

    Controller* controller = nullptr;
    Menu* activeMenu = nullptr;
};

class TitlesSection : public Section {
public:
    TitlesSection() : Section("<TitlesSection>") {}
    void init() override;

    static Section* build();
};

// Puts the title back to the press-start screen on message 0.
class TitlesMovieInterface final : public GameInterface {
public:
    int message(int code, int value) override;
};

class TitleSetupSection : public Node {
public:
    enum Exit : std::int32_t { kRunning = 0, kLeaving = 1, kLeft = -1 };
    static constexpr float kAttractSeconds = 20.0f;
    static constexpr int kAttractMovies = 4;

    TitleSetupSection();
    void update() override;
    void draw(Graphics& gfx) override;

    std::int32_t exitState = kRunning;
    std::uint16_t nextSubSection = 0;
    std::uint16_t nextSectionType = 0;
    Menu* debugMenu = nullptr;   // nothing in the titles opens it
    Menu* activeMenu = nullptr;  // the debug menu being shown
    Controller* controller = nullptr;
    zen::CinePlayer* scene = nullptr;   // the opening scene
    LightPool lightPool{"lightPools"};  // drawn after the opening scene
    float attractTimer = kAttractSeconds;
    float cameraDistance = 0.45f;
    Camera camera;
    float orbitAngle = 0.0f;
    float verticalPhase = 4.363323f;
    Vector3f target{0.0f, 20.0f, 0.0f};
    float randomAngle = 0.0f;

private:
    void advanceClockAndCamera();
    void leaveFor(int type);
    // The first start request from the command line that applies; true when one was taken.
    bool takeStartRequest();
    void runTitle();
    void runHighScores();
    void openHighScores();
    void backToPressStart();
    // Changed preferences to the card, then back to the press-start screen, or, after a language
    // change, through the logo again.
    void finishMenu();
};

// The titles' screens, one each while the titles run.
struct TitleScreens {
    TitleMenuScreen* menu = nullptr;
    DayMgr* dayMgr = nullptr;  // the title scene's lights and fog
    zen::PressStartScreen* pressStart = nullptr;
    zen::DrawHiScore* hiScore = nullptr;
    bool frontVisible = false;
    bool menuShown = false;
    bool scoresShown = false;
};
TitleScreens& titleScreens();

// Whether "[PC Port] Title screen reached" has been printed in this run.
bool titleScreenReached();

// The high-score screen's table from the preferences.
class GamePrefs;
namespace zen {
struct HiScoreTable;
}
zen::HiScoreTable hiScoreTableOf(const GamePrefs& prefs);
