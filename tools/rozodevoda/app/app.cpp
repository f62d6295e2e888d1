/*
 * Runs the model maker's window: each frame takes in finished background work, advances the
 * previewed animation, refits and checks the model when that is pending, and then draws the
 * panels. Importing and simplifying happen on a worker thread that fills the job fields;
 * finishLoad joins it and moves the results into the live model, so the worker never writes what
 * is being drawn. Opening a model needs the reference that loadReference takes from the game
 * folder. Changes of model or target end in refit, which rebuilds the fit and the draw order and
 * marks the checks as out of date.
 */
#include "tools/rozodevoda/app/app.h"

#include <imgui.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <numeric>

#include "maplib/document/text_table.h"
#include "platform/files.h"
#include "tools/common/game_finder.h"
#include "tools/common/native_dialogs.h"
#include "tools/rozodevoda/fit/model_check.h"
#include "tools/rozodevoda/fit/placement.h"
#include "tools/rozodevoda/fit/simplify.h"
#include "tools/rozodevoda/import/maker_language.h"
#include "tools/rozodevoda/import/model_import.h"

namespace mm {
namespace {

constexpr double kRefitWhileHeld = 0.2;  // seconds between refits while a marker is dragged
// Triangle counts above which a newly opened model is simplified on import. A model at or below
// the limit keeps its mesh; one above it is reduced towards targetTris, not towards this number.
constexpr std::int32_t kCaptainSimplifyAbove = 40000;
constexpr std::int32_t kBudletSimplifyAbove = 3000;
constexpr float kDialogWidth = 420.0f;
// Also the mark by which ensureStemMaterial recognises the material it appended earlier.
constexpr const char* kStemMaterial = "stem (Budlet)";
const ImVec4 kErrorColour(0.95f, 0.45f, 0.35f, 1.0f);
const ImVec4 kGoodColour(0.57f, 0.84f, 0.37f, 1.0f);

// The key is compared exactly with GameAnim::shortName; the other two are display text.
struct AnimName {
    const char* key;
    const char* spanish;
    const char* english;
};

// The order and names the Animation step shows.
constexpr AnimName kAnimNames[] = {
    {"walk", "Andar", "Walk"},
    {"run2", "Correr", "Run"},
    {"wait", "Esperar", "Idle"},
    {"throw", "Lanzar", "Throw"},
    {"fue", "Silbar", "Whistle"},
    {"nuku", "Arrancar", "Pluck"},
    {"punch", "Puñetazo", "Punch"},
    {"damage", "Daño", "Hurt"},
    {"korobu", "Tropezar", "Trip"},
    {"dead", "Caer KO", "Knocked out"},
    {"jump", "Saltar", "Jump"},
    {"oboreru", "Ahogarse", "Drown"},
    {"akubi", "Bostezar", "Yawn"},
    {"neru", "Dormir", "Sleep"},
    {"chatting", "Charlar", "Chat"},
    {"gakkari", "Decepción", "Let down"},
    {"kaifuku", "Recuperarse", "Recover"},
    {"sagasu", "Buscar", "Look around"},
};

// RGB from 0 to 1, indexed by target. targetTint clamps to kTargetAllBudlets, so there must be an
// entry for each value up to it. The last entry repeats red, in line with the red model that
// referenceModelFile gives for all Budlet.
constexpr std::array<float, 3> kTints[5] = {
    {1.0f, 1.0f, 1.0f}, {1.0f, 0.12f, 0.0f}, {1.0f, 0.82f, 0.0f}, {0.0f, 0.2f, 1.0f}, {1.0f, 0.12f, 0.0f}};

}  // namespace

// An animation without a row in the table keeps its short name in both languages.
std::string animationDisplayName(const GameAnim& animation) {
    for (const AnimName& row : kAnimNames)
        if (animation.shortName == row.key) return isSpanish() ? row.spanish : row.english;
    return animation.shortName;
}

namespace {

// Only the last extension is dropped: "models/hero.v2.obj" gives "hero.v2.obj" with it and
// "hero.v2" without.
std::string fileName(const std::string& path, bool withExtension) {
    const std::filesystem::path native = am::pathFromUtf8(path);
    return am::pathToUtf8(withExtension ? native.filename() : native.stem());
}

// The result keeps its dot, so callers compare with ".obj" and not "obj". A path without an
// extension gives an empty string.
std::string lowerExtension(const std::string& path) {
    std::string extension;
    try {
        extension = am::pathToUtf8(am::pathFromUtf8(path).extension());
    } catch (const std::exception&) {
        return std::string();  // not UTF-8: no extension the maker knows
    }
    // Lowers ASCII letters only, whatever the locale, so the bytes of multi-byte UTF-8 characters
    // stay intact.
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return extension;
}

// Set before any App method reads the clock, so clock() is never negative and frame() can use a
// negative lastFrameTime_ to mean "no frame yet". The steady clock does not jump when the system
// time is changed.
const std::chrono::steady_clock::time_point kClockStart = std::chrono::steady_clock::now();

}  // namespace

// Paths are relative to the game's dataDir. The default covers the captain and any unknown number,
// so the result is never null.
const char* referenceModelFile(int target) {
    switch (target) {
        case 1:
        case kTargetAllBudlets:
            return "budls/redModel.mod";
        case 2:
            return "budls/yelModel.mod";
        case 3:
            return "budls/bluModel.mod";
        default:
            return "budls/nv3Model.mod";
    }
}

// Both panels follow the window width within fixed limits. At 1600 they are 208 and 352 wide; at
// 1280 the shares would be 166.4 and 281.6, so the minimums 205 and 350 apply.
PanelWidths panelWidths(float workWidth) {
    return {std::clamp(0.13f * workWidth, 205.0f, 250.0f), std::clamp(0.22f * workWidth, 350.0f, 430.0f)};
}

// The limit counts bytes, not characters, and the result may be shorter than it. "año" takes 4
// bytes; with a limit of 2, text[2] is the second byte of "ñ", so the cut moves back to 1 and "a"
// remains.
std::string cutUtf8(const std::string& text, std::size_t limit) {
    if (text.size() <= limit) return text;
    std::size_t end = limit;
    // Step back over continuation bytes: the cut falls before the character they belong to.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

// The worker writes to members of this object, so it must end before they are destroyed;
// destroying a joinable std::thread would also terminate the program. Nothing cancels the job, so
// closing waits for a running import.
App::~App() {
    if (worker.joinable()) worker.join();
    releasePreview();
}

double App::clock() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - kClockStart).count();
}

