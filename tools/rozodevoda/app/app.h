#pragma once
// The model maker's application object: the shared tool settings, the game's reference data, the
// imported model with its full-detail copy, the placement and fit, the import worker with its
// hand-over fields, the view's camera and the status line. Lives on the main thread; only the
// worker's hand-over fields are written from the worker.
#include <imgui.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <thread>
#include <vector>

#include "tools/characters/char_pack.h"
#include "tools/common/config.h"
#include "tools/rozodevoda/app/preview_renderer.h"
#include "tools/rozodevoda/fit/game_anim.h"
#include "tools/rozodevoda/fit/model_check.h"
#include "tools/rozodevoda/fit/orbit_camera.h"
#include "tools/rozodevoda/fit/reference_model.h"
#include "tools/rozodevoda/fit/skeleton_fit.h"
#include "tools/rozodevoda/import/imp_model.h"

namespace mm {

inline constexpr int kTargetCaptain = 0;
inline constexpr int kTargetAllBudlets = 4;
inline constexpr std::int32_t kCaptainTriangles = 30000;
inline constexpr std::int32_t kBudletTriangles = 1500;
inline constexpr std::uint64_t kProjectFilesBudget = 209715200;  // model files a pack carries
inline constexpr float kTopBarHeight = 64.0f;                    // the workflow screen's top bar
inline constexpr std::size_t kCharTextBytes = 40;                // a character's name or author, UTF-8

// The placement record of the project: the fit settings, the re-imported-model flag under its
// project name and the texture limit.
struct Placement : FitSettings {
    Placement() { straightenArms = true; }
    std::int32_t textureLimit = 1024;
};

// A window that neither moves nor resizes, has no title bar and saves nothing, at `position` with
// `size` and the inner margin `padding`, plus `flags`; as ImGui::Begin, End is the caller's.
bool beginFixedWindow(const char* name, ImVec2 position, ImVec2 size, ImVec2 padding, ImGuiWindowFlags flags = 0);

// A hint: `text` wrapped to the available width in the disabled-text colour.
void drawHint(const char* text);

// The label of a target in the interface's language.
const char* targetName(int target);

// The start screen's content column for a work area of `width` x `height`.
struct StartLayout {
    float column = 0.0f;  // C
    float left = 0.0f;    // the column's x in the window
    float top = 0.0f;     // the product line's y
    float cardWidth = 0.0f;
    float cardHeight = 0.0f;
    float button = 0.0f;         // B: the language and quit buttons' width
    float continueWidth = 0.0f;  // the continue button's
};
StartLayout startLayout(float width, float height);

// The workflow bar's word on the model: the checks still to run, a buildable model without errors,
// or one that needs the user.
enum class Readiness { Analysing, Ready, NeedsAttention };
Readiness readiness(bool checksPending, const CheckResult& checks);
const char* readinessText(Readiness state);

// The tint of a target: its colour on the reference, the card pictures and the stem.
std::array<float, 3> targetTint(int target);

// The game's model of a target, under the data folder.
const char* referenceModelFile(int target);

inline constexpr int kTargetCards = 4;  // captain, red, yellow and blue

// The workflow screen's panels for a work area: the workflow bar's and the step panel's widths.
struct PanelWidths {
    float left = 0.0f;
    float right = 0.0f;
};
PanelWidths panelWidths(float workWidth);

// `text` cut to at most `limit` bytes without splitting a UTF-8 character.
std::string cutUtf8(const std::string& text, std::size_t limit);
// The texture-size entry shown for a limit: 0 up to 512, 1 up to 1024, else 2 (2048).
int textureChoice(std::int32_t textureMax);
// An animation's name in the interface language (the stored name when the table has none).
std::string animationDisplayName(const GameAnim& animation);
// The colour word of a Budlet model's target in the interface language; "" for a captain.
std::string colourName(const std::string& target);
// A project document as the project file holds it: one space a level, UTF-8 unescaped, LF lines.
std::string projectText(const nlohmann::json& project);
// A project file's text, read whole up to the size no project comes near; "" when it cannot be
// read, is no regular file or is larger.
std::string readProjectText(const std::string& file);
// A fixed text buffer's content: up to its first zero byte.
std::string bufferText(const std::string& text);
// A project file's number as the member's type: false for anything but a number, and for a number
// the type cannot hold (the JSON library would cast 1e300 into an int unchecked).
bool projectNumber(const nlohmann::json& value, std::int32_t& out);
bool projectNumber(const nlohmann::json& value, float& out);

class App {
public:
    // `withView`: the window's GL context is current and the 3D view is built by `init`; without
    // it (a window-less run) the view shows no scene.
    explicit App(bool withView = false) : withView_(withView) {}
    App(const App&) = delete;
    App& operator=(const App&) = delete;
    ~App();

