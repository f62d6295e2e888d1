#pragma once
// The map maker's one application object: its screens (set-up, preparing, home, editor, campaign
// editor), the settings, the edited document with its history, the asset catalogue and the thread
// that builds it, the preview and the view's camera. `main` constructs it with a current GL
// context, calls init once, frame once per rendered frame and requestClose on a close request.
#include <imgui.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "maplib/document/map_doc.h"
#include "maplib/history/edit_doc.h"
#include "maplib/history/element_ref.h"
#include "tools/common/config.h"
#include "tools/devodizo/camera.h"
#include "tools/devodizo/content/asset_index.h"
#include "tools/devodizo/content/ground_grid.h"
#include "tools/devodizo/edit_context.h"
#include "tools/devodizo/gpu_model.h"
#include "tools/devodizo/notifications.h"
#include "tools/devodizo/place_item.h"
#include "tools/devodizo/preview.h"
#include "tools/devodizo/preview_thread.h"

namespace am {

// The set-up screen's text fields hold at most this many bytes (and a terminating zero).
inline constexpr std::size_t kSetupFieldBytes = 1024;

class App {
public:
    App();
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Needs a current GL context; false (with the reason) only when the preview shader fails.
    bool init(const std::string& startupMap, std::string& error);
    // True when the program will end; in the editor with unsaved changes it asks first.
    bool requestClose();
    void frame();
    // The settings' position snapping.
    double snap(double value) const;
    // Shows a timed message over the editor and logs it.
    void notify(int level, const std::string& text);

    void startCatalog();
    void drawSetup();
    void drawPreparing();
    void onCatalogReady();

    void openMap(const std::string& path);
    void openMapDialog();
    // The backup of unsaved work, at most every 120 s; `now` writes at once (another map is about
    // to replace the unsaved one).
    void autosave(bool now = false);
    void rememberRecentMap(const std::string& path);
    // Edits not yet saved, committed to the history or still pending in a gesture.
    bool hasUnsavedChanges() const { return doc.modified || doc.pending; }
    // Writes the document to its path; false (and a message) when it could not be written.
    bool saveMap();

    // The editor's operations on the document and the view; the rules live with the edits.
    EditContext editContext();
    float viewAspect() const;
    void deleteSelection();
    void duplicateSelection();
    void focusSelection();
    void frameWholeMap();

    void drawWelcome();
    void drawEditor();
    void drawToasts();

    // A list item that can be dragged onto the map: begins the drag source with `flags` and, once
    // the drag has started, sets its payload.
    void placeDragSource(const PlaceItem& item, ImTextureID thumbnail, const char* name, ImGuiDragDropFlags flags);
    // Inside a started drag source: the "AM_PLACE" payload, the picture (none for a null texture),
    // label and hint beside the mouse; ends the source and arms the Place tool with `item`.
    void setPlaceDragPayload(const PlaceItem& item, ImTextureID thumbnail, const char* label);

    // Seconds of the program clock; tests replace the millisecond source.
    double clockSeconds() const;
    std::function<std::uint64_t()> ticks;

    Config config;
    PreviewShader previewShader;
    OrbitCamera camera;
    int screen = 0;
    bool quitRequested = false;
    bool confirmCloseRequested = false;
    char setupAssetsPath[kSetupFieldBytes] = {};
    char setupGamePath[kSetupFieldBytes] = {};
    ambrel::AssetIndex assetIndex;
    std::thread catalogThread;
    std::atomic<std::int32_t> catalogDone{0};
    std::atomic<std::int32_t> catalogTotal{0};
    std::atomic<bool> catalogReady{false};
    std::string catalogError;
    std::map<std::string, unsigned int> thumbnailTextures;
    int thumbnailLoadsThisFrame = 0;
    EditDoc doc;
    ambrel::MapDoc clipboard;
    bool clipboardFull = false;
    Preview preview;
    PreviewResult previewResult;
    // The editor's compile requests (editor_preview.cpp): the change counter last handed over and
    // when, and the stage of the last built result as the view draws it.
    void updatePreview();
    ambrel::MapDoc docForCompile() const;
    std::int32_t lastCompileCounter = -1;
    double lastCompileTime = 0;
    std::shared_ptr<GpuModel> stageModel;
    // The compiled water, three corners a triangle, drawn translucent over the stage.
    std::vector<Vec3> waterTriangles;
    void drawWaterSurface();
    // The 3D view (editor_view.cpp): its window in the rectangle the editor gives it, the scene
    // in its off-screen image, the element models cached by asset path for the whole run (a failed
    // load stays empty, its reason kept by path), and the ground under the pointer.
    void drawViewport(ImVec2 position, ImVec2 size);
    void drawViewportScene(int width, int height);
    void drawElement(const ElementRef& ref, bool mirrored);
    void drawPushPaths();
    // What the pointer and keys do in the view this frame: for now they steer the camera.
    void handleViewportTools(const ViewRay& ray, ImVec2 imagePos, ImVec2 imageSize);
    void drawSelectionOutlines();
    void drawViewToasts(ImVec2 imagePos, ImVec2 imageSize);
    std::shared_ptr<GpuModel> gpuModelFor(const std::string& path);
    // Game assets in the data folder, "map:" ones in the map's folder; empty when refused.
    std::string assetFilePath(const std::string& path) const;
    bool assetLocation(const std::string& path, std::string& folder, std::string& name) const;
    RenderTarget viewTarget;
    ImVec4 viewRect;               // position and size
    float viewImageAspect = 0.0f;  // 0 until the view was drawn
    Vec3 cursorPos;
    bool cursorOnGround = false;
    bool viewHovered = false;
    bool showWater = true;
    bool showOtherSide = true;
    std::map<std::string, std::shared_ptr<GpuModel>> gpuModelCache;
    std::map<std::string, std::string> gpuModelErrors;
    double lastAutosaveTime = 0;
    std::vector<ElementRef> hiddenList;
    std::vector<ElementRef> lockedList;
    GroundGrid stageHeightGrid;
    GroundGrid propHeightGrid;
    bool moveBothPlayers = true;
    bool helpRequested = false;
    int tutorialStep = -1;
    std::string startupMapPath;
    std::string campaignDir;
    bool campaignDirty = false;
    std::string campaignLink;
    std::vector<Toast> toasts;
    int tool = 0;     // the editor's current tool; 1 is the Place tool
    PlaceItem place;  // what the Place tool puts down
};

// The assets check of the set-up; a folder that UTF-8 cannot spell counts as one without data.
std::string checkedAssets(const std::string& folder, std::string& error);

// Copies `text` into a zero-terminated buffer of `size` bytes, cut before a character that no
// longer fits whole.
void copyToField(char* field, std::size_t size, const std::string& text);

}  // namespace am