// Only a failed preview shader makes this return false. A missing game folder is not fatal: it
// opens the folder dialog, and the program runs on until a folder is chosen.
bool App::init(const std::string& modelPath, std::string& error) {
    if (withView_ && !createPreviewShader(preview, error)) return false;
    // Comes before the language and the reference: the first is stored in the settings, and
    // loadReference tries the saved assets folder and writes its error in the current language.
    config.load();
    setSpanish(config.language == "es");
    std::string referenceError;
    if (!loadReference(referenceError)) {
        askGameFolder = true;
        setStatus(referenceError, true);
    }
    if (!modelPath.empty()) {
        showStart = false;
        loadModel(modelPath, false);
    }
    return true;
}

// The caller must call ImGui::End whatever this returns, as ImGui requires after each Begin.
// Position and size are set again on each call, so the window follows the viewport.
bool beginFixedWindow(const char* name, ImVec2 position, ImVec2 size, ImVec2 padding, ImGuiWindowFlags flags) {
    ImGui::SetNextWindowPos(position);
    ImGui::SetNextWindowSize(size);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, padding);
    const bool open = ImGui::Begin(name, nullptr,
                                   flags | ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                       ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
    ImGui::PopStyleVar();  // the window keeps the margin it began with
    return open;
}

void drawHint(const char* text) {
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    // The text goes through "%s" so that a percent sign in it is not read as a format.
    ImGui::TextWrapped("%s", text);
    ImGui::PopStyleColor();
}

void App::toggleLanguage() {
    const bool spanish = !isSpanish();
    setSpanish(spanish);
    config.language = spanish ? "es" : "en";
    config.save();
}

