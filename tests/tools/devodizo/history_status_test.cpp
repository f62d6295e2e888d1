// The history button with its popup of undo steps, and the status bar along the editor's bottom.
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "maplib/document/text_table.h"
#include "tests/tools/common/gui_fixture.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/status_bar.h"
#include "tools/devodizo/toolbar.h"

namespace am::test {
namespace {

// One lasting empty map: a temporary one trips mingw GCC 12's uninitialised warning.
const ambrel::MapDoc& emptyMap() {
    static const ambrel::MapDoc empty;
    return empty;
}

// The display is just as wide as the bar, and 30 rows lie between kBarTop and its lower edge, so
// pixel positions can be worked out from these figures.
constexpr int kBarWidth = 640;
constexpr int kBarHeight = 120;
constexpr float kBarTop = 90.0f;

// Draws either the history button in a small window or the status bar straight onto the display,
// each from an App whose clock the test controls. The popup is checked by clicking its items. The
// bar has no items to look up, so it is checked through its tooltip and by counting pixels in
// screenshots.
class HistoryStatusTest : public GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        setDisplaySize(kBarWidth, kBarHeight);
        ambrel::setLanguageSpanish(1);
        // Reads now_ at each call, so a test can move the time on after the App has been set up.
        app_.ticks = [this] { return now_; };
    }
    void TearDown() override {
        ambrel::setLanguageSpanish(0);
        GuiFixture::TearDown();
    }
    void menu() {
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::Begin("menu", nullptr, ImGuiWindowFlags_NoSavedSettings);
        app_.drawHistory();
        ImGui::End();
    }
    void bar() { app_.drawStatusBar(0.0f, kBarTop, static_cast<float>(kBarWidth), kStatusBarHeight); }
    static ImGuiWindow* openPopup() {
        // The last popup on the stack is the innermost one open.
        return GImGui->OpenPopupStack.empty() ? nullptr : GImGui->OpenPopupStack.back().Window;
    }
    static bool tooltipShown() {
        const ImGuiWindow* tip = ImGui::FindWindowByName("##Tooltip_00");
        // ImGui keeps a tooltip's window after it closes, so finding it by name is not enough;
        // Active tells whether it was drawn.
        return tip != nullptr && tip->Active;
    }
    // Pixels of the last frame in the colour, counted in the row y.
    int countInRow(int y, int r, int g, int b, int fromX = 0) const {
        const RgbaImage image = screenshot();
        int count = 0;
        for (int x = fromX; x < image.width; ++x) {
            // Four bytes per pixel, row after row: in a 640 wide image, x = 2 and y = 1 begin at
            // byte (640 + 2) * 4 = 2568.
            const std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
            // Each channel may be off by up to 3, which allows for rounding when the colour is
            // drawn.
            if (std::abs(p[0] - r) <= 3 && std::abs(p[1] - g) <= 3 && std::abs(p[2] - b) <= 3) ++count;
        }
        return count;
    }

    App app_;
    std::uint64_t now_ = 1000;
};

TEST_F(HistoryStatusTest, PopupListsTheNewestFortyStepsAndUndoesBackToTheClickedOne) {
    setDisplaySize(640, 1000);  // room for the popup's forty entries
    app_.doc.reset(emptyMap(), "");
    const auto ui = [this] { menu(); };
    frame(ui);
    // The button is the menu window's first item.
    const ImVec2 button = ImGui::FindWindowByName("menu")->DC.CursorStartPos;
    // Presses by hand at a point inside the button, measured from its top left corner.
    moveMouse(ImVec2(button.x + 15.0f, button.y + 17.0f));
    frame(ui);
    setMouseDown(true);
    frame(ui);
    setMouseDown(false);
    frame(ui);
    EXPECT_EQ(openPopup(), nullptr) << "disabled while there is nothing to undo";

    for (int i = 1; i <= 55; ++i) {
        app_.doc.doc.name = "map " + std::to_string(i);
        // Step 20 has no label, and the others repeat three labels, so the entries can be told
        // apart only by the number in front.
        app_.doc.pendingLabel = i == 20 ? "" : "Paso " + std::to_string(i % 3);  // labels repeat
        app_.doc.touch();
        app_.doc.commit(false);
    }
    ASSERT_TRUE(click("menu", "...##history", ui));
    ImGuiWindow* popup = openPopup();
    ASSERT_NE(popup, nullptr);
    ImVec2 at;
    const std::string name = popup->Name;
    // The newest forty of 55 steps are 16 to 55. Step 55 is labelled "Paso 1" since 55 % 3 is 1,
    // step 20 falls back to "Cambio", and step 15 is just too old to be listed.
    EXPECT_TRUE(findItem(name.c_str(), "55.  Paso 1", ui, at));
    EXPECT_TRUE(findItem(name.c_str(), "20.  Cambio", ui, at));
    EXPECT_FALSE(findItem(name.c_str(), "15.  Paso 0", ui, at));
    ASSERT_TRUE(click(name.c_str(), "16.  Paso 1", ui));
    // The clicked step is undone too: steps 55 down to 16 make 40 to redo, and 15 stay, with the
    // map as step 15 left it.
    EXPECT_EQ(app_.doc.undoStack.size(), 15u);
    EXPECT_EQ(app_.doc.redoStack.size(), 40u);
    EXPECT_EQ(app_.doc.doc.name, "map 15");
    EXPECT_EQ(openPopup(), nullptr);
}

