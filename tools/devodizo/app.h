#pragma once
// The map maker's one application object: its screens (set-up, preparing, home, editor, campaign
// editor), the settings, the edited document with its history, the asset catalogue and the thread
// that builds it, the preview and the view's camera. `main` constructs it with a current GL
// context, calls init once, frame once per rendered frame and requestClose on a close request.
#include <imgui.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "maplib/campaign/campaign.h"
#include "maplib/document/map_doc.h"
#include "maplib/gameformats/model.h"
#include "maplib/history/edit_doc.h"
#include "maplib/history/element_ref.h"
#include "tools/common/config.h"
#include "tools/devodizo/camera.h"
#include "tools/devodizo/content/asset_index.h"
#include "tools/devodizo/content/ground_grid.h"
#include "tools/devodizo/edit_context.h"
#include "tools/devodizo/list_orders.h"
#include "tools/devodizo/map_problem.h"
#include "tools/devodizo/my_maps.h"
#include "tools/devodizo/notifications.h"
#include "tools/devodizo/place_item.h"
#include "tools/devodizo/placing.h"
#include "tools/devodizo/preview/gpu_model.h"
#include "tools/devodizo/preview/preview.h"
#include "tools/devodizo/preview/preview_thread.h"
#include "tools/devodizo/toolbar.h"

namespace am {

struct WallSegment;

// The side panel's child that holds the current tool's options.
inline constexpr const char* kToolOptionsChild = "##tool";
// The window in which the splitter beside the side panel is drawn.
inline constexpr const char* kSplitterWindow = "##side_splitter";

struct StageRef;
struct EditorLayout;
struct MapTemplate;
// The decorate brush's first models, its "Pradera" mix.
const std::vector<std::string>& defaultDecorModels();

// The decorate brush never takes a map past this many props, nor paints once the last compile had
// more vertices than the game's budget leaves for it.
inline constexpr std::size_t kMaxProps = 1500;
inline constexpr std::size_t kMaxPreviewVertices = 225000;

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

    // False, with a message, when the file cannot be read or is not a map; the document stays.
    bool openMap(const std::string& path);
    void openMapDialog();
    // The file the user picks in the system's dialog ("" when none, or when UTF-8 cannot spell it).
    std::string chooseMapFile(const std::string& title, const std::string& filter);
    // Whether the host can show its file and folder dialogs; when it cannot, says which program
    // to install.
    bool dialogsUsable();
    // The backup of unsaved work, at most every 120 s; `now` writes at once (another map is about
    // to replace the unsaved one).
    void autosave(bool now = false);
    void rememberRecentMap(const std::string& path);

    // The Place tool: puts the current item down at a ground point (y is not read), refusing a
    // kind the document's modes or story cannot take; the new element becomes the selection.
    void placeAt(float x, float y, float z);
    void rememberPlacement(const PlaceItem& item);
    // The remembered placements the open document can take, most recent first.
    std::vector<PlaceItem> recentPlacements() const;
    void choosePlaceItem(const PlaceItem& item);
    // The display name of a place choice.
    std::string placeName(std::uint32_t kind, const std::string& model, const std::string& id) const {
        return placeEntryName(kind, model, id);
    }
    bool isFavorite(const std::string& model) const;
    // Whether the decoration list shows the model under decorFilter.
    bool passesDecorFilters(const std::string& model) const;
    // Edits not yet saved, committed to the history or still pending in a gesture.
    bool hasUnsavedChanges() const { return doc.modified || doc.pending; }
    // Writes the document to its path; false (and a message) when it could not be written.
    bool saveMap();

    // The editor's operations on the document and the view; the rules live with the edits.
    EditContext editContext();
    // The ground may be edited (not a game stage's, a warning otherwise); makes the grid if missing.
    bool canEditGround();
    float viewAspect() const;
    void deleteSelection();
    void duplicateSelection();
    void focusSelection();
    void frameWholeMap();
    // The same operations under the names the view, place and campaign panels use for them.
    void frameMap() { frameWholeMap(); }
    void notePlaced(const PlaceItem& item) { rememberPlacement(item); }
    std::vector<PlaceItem> placeRecentList() const { return recentPlacements(); }
    bool isFavourite(const std::string& model) const { return isFavorite(model); }
    void drawProblemPins(ImVec2 viewPos, ImVec2 viewSize, bool& hovered) {
        drawProblemMarkers(viewPos, viewSize, hovered);
    }
    void newBlankMap(int shape, double scale, bool vsMap) { newMap(shape, scale, vsMap); }
    bool drawStageBaseChooser() { return drawStageChooser(); }
    void drawGroundGrid() { drawWorldGrid(); }
    void drawElementLabels(ImVec2 viewPos, ImVec2 viewSize) { drawElementNames(viewPos, viewSize); }
    bool pickCampaignImage(const std::string& title, const std::string& target, std::string& stored) {
        return pickPng(title, target, stored);
    }
    void drawToolbox(ImVec2 position, ImVec2 size) { drawToolbar(position, size); }
    bool buildRamp(const float low[3], const float high[3]) { return applyRamp(low, high); }
    void scatterDecoration(float x, float y, float z) { decorateAt(x, y, z); }

