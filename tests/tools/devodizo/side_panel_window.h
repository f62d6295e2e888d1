#pragma once
// The name of the side panel's child window holding the tool's options, as Dear ImGui formed it
// the last time it was drawn ("" when it is not drawn).
#include <imgui.h>
#include <imgui_internal.h>

#include <string>

#include "tools/devodizo/app.h"

namespace am::test {

inline std::string toolOptionsWindow() {
    const std::string part = std::string("/") + kToolOptionsChild + "_";
    for (ImGuiWindow* window : GImGui->Windows) {
        const std::string name = window->Name;
        // After a change of language the tab holding the child has another name: the child of
        // the old one stays in the list, no longer drawn.
        if (name.rfind("##side/", 0) == 0 && name.find(part) != std::string::npos &&
            (window->Active || window->WasActive))
            return name;
    }
    return "";
}

}  // namespace am::test
