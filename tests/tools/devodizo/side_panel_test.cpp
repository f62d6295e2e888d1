// The side panel's tabs follow the selection and the tool.
#include <gtest/gtest.h>

#include "maplib/document/starter_map.h"
#include "tests/tools/devodizo/editor_fixture.h"
#include "tools/common/config.h"

namespace am::test {
namespace {

class SidePanelTest : public EditorAppFixture {
protected:
    void open() {
        app_.doc.reset(ambrel::starterMap(), path("map/map.json"));
        app_.screen = 3;
        frame(ui_);
        frame(ui_);
    }
};

TEST_F(SidePanelTest, TheTabInFrontFollowsTheSelectionAndANewToolWins) {
    open();
    app_.doc.selection = {ElementRef{0, 0, 0}};
    frame(ui_);
    EXPECT_EQ(app_.sideFrontTab, "Selección");
    app_.doc.selection.clear();
    frame(ui_);
    EXPECT_EQ(app_.sideFrontTab, "Mapa");
    // The move tool does not bring the tool's tab forward.
    app_.tool = kToolMove;
    frame(ui_);
    EXPECT_EQ(app_.sideFrontTab, "");
    app_.doc.selection = {ElementRef{0, 0, 0}};
    app_.tool = kToolPlace;
    frame(ui_);
    EXPECT_EQ(app_.sideFrontTab, "Herramienta");
}

TEST_F(SidePanelTest, TheSplitterKeepsItsRangeAndADoubleClickRestoresItAtOnce) {
    open();
    const auto saved = [] {
        Config stored;
        stored.load();
        return stored.sideSplit;
    };
    const auto splitter = [this] {
        ImVec2 at;
        EXPECT_TRUE(findItem("##side", "##side_split", ui_, at));
        return at;
    };
    // Dragged past either end: the ratio stops at its bounds and is saved on release.
    for (const float to : {0.0f, 899.0f}) {
        SCOPED_TRACE(to);
        const ImVec2 from = splitter();
        drag(from, ImVec2(from.x, to), ui_);
        const float bound = to == 0.0f ? 0.2f : 0.85f;
        EXPECT_FLOAT_EQ(app_.config.sideSplit, bound);
        EXPECT_FLOAT_EQ(saved(), bound);
    }
    const ImVec2 at = splitter();
    moveMouse(at);
    frame(ui_);
    for (int click = 0; click < 2; ++click) {
        setMouseDown(true);
        frame(ui_);
        setMouseDown(false);
        frame(ui_);
    }
    EXPECT_FLOAT_EQ(app_.config.sideSplit, 0.58f);
    EXPECT_FLOAT_EQ(saved(), 0.58f);
}

}  // namespace
}  // namespace am::test
