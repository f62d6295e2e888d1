// The first-run set-up, the catalogue thread that indexes the game's data, the preparing screen and
// the step that leads on once the index is ready.
#include <imgui.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "maplib/document/text_table.h"
#include "platform/files.h"
#include "tools/common/imgui_compat.h"
#include "tools/common/native_dialogs.h"
#include "tools/devodizo/app.h"
#include "tools/devodizo/content/map_templates.h"
#include "tools/devodizo/language_picker.h"
#include "tools/devodizo/panel_widgets.h"

namespace am {

namespace {

const ImVec4 kFound(0.57f, 0.84f, 0.37f, 1.0f);
const ImVec4 kProblem(0.96f, 0.4f, 0.3f, 1.0f);
const ImVec4 kWarning(0.96f, 0.76f, 0.28f, 1.0f);
constexpr float kFieldWidth = 560.0f;
// Auto-resize fits the height to the content, while the size constraints in beginCentred hold the
// width.
constexpr ImGuiWindowFlags kCentredFlags = ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoResize |
                                           ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse;

// A window centred on the main viewport, placed every frame, of a fixed width.
bool beginCentred(const char* title, float width) {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    const ImVec2 centre(viewport->Pos.x + viewport->Size.x * 0.5f, viewport->Pos.y + viewport->Size.y * 0.5f);
    // The pivot of 0.5 puts the window's middle, not its corner, on the point, so it stays centred
    // as its height changes.
    ImGui::SetNextWindowPos(centre, ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    // Equal minimum and maximum fix the width; the height is left practically free.
    ImGui::SetNextWindowSizeConstraints(ImVec2(width, 0.0f), ImVec2(width, 1.0e6f));
    // ImGui wants End() after Begin() whatever it returned, so callers put End() outside their if.
    return ImGui::Begin(title, nullptr, kCentredFlags);
}

// A dialog's answer as UTF-8; empty when cancelled or when it cannot be spelt in UTF-8.
std::string dialogText(const std::filesystem::path& chosen) {
    if (chosen.empty()) return {};
    try {
        // A path may hold text with no UTF-8 form, such as an unpaired surrogate on Windows, and
        // the conversion then throws. Returning empty makes the caller keep the field as it was.
        return toUtf8(chosen);
    } catch (const std::exception&) {
        return {};
    }
}

std::string dataFolderOf(const Config& config) { return config.assetsDir + "/dataDir"; }

// A folder as the user finds it: absolute (the cache may lie in the working folder), else as given.
std::string absoluteText(const std::string& folder) {
    try {
        std::error_code error;
        const std::filesystem::path whole = std::filesystem::absolute(pathFromUtf8(folder), error);
        return error ? folder : toUtf8(whole.lexically_normal());
    } catch (const std::exception&) {
        return folder;
    }
}

}  // namespace

// Starts building the index on a worker thread and shows the preparing screen. The worker and the
// drawing code share the catalog fields: the counters are atomic, while the error text, the
// failure flag and assetIndex are plain and may be read on the drawing side only once catalogReady
// is true.
void App::startCatalog() {
    // Assigning to a thread that is still joinable ends the program, so an earlier run is waited
    // for first. It also means that no old worker writes to the fields reset below.
    if (catalogThread.joinable()) catalogThread.join();
    catalogReady.exchange(false);
    catalogDone.exchange(0);
    catalogTotal.exchange(0);
    catalogError.clear();
    catalogCacheFailed = false;
    screen = 1;
    // Both texts are worked out here and moved into the worker, which therefore does not read
    // config while the user interface may change it.
    std::string dataDir = dataFolderOf(config);
    std::string cache = ambrel::cacheDir();
    catalogThread = std::thread([this, dataDir = std::move(dataDir), cache = std::move(cache)] {
        // Runs on the worker thread and does no more than store two numbers for drawPreparing to
        // show.
        const ambrel::AssetProgress progress = [this](std::size_t done, std::size_t total, const std::string&) {
            catalogDone.exchange(static_cast<std::int32_t>(done));
            catalogTotal.exchange(static_cast<std::int32_t>(total));
        };
        // The index is built in a local and handed over after success, so a failed run leaves
        // assetIndex as it was.
        ambrel::AssetIndex local;
        std::string error;
        if (ambrel::buildAssetIndex(dataDir, cache, local, error, progress)) {
            assetIndex.dataDir = local.dataDir;
            assetIndex.cacheDir = local.cacheDir;
            assetIndex.entries = std::move(local.entries);
        } else {
            // An empty catalogError means success to drawPreparing, so a failure without a message
            // still needs some text.
            catalogError = error.empty() ? std::string("?") : error;
            // Past the data folder's check, what fails is writing the cache.
            catalogCacheFailed = ambrel::platform::directoryExists(dataDir);
        }
        // Must stay the last step: the store publishes the plain fields written above to the
        // thread that sees true.
        catalogReady.exchange(true);
    });
}

// Draws the set-up page and checks the typed folder anew on every frame, so the verdict and the
// start button follow each keystroke. config is changed by the start button and not by typing; the
// language picker works on it directly.
void App::drawSetup() {
    if (beginCentred("Ambrel Map Maker", 720.0f)) {
        ImGui::TextWrapped("%s",
                           ambrel::tr("¡Bienvenido! Con este programa puedes crear tus propios mapas para el modo "
                                      "VS de Free Ambrel."));
        hintText(
            ambrel::tr("Usa los datos del juego que ya tienes instalado: ni el programa ni tus mapas llevan nada "
                       "de Korvane dentro."));
        languagePicker(config);
        // What a step reported (a dialog that cannot be shown) stands on the page.
        drawToasts();
        ImGui::Spacing();

        ImGuiCompat::SeparatorText(ambrel::tr("1. ¿Dónde está el juego?"));
        hintText(ambrel::tr("Elige la carpeta «assets» del juego (la crea el launcher al instalarlo)."));
        ImGui::SetNextItemWidth(kFieldWidth);
        ImGui::InputText("##assets", setupAssetsPath, sizeof setupAssetsPath);
        ImGui::SameLine();
        // The part after ## is not shown but counts for the id, which tells the two search buttons
        // apart. It belongs to the text table's key, so a translation has to keep it.
        if (ImGui::Button(ambrel::tr("Buscar...##a")) && dialogsUsable()) {
            const std::string chosen =
                dialogText(pickFolderDialog(ambrel::tr("Elige la carpeta assets del juego"), std::filesystem::path{}));
            if (!chosen.empty()) copyToField(setupAssetsPath, sizeof setupAssetsPath, chosen);
        }
        // A throwaway Config lets the folder be tested without touching the real settings.
        Config probe;
        probe.assetsDir = setupAssetsPath;
        std::string checkError;
        const std::string accepted = checkedAssets(probe.assetsDir, checkError);
        if (!accepted.empty()) {
            // Each branch pushes one colour, matched by the single pop after them.
            ImGui::PushStyleColor(ImGuiCol_Text, kFound);
            ImGui::TextWrapped("%s", ambrel::tr("¡Encontrado!"));
        } else {
            ImGui::PushStyleColor(ImGuiCol_Text, kProblem);
            ImGui::TextWrapped("%s%s", ambrel::tr("Todavía no: "), checkError.c_str());
        }
        ImGui::PopStyleColor();

        ImGui::Spacing();
        ImGuiCompat::SeparatorText(ambrel::tr("2. El programa del juego (para probar tus mapas)"));
        hintText(ambrel::tr("Normalmente se encuentra solo. Sin él puedes crear y guardar mapas, pero no probarlos."));
        ImGui::SetNextItemWidth(kFieldWidth);
        ImGui::InputText("##game", setupGamePath, sizeof setupGamePath);
        ImGui::SameLine();
        if (ImGui::Button(ambrel::tr("Buscar...##g")) && dialogsUsable()) {
            const std::string chosen =
                dialogText(openFileDialog(ambrel::tr("Elige el programa del juego"), ambrel::tr("Juego"), "*"));
            if (!chosen.empty()) copyToField(setupGamePath, sizeof setupGamePath, chosen);
        }
        // A missing program is a warning and does not block the start, since maps can be made
        // without it.
        if (setupGamePath[0] != '\0' && !ambrel::platform::fileExists(setupGamePath)) {
            ImGui::TextColored(kWarning, "%s", ambrel::tr("No existe ese archivo."));
        }

        ImGui::Spacing();
        ImGui::Separator();
        ImGui::BeginDisabled(accepted.empty());
        if (ImGui::Button(ambrel::tr("Empezar"), ImVec2(180.0f, 40.0f))) {
            // The folder returned by the check is stored, not the typed text. config must be
            // filled before startCatalog, which derives the data folder from it.
            config.assetsDir = accepted;
            config.gameExe = setupGamePath;
            config.save();
            startCatalog();
        }
        ImGui::EndDisabled();
    }
    ImGui::End();
}

// Polls the worker once per frame. A finished run without an error leads on to onCatalogReady;
// otherwise the window shows an error with a way out, or the progress.
void App::drawPreparing() {
    if (catalogReady.load()) {
        // The worker raises the flag as its last act, so this join hardly waits. Later frames find
        // the thread no longer joinable and skip it.
        if (catalogThread.joinable()) catalogThread.join();
        if (catalogError.empty()) {
            onCatalogReady();
            // onCatalogReady has chosen another screen, so nothing more of this one is drawn.
            return;
        }
    }
    if (beginCentred(ambrel::tr("Preparando"), 560.0f)) {
        if (catalogReady.load() && catalogCacheFailed) {
            // Another game folder would not help: the editor's own folder is what cannot be written.
            ImGui::PushStyleColor(ImGuiCol_Text, kProblem);
            // The translated text is the format string itself: it must keep both %s, first the
            // folder and then the error.
            ImGui::TextWrapped(ambrel::tr("El editor no puede escribir su caché (el índice y las miniaturas del juego) "
                                          "en %s: %s"),
                               absoluteText(ambrel::cacheDir()).c_str(), catalogError.c_str());
            ImGui::PopStyleColor();
            hintText(ambrel::tr("Ábrelo desde una carpeta en la que puedas escribir, o indica otra con LOCALAPPDATA."));
            if (ImGui::Button(ambrel::tr("Reintentar"))) startCatalog();
        } else if (catalogReady.load()) {
            ImGui::PushStyleColor(ImGuiCol_Text, kProblem);
            ImGui::TextWrapped(ambrel::tr("No se pudo leer el juego: %s"), catalogError.c_str());
            ImGui::PopStyleColor();
            if (ImGui::Button(ambrel::tr("Elegir otra carpeta"))) screen = 0;
        } else {
            const std::int32_t done = catalogDone.load();
            const std::int32_t total = catalogTotal.load();
            ImGui::TextUnformatted(ambrel::tr("Preparando las cosas del juego..."));
            char overlay[64];
            float fraction = 0.0f;
            // The total stays 0 while the folder is being walked, since the first progress report
            // comes after the walk. The test also keeps the division below from dividing by zero;
            // 3 of 12 gives a fraction of 0.25.
            if (total < 1) {
                std::snprintf(overlay, sizeof overlay, "%s", ambrel::tr("Buscando..."));
            } else {
                std::snprintf(overlay, sizeof overlay, "%d / %d", done, total);
                fraction = static_cast<float>(done) / static_cast<float>(total);
            }
            ImGui::ProgressBar(fraction, ImVec2(-1.0f, 0.0f), overlay);
            hintText(ambrel::tr("Solo tarda la primera vez."));
        }
    }
    ImGui::End();
}

// Hands the data folder to the preview and the templates before any map is opened, then picks the
// next screen. historyVersion 0 stands for no document: without one, and without a start-up map
// that opens, the screen is 2, otherwise 3. After a repeated set-up with a document open, that
// document is kept.
void App::onCatalogReady() {
    const std::string dataDir = dataFolderOf(config);
    preview.start(dataDir);
    setTemplateDataDir(dataDir);
    // Counts the autosave interval from now, so the time spent preparing is not part of it.
    lastAutosaveTime = clockSeconds();
    if (doc.historyVersion == 0) {
        if (startupMapPath.empty()) {
            screen = 2;
            return;
        }
        openMap(startupMapPath);
        // Cleared whether or not the map opened, so a later run does not try the same path again.
        startupMapPath.clear();
        if (doc.historyVersion == 0) {
            screen = 2;
            return;
        }
    }
    screen = 3;
    if (!config.tutorialDone) tutorialStep = 0;
}

}  // namespace am