    void drawWelcome();
    // The home screen's pages: the mode cards and the opening of a map, then, once a mode is
    // chosen, the new map of that mode: its size and ground shape, or a game stage.
    void drawHomeCards();
    void drawNewMap();
    void drawEditor();
    void drawToasts();

    // The map checks: the list of the document and the last compile, cached for the views (at
    // once after a change, else at most once a second), the ready button with its list, and the
    // markers over the view's elements (hovered set when the mouse is over one).
    std::vector<MapProblem> checkMap() const;
    const std::vector<MapProblem>& mapProblems();
    const std::vector<MapProblem>& currentProblems() { return mapProblems(); }
    void drawChecks();
    void drawReadyButton();
    void drawChecksButton() { drawReadyButton(); }
    void drawProblemMarkers(ImVec2 viewPos, ImVec2 viewSize, bool& hovered);
    // The last compile was made from the document as it is now.
    bool previewCurrent() const;
    bool previewBusyAndStale() const;
    // The "Informe" tab: the last compile's outcome and figures.
    void drawCompileReport();
    // The "Selección" tab: the primary element's transform, or the values several share, and the
    // element operations.
    void drawSelectionProperties();
    void drawTransformPanel() { drawSelectionProperties(); }
    // For one element: its kind's gameplay properties, its reaction and technical information;
    // true when the document changed.
    bool drawElementProperties(const ElementRef& ref);
    // What is set off around an element; true when the reaction changed.
    bool drawReactionEditor(ambrel::Reaction& reaction);
    // A solo or co-op map's mission: objective, days, time limit, starting group, medals and
    // triggers; true when the document changed.
    bool drawMissionSection();
    bool drawTriggerEditor();
    // The side panel at `rect`: the selection's, the map's or the tool's properties above a
    // splitter, the scene list and the compile report below it.
    void drawSidePanel(const ScreenRect& rect);
    // The "Mapa" tab: name, author and game modes.
    void drawMapProperties();

    // A fresh document: the starter map with ground shape 0..4 (rectangle, oval, cross, two
    // islands, ring) at `scale` of its size, its walls only when asked; no file, history or link.
    void newMap(int shape, double scale, bool keepStarterWalls);
    // The map as the document without a file or history, nothing hidden or locked, the camera over
    // the origin and the Move tool.
    void startUnsavedMap(const ambrel::MapDoc& map);
    // The story and challenge stage lists; true in the frame a chosen stage became the document.
    bool drawStageChooser();
    // The stage as the document, the camera over player 1's start, and a message either way;
    // a stage that cannot be loaded changes nothing else.
    bool loadStage(const StageRef& stage);
    // The view's aids in the 3D scene, drawn with the preview shader through the current camera:
    // the route layer of the current compile, the ground grid of a map without a height grid, the
    // snap grid around the cursor and the cells too steep to walk.
    void drawRoutes();
    void drawWorldGrid();
    void drawSnapGrid();
    void drawSteepSlopes();
    // The view's name tags over the important elements, clipped to the view's rectangle.
    void drawElementNames(ImVec2 viewPos, ImVec2 viewSize);

