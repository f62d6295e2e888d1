// The campaign editor's screen with its readiness summary, the campaign list of the home screen,
// creating and opening a campaign, adding a zone with its starter level, and testing a zone in
// the game.
#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "maplib/campaign/campaign.h"
#include "maplib/document/map_def_build.h"
#include "maplib/document/map_json.h"
#include "maplib/document/starter_map.h"
#include "maplib/document/text_table.h"
#include "maplib/history/element_ops.h"
#include "tools/common/game_finder.h"
#include "tools/common/game_launch.h"
#include "tools/common/imgui_compat.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/map_files.h"
#include "tools/devodizo/notifications.h"
#include "tools/devodizo/panel_widgets.h"
#include "tools/devodizo/slugs.h"
#include "tools/devodizo/status_colours.h"

namespace am {

namespace {

const ImVec4 kTitleColour(0.90f, 0.87f, 0.62f, 1.0f);
constexpr float kTopButtonHeight = 34.0f;
// The properties panel's width and the gap left of it.
constexpr float kPanelWidth = 380.0f;
constexpr float kPanelGap = 8.0f;
constexpr float kToastMargin = 20.0f;  // between the toasts and the bottom of the screen
// The campaign list is drawn each frame, but the disk is read again only after this long.
constexpr double kListRescanSeconds = 3.0;
constexpr std::size_t kCampaignFolderLength = 40;
constexpr int kZonesPerRow = 5;  // new zones step right and start again after this many
const ImVec2 kListButton(240.0f, 40.0f);

// Tells whether a name is taken on disk. Links are not followed, so even a link to nothing counts
// as taken; a failed query answers false.
bool exists(const std::string& path) {
    std::error_code error;
    return std::filesystem::symlink_status(pathFromUtf8(path), error).type() != std::filesystem::file_type::not_found &&
           !error;
}

}  // namespace

// Packs the test state into one command-line argument. Day 5, budlets 10, 20, 30, onions true,
// false, true and 7 parts give "day=5;budlet=10 20 30;onions=1 0 1;parts=7". With 32-bit ints the
// longest text stays under 100 characters, well within the buffer.
std::string campaignStateText(int day, const int (&budlet)[3], const bool (&onions)[3], int parts) {
    char text[160];
    std::snprintf(text, sizeof text, "day=%d;budlet=%d %d %d;onions=%d %d %d;parts=%d", day, budlet[0], budlet[1],
                  budlet[2], onions[0] ? 1 : 0, onions[1] ? 1 : 0, onions[2] ? 1 : 0, parts);
    return text;
}

// Draws one frame of the editor: the button row with the readiness text, the canvas and properties
// side by side, then the toasts in a window of their own.
void App::drawCampaignEditor() {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->Pos);
    ImGui::SetNextWindowSize(viewport->Size);
    ImGui::Begin("##campaign", nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings);
    if (ImGui::Button(ambrel::tr("< Inicio"), ImVec2(110.0f, kTopButtonHeight))) {
        // Leaving would lose the changes a failed save could not keep: stay to let them be saved.
        if (!campaignDirty || saveCampaign()) {
            campaignDir.clear();
            screen = 2;
            // The early return must close the window itself, as ImGui needs an End for each Begin.
            ImGui::End();
            return;
        }
    }
    ImGui::SameLine();
    if (ImGui::Button(ambrel::tr(campaignDirty ? "Guardar *" : "Guardar"), ImVec2(110.0f, kTopButtonHeight))) {
        saveCampaign();
    }
    ImGui::SameLine();
    if (ImGui::Button(ambrel::tr("Exportar paquete..."), ImVec2(170.0f, kTopButtonHeight))) {
        // The export is given the folder, not the campaign in memory, so unsaved changes are
        // written first and a failed save stops it.
        if (!campaignDirty || saveCampaign()) exportPack(campaignDir);
    }
    if (ImGui::IsItemHovered()) {
        ImGui::SetTooltip("%s",
                          ambrel::tr("Un solo archivo .ambrelpack con la campaña y sus niveles, para compartirla"));
    }
    ImGui::SameLine();
    ImGui::AlignTextToFramePadding();
    ImGui::TextColored(kTitleColour, "%s", campaign.name.c_str());
    ImGui::SameLine();
    // Runs before the text below so that it shows a fresh result. Edits made further down in this
    // frame are checked in the next one.
    if (campaignCheckPending) checkCampaign();
    if (!campaignMissing.empty()) {
        ImGui::TextColored(kStatusRed, "%s %s", ambrel::tr("Falta:"), campaignMissing.c_str());
    } else {
        ImGui::TextColored(kStatusGreen, "%s", ambrel::tr("Lista para jugar"));
    }

