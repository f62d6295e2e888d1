// The compile report: its size and asset figures, and the detail shown and copied only for a
// compile of the current document.
#include "tools/devodizo/compile_report.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "maplib/document/text_table.h"
#include "tests/shell/scoped_env.h"
#include "tests/tools/common/gui_fixture.h"
#include "tools/devodizo/app.h"

namespace am::test {
namespace {

// Checks the compile report in two ways: its figures through plain functions, and its panel by
// drawing it in a test window and looking for the copy button. The panel tests fill previewResult
// by hand, and the detail appears only while its generation matches the document's changeCount.
TEST(CompileReport, SizeIsInWholeKiBRoundedUp) {
    // Part of a KiB counts as a whole one, so 1025 bytes read 2 KiB, while 0 stays 0. Larger sizes
    // keep the unit: 1 << 20 bytes read 1024 KiB.
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "0 KiB"}, {1, "1 KiB"}, {1024, "1 KiB"}, {1025, "2 KiB"}, {1u << 20, "1024 KiB"}};
    for (const auto& [bytes, text] : cases) EXPECT_EQ(kibText(bytes), text) << bytes;
}

TEST(CompileReport, UniqueAssetsCountEveryIdOnce) {
    ambrel::MapDoc map;
    map.props.resize(2);
    // Three uses of rock.mod and one of "default" make two ids.
    map.props[0].asset = map.props[1].asset = "objects/rock.mod";
    map.gens.resize(2);
    map.gens[0].file.clear();
    map.gens[0].model = "objects/rock.mod";  // an empty file id counts its model
    map.gens[1].file = "default";
    EXPECT_EQ(uniqueAssetCount(map), 2u);
}

TEST(CompileReport, TheDecorationRowReadsCompiledPropsInEnglish) {
    ambrel::setLanguageSpanish(0);
    EXPECT_STREQ(ambrel::tr("Decoración compilada"), "Compiled props");
}

class CompileReportPanel : public GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        env_.set("APPDATA", path("appdata"));
        setDisplaySize(1600, 900);
        // Button and toast texts are matched in Spanish; TearDown sets English again for the tests
        // that follow.
        ambrel::setLanguageSpanish(1);
        app_.ticks = [] { return std::uint64_t{1000}; };
    }
    void TearDown() override {
        ambrel::setLanguageSpanish(0);
        GuiFixture::TearDown();
    }
    // Tells whether the copy button is on show, without pressing it.
    bool copyButton() {
        frame(ui_);
        ImVec2 centre;
        return findItem("report", "Copiar detalle", ui_, centre);
    }

    ambrel::test::ScopedEnv env_;
    App app_;
    std::function<void()> ui_ = [this] {
        ImGui::SetNextWindowPos(ImVec2(0.0f, 0.0f));
        ImGui::SetNextWindowSize(ImVec2(600.0f, 800.0f));
        ImGui::Begin("report");
        app_.drawCompileReport();
        ImGui::End();
    };
};

TEST_F(CompileReportPanel, DetailOfTheCurrentCompileIsShownAndCopied) {
    app_.previewResult.built = true;
    app_.previewResult.message = "vs: falta una pieza";
    // A compile of another version shows only the waiting line.
    app_.previewResult.generation = static_cast<std::uint32_t>(app_.doc.changeCount) + 1u;
    EXPECT_FALSE(copyButton());
    app_.previewResult.generation = static_cast<std::uint32_t>(app_.doc.changeCount);
    ASSERT_TRUE(click("report", "Copiar detalle", ui_));
    EXPECT_STREQ(ImGui::GetClipboardText(), "vs: falta una pieza");
    ASSERT_EQ(app_.toasts.size(), 1u);
    EXPECT_EQ(app_.toasts[0].text, "Detalle copiado al portapapeles.");
    // A current compile with no message has nothing to copy, so the button goes away.
    app_.previewResult.message.clear();
    EXPECT_FALSE(copyButton());
}

}  // namespace
}  // namespace am::test