    // The open map's folder ("" for a map never saved) and the file an asset id names ("" when
    // it cannot be resolved or would leave its folder); the file need not exist.
    std::string mapFolder() const;
    std::string resolveAssetPath(const std::string& id) const;
    // The campaign's files: campaign.json (then the thumbnail; false without a folder or when it
    // cannot be written), thumb.png of the world map with its paths and zones (nothing without a
    // picture), a zone's map in the editor (saving the campaign first), a PNG the user picks copied
    // in as `target` (its name then in `stored`), and a folder exported as a share pack.
    bool saveCampaign();
    void writeCampaignThumbnail();
    // Opens a zone's level in the map editor, remembering the campaign to return to; a level that
    // cannot be opened leaves the campaign on screen.
    void editZoneLevel(int zone);
    // Back from a zone's level: saves it when changed, then opens its campaign; a failed save stays.
    void returnToCampaign();
    bool pickPng(const std::string& title, const std::string& target, std::string& stored);
    // Reads the file whole (bounded) and replaces the campaign folder's `target` atomically.
    bool copyPicture(const std::string& source, const std::string& target);
    void exportPack(const std::string& folder);
    // The campaign editor's world map at `pos` (screen pixels) of `size`: the picture, the paths,
    // zones and points of interest; a click selects, links or unlinks, a drag moves.
    void drawCampaignCanvas(ImVec2 pos, ImVec2 size);
    // Takes the zone out of the campaign with every path and unlock condition naming it; its
    // folder stays on disk. An index out of range does nothing.
    void removeZone(int zone);
    // Where the game keeps user campaigns, one folder each; neither tested nor created.
    std::string campaignsFolder() const;
    // The campaign editor's screen (4): its actions, the readiness summary, the canvas, the
    // properties panel with the selected zone's panel and unlock rules, and its messages.
    void drawCampaignEditor();
    void drawCampaignProperties();
    void drawZonePanel(int zone);
    // True when the list or one of its rules changed this frame.
    bool drawUnlockRule(std::vector<ambrel::CampaignUnlockCondition>& rules, const char* scope);
    // Reads and converts every zone's level and validates the campaign; the first problem goes to
    // campaignMissing (empty when ready).
    void checkCampaign();
    // The home screen's campaign page; a new campaign's folder with its first zone, saved and
    // opened; a campaign folder opened into screen 4; a zone added with its starter level.
    void drawCampaignList();
    void createCampaign(const std::string& name);
    void openCampaign(const std::string& folder);
    void addZone();
    // Saves, checks, then starts the game in the zone (with the chosen state when asked).
    void testCampaignZone(int zone);
    // The picture behind the campaign's world map (the game's travel map for "game", else a file
    // of the campaign's folder), loaded once per source; 0 and 4 x 3 when there is none.
    unsigned int worldMapTexture(int& width, int& height);
    // The tools: the toolbar, the current tool's option blocks and the brush strip of the tool row.
    void drawToolbar(ImVec2 position, ImVec2 size);
    // The toolbar's and the digit keys' choice of a tool; false (with a warning) when refused.
    bool selectTool(int id);
    void drawBrushOptions();
    void drawBrushPanel() { drawBrushOptions(); }
    void drawSculptOptions();
    void drawWaterOptions();
    void drawZoneOptions();
    void drawRaiseOptions() { drawZoneOptions(); }
    void drawWallOptions();
    void drawRampOptions();
    void drawBrushStrip();
    // The current tool's name and compact controls in the row along the top of the view.
    void drawToolRow(const ScreenRect& rect);
    // The current tool's full options, drawn into the current window.
    void drawToolOptions();
    // The editor's one key handler: commands, tool changes and brush size; once per frame.
    void handleShortcuts();
    // The side panels of the ground, paint, strokes and decorate tools, and the floor palette grid
    // they share.
    void drawGroundPanel();
    void drawPaintPanel();
    void drawStrokesPanel();
    void drawDecoratePanel();
    void drawFloorPalette();
    // Carves a ramp from the low end to the high end (x, height, z); true when the ground changed.
    bool applyRamp(const float low[3], const float high[3]);
    // One application of the current brush tool at a ground point, dt the frame time in seconds.
    void applyBrush(float x, float y, float z, float dt);
    // The selected material over every slope at least as steep as `cliffSlope`.
    void paintCliffs();
    // One application of the decorate brush at (x, z).
    void decorateAt(float x, float y, float z);
    // The decorate brush's random generator: the next value in 0..1.
    double decorRandomStep();
    // Applies the stroke of `strokePoints` as `strokeMode`; with too few points nothing happens.
    void finishStroke();
    void applyStroke() { finishStroke(); }
    void strokeTerrain(int kind);
    // A list item that can be dragged onto the map: begins the drag source with `flags` and, once
    // the drag has started, sets its payload.
    void placeDragSource(const PlaceItem& item, ImTextureID thumbnail, const char* name, ImGuiDragDropFlags flags);
    // Inside a started drag source: the "AM_PLACE" payload, the picture (none for a null texture),
    // label and hint beside the mouse; ends the source and arms the Place tool with `item`.
    void setPlaceDragPayload(const PlaceItem& item, ImTextureID thumbnail, const char* label);
    void beginPlaceDrag(const PlaceChoice& choice, ImTextureID texture, const char* name) {
        setPlaceDragPayload(choice, texture, name);
    }

