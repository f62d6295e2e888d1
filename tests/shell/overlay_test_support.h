#pragma once
// The settings world of settings_test_support.h plus a clean row model and content catalogues:
// no Budlet models, no known HD model files, a fresh texture-pack catalogue, a maintenance run's
// headless settings, and a desktop of 1920 x 1080 with a few display modes.
#include <string>
#include <utility>
#include <vector>

#include "game/content/budlet_models.h"
#include "game/content/hd_models.h"
#include "game/content/texture_packs.h"
#include "game/shell/overlay/overlay_row_values.h"
#include "game/shell/overlay/overlay_rows.h"
#include "game/shell/settings/content_settings.h"
#include "game/shell/settings/settings_document.h"
#include "tests/shell/settings_test_support.h"

namespace ambrel::test {

inline void resetOverlayWorld() {
    overlay::probing = false;
    overlay::bindingStartRow = 0;
    scanBudletModels();  // the test's own folder holds no Load/Budlet
    hdmodels::modelFiles() = hdmodels::defaultModelFiles();
    texpack::setHost({});
    texpack::advanceCatalogueGeneration();  // forgets any cached pack details
    cli::hdModelDetected = cli::kNothingAsked;
    cli::hdModelInstalled = cli::kNothingAsked;
}

class OverlayTest : public SettingsTest {
protected:
    void SetUp() override {
        SettingsTest::SetUp();
        resetOverlayWorld();
        shell::connectContent();
        overlay::connectSettings();
        settings::headless = true;
        const std::vector<std::pair<std::int32_t, std::int32_t>> reported = {{1920, 1080}, {1280, 720}, {800, 600}};
        settings::buildDisplayModes(1920, 1080, reported);
    }
    void TearDown() override {
        resetOverlayWorld();
        SettingsTest::TearDown();
    }

    // Visible index of the row with this label on the page; -1 when it is not shown.
    static int rowOf(int page, const std::string& label) {
        const overlay::PageRows rows = overlay::pageRows(page);
        for (std::size_t i = 0; i < rows.rows.size(); ++i) {
            if (label == rows.rows[i].label) return static_cast<int>(i);
        }
        return -1;
    }
    static std::vector<std::string> labels(int page) {
        std::vector<std::string> out;
        for (const overlay::Row& row : overlay::pageRows(page).rows) out.emplace_back(row.label);
        return out;
    }
    static std::string value(int page, const std::string& label) { return overlay::rowValue(page, rowOf(page, label)); }
};

}  // namespace ambrel::test
