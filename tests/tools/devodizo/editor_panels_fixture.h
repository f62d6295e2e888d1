#pragma once
// The map maker's editor with a current GL context at the panels' size: the panels' pictures,
// dialogs and saved files are tested through it, on a map opened from a file.
#include "tests/tools/devodizo/editor_fixture.h"

namespace am::test {

class EditorPanelsFixture : public EditorAppFixture {
protected:
    void SetUp() override {
        EditorAppFixture::SetUp();
        useGl();
        setDisplaySize(1280, 900);
    }
};

}  // namespace am::test
