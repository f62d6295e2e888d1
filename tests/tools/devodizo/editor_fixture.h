#pragma once
// The map maker's App on the window-less GUI fixture at the editor's usual size, in Spanish, with
// its settings in the test's folder and a program clock the test moves.
#include <cstdint>
#include <functional>

#include "maplib/document/text_table.h"
#include "tests/shell/scoped_env.h"
#include "tests/tools/common/gui_fixture.h"
#include "tools/devodizo/app.h"

namespace am::test {

class EditorAppFixture : public GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        env_.set("APPDATA", path("appdata"));
        env_.set("LOCALAPPDATA", path("local"));
        setDisplaySize(1600, 900);
        ambrel::setLanguageSpanish(1);
        app_.ticks = [this] { return now_; };
    }
    void TearDown() override {
        ambrel::setLanguageSpanish(0);
        GuiFixture::TearDown();
    }

    ambrel::test::ScopedEnv env_;
    std::uint64_t now_ = 1000;
    App app_;
    std::function<void()> ui_ = [this] { app_.frame(); };
};

}  // namespace am::test
