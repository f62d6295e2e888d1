/*
 * Holds the application's start-up, shutdown, per-frame dispatch and close request. Start-up loads
 * the settings, validates the assets folder and starts the catalogue if that folder is accepted;
 * otherwise it only prepares guesses for the set-up fields. Each frame then draws the one screen
 * that the current screen number selects. The editing methods are thin wrappers that pass the
 * document, camera and editor state to functions kept elsewhere.
 */
#include "tools/devodizo/app.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "maplib/document/text_table.h"
#include "tools/common/game_finder.h"
#include "tools/devodizo/edit_rules.h"
#include "tools/devodizo/position_snap.h"
#include "tools/devodizo/preview/gl_functions.h"
#include "tools/devodizo/view_projection.h"

namespace am {

namespace {

// A guess of the host's finders; a path that UTF-8 cannot spell is no guess.
template <class Finder>
std::string guessed(Finder finder) {
    try {
        return finder();
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace

// An exception from the check becomes an ordinary refusal with a message, so callers have one
// failure path.
std::string checkedAssets(const std::string& folder, std::string& error) {
    try {
        return checkAssets(folder, error);
    } catch (const std::exception&) {
        error = ambrel::tr("no hay ninguna carpeta dataDir dentro (¿has extraído el disco con el launcher?)");
        return {};
    }
}

void copyToField(char* field, std::size_t size, const std::string& text) {
    if (size == 0) return;
    // One byte is kept for the terminating zero. For "añ" (3 bytes) in a 3-byte buffer the length
    // starts at 2, inside the second character, and steps back to 1, so "a" is stored.
    std::size_t length = std::min(text.size(), size - 1);
    // Step back over continuation bytes so that no character is cut in two.
    if (length < text.size()) {
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    }
    text.copy(field, length);
    field[length] = '\0';
}

App::App() : ticks(&SDL_GetTicks64) {}

App::~App() {
    // Joined before any member goes away, since the thread works on this object; closing may
    // therefore wait for the catalogue build.
    if (catalogThread.joinable()) catalogThread.join();
    if (viewTarget.framebuffer != 0) viewTarget.release();
    // The GL context must still be current here. Entries of 0 record pictures that gave no texture
    // and have nothing to delete.
    for (const auto& [file, texture] : thumbnailTextures) {
        if (texture != 0) glDeleteTextures(1, &texture);
    }
    for (const auto& [key, texture] : materialThumbs) {
        if (texture != 0) glDeleteTextures(1, &texture);
    }
    if (worldMapTex != 0) glDeleteTextures(1, &worldMapTex);
}

double App::clockSeconds() const { return static_cast<double>(ticks()) / 1000.0; }

bool App::init(const std::string& startupMap, std::string& error) {
    startupMapPath = startupMap;
    // Without the GL entry points (a test's window-less interface) the 3D view is not drawn.
    if (glLoaded() && !createPreviewShader(previewShader, error)) return false;
    config.load();
    // Set right after the settings load, so texts translated from here on use the chosen language.
    ambrel::setLanguageSpanish(ambrel::isSpanishCode(config.language) ? 1 : 0);
    std::string checkError;
    const std::string accepted = checkedAssets(config.assetsDir, checkError);
    // A guess only fills the field for the user to confirm; the saved folder is left alone and no
    // catalogue starts from it.
    copyToField(setupAssetsPath, sizeof setupAssetsPath, accepted.empty() ? guessed(detectAssets) : accepted);
    if (config.gameExe.empty()) config.gameExe = guessed(findGameExe);
    copyToField(setupGamePath, sizeof setupGamePath, config.gameExe);
    if (!accepted.empty()) {
        config.assetsDir = accepted;
        startCatalog();
    }
    return true;
}

// Screen 3 is the editor. With unsaved changes there it requests the confirmation dialog and
// returns false, so the caller must keep running.
bool App::requestClose() {
    if (screen == 3 && hasUnsavedChanges()) {
        confirmCloseRequested = true;
        return false;
    }
    quitRequested = true;
    return true;
}

double App::snap(double value) const { return snapPosition(value, config.snap, config.snapStep); }

EditContext App::editContext() {
    return {doc,
            hiddenList,
            lockedList,
            camera,
            stageHeightGrid,
            propHeightGrid,
            moveBothPlayers,
            [this](int level, const std::string& text) { notify(level, text); }};
}

bool App::canEditGround() {
    EditContext context = editContext();
    return ensureEditableGround(context);
}

// Uses the drawn view's aspect once there is one, then the whole display's, and 16:9 while the
// display has no size, so the result is never 0 and nothing divides by 0.
float App::viewAspect() const {
    if (viewImageAspect > 0.0f) return viewImageAspect;
    const ImVec2 size = ImGui::GetIO().DisplaySize;
    return size.x > 0.0f && size.y > 0.0f ? size.x / size.y : 16.0f / 9.0f;
}

void App::deleteSelection() {
    EditContext context = editContext();
    // The am:: is needed: inside the class the plain name finds this member, which hides the free
    // function.
    am::deleteSelection(context);
}

void App::duplicateSelection() {
    EditContext context = editContext();
    am::duplicateSelection(context);
}

void App::focusSelection() { am::focusSelection(camera, doc, editContext().ground()); }

void App::frameWholeMap() { am::frameWholeMap(camera, doc.doc, viewAspect()); }

void App::frame() {
    // Reset before anything is drawn, so the limit on new thumbnail textures applies to each frame
    // separately.
    thumbnailLoadsThisFrame = 0;
    switch (screen) {
        case 0:
            drawSetup();
            break;
        case 1:
            drawPreparing();
            break;
        case 2:
            drawWelcome();
            break;
        case 3:
            drawEditor();
            break;
        case 4:
            drawCampaignEditor();
            break;
        default:
            break;
    }
}

}  // namespace am