    // The scene list of the side panel; selecting, hiding and locking enter no history.
    void drawHierarchy();
    bool isHiddenElement(const ElementRef& ref) const;
    bool isLocked(const ElementRef& ref) const;
    // In or out of the list; an element that is then hidden or locked leaves the selection.
    void toggleHidden(const ElementRef& ref);
    void toggleLocked(const ElementRef& ref);
    // The menu bar's history button with its popup of the latest steps.
    void drawHistory();
    // The status bar over the rectangle; the editor gives it the bottom of the work area.
    void drawStatusBar(float x, float y, float w, float h);
    // The translated name of a tool id ("" for no tool), and the current tool's usage hint.
    std::string toolName(int id) const;
    std::string toolHint() const;
    // The view's minimap at `position`, w × h pixels: clicks and drags move the camera's target;
    // sets (never clears) overMinimap while the mouse is over it.
    void drawMinimap(ImVec2 position, float w, float h, bool& overMinimap);
    // The help window, opened by helpRequested (F1 and the top bar's "Ayuda").
    void drawHelp();
    // Replaces the document with a copy of the game's own versus arena, named "Mi arena".
    void newFromArena();
    // The first-run tutorial's window and frame; after the panels have recorded their anchors.
    void drawTutorial();

    // Seconds of the program clock; tests replace the millisecond source.
    double clockSeconds() const;
    std::function<std::uint64_t()> ticks;