    const ImVec2 room = ImGui::GetContentRegionAvail();
    // The canvas takes what the panel and gap leave: 1280 pixels of room give it 892.
    if (ImGui::BeginChild("##campcanvas", ImVec2(room.x - kPanelWidth - kPanelGap, room.y), true)) {
        drawCampaignCanvas(ImGui::GetCursorScreenPos(), ImGui::GetContentRegionAvail());
    }
    // EndChild is called whatever BeginChild returned, unlike EndPopup, which belongs only to an
    // opened popup.
    ImGui::EndChild();
    ImGui::SameLine();
    if (ImGui::BeginChild("##camppanel", ImVec2(kPanelWidth, room.y), true)) drawCampaignProperties();
    ImGui::EndChild();
    ImGui::End();

    const double now = clockSeconds();
    std::erase_if(toasts, [now](const Toast& toast) { return toast.expiresAt < now; });
    if (toasts.empty()) return;
    // The pivot (0.5, 1) pins the window's bottom centre, so it grows upwards as toasts are added.
    ImGui::SetNextWindowPos(
        ImVec2(viewport->Pos.x + viewport->Size.x / 2, viewport->Pos.y + viewport->Size.y - kToastMargin),
        ImGuiCond_Always, ImVec2(0.5f, 1.0f));
    ImGui::Begin("##camptoasts", nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoScrollbar |
                     ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize |
                     ImGuiWindowFlags_NoSavedSettings);
    for (const Toast& toast : toasts) {
        const ImVec4& colour = toast.level == 2 ? kStatusRed : toast.level == 1 ? kStatusAmber : kStatusGreen;
        ImGui::TextColored(colour, "%s", toast.text.c_str());
    }
    ImGui::End();
}

// Loads the level of each zone, then has the campaign validated against them. The result is kept
// in campaignMissing: empty means ready to play, otherwise it holds the first problem found.
void App::checkCampaign() {
    // Lowered before any return, so a failing campaign is not read from disk again on each frame,
    // only after the next edit or an explicit call.
    campaignCheckPending = false;
    ambrel::ZoneMaps maps;
    for (const ambrel::CampaignZone& zone : campaign.zones) {
        std::string text;
        std::string error;
        ambrel::MapDef def;
        // An id that could lead out of the campaign folder names no level of it.
        const bool read =
            ambrel::isValidZoneId(zone.id) && readTextFile(campaignDir + "/zones/" + zone.id + "/map.json", text);
        if (!read || !ambrel::loadMapDef(text, def, error)) {
            // A level that was read but rejected shows the loader's reason; one that could not be
            // read is reported as not found.
            campaignMissing = zone.name + ": " +
                              (read && !error.empty() ? error : std::string(ambrel::tr("no se encuentra su nivel")));
            return;
        }
        // Added in zone order, so validation below sees one level for each zone.
        maps.emplace_back(std::move(def));
    }
    campaignMissing.clear();
    bool coop = true;
    std::string error;
    if (!campaign.validate(maps, coop, error)) campaignMissing = error;
}