// The error flag also decides whether drawGameFolderDialog repeats the text inside the dialog.
void App::setStatus(const std::string& text, bool isError) {
    status = text;
    statusIsError = isError;
    // A window-less run (and its checks) sees the status line only here.
    std::fprintf(stderr, "[rozodevoda] %s\n", text.c_str());
}

const char* targetName(int target) {
    switch (target) {
        case 1:
            return say("Red Budlet", "Budlet rojo");
        case 2:
            return say("Yellow Budlet", "Budlet amarillo");
        case 3:
            return say("Blue Budlet", "Budlet azul");
        case kTargetAllBudlets:
            return say("All Budlet", "Los tres Budlet");
        default:
            return "Vellick";
    }
}

// Out-of-range targets take the nearest entry: -1 gives white, and a number past the end gives the
// last tint.
std::array<float, 3> targetTint(int target) { return kTints[std::clamp(target, 0, kTargetAllBudlets)]; }

std::array<float, 3> App::targetColour() const { return targetTint(target); }

void App::frame() {
    // Finished work is taken in first, so the refit, the checks and the drawing below all see the
    // new model in this same frame.
    if (jobFinished()) finishLoad();
    const double now = clock();
    // The first frame has no predecessor and counts as zero seconds, so the animation does not
    // leap by the time spent starting up.
    const double elapsed = lastFrameTime_ < 0.0 ? 0.0 : now - lastFrameTime_;
    lastFrameTime_ = now;
    if (animPlaying && animIndex >= 0 && static_cast<std::size_t>(animIndex) < animations.size()) {
        // animTime counts animation frames, not seconds. The remainder is kept on wrapping, so the
        // loop stays even: 31.5 in a 30-frame animation becomes 1.5. A count of zero is skipped
        // because fmod by zero gives NaN.
        animTime += static_cast<float>(kAnimFramesPerSecond * elapsed * animSpeed);
        const std::int32_t frames = animations[static_cast<std::size_t>(animIndex)].frameCount;
        if (frames > 0) animTime = std::fmod(animTime, static_cast<float>(frames));
    }
    const bool mouseDown = ImGui::IsMouseDown(ImGuiMouseButton_Left);
    // A held mouse button limits refits to one per kRefitWhileHeld; on release a pending one runs
    // at once, so the final position is never left unfitted.
    if (refitPending && modelLoaded && (!mouseDown || now - lastRefitTime > kRefitWhileHeld)) refit();
    // The checks never re-run mid-drag: the list would flicker while a dot or slider moves.
    if (checksPending && modelLoaded && !mouseDown) runChecks();
    drawScreens();
    drawBusyOverlay();
    drawGameFolderDialog();
}

void App::drawScreens() {
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    const ImVec2 origin = viewport->WorkPos;
    const ImVec2 size = viewport->WorkSize;
    if (showStart) {
        drawStart(size.x, size.y);
        return;
    }
    // The viewport gets what the two panels leave: a 1600-wide work area gives 208 on the left,
    // 352 on the right and 1040 between them.
    const PanelWidths widths = panelWidths(size.x);
    const float below = size.y - kTopBarHeight;
    drawTopBar(size.x);
    drawWorkflow(origin.x, origin.y + kTopBarHeight, widths.left, below);
    drawStepPanel(origin.x + size.x - widths.right, origin.y + kTopBarHeight, widths.right, below);
    drawViewport(origin.x + widths.left, origin.y + kTopBarHeight, size.x - widths.left - widths.right, below);
}

// The popup is modal, so the panels behind it take no input while the worker runs.
void App::drawBusyOverlay() {
    if (busy.load() && !ImGui::IsPopupOpen("##working")) ImGui::OpenPopup("##working");
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_AlwaysAutoResize;
    if (!ImGui::BeginPopupModal("##working", nullptr, flags)) return;
    // Closing has to happen between BeginPopupModal and EndPopup, since CloseCurrentPopup acts on
    // the popup being drawn. The modal therefore goes away from inside, once finishLoad has
    // cleared busy.
    if (!busy.load()) {
        ImGui::CloseCurrentPopup();
    } else {
        static const char* const kDots[] = {"", ".", "..", "..."};
        // Moves three steps a second through the four texts: at 2.5 seconds, 7 % 4 is 3, which
        // shows "...".
        const int dots = static_cast<int>(static_cast<long long>(ImGui::GetTime() * 3.0) % 4);
        ImGui::Text("%s%s", say("Opening and simplifying the model", "Abriendo y simplificando el modelo"),
                    kDots[dots]);
        drawHint(say("Very detailed models take a moment.", "Los modelos muy detallados tardan un poco."));
    }
    ImGui::EndPopup();
}