    Config config;
    PreviewShader previewShader;
    ViewCamera camera;
    int screen = 0;
    // The home screen's choices: the new map's mode (0 none yet, 1 VS, 2 solo, 4 co-op, 8 campaign)
    // and its size (0 small, 1 medium, 2 large), kept between visits.
    int newMapMode = 0;
    int newMapSize = 1;
    bool quitRequested = false;
    char setupAssetsPath[kSetupFieldBytes] = {};
    char setupGamePath[kSetupFieldBytes] = {};
    ambrel::AssetIndex assetIndex;
    // The game assets the catalogue found; empty until it is ready.
    const std::vector<ambrel::AssetEntry>& assetEntries() const { return assetIndex.entries; }
    std::thread catalogThread;
    std::atomic<std::int32_t> catalogDone{0};
    std::atomic<std::int32_t> catalogTotal{0};
    std::atomic<bool> catalogReady{false};
    std::string catalogError;
    bool catalogCacheFailed = false;  // the failed build found the game's data but could not write its cache
    std::map<std::string, unsigned int> thumbnailTextures;
    int thumbnailLoadsThisFrame = 0;
    EditDoc doc;
    ambrel::MapDoc clipboard;
    bool clipboardFull = false;
    Preview preview;
    PreviewResult previewResult;
    // The last compile result taken, field by field.
    std::uint32_t previewGen() const { return previewResult.generation; }
    bool previewOk() const { return previewResult.built; }
    bool previewPlayable() const { return previewResult.playable; }
    const std::string& previewMessage() const { return previewResult.message; }
    const ambrel::Model& previewModel() const { return previewResult.viewModel; }
    const ambrel::Model& compiledModel() const { return previewResult.fullModel; }
    const std::vector<ambrel::RoutePoint>& previewRoutePoints() const { return previewResult.routes.points; }
    const std::vector<ambrel::RouteTextLink>& previewRouteLinks() const { return previewResult.routes.links; }
    // Vertices, collision triangles, route points and compiled props.
    std::array<std::uint64_t, 4> previewStats() const {
        return {previewResult.vertexCount, previewResult.collisionTriangleCount, previewResult.routePointCount,
                previewResult.propCount};
    }
    std::uint64_t previewBytes() const { return previewResult.modelBytes; }
    // The editor's compile requests (editor_preview.cpp): the change counter last handed over and
    // when, and the stage of the last built result as the view draws it.
    void updatePreview();
    ambrel::MapDoc docForCompile() const;
    std::int32_t lastCompileCounter = -1;
    double lastCompileTime = 0;
    std::shared_ptr<GpuModel> previewGpu;
    // The compiled water, three corners a triangle, drawn translucent over the stage.
    std::vector<Vec3> waterTris;
    void drawWaterSurface();
    // The 3D view (editor_view.cpp): its window in the rectangle the editor gives it, the scene
    // in its off-screen image, the element models cached by asset path for the whole run (a failed
    // load stays empty, its reason kept by path), and the ground under the pointer.
    void drawViewport(ImVec2 position, ImVec2 size);
    void drawViewportScene(int width, int height);
    void drawElement(const ElementRef& ref, bool mirrored);
    void drawPushPaths();
    // What the pointer and keys do in the view this frame for the current tool, then the camera.
    void handleViewportTools(const ViewRay& ray, ImVec2 imagePos, ImVec2 imageSize);
    // The pickable element under the ray; `cycle` steps through overlapping ones, nearest first.
    bool pickElement(const ViewRay& ray, ElementRef& out, float& distance, int cycle);
    // Where the ray meets the map's ground (the stage's or the props'), within the bounds.
    bool pickGround(const ViewRay& ray, Vec3& out);
    // The wall preview's box turn: centred on the segment at `height`, x along it.
    Mat4 segmentMatrix(const WallSegment& segment, float height) const;
    // The place field of the trigger editor: two numbers and "where the selection is".
    bool drawPointEditor(double& x, double& z);
    void drawSelectionOutlines();
    // The cut-out tool's box, while it is shown on a map built on a game stage.
    void drawCutBox();
    void drawViewToasts(ImVec2 imagePos, ImVec2 imageSize);
    std::shared_ptr<GpuModel> gpuModelFor(const std::string& path);
    // Drops the model cached under a file (the key of "map:" meshes) so its next use reads it again:
    // the catalogue and the level import write new meshes over old ones.
    void forgetGpuModel(const std::string& file);
    // Game assets in the data folder, "map:" ones in the map's folder; empty when refused.
    std::string assetFilePath(const std::string& path) const;
    bool assetLocation(const std::string& path, std::string& folder, std::string& name) const;
    RenderTarget viewTarget;
    ImVec4 viewRect;               // position and size
    float viewImageAspect = 0.0f;  // 0 until the view was drawn
    Vec3 cursorPos;
    bool cursorOnGround = false;
    bool viewHovered = false;
    // The view's gestures: a brush stroke, a wall drag, and the Move tool's box and drag.
    struct DragItem {
        ElementRef ref;
        ElementTransform start;
    };
    bool brushActive = false;
    bool wallDragging = false;
    Vec3 wallStart;
    bool boxSelecting = false;
    ImVec2 boxStart;
    ImVec2 boxEnd;
    std::vector<ElementRef> selectionBeforeBox;
    bool dragOnSelection = false;
    bool dragMoved = false;
    Vec3 dragGroundStart;
    std::vector<DragItem> dragStartItems;
    ImVec2 lastClickPos{-1000.0f, -1000.0f};
    int clickCycle = 0;
    bool showWater = true;
    bool showMinimap = true;
    bool showOtherSide = true;
    std::map<std::string, std::shared_ptr<GpuModel>> gpuModelCache;
    std::map<std::string, std::string> gpuModelErrors;
    double lastAutosaveTime = 0;
    std::vector<ElementRef> hiddenList;
    std::vector<ElementRef> lockedList;
    HeightGrid stageHeightGrid;
    HeightGrid propHeightGrid;
    bool moveBothPlayers = true;
    std::int32_t previewDay = 0;     // the view's day filter of enemies, 0 every day
    char hierarchySearch[128] = {};  // the scene list's search text
    bool helpRequested = false;
    int tutorialStep = -1;
    std::string startupMapPath;
    ambrel::Campaign campaign;
    // The campaign editor's world map: the selection, the item under drag (a zone index, or the
    // zone count + a point's index) and the zone waiting for the other end of a path (-1 none).
    int selectedZone = -1;
    int selectedPoi = -1;
    int draggedCampaignItem = -1;
    int linkSourceZone = -1;
    bool campaignCheckPending = false;
    std::string campaignDir;
    bool campaignDirty = false;
    std::string campaignLink;
    // The last readiness check's first problem; the home screen's campaigns {name, folder} with
    // the time of their last scan, and the new campaign's name and popup request.
    std::string campaignMissing;
    std::vector<std::pair<std::string, std::string>> campaignList;
    double lastCampaignScan = -10;  // seconds of the program clock; the first visit scans at once
    char newCampaignName[96] = {};
    bool newCampaignPopup = false;
    // The state a zone test starts from while testWithState is set; blue, red, yellow.
    bool testWithState = false;
    int testDay = 1;
    bool testOnions[3] = {false, true, false};
    int testBudlet[3] = {0, 20, 0};
    int testParts = 0;
    std::vector<Toast> toasts;
    // Read by the status bar: the last save in seconds of the program clock (-1 before the first
    // of this run).
    double lastSaveTime = -1;
    // The world-map picture of the source `worldMapKey`, and its size.
    std::string worldMapKey;
    unsigned int worldMapTex = 0;
    int worldMapWidth = 4;
    int worldMapHeight = 3;
    std::vector<MapProblem> checkedProblems;
    std::int32_t checkedChangeCount = -1;
    std::uint32_t checkedGeneration = 0xFFFFFFFFu;
    double lastCheckTime = -10;  // seconds of the program clock; the first check is never late
    // The transform clipboard: what was copied and what its element's kind allows.
    ElementTransform transformClip;
    ElementCaps transformClipCaps;
    bool transformClipValid = false;

