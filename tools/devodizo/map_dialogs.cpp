// The editor's modal dialogs, drawn every frame: each opens itself on its one-shot request.
#include <imgui.h>

#include "tools/devodizo/app.h"

namespace am {

void App::drawDialogs() { drawFloorPicker(); }

}  // namespace am