// Returns true only when the reference has loaded from a usable folder; the dialog closes on that.
// Cancelling returns false and leaves the status as it was.
bool App::chooseGameFolder() {
    if (!am::nativeDialogsAvailable()) {
        setStatus(say("No folder dialog can be shown: install zenity or kdialog (on Debian: sudo apt install zenity).",
                      "No se puede mostrar el diálogo de carpetas: instala zenity o kdialog (en Debian: sudo apt "
                      "install zenity)."),
                  true);
        return false;
    }
    const std::filesystem::path chosen = am::pickFolderDialog(say("Budlet folder", "Carpeta de Budlet"), {});
    if (chosen.empty()) return false;
    std::string error;
    std::string accepted;
    try {
        accepted = am::checkAssets(am::pathToUtf8(chosen), error);
    } catch (const std::exception&) {
        accepted.clear();
    }
    if (accepted.empty()) {
        setStatus(error, true);
        return false;
    }
    // The chosen folder is tried before any found by itself, and kept in the settings only once
    // its reference loaded (loadReference saves it then).
    if (!loadReference(error, accepted)) {
        setStatus(error, true);
        return false;
    }
    setStatus(say("Game found.", "Juego encontrado."), false);
    return true;
}

void App::drawGameFolderDialog() {
    // The request is used up here, so the popup is opened once per request. OpenPopup and
    // BeginPopupModal must run at the same ImGui ID level for the name to match.
    if (askGameFolder) {
        ImGui::OpenPopup("##gamedir");
        askGameFolder = false;
    }
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_AlwaysAutoResize;
    if (!ImGui::BeginPopupModal("##gamedir", nullptr, flags)) return;
    ImGui::TextUnformatted(say("Where is the game?", "¿Dónde está el juego?"));
    ImGui::Spacing();
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + kDialogWidth);
    ImGui::TextUnformatted(say(
        R"(Open the model maker from the launcher, or choose the folder where Budlet is installed (the one with "assets").)",
        R"(Abre el creador desde el launcher o elige la carpeta donde instalaste Budlet (la que tiene "assets").)"));
    ImGui::PopTextWrapPos();
    ImGui::PopStyleColor();
    if (!status.empty() && statusIsError) {
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + kDialogWidth);
        ImGui::TextColored(kErrorColour, "%s", status.c_str());
        ImGui::PopTextWrapPos();
    }
    // The second operand runs only on a click, and the dialog closes only if it succeeds. After a
    // failure it stays open and shows the error above the button.
    if (ImGui::Button(say("Choose folder…", "Elegir carpeta…"), ImVec2(kDialogWidth, 40.0f)) && chooseGameFolder())
        ImGui::CloseCurrentPopup();
    if (ImGui::Button(say("Quit", "Salir"), ImVec2(kDialogWidth, 0.0f))) quitRequested = true;
    ImGui::EndPopup();
}

// A character pack is installed without touching the model being worked on; anything else is
// handed to the importer.
void App::openDropped(const std::string& path) {
    if (lowerExtension(path) == ".ambrelchar") {
        installPack(path);
        return;
    }
    // With both edit marks cleared, finishLoad names the character after the dropped file instead
    // of treating it as a replacement for an installed one.
    editId.clear();
    editingLegacy = false;
    showStart = false;
    step = 0;
    loadModel(path, false);
}

void App::setTarget(int newTarget) { changeTarget(newTarget, true); }