    // The tools' state; none of it is saved in the settings.
    int tool = kToolMove;
    int gizmoMode = 0;              // tool 0: 0 move, 1 turn, 2 scale
    bool catalogOpen = false;       // tool 1: the large placement catalogue is open
    bool focusToolTab = false;      // one frame's request to show the tool's options in the side panel
    bool sidePrevSelected = false;  // the side panel's view of the last frame's selection and tool
    int sidePrevTool = 0;
    std::string sideFrontTab;  // the tab the side panel brought to the front this frame, if any
    ScreenRect bottomPanelRect;
    bool showRoutes = false;       // the view's layer of the Budlet routes
    bool showSteepSlopes = false;  // the view's layer of the slopes too steep to walk
    // The floor picker's request: -1 adds a material, -2 is the border's, 0.. replaces that entry.
    bool pickerOpen = false;
    int pickerTarget = -1;
    std::string pickerSource;
    PlaceChoice place;  // what the Place tool puts down
    int sculptOp = 0;
    int brushShape = 0;  // 0 circle, 1 square
    int brushEdge = 0;   // 0 soft, 1 hard
    float brushSize = 150;
    float sculptStrength = 150;
    bool holeMode = false;
    bool waterErase = false;
    bool zoneRaise = true;
    float zoneAmount = 100;
    float wallHeight = 150;
    float wallThickness = 40;
    bool decorErase = false;
    bool rampSecondStep = false;
    float rampStart[3] = {};
    bool rampHoverValid = false;
    float rampHover[3] = {};
    float rampWidth = 250;
    bool rampSmooth = true;
    float targetLevel = 0;      // set by the view at the first application of a press
    bool pressApplied = false;  // the one-click relief modes then wait for the next press
    int paintMaterial = 0;
    float cliffSlope = 1.0f;
    std::vector<std::string> decorModels = defaultDecorModels();
    float decorDensity = 6;
    float decorSizeVariety = 0.25f;
    bool decorCollide = false;
    bool decorWarned = false;  // the too-much-decoration warning of the current streak was shown
    std::uint32_t decorRandom = 12345;
    std::vector<Vec3> strokePoints;
    int strokeMode = 0;  // 0 path, 1 river, 2 causeway, 3 ground area, 4 hole, 5 join routes, 6 no routes
    float strokeWidth = 120;
    float strokeDepth = 40;
    // What the tutorial overlay points at.
    ScreenRect toolbarRect;
    ScreenRect groundToolRect;
    ScreenRect placeToolRect;
    ScreenRect viewportRect;
    ScreenRect propertiesRect;
    ScreenRect testButtonRect;
    bool testTooltipHeld = false;  // the test button was pressed and the pointer has not left it since
    int tutorialFocusedStep = -1;  // the step the tutorial window was last given focus for
    bool dragging = false;         // a drag begun on the minimap, until the left button is released
    DecorFilter decorFilter;

