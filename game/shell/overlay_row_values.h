#pragma once
// The value of each settings row as the overlay writes it, and one change of it: a step left or
// right, or the confirm button. Changes go to `ambrel::settings::edited`; display and graphics
// rows are applied at once and Budlet-model choices saved at once, except during a maintenance
// run or while `ambrel::overlay::probing` is set. Main thread only.
#include <cstddef>
#include <string>

#include "game/shell/overlay_rows.h"

namespace ambrel::overlay {

// The row's name: the table label for pages 0..6, the entry's name on a list page; empty for a
// row that does not exist.
std::string rowLabel(int page, int row);
// The row's value text into `buffer` (NUL-terminated, cut to `size`); empty when it has none.
void rowValueText(int page, int row, char* buffer, std::size_t size);
// The same as a string.
std::string rowValue(int page, int row);
// Steps the row (direction -1 left, +1 right, 0 none) or confirms it.
void adjustRow(int page, int row, int direction, bool confirm);

// The same for a row record of a page table.
std::string rowValue(const Row& row);
void adjustRow(const Row& row, int direction, bool confirm);

// The graphics rows' change; `open` is set when confirming opens a list page.
void changeGraphicsRow(int index, bool left, bool next, bool& open);

}  // namespace ambrel::overlay