void App::changeTarget(int newTarget, bool mayResimplify) {
    // Before the reference is ready there is nothing to reload: the number is just stored, and
    // loadReference later loads the model that belongs to it.
    if (newTarget == target || !referenceReady) {
        target = newTarget;
        return;
    }
    const int old = target;
    target = newTarget;
    std::string error;
    if (!loadTargetReference(error)) setStatus(error, true);
    placement.budletTarget = target != kTargetCaptain;
    // The triangle goal is reset only when crossing between the captain and a Budlet. Going from
    // red to blue keeps a number the user has set.
    if ((old == kTargetCaptain) != (target == kTargetCaptain))
        targetTris = target == kTargetCaptain ? kCaptainTriangles : kBudletTriangles;
    refreshInstalled();
    if (modelLoaded) {
        ensureStemMaterial();
        autoPlace(model, reference, placement);
        const std::size_t triangles = model.triangleCount();
        // Simplifies again when the model is over the goal, or when it was already reduced and the
        // new target may allow more. A 30000-triangle original cut to 2000 for a Budlet is cut
        // anew from the original when the captain is chosen.
        if (mayResimplify &&
            (triangles > static_cast<std::size_t>(targetTris) || triangles < fullModel.triangleCount())) {
            // This only starts the worker; the textures and the refit follow in finishLoad.
            resimplify();
        } else {
            uploadModelTextures();
            refit();
        }
    }
    frameView();
}

// Can be called repeatedly: the stem material added last time is removed first, so changing target
// swaps its colour instead of piling up copies. It must stay the last material, because only the
// last one is examined. The captain has none, shown by an index of -1.
void App::ensureStemMaterial() {
    if (!model.materials.empty() && model.materials.back().name == kStemMaterial) model.materials.pop_back();
    placement.stemMaterial = -1;
    if (target != kTargetCaptain) {
        ImpMaterial stem;
        stem.name = kStemMaterial;
        // All Budlet uses white here, not the red that targetColour would return for it.
        const std::array<float, 3> tint = target == kTargetAllBudlets ? std::array<float, 3>{1, 1, 1} : targetColour();
        stem.baseColor = {tint[0], tint[1], tint[2], 1.0f};
        placement.stemMaterial = static_cast<std::int32_t>(model.materials.size());
        model.materials.push_back(std::move(stem));
    }
    // Keeps one flag per material. Existing choices survive, and an added material starts at 0.
    noTint.resize(model.materials.size(), 0);
    budletModel = target != kTargetCaptain;
}

// Reads the bounds of the fit, so after a load it has to run after refit. The camera aims at half
// the height of the taller figure: a height of 50 gives a target at 25 and a distance of 130.
void App::frameView() {
    const auto span = [](const Vec3f& lo, const Vec3f& hi, int axis) { return hi[axis] - lo[axis]; };
    const float referenceHeight = span(reference.boundsMin, reference.boundsMax, 1);
    float h = referenceHeight;
    float x = 0.0f;
    if (modelLoaded) {
        h = std::max(referenceHeight, span(fit.boundsMin, fit.boundsMax, 1));
        if (referenceMode == 1) x = -0.6f * span(reference.boundsMin, reference.boundsMax, 0);
    }
    camera.target = {x, 0.5f * h, 0.0f};
    camera.yaw = 0.35f;
    camera.pitch = 0.15f;
    camera.distance = 2.4f * h + 10.0f;
}

void App::loadModel(const std::string& path, bool reopen) {
    if (!referenceReady) {
        setStatus(say("Choose the game folder first.", "Primero elige la carpeta del juego."), true);
        return;
    }
    // One job at a time: a request made during another is dropped without a message.
    if (busy.load()) return;
    // Assigning a new thread to one that is still joinable terminates the program, even if its
    // work has ended.
    if (worker.joinable()) worker.join();
    loadPath = path;
    loadReopen = reopen;
    jobIsResimplify = false;
    busy.store(true);
    done.store(false);
    // Both numbers are copied before the thread starts, so the worker does not read target or
    // targetTris while the interface may change them.
    const std::int32_t threshold = target != kTargetCaptain ? kBudletSimplifyAbove : kCaptainSimplifyAbove;
    const std::int32_t wanted = targetTris;
    worker = std::thread([this, path, threshold, wanted] {
        ImpModel imported;
        std::string error;
        if (importModel(path, imported, error)) {
            // The unreduced import is kept beside the simplified one, so a later change of
            // triangle goal can start from full detail.
            jobFullModel = imported;
            if (imported.triangleCount() > static_cast<std::size_t>(threshold))
                simplify(imported, static_cast<std::uint64_t>(wanted));
        }
        jobResult = std::move(imported);
        jobError = std::move(error);
        // Raised last, when the result and the error are already in place.
        done.store(true);
    });
}

