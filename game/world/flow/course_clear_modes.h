#pragma once
// The test modes of the course-clear screen: each owns one 2D screen set up with test data, runs it
// until Z is released and draws it. Keys act on release unless a mode says otherwise.
#include <cstdint>

class Controller;
class Graphics;

namespace zen {
class DrawCMresult;
class DrawCMcourseSelect;
class DrawWorldMap;
class PauseWindow;
class DrawContainer;
class DrawUfoParts;
class DrawScreen;
class FinalResultSequence;
class DrawOptionSave;
class DrawSaveMes;
class DrawProgressive;
class DrawHiScore;
class DrawCountDown;
class DrawGameInfo;
class DrawGameOver;
class DrawHurryUp;
}  // namespace zen

class GameModeBase {
public:
    static constexpr std::uint32_t kLeaveKey = 0x10000;  // Z

    explicit GameModeBase(const char* modeLabel) : label(modeLabel) {}
    virtual ~GameModeBase() = default;
    // One frame; true when the mode is to be left (Z released: SYSSE_CANCEL).
    virtual bool update(Controller* controller);
    virtual void draw(Graphics& gfx);

    std::uint32_t leaveMask = kLeaveKey;
    const char* label;

protected:
    bool leaving(Controller* controller) const;
};

// A mode whose screen this program does not have yet: it only leaves.
class EmptyMode : public GameModeBase {
public:
    using GameModeBase::GameModeBase;
};

class WorldMapMode : public GameModeBase {
public:
    WorldMapMode();
    ~WorldMapMode() override;
    bool update(Controller* controller) override;
    void draw(Graphics& gfx) override;

    zen::DrawWorldMap* map = nullptr;
};

class WMPauseMode : public GameModeBase {
public:
    WMPauseMode();
    ~WMPauseMode() override;
    bool update(Controller* controller) override;
    void draw(Graphics& gfx) override;

    zen::PauseWindow* pause = nullptr;
    int result = 0;
};

class ContainerMode : public GameModeBase {
public:
    ContainerMode();
    ~ContainerMode() override;
    bool update(Controller* controller) override;
    void draw(Graphics& gfx) override;

    int counter = 0;
    int moved = 0;
    zen::DrawContainer* container = nullptr;
};

class CMcourseSelectMode : public GameModeBase {
public:
    CMcourseSelectMode();
    ~CMcourseSelectMode() override;
    bool update(Controller* controller) override;
    void draw(Graphics& gfx) override;

    zen::DrawCMcourseSelect* select = nullptr;
};

// Started with the fixed record: course 3, score 0, place 2, best 982, 432, 353, 221, 123.
class CMresultMode : public GameModeBase {
public:
    CMresultMode();
    ~CMresultMode() override;
    bool update(Controller* controller) override;
    void draw(Graphics& gfx) override;

    zen::DrawCMresult* result = nullptr;
    bool finished = false;
};

class UfoPartsMode : public GameModeBase {
public:
    UfoPartsMode();
    ~UfoPartsMode() override;
    bool update(Controller* controller) override;
    void draw(Graphics& gfx) override;

    zen::DrawUfoParts* parts = nullptr;
};

// The game-over letters: the second set runs first; Y going from 0 to 1 starts the first set.
class GameOverMode : public GameModeBase {
public:
    GameOverMode();
    ~GameOverMode() override;
    bool update(Controller* controller) override;
    void draw(Graphics& gfx) override;

    zen::DrawGameOver* letters = nullptr;
    int counter = 0;
};

// The end-of-game sequence over the final result's built-in sample; Y starts it again.
class FinalResultMode : public GameModeBase {
public:
    FinalResultMode();
    ~FinalResultMode() override;
    bool update(Controller* controller) override;
    void draw(Graphics& gfx) override;

    zen::FinalResultSequence* sequence = nullptr;
};

// The option save (save message with the card check); Y starts it again.
class SaveFailureMode : public GameModeBase {
public:
    SaveFailureMode();
    ~SaveFailureMode() override;
    bool update(Controller* controller) override;
    void draw(Graphics& gfx) override;

    zen::DrawOptionSave* save = nullptr;
};

// The save message alone: Y answers a waiting save as saved (else starts it again), X shows the
// failure.
class SaveMesMode : public GameModeBase {
public:
    SaveMesMode();
    ~SaveMesMode() override;
    bool update(Controller* controller) override;
    void draw(Graphics& gfx) override;

    zen::DrawSaveMes* message = nullptr;
};

// The progressive-display choice; Y starts it again.
class ProgressiveMode : public GameModeBase {
public:
    ProgressiveMode();
    ~ProgressiveMode() override;
    bool update(Controller* controller) override;
    void draw(Graphics& gfx) override;

    zen::DrawProgressive* choice = nullptr;
};

// The title's high-score table appearing, shown until B and closing; Y starts it again.
class HiScoreMode : public GameModeBase {
public:
    HiScoreMode();
    ~HiScoreMode() override;
    bool update(Controller* controller) override;
    void draw(Graphics& gfx) override;

    zen::DrawHiScore* scores = nullptr;

private:
    void open();
};

// The count-down over a value of its own (0..1 across the count-down window): A resets it, Y held
// raises and X held lowers it, wrapping at both ends.
class CountDownMode : public GameModeBase {
public:
    CountDownMode();
    ~CountDownMode() override;
    bool update(Controller* controller) override;
    void draw(Graphics& gfx) override;

    zen::DrawCountDown* countDown = nullptr;
    float value = 0.0f;
    float clock = 0.0f;  // the time of day the value stands for
};

// The HUD of a day over test counts: Y makes its three screens' textures resident and zooms them
// in, X zooms them out (after Y in the same frame).
class GameInfoMode : public GameModeBase {
public:
    GameInfoMode();
    ~GameInfoMode() override;
    bool update(Controller* controller) override;
    void draw(Graphics& gfx) override;

    zen::DrawGameInfo* info = nullptr;

private:
    void makeResident();
};

// The sunset warning running from its first step; Y starts it again.
class HurryUpMode : public GameModeBase {
public:
    HurryUpMode();
    ~HurryUpMode() override;
    bool update(Controller* controller) override;
    void draw(Graphics& gfx) override;

    zen::DrawHurryUp* hurryUp = nullptr;
};