TEST(StatusBarRulesTest, BudgetFillAndSaveState) {
    // This test has no fixture, so it sets the language itself and puts it back at the end.
    ambrel::setLanguageSpanish(1);
    const ImU32 green = IM_COL32(146, 214, 94, 255);
    const ImU32 yellow = IM_COL32(245, 194, 71, 255);
    const ImU32 red = IM_COL32(245, 102, 76, 255);
    const ImU32 dim = IM_COL32(150, 158, 140, 255);
    struct Fill {
        std::size_t vertices;
        float width;
        ImU32 colour;
    };
    // The width grows in proportion up to 250000 vertices and is then capped at 90. Yellow starts
    // at three quarters, so 187500 gives 67.5 and is the first yellow value. Exactly 250000 is
    // still yellow, and one more vertex turns it red.
    for (const Fill& f : {Fill{0, 0, green}, Fill{187499, 67.4997f, green}, Fill{187500, 67.5f, yellow},
                          Fill{250000, 90, yellow}, Fill{250001, 90, red}, Fill{5000000, 90, red}}) {
        const BudgetFill fill = sizeBudgetFill(f.vertices, 90.0f);
        EXPECT_NEAR(fill.width, f.width, 1e-3f) << f.vertices;
        EXPECT_EQ(fill.colour, f.colour) << f.vertices;
    }
    struct Save {
        bool hasPath, unsaved;
        double savedAt, now;
        const char* text;
        ImU32 colour;
    };
    // A map without a path is "Sin guardar" even with no changes. A negative time of saving gives
    // plain "Guardado". Ages are cut down to whole minutes: 59 seconds is just now, 60 is 1
    // minute, and 3599 is 59 minutes, not 60.
    const Save saves[] = {
        {false, false, 10, 10, "Sin guardar", yellow},
        {true, true, 10, 10, "Cambios sin guardar", yellow},
        {true, false, -1, 500, "Guardado", dim},
        {true, false, 100, 159, "Guardado ahora mismo", dim},
        {true, false, 100, 160, "Guardado hace 1 min", dim},
        {true, false, 100, 100 + 3599, "Guardado hace 59 min", dim},
    };
    for (const Save& s : saves) {
        const SaveState state = saveState(s.hasPath, s.unsaved, s.savedAt, s.now);
        EXPECT_EQ(state.text, s.text);
        EXPECT_EQ(state.colour, s.colour) << s.text;
    }
    ambrel::setLanguageSpanish(0);
}

TEST_F(HistoryStatusTest, BarShowsTheBudgetItsFiguresOverTheWholeHeightAndCutsTheHint) {
    app_.doc.reset(emptyMap(), "");
    app_.previewResult.built = true;
    // Three quarters of the budget, which fills 67.5 of the 90 pixels in yellow.
    app_.previewResult.vertexCount = 187500;
    const auto ui = [this] { bar(); };
    frame(ui);
    frame(ui);
    // The budget is the rightmost item, 12 pixels from the edge.
    const float barRight = kBarWidth - 12.0f;
    const int barRow = static_cast<int>(kBarTop + kStatusBarHeight / 2.0f);
    // Counting starts at the bar's left end, 628 - 90 = 538, because the "Sin guardar" text
    // further left is yellow as well.
    const int filled = countInRow(barRow, 245, 194, 71, static_cast<int>(barRight) - 90);
    EXPECT_GE(filled, 67);
    // The fill ends in the middle of a pixel, so that pixel may or may not match the colour: both
    // 67 and 68 are right.
    EXPECT_LE(filled, 68);
    moveMouse(ImVec2(barRight - 45.0f, kBarTop + 3.0f));  // over the column, well above the bar
    frame(ui);
    frame(ui);
    EXPECT_TRUE(tooltipShown());
    // Three pixels right of the bar, so the area that answers to the mouse must end with the bar.
    moveMouse(ImVec2(barRight + 3.0f, kBarTop + 15.0f));
    frame(ui);
    frame(ui);
    EXPECT_FALSE(tooltipShown());

    // The long hint and mouse controls stop 8 pixels before the size label.
    moveMouse(ImVec2(-1, -1));
    frame(ui);
    // Rebuilds the layout from the right edge inwards: the 90 pixel bar, a gap of 10, the size
    // label, a gap of 22, the save state, another 22 and the last 8.
    const float labelLeft = barRight - 90.0f - 10.0f - ImGui::CalcTextSize("Tamaño").x;
    const float saveLeft = labelLeft - 22.0f - ImGui::CalcTextSize("Sin guardar").x;
    const float clip = saveLeft - 22.0f - 8.0f;
    const RgbaImage image = screenshot();
    int brightRight = 0;
    for (int y = static_cast<int>(kBarTop); y < kBarHeight; ++y) {
        for (int x = static_cast<int>(clip); x < kBarWidth; ++x) {
            const std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
            // Matches only the light text of the hint. The yellow save state has too little blue,
            // 71, to be counted.
            if (p[0] > 200 && p[1] > 200 && p[2] > 185) ++brightRight;
        }
    }
    EXPECT_EQ(brightRight, 0);
    int brightLeft = 0;
    for (int y = static_cast<int>(kBarTop); y < kBarHeight; ++y) {
        for (int x = 0; x < static_cast<int>(clip); ++x) {
            const std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
            if (p[0] > 200 && p[1] > 200 && p[2] > 185) ++brightLeft;
        }
    }
    // Without this count the zero above would also pass if no hint were drawn at all.
    EXPECT_GT(brightLeft, 100) << "the hint is drawn up to the cut";
}