void App::resimplify() {
    if (busy.load() || !modelLoaded) return;
    if (worker.joinable()) worker.join();
    jobIsResimplify = true;
    busy.store(true);
    done.store(false);
    // Starts from the full model rather than the current one, so repeated changes do not add up
    // their losses. The copy is made before the thread starts, and the worker reads that copy
    // instead of fullModel.
    jobFullModel = fullModel;
    const std::int32_t wanted = targetTris;
    worker = std::thread([this, wanted] {
        ImpModel copy = jobFullModel;
        simplify(copy, static_cast<std::uint64_t>(wanted));
        jobResult = std::move(copy);
        jobError.clear();
        done.store(true);
    });
}

void App::finishLoad() {
    if (worker.joinable()) worker.join();
    busy.store(false);
    // A failed import returns before anything is moved, so the model already open stays as it was.
    if (!jobError.empty()) {
        setStatus(say("Could not open: ", "No se pudo abrir: ") + jobError, true);
        return;
    }
    if (jobIsResimplify) {
        model = std::move(jobResult);
        // The result comes from the full model, which was stored without a stem material, so it
        // has to be added again before the textures and the fit use the material list. Name,
        // placement and tint flags are otherwise kept.
        ensureStemMaterial();
        uploadModelTextures();
        if (modelLoaded) refit();
        setStatus(std::to_string(model.triangleCount()) + say(" triangles.", " triángulos."), false);
        return;
    }
    const std::string path = loadPath;
    const bool reopen = loadReopen;
    model = std::move(jobResult);
    fullModel = std::move(jobFullModel);
    modelLoaded = true;
    // A character being edited keeps the name of its record: its model file is only "model".
    if (editId.empty() && !editingLegacy) charName = cutUtf8(fileName(path, false), kCharTextBytes);
    placement = Placement{};
    placement.useSkeleton = model.hasSkeleton;
    placement.budletTarget = target != kTargetCaptain;
    placement.fromAhm = model.format == "AHM";
    // The flags of the former model are dropped first; ensureStemMaterial then adds the one for
    // the stem.
    noTint.assign(model.materials.size(), 0);
    ensureStemMaterial();
    uploadModelTextures();
    // Gives a complete automatic placement, which restoreProject may then override with the saved
    // values.
    autoPlace(model, reference, placement);
    textureMax = 1024;
    if (reopen) {
        restoreProject();
        if (!editId.empty() || editingLegacy) {
            setStatus(std::string(say("Editing \"", "Editando \"")) + editName +
                          say("\": installing replaces it.", "\": al instalar se reemplaza."),
                      false);
        } else {
            setStatus(say("Picking up your model from last time.", "Seguimos con tu modelo de la última vez."), false);
        }
    } else if (placement.fromAhm) {
        placement.straightenArms = false;
        placement.addStem = false;
        // Placed again after the two switches above, since autoPlaceMarkers is given the
        // placement.
        placement.markers = autoPlaceMarkers(model, reference, placement);
        setStatus(std::string(say("Editing \"", "Editando \"")) + editName +
                      say("\" from the saved model (it had no original): the dots and placement can be adjusted.",
                          "\" desde el modelo guardado (no tenía el original): se pueden retocar los puntos y la "
                          "colocación."),
                  false);
    } else {
        setStatus(say("Loaded: ", "Listo: ") + fileName(path, true), false);
    }
    // Stays -1 if there is no "walk", and frame() then advances nothing.
    animIndex = -1;
    for (std::size_t i = 0; i < animations.size(); ++i)
        if (animations[i].shortName == "walk") animIndex = static_cast<std::int32_t>(i);
    animTime = 0.0f;
    // Comes before frameView, which measures the new fit to set the camera distance.
    refit();
    frameView();
    step = 1;
}