    // False only when the 3D view's program cannot be built.
    bool init(const std::string& modelPath, std::string& error);
    void frame();
    void openDropped(const std::string& path);
    void setTarget(int target);
    void ensureStemMaterial();
    void frameView();
    void setStatus(const std::string& text, bool isError);
    std::array<float, 3> targetColour() const;

    void loadModel(const std::string& path, bool reopen);
    // The start screen over the work area of `width` x `height`.
    void drawStart(float width, float height);
    // The working project's model and target; true when that model can be opened again.
    bool peekLastProject(std::string& source, int& lastTarget);
    // The bar along the top of the work area, `width` wide.
    void drawTopBar(float width);
    // The left column: the target, the six steps and whether the model is ready.
    void drawWorkflow(float x, float y, float width, float height);
    // Flips the interface's language and saves the choice.
    void toggleLanguage();
    void resimplify();
    void runChecks();
    void finishLoad();
    // The game's reference from the first folder that passes the check: `chosen` (the user's
    // choice) first, then ./assets and the saved one; saves the folder once its reference loaded.
    bool loadReference(std::string& error, const std::string& chosen = {});
    bool loadTargetReference(std::string& error);
    // The start screen's four pictures of the targets into `cardTextures`; true when all four exist.
    bool renderTargetCards(std::string& error);
    // Fits the working model again and orders its triangles by material; the time of the fit.
    double refit();
    // The game-folder dialog's choice: the picker, the check, the saved settings and the reload.
    // True when the game was found.
    bool chooseGameFolder();
    // The 3D view inside the given screen rectangle: the scene rendered off-screen, the camera's
    // mouse input and the view buttons.
    void drawViewport(float x, float y, float width, float height);
    // The model, the reference and the tip meshes for this frame.
    void updatePreviewMeshes();
    // The fitted model into `mesh`, skinned by `bones` when given (else at rest or as placed).
    void buildModelMesh(GpuMesh& mesh, const std::vector<ambrel::Mtx34>* bones, bool restPositions, bool weightColours);
    void appendTipMesh(GpuMesh& mesh, const ambrel::Mtx34& joint, float xOffset, const std::array<float, 3>& colour);
    void uploadModelTextures();
    // The project file: `Load/Models/Custom` of the game folder and `vellick_project.json` there
    // (UTF-8), the document of the current members with `source` as given, its writer (the model's
    // file) and the working file's bytes ("" when it cannot be read).
    std::string projectFolder() const;
    std::string projectFile() const;
    nlohmann::json projectJson(const std::string& source) const;
    void saveProject();
    std::string readProjectFile() const;
    // The files a pack carries to edit the character again: the model's files under "source/"
    // (within the budget), then "project.json" naming the model's copy.
    void collectProjectFiles(std::vector<am::PackFile>& files) const;
    // The portrait as PNG bytes; false (and `out` empty) when none could be made.
    bool renderPortrait(std::vector<std::uint8_t>& out);
    // One build into `pack` (false with the reason when the model has errors) and its export as
    // a .ambrelchar file in a folder the user picks, reported in the status line.
    bool buildCharacter(am::CharacterPack& pack, std::string& error);
    void exportPack();
    // The installed lists, installing the built character (a Budlet model then selected by the
    // game), selecting a just-installed Budlet model, and installing a pack made elsewhere.
    void refreshInstalled();
    void installCharacter();
    void installBudletModel(const am::CharacterPack& pack);
    void installPack(const std::string& path);
    // The sixth step's panel, and removing one listed installed character.
    void drawPublish();
    void removeListed(const am::CharacterInfo& entry);
    // Reopening a character stored in a folder (an installed one, an unpacked pack or, `legacy`,
    // the old custom captain of the project folder), a pack, and the list of what can be reopened.
    void openProject(const std::string& folder, const am::CharacterInfo& info, bool legacy);
    void openPack(const std::string& path);
    void drawOpenMade();
    // The skeleton dots: 12 for a Budlet target, 11 (no stem tip) for the captain; a point of the
    // placed space on the screen (false behind the camera); the dots drawn and picked over the view
    // (posed by the skinning matrices while an animation plays, read-only); the dragged dot moved
    // under the mouse in the plane facing the camera.
    int dotCount() const;
    bool projectToView(const Vec3f& point, std::array<float, 2>& screen) const;
    void drawMarkers(const std::vector<ambrel::Mtx34>& bones);
    void dragMarkerTo(const std::array<float, 2>& mouse);
    // The placement's scale, the dots moved with the body.
    void setPlacementScale(float scale);
    // The controls of the current workflow step in that screen rectangle.
    void drawStepPanel(float x, float y, float width, float height);
    // True once the view's program is built.
    bool previewBuilt() const { return preview.program != 0; }
    // The worker's job finished and is not applied yet.
    bool jobFinished() const { return busy.load() && done.load(); }

