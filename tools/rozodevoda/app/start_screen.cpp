// The model maker's first screen: the four characters to build, the last project to continue, the
// language and the way out.
#include <imgui.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "maplib/document/text_table.h"
#include "platform/files.h"
#include "tools/rozodevoda/app/app.h"
#include "tools/rozodevoda/import/maker_language.h"

namespace mm {
namespace {

// Lays out and draws the opening screen and turns a click into a target, a project to reload, a
// language switch or a request to quit. drawStart() runs once per drawn frame, takes its
// measurements from startLayout() and draws the card shapes on the window's draw list. Cards and
// the continue button leave by the same route: they set the target, clear showStart and put step
// back to 0. Both work only while referenceReady is set. The saved project is probed through
// peekLastProject() on each such frame, so the button follows the file on disk.
constexpr float kColumnMargin = 80.0f;
constexpr float kColumnMax = 1120.0f;
constexpr float kCardGap = 16.0f;
constexpr float kCardRounding = 16.0f;
constexpr float kButtonHeight = 48.0f;
constexpr float kButtonGap = 16.0f;

struct Card {
    const char* englishSubtitle;
    const char* spanishSubtitle;
    ImU32 colour;
};

// The row number is the target number: drawStart() uses one loop index for this table,
// cardTextures, targetName() and setTarget(), so reordering rows here alone would give a card the
// wrong subtitle and colour.
const Card kCards[kTargetCards] = {
    {"Captain", "Capitán", IM_COL32(222, 217, 174, 255)},
    {"Fire", "Fuego", IM_COL32(225, 75, 62, 255)},
    {"Electricity", "Electricidad", IM_COL32(242, 202, 70, 255)},
    {"Water", "Agua", IM_COL32(67, 132, 230, 255)},
};

// Offsets are in pixels and y grows downwards, so a negative y lies above c.
ImVec2 at(const ImVec2& c, float x, float y) { return ImVec2(c.x + x, c.y + y); }

// The figure a card shows when the game's picture of it could not be made.
void drawFigure(ImDrawList& draw, const ImVec2& c, int card, ImU32 colour) {
    if (card == kTargetCaptain) {
        draw.AddCircleFilled(at(c, 0, -20), 43, colour, 48);
        // The band is 96 wide against a head 86 across, so it sticks out 5 pixels on each side. It
        // must follow the head and precede the eyes, because later shapes cover earlier ones.
        draw.AddRectFilled(at(c, -48, -35), at(c, 48, -5), IM_COL32(184, 208, 219, 255), 18);
        draw.AddCircleFilled(at(c, -17, -20), 7, IM_COL32(37, 45, 42, 255));
        draw.AddCircleFilled(at(c, 17, -20), 7, IM_COL32(37, 45, 42, 255));
        draw.AddRectFilled(at(c, -30, 25), at(c, 30, 78), colour, 24);
        return;
    }
    draw.AddCircleFilled(c, 42, colour, 48);
    // The base corners lie about 38 pixels from the centre, inside the head's radius of 42, so no
    // gap shows between the point and the head.
    draw.AddTriangleFilled(at(c, 0, -91), at(c, -13, -36), at(c, 13, -36), colour);
    draw.AddCircleFilled(at(c, -15, -3), 6, IM_COL32(28, 32, 31, 255));
    draw.AddCircleFilled(at(c, 15, -3), 6, IM_COL32(28, 32, 31, 255));
    draw.AddRectFilled(at(c, -23, 34), at(c, 23, 88), colour, 20);
}

// Text wider than the given width gets a negative offset and sticks out equally on both sides. The
// measurement uses the current font scale, so the scale must already be back at 1 when the cards
// are drawn.
void centredText(ImDrawList& draw, float left, float width, float y, ImU32 colour, const char* text) {
    draw.AddText(ImVec2(left + (width - ImGui::CalcTextSize(text).x) / 2.0f, y), colour, text);
}

}  // namespace

// Keeps the column centred and makes both rows fill it exactly. For 1280 by 720 the column is 1120
// wide with left at 80; four cards of 268 plus three gaps of 16 give 1120, and so do two buttons
// of 179.2, two gaps of 16 and a continue button of 729.6. At a width of 800 the column is 720 and
// the small buttons stop shrinking at 140, leaving 408 for the continue button.
StartLayout startLayout(float width, float height) {
    StartLayout out;
    out.column = std::min(width - kColumnMargin, kColumnMax);
    out.left = (width - out.column) / 2.0f;
    out.top = std::max(0.08f * height, 42.0f);
    out.cardWidth = (out.column - 3.0f * kCardGap) / 4.0f;
    out.cardHeight = std::clamp(0.32f * height, 230.0f, 300.0f);
    out.button = std::max(0.16f * out.column, 140.0f);
    out.continueWidth = out.column - 2.0f * out.button - 2.0f * kButtonGap;
    return out;
}

// True only when the project parses to an object whose source names an existing path. The outputs
// may already be written when it returns false, so callers must test the result before using them.
bool App::peekLastProject(std::string& source, int& lastTarget) {
    const std::optional<std::string> text = ambrel::platform::readTextFile(projectFile());
    if (!text) return false;
    try {
        const nlohmann::json project = nlohmann::json::parse(*text);
        if (!project.is_object()) return false;
        // A missing key gives an empty string, which the last test turns into false; a key holding
        // another type throws and ends in the handler below.
        source = project.value("source", std::string());
        // Read as a real number: any number, however large and of whatever kind, clamps instead
        // of wrapping.
        const auto stored = project.find("target");
        const double wanted = stored == project.end() ? 0.0 : stored->get<double>();
        // The clamp comes before the cast, so the conversion to int stays in range: 7 becomes 4,
        // -1 becomes 0 and 2.9 is cut to 2.
        lastTarget = static_cast<int>(std::clamp(wanted, 0.0, 4.0));
        std::error_code error;
        // With the error code passed in, a failed lookup counts as not existing instead of
        // throwing.
        return !source.empty() && std::filesystem::exists(am::pathFromUtf8(source), error);
    } catch (const std::exception&) {
        return false;  // not JSON, a value of the wrong type or a name that is not UTF-8
    }
}

void App::drawStart(float width, float height) {
    const ImVec2 origin = ImGui::GetMainViewport()->WorkPos;
    const bool open = beginFixedWindow("##start", origin, ImVec2(width, height), ImVec2(0, 0),
                                       ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse);
    if (!open) {
        ImGui::End();
        return;
    }
    ImDrawList& draw = *ImGui::GetWindowDrawList();
    draw.AddRectFilled(origin, at(origin, width, height), IM_COL32(24, 29, 27, 255));
    draw.AddCircleFilled(at(origin, 0.5f * width, 0.43f * height), 0.48f * std::min(width, height),
                         IM_COL32(42, 56, 42, 150), 96);

    const StartLayout layout = startLayout(width, height);
    ImGui::SetCursorPosY(layout.top);
    ImGui::Indent(layout.left);
    ImGui::SetWindowFontScale(1.65f);
    ImGui::TextColored(ImVec4(181 / 255.0f, 222 / 255.0f, 92 / 255.0f, 1.0f), "AMBREL  /  MODEL MAKER");
    ImGui::SetWindowFontScale(1.0f);
    ImGui::Spacing();
    ImGui::SetWindowFontScale(2.05f);
    ImGui::TextUnformatted(say("Which character do you want to create?", "¿Qué personaje quieres crear?"));
    ImGui::SetWindowFontScale(1.0f);
    ImGui::PushTextWrapPos(layout.left + layout.column);
    ImGui::TextDisabled("%s", say("Choose a base. You can import your model and test all of its animations.",
                                  "Elige una base. Podrás importar tu modelo y probar todas sus animaciones."));
    ImGui::PopTextWrapPos();
    ImGui::Dummy(ImVec2(0, 26));

    const ImVec2 cardSize(layout.cardWidth, layout.cardHeight);
    for (int card = 0; card < kTargetCards; ++card) {
        if (card > 0) ImGui::SameLine(0.0f, kCardGap);
        // All four buttons share the label "card"; the pushed index gives each its own ImGui
        // identity.
        ImGui::PushID(card);
        const bool pressed = ImGui::InvisibleButton("card", cardSize);
        ImGui::PopID();
        const bool hovered = ImGui::IsItemHovered();
        const ImVec2 low = ImGui::GetItemRectMin();
        const ImVec2 high = ImGui::GetItemRectMax();
        const Card& look = kCards[card];
        if (hovered) {
            draw.AddRectFilled(low, high, IM_COL32(61, 72, 61, 255), kCardRounding);
            draw.AddRect(low, high, look.colour, kCardRounding, 0, 2.5f);
        } else {
            draw.AddRectFilled(low, high, IM_COL32(45, 53, 47, 255), kCardRounding);
            draw.AddRect(low, high, IM_COL32(83, 98, 84, 255), kCardRounding, 0, 1.0f);
        }
        if (const unsigned int picture = cardTextures[static_cast<std::size_t>(card)]; picture != 0) {
            // The 82 pixels cover the 10 above the picture and the text lines below it. With a
            // card of 268 by 230.4 the side is 148.4, so the picture ends 158.4 down and the name
            // starts at 169.4.
            const float side = std::min(layout.cardHeight - 82.0f, layout.cardWidth - 28.0f);
            const ImVec2 corner(low.x + (layout.cardWidth - side) / 2.0f, low.y + 10.0f);
            draw.AddImage(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(picture)), corner,
                          at(corner, side, side));
        } else {
            // At the smallest card height, 230, this centre is 92 pixels down, so a point reaching
            // 91 above it still stays inside the card.
            drawFigure(draw, at(low, 0.5f * layout.cardWidth, 0.4f * layout.cardHeight), card, look.colour);
        }
        centredText(draw, low.x, layout.cardWidth, high.y - 61.0f, IM_COL32(245, 244, 232, 255), targetName(card));
        centredText(draw, low.x, layout.cardWidth, high.y - 33.0f, IM_COL32(158, 166, 158, 255),
                    say(look.englishSubtitle, look.spanishSubtitle));
        // Without the reference a card still lights up under the mouse, but a click on it is
        // dropped.
        if (pressed && referenceReady) {
            setTarget(card);
            showStart = false;
            step = 0;
            frameView();
        }
    }

