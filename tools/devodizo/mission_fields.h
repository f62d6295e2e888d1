#pragma once
// The mission section's shared controls: a combo over a text type, and sliders as wide as the panel
// leaves beside their labels.
#include <imgui.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "maplib/document/text_table.h"

namespace am::mission {

struct Choice {
    const char* label;  // Spanish, shown through tr
    const char* type;
};

inline constexpr float kFieldRoom = 90.0f;  // beside a field, for its label

// An unknown type reads as the first item, and stays until the combo is used.
template <std::size_t N>
std::size_t choiceOf(const std::array<Choice, N>& table, const std::string& type) {
    for (std::size_t i = 0; i < N; ++i) {
        if (type == table[i].type) return i;
    }
    return 0;
}

// True with `type` set when another one was picked.
template <std::size_t N>
bool typeCombo(const char* id, const std::array<Choice, N>& table, std::string& type) {
    const std::size_t shown = choiceOf(table, type);
    bool picked = false;
    // Tall enough to show every type without scrolling.
    if (ImGui::BeginCombo(id, ambrel::tr(table[shown].label), ImGuiComboFlags_HeightLarge)) {
        for (const Choice& choice : table) {
            if (!ImGui::Selectable(ambrel::tr(choice.label), type == choice.type) || type == choice.type) continue;
            type = choice.type;
            picked = true;
        }
        ImGui::EndCombo();
    }
    return picked;
}

inline void fieldWidth() { ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - kFieldRoom); }

// Typed values stay in range too: the map reader refuses values outside them.
inline bool slider(const char* label, std::int32_t& value, int minimum, int maximum, const char* format = "%d") {
    fieldWidth();
    return ImGui::SliderInt(label, &value, minimum, maximum, format, ImGuiSliderFlags_AlwaysClamp);
}

// A slider whose value 0 means "none" or "all" and reads so.
inline bool sliderWithZero(const char* label, std::int32_t& value, int minimum, int maximum, const char* format,
                           const char* zeroText) {
    return slider(label, value, minimum, maximum, value == 0 ? zeroText : format);
}

}  // namespace am::mission
