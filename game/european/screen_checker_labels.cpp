/*
 * Keeps the checker's labels in one constant table and hands it out by reference; a label with %d
 * expects one integer when it is formatted.
 */
#include "game/european/screen_checker_labels.h"

namespace ambrel {

namespace {

constexpr zen::UxTestScreen::Labels kLabels = {
    "２Ｄ Screen checker",
    {
        "title (%d)",
        "tutorial (%d)",
        "save select (%d)",
        "test (%d)",
        "memory check(%d)",
        "check & select(%d)",
        "diary (%d)",
        "result",
        "pause (%d)",
        "total",
        "start",
    },
    "<<< tutorial >>> tx(%d)",
};

}  // namespace

const zen::UxTestScreen::Labels& screenCheckerLabels() { return kLabels; }

}  // namespace ambrel