TEST_F(HistoryStatusTest, ToolNamesAndHintsFollowTheToolState) {
    struct Case {
        int tool;
        bool flag;
        const char* name;
        const char* hint;
    };
    const Case cases[] = {
        {kToolMove, false, "Mover y girar", "W: mover · E: girar · R: escalar · Q: giro por pasos · Supr: borrar"},
        {kToolGround, true, "Dibujar suelo", "Pinta con el ratón para hacer huecos."},
        {kToolZone, false, "Elevar o hundir zona", "Pinta una zona para hundirla, plana (Mayús: elevar)."},
        {kToolRamps, true, "Rampas", "2/2: mueve el ratón a la zona alta y haz clic para crear."},
        {kToolStrokes, false, "Trazos", "Haz clic en el mapa para poner el primer punto."},
        {kToolStrokes, true, "Trazos", "Clic: otro punto. Retroceso: quitar el último. Intro: aplicar."},
        {11, true, "", ""},
        {-1, true, "", ""},
    };
    for (const Case& c : cases) {
        app_.tool = c.tool;
        // One flag sets the state of several tools at once, so each hint must depend on its own
        // tool's state and not on what the others hold.
        app_.holeMode = app_.rampSecondStep = c.flag;
        app_.zoneRaise = c.flag;
        // One point stands for a stroke already begun and none for a stroke not yet started, which
        // is what the two stroke hints tell apart.
        app_.strokePoints.assign(c.flag ? 1 : 0, Vec3{});
        // The numbers 11 and -1 belong to no tool and must give empty texts rather than read
        // outside a table.
        EXPECT_EQ(app_.toolName(c.tool), c.name);
        EXPECT_EQ(app_.toolHint(), c.hint) << c.tool;
    }
    // The same App now answers in English, so the texts are chosen when they are asked for.
    ambrel::setLanguageSpanish(0);
    EXPECT_EQ(app_.toolName(kToolPlace), "Place things");
    // The catalogue stands on the right of the view or below it.
    app_.tool = kToolPlace;
    EXPECT_EQ(app_.toolHint(), "Click on the map to place what is chosen in the catalogue.");
}

// The steps the keys start carry their names in the interface's language, as the steps of the
// view's gestures do, so the history never mixes the two languages.
TEST_F(HistoryStatusTest, KeyStepsAreNamedInTheInterfacesLanguage) {
    struct Case {
        ImGuiCompat::Key key;
        bool ctrl;
        const char* spanish;
        const char* english;
    };
    for (const Case& c :
         {Case{ImGuiCompat::Key::Delete, false, "Borrar", "Delete"},
          Case{ImGuiCompat::Key::Q, false, "Girar", "Rotate"}, Case{ImGuiCompat::Key::V, true, "Pegar", "Paste"},
          Case{ImGuiCompat::Key::D, true, "Duplicar", "Duplicate"}}) {
        for (const int spanish : {1, 0}) {
            ambrel::setLanguageSpanish(spanish);
            ambrel::MapDoc map;
            map.props.emplace_back();
            app_.doc.reset(map, "");
            // The keys act on the selection, so the map's single prop is selected afresh for each
            // case.
            app_.doc.selection = {ElementRef{static_cast<std::uint32_t>(ElementKind::Prop), 0, 0}};
            // Clears the label left by the case before, which could otherwise pass for this one's.
            app_.doc.pendingLabel.clear();
            const auto ui = [this] { app_.handleShortcuts(); };
            frame(ui);
            // Ctrl goes down before the key and both are seen in the same frame, so V and D arrive
            // as shortcuts and not as plain letters.
            if (c.ctrl) setKeyDown(ImGuiCompat::Key::LeftCtrl, true);
            setKeyDown(c.key, true);
            frame(ui);
            setKeyDown(c.key, false);
            setKeyDown(ImGuiCompat::Key::LeftCtrl, false);
            // A frame with the keys up, so that the next case begins with a new press.
            frame(ui);
            // The label is read while the step is still pending, before any commit puts it in the
            // history.
            EXPECT_EQ(app_.doc.pendingLabel, spanish ? c.spanish : c.english) << c.english;
        }
    }
}

}  // namespace
}  // namespace am::test