    // The editor screen (editor_screens.cpp) and the view's gestures and previews (editor_view.cpp,
    // view_tools.cpp): the course's ground grid, the side panel's splitter (0 idle, 2 dragging), the
    // history step of each gesture; the view's layers, the compiled collision (three corners a
    // triangle), the brush and place cursors, and the Move tool's handles.
    void updateCourseGrid();
    void drawSidePanelSplitter(const EditorLayout& layout);
    bool overSplitter(const EditorLayout& layout) const;
    void commitGesture();
    void drawToolPreviews();
    void drawPlaceGhost();
    void drawViewOverlays(ImVec2 imagePos, ImVec2 imageSize);
    void pressMoveTool(const ViewRay& ray, ImVec2 imagePos, ImVec2 imageSize);
    void dragSelection(const ViewRay& ray, ImVec2 imagePos, ImVec2 imageSize);
    int splitterState = 0;
    bool splitterHot = false;  // the pointer is on the splitter or drags it: not on the view
    bool showCollision = false;
    bool showLabels = false;
    std::vector<Vec3> collisionTriangles;
    bool brushHover = false;
    Vec3 brushPos;
    bool placeHover = false;
    Vec3 placePos;
    int wallEndHit = -1;  // the straight wall's end a press grabbed: 0 first, 1 second
    int gizmoDrag = 0;    // the handle a press grabbed: 1 X arrow, 2 Z arrow, 3 ring, 4 scale
    Vec3 gizmoPivot;
    float rotateStartAngle = 0.0f;  // radians
    float scaleStartDist = 1.0f;    // pixels

