// The selection's transform panel: the controls each kind is offered, the transform clipboard
// with its per-kind rules and the other player's counterpart.
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <functional>
#include <string>
#include <vector>

#include "maplib/document/text_table.h"
#include "tests/shell/scoped_env.h"
#include "tests/tools/common/gui_fixture.h"
#include "tools/devodizo/app.h"

namespace am::test {
namespace {

// Each test gets its own App holding a map with one prop, one enemy and one course generator, and
// draws only the selection's properties into a window named "panel". Items are then looked up by
// that window's name and their label.
class TransformPanel : public GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        // Settings go to the test's folder, so a run neither reads nor changes the user's own.
        env_.set("APPDATA", path("appdata"));
        setDisplaySize(1600, 900);
        // The labels below are matched as Spanish text. The flag belongs to the whole process, so
        // TearDown puts it back to 0.
        ambrel::setLanguageSpanish(1);
        // The clock stands still, so nothing timed by ticks moves on between two frames.
        app_.ticks = [] { return std::uint64_t{1000}; };
        ambrel::MapDoc map;
        map.props.resize(1);
        // The prop's numbers differ from one another and from the enemy's start at x -50, so a
        // pasted value shows which member it came from.
        map.props[0].pos = {300, 40, 200};
        map.props[0].rot = {0, 30, 0};
        map.props[0].scale = 2;
        map.enemies.resize(1);
        map.enemies[0].x = -50;
        map.gens.resize(1);
        app_.doc.reset(map, {});
    }
    void TearDown() override {
        ambrel::setLanguageSpanish(0);
        GuiFixture::TearDown();
    }
    void select(ElementKind kind, std::int32_t index = 0) {
        app_.doc.selection = {makeRef(kind, index)};
        // A new window shows its items from its second frame on.
        frame(ui_);
        frame(ui_);
    }
    // A field of several values is found by its first component, under the field's id.
    bool shown(const std::string& label) {
        ImGuiWindow* window = ImGui::FindWindowByName("panel");
        if (window == nullptr) return false;
        if (label.find(" / ") == std::string::npos) {
            ImVec2 centre;
            return findItem("panel", label.c_str(), ui_, centre);
        }
        const int first = 0;
        // ImGui's widgets of several components push the label's id and then the component's
        // index, so hashing the int 0 with the label's id as seed gives the first component's id.
        // The NoKeepAlive variant computes the id without marking the item as used.
        const ImGuiID id = ImHashData(&first, sizeof first, window->GetIDNoKeepAlive(label.c_str()));
        ImGui::SetFocusID(id, window);
        // The focused item writes its rectangle here when it is submitted. It is emptied first
        // because a rectangle left by an earlier lookup would read as this item being drawn.
        window->NavRectRel[0] = ImRect();
        frame(ui_);
        window = ImGui::FindWindowByName("panel");
        return GImGui->NavId == id && window->NavRectRel[0].GetWidth() > 0.0f;
    }

    ambrel::test::ScopedEnv env_;
    App app_;
    std::function<void()> ui_ = [this] {
        // A constant position and a tall size give the same layout in each run.
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(400.0f, 880.0f));
        ImGui::Begin("panel");
        app_.drawSelectionProperties();
        ImGui::End();
    };
};

TEST_F(TransformPanel, EachKindIsOfferedWhatItStores) {
    struct Case {
        ElementKind kind;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    const std::vector<Case> cases{
        {ElementKind::Enemy,
         {"##Posición X / Z", "##Rotación Y", "Duplicar (Ctrl+D)", "Borrar (Supr)", "Girar a la izquierda"},
         {"##Posición Y", "Subir (Re Pág)", "Colocar sobre el terreno", "##Escala uniforme"}},
        {ElementKind::VsRocket, {"##Posición X / Z", "##Rotación Y", "Ver de cerca (F)"}, {"Duplicar (Ctrl+D)"}},
        {ElementKind::CourseGen,
         {"##Posición Y", "Colocar sobre el terreno", "Subir (Re Pág)"},
         {"##Rotación Y", "##Rotación X / Y / Z", "Girar a la derecha"}},
        {ElementKind::Prop, {"##Rotación X / Y / Z", "##Escala uniforme", "##Posición Y"}, {"##Rotación Y"}},
    };
    for (const Case& c : cases) {
        select(c.kind);
        for (const std::string& label : c.present) EXPECT_TRUE(shown(label)) << label;
        for (const std::string& label : c.absent) EXPECT_FALSE(shown(label)) << label;
    }
    // A prop and an enemy: the shared centre and turn, no height or scale.
    app_.doc.selection = {makeRef(ElementKind::Prop, 0), makeRef(ElementKind::Enemy, 0)};
    // One frame is enough here: the window has been shown by the cases above, so only its contents
    // change.
    frame(ui_);
    EXPECT_TRUE(shown("##Centro X / Z"));
    EXPECT_TRUE(shown("##Rotación Y"));
    EXPECT_FALSE(shown("##Posición Y"));
    EXPECT_FALSE(shown("##Escala uniforme"));
}

TEST_F(TransformPanel, PasteTakesWhatBothKindsStoreAndMirrorsTheOtherBase) {
    select(ElementKind::Prop);
    ASSERT_TRUE(click("panel", "Copiar transformación", ui_));
    ASSERT_EQ(app_.toasts.size(), 1u);
    EXPECT_EQ(app_.toasts[0].text, "Transformación copiada.");

    select(ElementKind::Enemy);
    // Taken after the selection, so the difference below counts the paste alone. x, z and face all
    // change, yet they count as one change.
    const std::int32_t before = app_.doc.changeCount;
    ASSERT_TRUE(click("panel", "Pegar transformación", ui_));
    const ambrel::MapEnemy& enemy = app_.doc.doc.enemies[0];
    EXPECT_DOUBLE_EQ(enemy.x, 300);
    EXPECT_DOUBLE_EQ(enemy.z, 200);
    EXPECT_NEAR(enemy.face, 30, 1e-9);
    EXPECT_EQ(app_.doc.changeCount, before + 1);

    // A base exit on a symmetric map brings the other player's along.
    ASSERT_TRUE(app_.doc.doc.rotate180 && app_.moveBothPlayers);
    // The clipboard outlives the first paste, so the prop's values are pasted a second time
    // without another copy.
    select(ElementKind::VsBase, 0);
    ASSERT_TRUE(click("panel", "Pegar transformación", ui_));
    EXPECT_DOUBLE_EQ(app_.doc.doc.bases[0].x, 300);
    // The counterpart is the half turn about the map's centre: (300, 200) becomes (-300, -200).
    EXPECT_DOUBLE_EQ(app_.doc.doc.bases[1].x, -300);
    EXPECT_DOUBLE_EQ(app_.doc.doc.bases[1].z, -200);
}

}  // namespace
}  // namespace am::test