void App::drawCampaignList() {
    ImGuiCompat::SeparatorText(ambrel::tr("Campañas"));
    noteText(ambrel::tr(
        "Varios niveles (zonas) sobre un mapa, con reglas para ir abriéndolos, como la historia del juego."));
    const double now = clockSeconds();
    if (now - lastCampaignScan > kListRescanSeconds) {
        lastCampaignScan = now;
        campaignList.clear();
        std::error_code error;
        // The error_code forms do not throw for file system errors: a campaigns folder that cannot
        // be opened gives an empty list, and an error midway keeps what was found so far.
        for (std::filesystem::directory_iterator it(pathFromUtf8(campaignsFolder()), error), end; !error && it != end;
             it.increment(error)) {
            std::string folder;
            try {
                folder = toUtf8(it->path());
            } catch (const std::exception&) {
                continue;  // a name UTF-8 cannot spell is no campaign of ours
            }
            std::string text;
            // A folder without a readable campaign.json is not listed.
            if (!readTextFile(folder + "/campaign.json", text)) continue;
            ambrel::Campaign parsed;
            std::string parseError;
            const bool ok = ambrel::parseCampaignJson(text, parsed, parseError);
            // A campaign that does not parse is still listed, under its folder's name, and
            // clicking it reports the parse error.
            campaignList.emplace_back(ok ? parsed.name : toUtf8(it->path().filename()), folder);
        }
        std::sort(campaignList.begin(), campaignList.end());
    }
    if (ImGui::Button(ambrel::tr("Nueva campaña"), kListButton)) {
        copyToField(newCampaignName, sizeof newCampaignName, ambrel::tr("Mi campaña"));
        newCampaignPopup = true;
    }
    const float right = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
    for (const auto& [name, folder] : campaignList) {
        // Wraps the buttons by testing whether one more fits after the last item. If that ends at
        // 500 with spacing 8, the next ends at 748 and stays on the row when the right edge is
        // 760.
        const float nextRight = ImGui::GetItemRectMax().x + ImGui::GetStyle().ItemSpacing.x + kListButton.x;
        if (nextRight <= right) ImGui::SameLine();
        // ImGui hides the text after ##, and the folder there keeps two campaigns of the same name
        // apart. The loop can go on after the click because openCampaign leaves campaignList
        // alone.
        if (ImGui::Button((name + "##" + folder).c_str(), kListButton)) openCampaign(folder);
    }
    // The flag opens the popup once, here at the same id level as BeginPopupModal, which ImGui
    // needs to match the two.
    if (newCampaignPopup) {
        ImGui::OpenPopup("##newcampaign");
        newCampaignPopup = false;
    }
    if (ImGui::BeginPopupModal("##newcampaign", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) {
        ImGui::TextUnformatted(ambrel::tr("¿Cómo se llama la campaña?"));
        ImGui::SetNextItemWidth(320.0f);
        ImGui::InputText("##campname", newCampaignName, sizeof newCampaignName);
        // With an empty name the button does nothing and the popup stays open.
        if (ImGui::Button(ambrel::tr("Crear"), ImVec2(120.0f, 0.0f)) && newCampaignName[0] != '\0') {
            ImGui::CloseCurrentPopup();
            createCampaign(newCampaignName);
        }
        ImGui::SameLine();
        if (ImGui::Button(ambrel::tr("Cancelar"), ImVec2(120.0f, 0.0f))) ImGui::CloseCurrentPopup();
        ImGui::EndPopup();
    }
}

// Makes a campaign with one starter zone, saves it, then opens it from disk through the same route
// as an existing one.
void App::createCampaign(const std::string& name) {
    // Without a game folder the campaigns folder would be the root of the disk.
    if (config.gameFolder().empty()) {
        notify(2, ambrel::tr("No se pudo guardar la campaña."));
        return;
    }
    const std::string base = slugify(name, kCampaignFolderLength, "campana");
    std::string folder = campaignsFolder() + "/" + base;
    // Takes the first free name: if "base" and "base_2" exist, the folder is "base_3".
    for (int n = 2; exists(folder); ++n) folder = campaignsFolder() + "/" + base + "_" + std::to_string(n);
    campaign = ambrel::Campaign{};
    campaign.name = name;
    // Must be set before addZone, which looks for free names and writes the level under this
    // folder.
    campaignDir = folder;
    addZone();
    campaign.startZone = campaign.zones.front().id;
    saveCampaign();
    openCampaign(folder);
}

// Parses into a local campaign first, so a file that cannot be read or parsed leaves the open one
// untouched. On success the link, check and selection state of the previous campaign is reset.
void App::openCampaign(const std::string& folder) {
    std::string text;
    std::string error;
    ambrel::Campaign parsed;
    if (!readTextFile(folder + "/campaign.json", text) || !ambrel::parseCampaignJson(text, parsed, error)) {
        notify(2, std::string(ambrel::tr("No se puede abrir la campaña: ")) + folder +
                      "/campaign.json: " + readableParserMessage(error));
        return;
    }
    campaign = std::move(parsed);
    campaignDir = folder;
    campaignDirty = false;
    linkSourceZone = -1;
    campaignCheckPending = true;
    campaignLink.clear();
    selectedZone = campaign.zones.empty() ? -1 : 0;
    screen = 4;
}

// Adds a zone to the campaign in memory and writes its starter level to disk at once;
// campaign.json is left to the next save.
void App::addZone() {
    const int count = static_cast<int>(campaign.zones.size());
    // The number skips ids in use and also folders on disk, because removeZone leaves the level's
    // folder behind. With zona_1 and zona_3 present, 3 is taken and the new id is zona_4, while
    // the shown name still counts zones and says 3.
    int n = count + 1;
    while (campaign.zoneIndex("zona_" + std::to_string(n)) >= 0 ||
           exists(campaignDir + "/zones/zona_" + std::to_string(n))) {
        ++n;
    }
    ambrel::CampaignZone zone;
    zone.id = "zona_" + std::to_string(n);
    zone.name = ambrel::tr("Zona ") + std::to_string(count + 1);
    // Positions are fractions of the picture: the first zone gets x = 0.3, the fourth 0.6, and the
    // sixth is back at 0.3.
    zone.x = 0.3 + 0.1 * (count % kZonesPerRow);
    zone.y = 0.5;

    ambrel::MapDoc level = ambrel::starterMap();
    level.name = zone.name;
    level.modes = ambrel::kModeSolo | ambrel::kModeCoop;
    enableStory(level, true);
    level.story.objective = "survive";
    writeFileAtomic(campaignDir + "/zones/" + zone.id + "/map.json", ambrel::writeMapJson(level));

    campaign.zones.push_back(std::move(zone));
    campaignDirty = true;
    campaignCheckPending = true;
    // The count taken before the push is the new zone's index.
    selectedZone = count;
}

// Starts the game on one zone after saving, checking and finding the program, in that order; a
// step that fails stops the launch with a message.
void App::testCampaignZone(int zone) {
    if (zone < 0 || zone >= static_cast<int>(campaign.zones.size())) return;
    // The game is handed a folder, so it can only see what has been saved.
    if (campaignDirty && !saveCampaign()) return;
    // Called directly instead of waiting for the pending flag, since level files may have changed
    // on disk since the last check.
    checkCampaign();
    if (!campaignMissing.empty()) {
        notify(2, std::string(ambrel::tr("Antes de probar: ")) + campaignMissing);
        return;
    }
    // The configured program comes first; the search runs only when none is set, and an exception
    // from it counts as not found.
    std::string program = config.gameExe;
    if (program.empty()) {
        try {
            program = findGameExe();
        } catch (const std::exception&) {
            program.clear();
        }
    }
    std::error_code error;
    if (program.empty() || !std::filesystem::is_regular_file(pathFromUtf8(program), error)) {
        notify(2, ambrel::tr("No encuentro el juego. Indícalo en Ayuda > Cambiar carpetas."));
        return;
    }
    std::string failure;
    try {
        // The game runs in its own folder, so the campaign's is handed over absolute.
        std::vector<std::string> args = {
            "--campaign", toUtf8(std::filesystem::absolute(pathFromUtf8(campaignDir)).lexically_normal()), "--zone",
            campaign.zones[static_cast<std::size_t>(zone)].id};
        // The state argument is passed only on request.
        if (testWithState) {
            args.emplace_back("--campaign-state");
            args.push_back(campaignStateText(testDay, testBudlet, testOnions, testParts));
        }
        if (launchGame(program, config.gameFolder(), args, failure)) {
            notify(0, ambrel::tr("Abriendo el juego en esa zona (partida de prueba: no se guarda)."));
            return;
        }
    } catch (const std::exception&) {
        failure = std::string(ambrel::tr("no se pudo abrir el juego (")) + "0)";
    }
    // Reached when the launch returned false or something above threw; either way failure holds
    // the text to show.
    notify(2, failure);
}

}  // namespace am
