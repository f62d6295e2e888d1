#pragma once
// The in-day pause menu. `PauseMenu` is what the main game's mode states run (its state, -1
// closed, its start and its update with a controller); `zen::PauseMenu` is the menu itself: a
// dimmed backdrop, three items (continue, end the day, quit the day) and a confirmation for the
// two actions.
#include <cstdint>
#include <memory>

class Controller;
class Graphics;
class Q2DPicture;
class Q2DTextBox;

class PauseMenu {
public:
    static constexpr std::int32_t kClosed = -1;

    virtual ~PauseMenu() = default;
    virtual void start(bool challengeMode) {
        (void)challengeMode;
        state = 0;
    }
    // 0 while it holds the input; 5 resume, 6 and 7 the two leave choices.
    virtual int update(Controller* /*controller*/) { return 0; }
    virtual void draw(Graphics& /*gfx*/) {}

    std::int32_t state = kClosed;
};

namespace zen {

class DrawMenu;
class DrawScreen;

class PauseMenu : public ::PauseMenu {
public:
    static constexpr int kMenu = 0;
    static constexpr int kFadingIn = 1;
    static constexpr int kFadingOut = 2;
    static constexpr int kConfirmFirst = 3;
    static constexpr int kConfirmSecond = 4;
    static constexpr int kContinue = 5;
    static constexpr int kFirstAction = 6;
    static constexpr int kSecondAction = 7;
    static constexpr float kFadeSeconds = 0.5f;
    static constexpr int kDimAlpha = 128;
    static constexpr int kLanguageSpanish = 3;
    static constexpr int kLastDay = 30;

    PauseMenu();
    ~PauseMenu() override;

    void open(bool challengeLabel);
    void start(bool challengeMode) override { open(challengeMode); }
    int update(Controller* controller) override;
    void draw(Graphics& gfx) override;

    std::uint8_t active = 0;
    std::int32_t result = kContinue;
    std::unique_ptr<DrawMenu> menu;
    std::unique_ptr<DrawMenu> confirm;
    std::unique_ptr<DrawScreen> backdrop;
    Q2DPicture* backdropPicture = nullptr;
    Q2DTextBox* itemText = nullptr;    // "he02"
    Q2DTextBox* itemSecond = nullptr;  // "hm02"
    Q2DTextBox* challengeText = nullptr;
    Q2DTextBox* confirmChallenge = nullptr;  // the confirmation's headers
    Q2DTextBox* confirmTitle = nullptr;
    Q2DTextBox* confirmEven = nullptr;
    char itemLabel[64] = {};       // the layout text of "he02"
    char challengeLabel[64] = {};  // the layout text of "yame"
    std::uint8_t challenge = 0;
    std::int32_t fadeAlpha = 0;
    float timer = 0.0f;

private:
    void relabelQuit(const char* label);
    void enableItems();
};

}  // namespace zen
