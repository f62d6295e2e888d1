/*
 * Draws the language switch and turns stage and course paths into translated area names. The
 * picker stores the chosen code in the config, sets the text table's language and then saves, so
 * names looked up later through ambrel::tr follow the new choice. Both lookups keep Spanish names
 * as the keys for tr, but they match differently: stages mostly by a piece of the path, courses by
 * the exact path.
 */
#include "tools/devodizo/language_picker.h"

#include <imgui.h>

#include "maplib/document/text_table.h"

namespace am {

void languagePicker(Config& config) {
    // The same in both languages, so that either reader finds the switch.
    ImGui::TextUnformatted("Language / Idioma");
    static constexpr struct {
        const char* label;
        const char* code;
    } kChoices[] = {{"English", "en"}, {"Español", "es"}};
    for (const auto& choice : kChoices) {
        ImGui::SameLine();
        const bool active = config.language == choice.code;
        // RadioButton also returns true for a click on the button already chosen; the !active test
        // keeps that click from saving the config again.
        if (ImGui::RadioButton(choice.label, active) && !active) {
            config.language = choice.code;
            ambrel::setLanguageSpanish(ambrel::isSpanishCode(config.language) ? 1 : 0);
            config.save();
        }
    }
}

std::string stageDisplayName(const std::string& baseStage) {
    static constexpr struct {
        const char* keys[2];
        const char* name;
    } kAreas[] = {
        {{"stage1", "chal1"}, "Bosque de la Esperanza"},
        {{"stage2", "chal2"}, "El Ombligo del Bosque"},
        {{"stage3", "chal3"}, "La Fuente Lejana"},
        {{"last", "chal4"}, "La Prueba Final"},
    };
    if (baseStage == "stages/chal0.ini" || baseStage == "stages/practice.ini") return ambrel::tr("Zona del Impacto");
    for (const auto& area : kAreas) {
        for (const char* key : area.keys) {
            if (baseStage.find(key) != std::string::npos) return ambrel::tr(area.name);
        }
    }
    return baseStage;
}

std::string courseDisplayName(const std::string& coursePath) {
    static constexpr struct {
        const char* path;
        const char* name;
    } kCourses[] = {
        {"courses/practice/practice.mod", "Zona del Impacto"}, {"courses/stage1/forest.mod", "Bosque de la Esperanza"},
        {"courses/stage2/cave.mod", "El Ombligo del Bosque"},  {"courses/stage3/yakusima.mod", "La Fuente Lejana"},
        {"courses/laststage/garden.mod", "La Prueba Final"},   {"courses/route/route.mod", "Mapa del viaje"},
    };
    for (const auto& course : kCourses) {
        if (coursePath == course.path) return ambrel::tr(course.name);
    }
    return {};
}

}  // namespace am
