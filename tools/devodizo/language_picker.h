#pragma once
// The control that switches the map maker between English and Spanish, and the area names of the
// base stages.
#include <string>

#include "tools/common/config.h"

namespace am {

// One row: "Language / Idioma" and a radio button per language; a change is saved at once.
void languagePicker(Config& config);
// The area name of a base stage's scene path (translated), or the path itself.
std::string stageDisplayName(const std::string& baseStage);
// The area name (translated) of one of the game's course models, by its exact path; "" for any
// other path.
std::string courseDisplayName(const std::string& coursePath);

}  // namespace am
