#pragma once
// The "Mapa" tab's sections drawn alone in a tall window named "panel", in Spanish, on maps made
// here: what a frame shows, and combos driven by their entries.
#include <functional>
#include <initializer_list>
#include <utility>

#include "tests/tools/devodizo/editor_fixture.h"

namespace am::test {

class MapPanelFixture : public EditorAppFixture {
protected:
    void SetUp() override {
        EditorAppFixture::SetUp();
        setDisplaySize(1600, 1400);
    }
    // The map in the editor and `body` drawn in the window from now on; two frames run.
    void show(const ambrel::MapDoc& map, std::function<void()> body) {
        app_.doc.reset(map, {});
        showPanel(std::move(body), ImVec2(520.0f, 1380.0f));
    }
    static ambrel::MapDoc missionMap() {
        ambrel::MapDoc map;
        map.modes = ambrel::kModeSolo;
        map.story.enabled = true;
        return map;
    }
    bool shown(std::initializer_list<ScopeId> path) {
        ImVec2 centre;
        return findScopedItem("panel", path, ui_, centre);
    }
    bool shown(const char* label) { return shown({label}); }
    // Opens the combo and picks the entry.
    bool choose(std::initializer_list<ScopeId> combo, const char* entry) {
        if (!clickScoped("panel", combo, ui_)) return false;
        frame(ui_);  // the list shows its entries from its second frame on
        return click("##Combo_00", entry, ui_);
    }
};

}  // namespace am::test