    am::Config config;
    std::string assetsFolder;
    bool referenceReady = false;
    RefModel reference;
    std::vector<GameAnim> animations;
    std::vector<int> animOrder;
    bool modelLoaded = false;
    ImpModel model;
    ImpModel fullModel;
    std::int32_t targetTris = kCaptainTriangles;
    std::thread worker;
    std::atomic<bool> busy{false};
    std::atomic<bool> done{false};
    ImpModel jobResult;
    ImpModel jobFullModel;
    std::string jobError;
    std::string loadPath;
    bool loadReopen = false;
    bool jobIsResimplify = false;
    Placement placement;
    FitResult fit;
    std::vector<std::size_t> triangleOrder;  // fitted triangles, by material, each run in fit order
    std::int32_t textureMax = 1024;
    bool budletModel = false;
    std::vector<std::uint8_t> noTint;
    bool refitPending = false;
    bool checksPending = false;
    CheckResult checks;
    double lastRefitTime = 0.0;
    OrbitCamera camera;
    std::int32_t animIndex = -1;
    float animTime = 0.0f;
    bool animPlaying = true;
    float animSpeed = 1.0f;
    std::int32_t referenceMode = 1;  // 0 hidden, 1 beside the model, 2 overlaid
    bool showStart = true;
    std::int32_t step = 0;
    std::int32_t target = kTargetCaptain;
    std::array<LeafModel, 3> tipModels;  // leaf, bud, flower
    std::string charName;
    std::string charAuthor;
    std::string editId;
    std::string editName;
    bool editingLegacy = false;
    std::string pendingProject;
    std::vector<am::CharacterInfo> installed;     // of the current target kind
    std::vector<am::CharacterInfo> installedAll;  // captains, then Budlet models
    std::string removeId;
    bool showSkeleton = true;
    std::vector<ambrel::Mtx34> posedBones;  // this frame's skinning matrices; empty in the rest pose
    std::string status;
    bool statusIsError = false;
    bool quitRequested = false;
    bool askGameFolder = false;
    PreviewRenderer preview;
    GpuMesh modelMesh;
    GpuMesh referenceMesh;
    GpuMesh tipMesh;
    std::vector<unsigned int> modelTextures;      // per material of `model`, 0 without a picture
    std::vector<unsigned int> referenceTextures;  // per material of `reference`
    std::array<std::vector<unsigned int>, 3> tipTextures;
    std::int32_t tipKind = 0;                               // 0 leaf, 1 bud, 2 flower
    std::array<unsigned int, kTargetCards> cardTextures{};  // 0 where no picture was made
    bool showWeights = false;
    Mat4f viewProj{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::array<float, 2> viewPos{0.0f, 0.0f};
    std::array<float, 2> viewSize{1.0f, 1.0f};
    bool orbiting = false;
    bool panning = false;
    std::int32_t dragMarker = -1;
    std::int32_t hoverMarker = -1;

private:
    void drawSourceStep();
    void drawPlacementStep();
    void drawSkeletonStep();
    void drawAnimationStep();
    void drawValidationStep();
    // The twelve dots placed again automatically: hand-made dots are forgotten.
    void replaceMarkers();
    void restoreProject();
    void uploadReferenceTextures();
    void uploadTipTextures();
    void releasePreview();
    void drawBusyOverlay();
    void drawGameFolderDialog();
    void drawScreens();
    // `setTarget`, with the model refitted in place of a re-simplification when `mayResimplify`
    // is false.
    void changeTarget(int newTarget, bool mayResimplify);
    double clock() const;

    bool withView_ = false;
    double lastFrameTime_ = -1.0;
};

// Renders `model` at rest, tinted, into card `card`'s entry of the app's `cardTextures`; the entry
// stays as it was when the picture cannot be made.
void renderCardPicture(App& app, int card, const RefModel& model, const std::array<float, 3>& tint);

}  // namespace mm
