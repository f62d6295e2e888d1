// The first-run tutorial: its steps and buttons, where its window goes, the settings it writes,
// and the editor working beside it.
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include "maplib/document/text_table.h"
#include "tests/shell/scoped_env.h"
#include "tests/tools/common/gui_fixture.h"
#include "tools/common/config.h"
#include "tools/devodizo/app.h"

namespace am::test {
namespace {

using ambrel::test::ScopedEnv;

// The tutorial is drawn after a second window with a slider, so the tests can tell whether the
// editor's other windows still answer the mouse while a step shows.
class TutorialTest : public GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        // The tests read the settings back from this folder with a second Config, so the user's
        // own file stays out of it.
        env_.set("APPDATA", path("appdata"));
        setDisplaySize(1000, 700);
        ambrel::setLanguageSpanish(1);
        app_.ticks = [] { return std::uint64_t{250}; };
        // Only drawTutorial runs here and nothing lays out the editor, so the rectangles the steps
        // can point at are set by hand.
        app_.viewportRect = {ImVec2(100, 0), ImVec2(800, 670)};
        app_.toolbarRect = {ImVec2(0, 40), ImVec2(84, 600)};
    }
    void TearDown() override {
        ambrel::setLanguageSpanish(0);
        GuiFixture::TearDown();
    }
    // Each call makes a new function, but all of them work on this fixture, so the slider's value
    // and the tutorial's step carry over from frame to frame.
    std::function<void()> ui() {
        return [this] {
            ImGui::SetNextWindowPos(ImVec2(100, 500));
            ImGui::SetNextWindowSize(ImVec2(300, 80));
            ImGui::Begin("other", nullptr, ImGuiWindowFlags_NoSavedSettings);
            ImGui::SliderFloat("##level", &level_, 0.0f, 100.0f);
            ImGui::End();
            app_.drawTutorial();
        };
    }
    ScopedEnv env_;
    App app_;
    float level_ = 0.0f;
};

TEST_F(TutorialTest, ButtonsStepThroughAndTheEndIsSavedOnTheNextFrame) {
    app_.tutorialStep = 0;
    frame(ui());
    frame(ui());
    ASSERT_TRUE(click("##tutorial", "Siguiente", ui()));
    EXPECT_EQ(app_.tutorialStep, 1);
    ASSERT_TRUE(click("##tutorial", "Atrás", ui()));
    EXPECT_EQ(app_.tutorialStep, 0);
    ASSERT_TRUE(click("##tutorial", "Saltar", ui()));
    // The steps run from 0 to 5. 6 marks the end, which the next drawTutorial turns into -1 after
    // saving.
    EXPECT_EQ(app_.tutorialStep, 6);
    Config saved;
    EXPECT_FALSE(saved.load()) << "nothing is saved before the next frame";
    // Done and saved though no step was completed.
    frame(ui());
    EXPECT_EQ(app_.tutorialStep, -1);
    ASSERT_TRUE(saved.load());
    EXPECT_TRUE(saved.tutorialDone);
    // ImGui keeps a window's record once it has been shown, so Active tells whether it was drawn,
    // not whether the lookup finds it.
    EXPECT_EQ(ImGui::FindWindowByName("##tutorial")->Active, false);

    // Shown again (as the help window's button does) and ended with the last step's button.
    saved.tutorialDone = false;
    ASSERT_TRUE(saved.save());
    app_.tutorialStep = 5;
    frame(ui());
    frame(ui());
    ASSERT_TRUE(click("##tutorial", "¡Empezar!", ui()));
    frame(ui());
    ASSERT_TRUE(saved.load());
    EXPECT_TRUE(saved.tutorialDone);
    EXPECT_EQ(app_.tutorialStep, -1);
}

TEST_F(TutorialTest, WindowGoesBesideItsAnchorAndStaysInTheWorkArea) {
    struct Case {
        int step;
        ScreenRect anchor;
        ImVec2 at;
    };
    // The window sits 16 right of the anchor and 10 below its top: step 1 gives 0 + 84 + 16 = 100
    // and 40 + 10 = 50. For step 4 it goes to the left instead, 700 - 16 - 380 = 304. For step 5,
    // y 660 is held at 700 - 200 = 500. Step 0 is centred on its anchor, 500 - 190 = 310, and 80
    // below its top.
    const Case cases[] = {
        {1, {ImVec2(0, 40), ImVec2(84, 600)}, ImVec2(100, 50)},
        {4, {ImVec2(700, 100), ImVec2(250, 300)}, ImVec2(304, 110)},  // would pass the right edge
        {5, {ImVec2(300, 650), ImVec2(120, 30)}, ImVec2(436, 500)},   // kept 200 above the bottom
        {0, {ImVec2(100, 0), ImVec2(800, 670)}, ImVec2(310, 80)},
    };
    for (const Case& c : cases) {
        const ImVec2 at = tutorialWindowPosition(c.step, c.anchor, 1000, 700);
        EXPECT_FLOAT_EQ(at.x, c.at.x) << c.step;
        EXPECT_FLOAT_EQ(at.y, c.at.y) << c.step;
    }
}

TEST_F(TutorialTest, ASliderInAnotherWindowDragsWhileAStepShows) {
    app_.tutorialStep = 1;
    frame(ui());
    frame(ui());
    const ImGuiWindow* tutorial = ImGui::FindWindowByName("##tutorial");
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(GImGui->NavWindow, tutorial) << "a step takes focus when it begins";
    // The other window covers x 100 to 400 and y 500 to 580, so the drag starts on its slider and
    // ends far right of the middle, which has to give more than 50.
    drag(ImVec2(120, 530), ImVec2(380, 530), ui(), 6);
    EXPECT_GT(level_, 50.0f);
    EXPECT_EQ(app_.tutorialStep, 1);
}

}  // namespace
}  // namespace am::test