// Values are applied one at a time in the order below, so an error halfway leaves the earlier ones
// restored and the rest as finishLoad set them.
void App::restoreProject() {
    // A project handed over in memory goes before the file and is used once.
    const std::string text = pendingProject.empty() ? readProjectFile() : pendingProject;
    pendingProject.clear();
    // The JSON library turns a boolean into a number when asked; a project that holds one where a
    // number belongs is mistyped, and the restoring stops there like at any other wrong type.
    struct NotANumber {};
    try {
        // Empty or malformed text throws here, before any value has changed.
        const nlohmann::json project = nlohmann::json::parse(text);
        if (!project.is_object()) return;
        // The fallback also sets the type to read: 1.0f asks for a float, 0 for an int. A missing
        // key gives the fallback, while a present key of the wrong type ends the restoring.
        const auto number = [&project](const char* key, auto fallback) {
            const auto found = project.find(key);
            if (found == project.end()) return fallback;
            decltype(fallback) value{};
            if (!projectNumber(*found, value)) throw NotANumber{};
            return value;
        };
        targetTris = number("targetTris", targetTris);
        placement.scale = number("scale", 1.0f);
        placement.quarter = number("quarter", 0);
        placement.lyingDown = project.value("lyingDown", false);
        placement.offsetY = number("offsetY", 0.0f);
        placement.offsetZ = number("offsetZ", 0.0f);
        // A saved "true" cannot switch the skeleton on for a model that has none.
        placement.useSkeleton = project.value("useSkeleton", true) && model.hasSkeleton;
        placement.straightenArms = project.value("straightenArms", true);
        placement.straightenLegs = project.value("straightenLegs", false);
        placement.symmetry = project.value("symmetry", true);
        placement.markersCustom = project.value("markersCustom", false);
        placement.addStem = project.value("addStem", true);
        textureMax = number("textureMax", 1024);
        charName = cutUtf8(project.value("charName", charName), kCharTextBytes);
        charAuthor = cutUtf8(project.value("charAuthor", std::string()), kCharTextBytes);
        const auto markers = project.find("markers");
        if (markers != project.end() && !markers->is_array()) throw NotANumber{};
        // Saved points are used only if they were custom and their count matches kMarkerCount.
        // Otherwise the markers are computed from the placement values restored above, which is
        // why this comes after them.
        if (placement.markersCustom && markers != project.end() && markers->is_array() &&
            markers->size() == static_cast<std::size_t>(kMarkerCount)) {
            // Read whole before use: a short or mistyped point stops the restoring with the
            // markers as they were. `at` checks each point's length, which indexing does not.
            std::array<Vec3f, kMarkerCount> points{};
            for (std::size_t k = 0; k < points.size(); ++k)
                for (std::size_t c = 0; c < 3; ++c)
                    if (!projectNumber(markers->at(k).at(c), points[k][c])) throw NotANumber{};
            placement.markers.points = points;
        } else {
            placement.markers = autoPlaceMarkers(model, reference, placement);
        }
        if (const auto tint = project.find("noTint"); tint != project.end()) {
            if (!tint->is_array()) throw NotANumber{};
            std::vector<int> flags;
            for (const nlohmann::json& flag : *tint) {
                std::int32_t value = 0;
                if (!projectNumber(flag, value)) throw NotANumber{};
                flags.push_back(value);
            }
            // The shorter list decides: three saved flags on a model with five materials set the
            // first three and leave the other two alone.
            for (std::size_t i = 0; i < flags.size() && i < noTint.size(); ++i) noTint[i] = flags[i] != 0 ? 1 : 0;
        }
    } catch (const nlohmann::json::exception&) {
        // A damaged project keeps what was restored before the bad key.
    } catch (const NotANumber&) {
    }
}

