#pragma once
// The screens of the game with the pane tags their code requires, so that tests and the
// synthetic assets can generate layouts every screen can be built from. A generated layout is a
// 640 x 480 plain pane holding one pane of the required kind per tag (text boxes show their tag,
// or the words the game's layout holds where the player reads them: the title's menus and prompt;
// the message page's box holds none).
#include <string>
#include <vector>

#include "tests/support/blo_writer.h"

namespace ambrel::test {

struct RequiredPane {
    const char* tag;
    int kind;                    // BloPane::kPicture, kTextBox, kWindow or kPane
    int depth = 1;               // 2: a child of the row before it of depth 1
    const char* text = nullptr;  // a text box's own text, where the game shows the layout's words
};

struct ScreenLayoutSpec {
    const char* name;  // file name, e.g. "black.blo"
    std::vector<RequiredPane> panes;
};

// The folders the game reads layouts from: the system folder at start, then the language's.
constexpr const char* kSystemLayoutFolder = "screen/sys_blo/";
constexpr const char* kEnglishLayoutFolder = "screen/eng_blo/";

const std::vector<ScreenLayoutSpec>& screenLayouts();
// Null for a name the table does not know.
const ScreenLayoutSpec* findScreenLayout(const std::string& name);
// The pane table of a screen's generated layout (empty for an unknown name).
std::vector<BloPane> screenLayoutPanes(const std::string& name);
// The pane table of any layout spec, laid out as the table's.
std::vector<BloPane> layoutPanes(const ScreenLayoutSpec& spec);
// The European options' language list ("ms_selec.blo"): five entries in mode order.
std::vector<BloPane> languageListPanes();

// Writes "<dataDir>/<folder><name>"; false for an unknown name or a failed write.
bool writeScreenLayout(const std::string& dataDir, const std::string& name,
                       const std::string& folder = kEnglishLayoutFolder);
// Every screen of the table into both layout folders.
bool writeAllScreenLayouts(const std::string& dataDir);

}  // namespace ambrel::test
