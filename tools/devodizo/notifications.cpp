#include <imgui.h>

#include <cstdio>

#include "tools/devodizo/app.h"

namespace am {

void App::notify(int level, const std::string& text) {
    const double now = clockSeconds();
    toasts.push_back({level, text, now + (level == 2 ? kErrorToastSeconds : kToastSeconds)});
    if (toasts.size() > kMaxToasts) toasts.erase(toasts.begin());
    std::fprintf(stderr, "[devodizo] %s\n", text.c_str());
}

void App::drawToasts() {
    const double now = clockSeconds();
    std::erase_if(toasts, [now](const Toast& toast) { return toast.expiresAt < now; });
    static const ImVec4 kLevelColours[] = {
        {0.59f, 0.62f, 0.56f, 1.0f}, {0.96f, 0.76f, 0.28f, 1.0f}, {0.96f, 0.40f, 0.30f, 1.0f}};
    for (const Toast& toast : toasts) {
        const int level = toast.level < 0 || toast.level > 2 ? 0 : toast.level;
        ImGui::TextColored(kLevelColours[level], "%s", toast.text.c_str());
    }
}

}  // namespace am