// Sorts triangle indices, not the triangles, so the fit keeps its own order: materials {2, 0, 2,
// 1} give {1, 3, 0, 2}. The stable sort keeps triangles of one material in their original
// sequence. Without a reference the former fit stays in use.
double App::refit() {
    if (referenceReady) fit = fitSkeleton(model, reference, placement);
    triangleOrder.resize(fit.triMaterial.size());
    std::iota(triangleOrder.begin(), triangleOrder.end(), std::size_t{0});
    // One run per material, in ascending material order: one draw part each.
    std::stable_sort(triangleOrder.begin(), triangleOrder.end(),
                     [&](std::size_t a, std::size_t b) { return fit.triMaterial[a] < fit.triMaterial[b]; });
    refitPending = false;
    checksPending = true;
    lastRefitTime = clock();
    return lastRefitTime;
}

// Judges the current fit, so it belongs after refit, as frame() orders it. Callers that change the
// texture limit or the tint flags need a new run, since both are copied into the settings here.
void App::runChecks() {
    CheckSettings settings;
    settings.textureLimit = textureMax;
    settings.budletTarget = target != kTargetCaptain;
    settings.noTint = noTint;
    checks = checkModel(model, fit, reference, settings);
    checksPending = false;
}

bool App::loadReference(std::string& error, const std::string& chosen) {
    // Stays false on each early return below, so after a failed attempt loadModel refuses to open
    // anything until another one succeeds.
    referenceReady = false;
    std::string folder;
    std::vector<std::string> candidates;
    if (!chosen.empty()) candidates.push_back(chosen);
    candidates.push_back("assets");
    if (!config.assetsDir.empty()) candidates.push_back(config.assetsDir);
    // The first folder that checkAssets accepts wins: the chosen one, then "assets" relative to
    // the working directory, then the saved one. Detection is tried only when all of them fail.
    for (const std::string& candidate : candidates) {
        std::string ignored;
        folder = am::checkAssets(candidate, ignored);
        if (!folder.empty()) break;
    }
    if (folder.empty()) folder = am::detectAssets();
    if (folder.empty()) {
        error = say("Can't find the game. Choose the folder where Budlet is installed.",
                    "No encuentro el juego. Elige la carpeta donde está instalado Budlet.");
        return false;
    }
    // Read into a local list, so a failed read leaves the present animations untouched.
    std::vector<GameAnim> loaded;
    if (!loadAnimations(folder + "/dataDir/budls/bluModel.anm", loaded, error)) return false;
    animations = std::move(loaded);
    // Must be set before the calls below, which build their paths from it.
    assetsFolder = folder;
    if (!loadTargetReference(error)) return false;
    static const char* const kTips[] = {"leaf", "bud", "flower"};
    for (std::size_t i = 0; i < tipModels.size(); ++i) {
        std::string ignored;  // a missing stem top is simply not drawn
        loadGameModel(tipModels[i], assetsFolder + "/dataDir/budls/happas/" + kTips[i] + ".mod", ignored);
    }
    uploadTipTextures();
    std::string cardError;  // a card that cannot be made is simply not shown
    renderTargetCards(cardError);
    // Reached only after the animations and the reference have loaded, so a folder that fails
    // there is not saved. The file is written only if the folder changed.
    if (config.assetsDir != assetsFolder) {
        config.assetsDir = assetsFolder;
        config.save();
    }
    // Holds indices into animations: first those in the table, in its order, then the rest in file
    // order. For {"other", "run2", "walk"} the result is {2, 1, 0}.
    animOrder.clear();
    std::vector<bool> listed(animations.size(), false);
    for (const AnimName& row : kAnimNames) {
        for (std::size_t i = 0; i < animations.size(); ++i) {
            if (animations[i].shortName != row.key) continue;
            animOrder.push_back(static_cast<int>(i));
            listed[i] = true;
        }
    }
    for (std::size_t i = 0; i < animations.size(); ++i)
        if (!listed[i]) animOrder.push_back(static_cast<int>(i));
    referenceReady = true;
    refreshInstalled();
    frameView();
    return true;
}

// Needs assetsFolder and target to be set already. The model is read into a local first, so on
// failure the former reference and its textures remain.
bool App::loadTargetReference(std::string& error) {
    RefModel loaded;
    if (!loadReferenceModel(assetsFolder + "/dataDir", referenceModelFile(target), loaded, error)) return false;
    reference = std::move(loaded);
    uploadReferenceTextures();
    return true;
}

}  // namespace mm