    ImGui::Dummy(ImVec2(0, 22));
    ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 12.0f);
    std::string source;
    int lastTarget = kTargetCaptain;
    const bool canContinue = referenceReady && peekLastProject(source, lastTarget);
    ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0.36f, 0.47f, 0.19f, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImVec4(0.45f, 0.58f, 0.24f, 1.0f));
    ImGui::PushStyleColor(ImGuiCol_ButtonActive, ImVec4(0.52f, 0.66f, 0.27f, 1.0f));
    ImGui::BeginDisabled(!canContinue);
    const bool continuing = ImGui::Button(say("Continue last project", "Continuar el último proyecto"),
                                          ImVec2(layout.continueWidth, kButtonHeight));
    ImGui::EndDisabled();
    ImGui::PopStyleColor(3);
    if (continuing && canContinue) {
        // The import replaces the model: a re-simplification started now would keep the worker
        // busy and the import would be dropped without a word.
        changeTarget(lastTarget, false);
        showStart = false;
        step = 0;
        loadModel(source, true);
    }
    ImGui::SameLine(0.0f, kButtonGap);
    // The label names the language the click leads to, not the one in use.
    if (ImGui::Button(ambrel::languageSpanish() != 0 ? "English" : "Español", ImVec2(layout.button, kButtonHeight)))
        toggleLanguage();
    ImGui::SameLine(0.0f, kButtonGap);
    if (ImGui::Button(say("Quit", "Salir"), ImVec2(layout.button, kButtonHeight))) quitRequested = true;
    ImGui::PopStyleVar();
    if (!referenceReady) {
        ImGui::Spacing();
        ImGui::TextColored(ImVec4(0.95f, 0.45f, 0.35f, 1.0f), "%s",
                           say("Select the game folder first.", "Selecciona primero la carpeta del juego."));
    }
    ImGui::Unindent(layout.left);
    ImGui::End();
}

}  // namespace mm
