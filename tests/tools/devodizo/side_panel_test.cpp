// The side panel's tabs follow the selection and the tool.
#include <gtest/gtest.h>

#include "maplib/document/starter_map.h"
#include "tests/tools/devodizo/editor_fixture.h"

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

}  // namespace
}  // namespace am::test
