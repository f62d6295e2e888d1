#pragma once
// The settings overlay's pages and rows: the fixed row tables of pages 0..6, the rules that hide
// rows, the section headings, and the questions the front-ends (the settings panel, the title
// menu's options overlay and the launcher's settings document) ask about a row. Rows are
// addressed by page and visible row index; every row reads and writes `ambrel::settings::edited`.
// Main thread only.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "game/shell/overlay/overlay_row_ids.h"

namespace ambrel::overlay {

// Pages 0..7 are tables of rows; pages 100..105 are the lists that some rows open.
enum Page : int {
    kDisplayPage = 0,
    kGraphicsPage = 1,
    kControlsPage = 2,
    kCameraPage = 3,
    kGameplayPage = 4,
    kCheatsPage = 5,
    kDataPage = 6,
    kAchievementsPage = 7,
    kResolutionPage = 100,
    kTexturePacksPage = 101,
    kHdModelsPage = 102,
    kKeyboardPage = 103,
    kGamepadPage = 104,
    kGuidePage = 105,
};

constexpr int kMaxVisibleRows = 64;
constexpr int kActionCount = 31;  // rows of the two binding lists

constexpr int kAchievementCount = 44;  // rows of the Achievements page, one per achievement id

// One row of a page table.
struct Row {
    std::int32_t kind;
    std::int32_t id;
    const char* label;
    const char* help;
};

// A heading drawn in a page's list above the row at `tableRow`.
struct SectionHeader {
    std::int32_t page;
    std::int32_t tableRow;
    const char* title;
};

// The rows of a page shown now, in table order, with each one's index in the page table.
struct PageRows {
    std::vector<Row> rows;
    std::vector<int> tableIndex;
};

// Set while a row's choices are being gathered: stepping a row then makes no lasting change
// (nothing applied, written, shown or heard).
extern bool probing;
// The action row at which the last binding list that rowOpens named opens.
extern int bindingStartRow;
// The player (0 or 1) whose controller bindings the binding rows show and edit; the settings
// panel sets it for the player it acts for.
extern int bindingPlayer;

// One line of the controller guide: what it is about and the buttons that do it now, or a
// section header (no buttons).
struct GuideLine {
    std::string text;
    std::string buttons;
    bool header = false;
};
// The controller guide's builder, run whenever the guide page is counted; none gives no lines.
void setControllerGuide(std::vector<GuideLine> (*build)());
bool controllerGuideInstalled();
// The guide's lines as last built.
const std::vector<GuideLine>& controllerGuide();

const char* pageTitle(int page);
std::span<const SectionHeader> sectionHeaders();

// Pages 0..7 (the Achievements page lists every achievement, in its display order); any other
// page has no rows.
PageRows pageRows(int page);
// The table row of visible row `row`, or nothing outside the page.
std::optional<Row> rowAt(int page, int row);
// The heading standing above visible row `row`: of the page's headings between the previous
// shown row (exclusive) and this one (inclusive), the last in table order; null for none. A
// heading above a hidden row thus moves down to the next shown row.
const char* sectionTitle(int page, const PageRows& rows, int row);
// The lines of a page's list: a visible row index, or the bitwise complement of the row index for
// the heading standing above it. At most `capacity` lines.
std::vector<int> listEntriesFor(int page, int capacity);

int rowCount(int page);
bool rowEnabled(int page, int row);
bool rowActsOnConfirm(int page, int row);
// 0, or the list page (100..105) that confirming the row opens.
int rowOpens(int page, int row);
// The row focused when a list page opens.
int initialFocus(int page);
// The row's help text; a locked row's help is the reason it is locked.
std::string rowHelp(int page, int row);
// Every value the row can take, in the order stepping right visits them, with the index of its
// present value in `current` (-1 when absent or when the row is locked). Rows that hold no such
// value give an empty list.
std::vector<std::string> rowChoices(int page, int row, int& current);
// Visible index of the "Quick Load now" row of the data page; 0 when it is absent.
int quickLoadRow();
// Whether the model files of an HD model slot (0..5) are all there.
bool hdSlotInstalled(int slot);
// Indices into the display-mode list that suit the edited display mode.
std::vector<int> displayModeChoices();
// "16:9", "16:10", "21:9", "32:9", "4:3" and the like for a size; "1.78"-style for odd sizes; "?"
// without a size.
std::string aspectLabel(int width, int height);

// Hands the settings the row model that their row addressing (setRowChoice) works on.
void connectSettings();

}  // namespace ambrel::overlay