    // Pictures (picture_cache.cpp): textures of picture files kept by path in thumbnailTextures for
    // the run (0 when a file gives none, at most six new ones a frame), the picture of a catalogue
    // asset id, and the pictures of cut-outs and templates rendered once into the cache folder.
    unsigned int textureFor(const std::string& path);
    unsigned int thumbFor(const std::string& id);
    unsigned int cutoutThumb(const std::string& id);
    unsigned int templateThumb(const MapTemplate& entry);
    int templateThumbFrame = -1;  // the UI frame that last compiled a template, one per frame
    // Game stage models by path and pieces cut out of them by "cut:" id, read or built once; an
    // empty pointer remembers a failure (stage_models.cpp).
    std::shared_ptr<const ambrel::Model> modelFor(const std::string& path);
    std::shared_ptr<const ambrel::Model> cutoutModelFor(const std::string& id);
    std::map<std::string, std::shared_ptr<const ambrel::Model>> modelCache;
    std::map<std::string, std::shared_ptr<const ambrel::Model>> cutoutModelCache;
    // Floor materials (floor_materials.cpp): a material's picture (0 without one) keyed by model
    // path, "#" and index; per stage model its used materials with their triangle counts, in the
    // picker's order; the picker itself, drawn with the editor's dialogs.
    unsigned int materialThumb(const std::string& path, int index);
    std::map<std::string, unsigned int> materialThumbs;
    std::map<std::string, std::vector<MaterialUse>> materialUsage;
    void drawFloorPicker();
    // The Place tool's catalogue (place_panel.cpp): drawn in the tool options, or wide in the strip
    // under the view while catalogOpen; a grid of cards, one decoration or model (card or row,
    // `column` counting the cards of a row), the decoration filters and the map's own meshes.
    void drawPlacePanel();
    void drawPlaceGrid(const char* gridId, const std::vector<PlaceCard>& cards);
    void drawCatalogItem(const PlaceItem& item, const std::string& caption, const std::string& tooltip,
                         const char* menuId, const char* dragLabel, int& column);
    void drawDecorFilters();
    void drawMeshImport();
    void drawCatalogStrip(ImVec2 position, ImVec2 size);
    char decorSearch[128] = {};
    // The stage cut-out tool (cutout_panel.cpp) of maps built on a game stage: the box to cut
    // (minimum x, y, z, maximum x, y, z), shown in the view when asked, and the piece's name.
    void drawCutoutPanel();
    bool showCutBox = false;
    std::array<float, 6> cutBox{-200.0f, -100.0f, -200.0f, 200.0f, 400.0f, 200.0f};
    char cutName[64] = {};
    // The editor's top bar (top_bar.cpp) over the rectangle, with its file menu, name group, view
    // menu and test buttons.
    void drawMenuBar(const ScreenRect& rect);
    void drawFileMenu();
    void drawNameGroup(float left, float start);
    void drawViewMenu();
    void drawTestButtons();
    // The editor's modal dialogs (map_dialogs.cpp), each opened by its one-shot request: the floor
    // picker, help, "Guardar mapa", "Abrir mapa", "Mapa nuevo" and "Salir".
    void drawDialogs();
    void drawOpenDialog();
    void drawNewMapDialog();
    void drawQuitDialog();
    bool openDialogRequested = false;
    bool newDialogRequested = false;
    bool confirmCloseRequested = false;  // the window's close button with unsaved changes
    // Saving (map_files.cpp, map_dialogs.cpp): the document and its picture into `path` (the map's
    // own meshes copied along into a new folder); a save in place, or "Guardar mapa" for a map
    // without a file (a test following when asked); a new map's free file under the game's maps.
    bool saveMap(const std::string& path);
    // False when a mesh the map has could not be copied whole into `folder`.
    bool copyMapMeshes(const std::string& folder);
    bool saveCurrent(bool testAfter);
    void drawSaveDialog();
    std::string newMapFile(const std::string& name) const;
    bool saveDialogRequested = false;
    char saveName[128] = {};
    bool testAfterSave = false;
    // The game started on the map (map_test_launch.cpp): 1 versus, 2 solo, 4 co-op, the mode of
    // the last test; from the camera, a mission with the captains where the view looks.
    void testInGame(bool fromCamera);
    int testMode = 1;
    // Stores the picker's material of pickerSource for pickerTarget and counts a change.
    void chooseFloorMaterial(int material);
    // The recent placements again (recent_placements.cpp): the view's bar of them while placing,
    // whose pressed tile may become a drag onto the map, and the ring menu round the pointer that
    // Shift+A opens.
    void drawRecentBar(ImVec2 imagePos, ImVec2 imageSize, bool& overOverlay);
    void drawQuickMenu();
    bool placeDragArmed = false;
    PlaceChoice placeDragChoice;
    bool quickMenuOpen = false;
    ImVec2 quickMenuPos;
    // The home window (home_window.cpp): the template chooser (true when a template became the
    // document) and the new document taking the chosen mode; importing a level mesh as a new map
    // (level_import.cpp); the user's maps (my_maps.cpp): "Mis mapas" with its list, refreshed at
    // most every 3 s, and search text, and the saved maps of the versus folder for the open dialog.
    bool drawTemplates(float cardWidth, int modeMask);
    void applyNewMapMode();
    void importLevel();
    void drawMyMaps(float width);
    void listSavedMaps();
    // The texture of thumb.png beside a map file; 0 while there is none.
    unsigned int mapThumb(const std::string& mapFile);
    std::vector<MapListEntry> myMapsList;
    double myMapsRefreshed = -10;  // seconds of the program clock
    char myMapsSearch[64] = {};
    std::vector<SavedMap> myMaps;

private:
    void drawHierarchyRow(const ElementRef& ref, int rowId);
    // An asset id a prop may use: a file of the map's folder, a cut-out or a catalogue entry.
    bool assetUsable(const std::string& asset) const;
    std::string readyText();
    // Writes an element's transform and places its other player's counterpart.
    void writeTransform(const ElementRef& ref, const ElementTransform& transform);
    // True when a field changed the document.
    bool drawSingleTransform(const ElementRef& primary, const ElementCaps& caps);
    bool drawSharedTransform(const ElementRef& primary);
    bool drawReactionBlock(const ElementRef& ref, ambrel::Reaction& reaction, const char* trigger);
};

// Where the tutorial's window goes beside the step's anchor, kept clear of the work area's right
// and bottom edges.
ImVec2 tutorialWindowPosition(int step, const ScreenRect& anchor, float workRight, float workBottom);

// The assets check of the set-up; a folder that UTF-8 cannot spell counts as one without data.
std::string checkedAssets(const std::string& folder, std::string& error);

// The campaign state a zone test hands the game: "day=..;budlet=b r y;onions=b r y;parts=..".
std::string campaignStateText(int day, const int (&budlet)[3], const bool (&onions)[3], int parts);

// Copies `text` into a zero-terminated buffer of `size` bytes, cut before a character that no
// longer fits whole.
void copyToField(char* field, std::size_t size, const std::string& text);

// A combo of the map's constructions by their place in the list; `index` is the chosen one (in and
// out); true when another was chosen.
bool constructionPicker(const ambrel::MapDoc& map, std::int32_t& index);
inline bool drawConstructionPicker(const ambrel::MapDoc& map, std::int32_t& index) {
    return constructionPicker(map, index);
}

}  // namespace am
