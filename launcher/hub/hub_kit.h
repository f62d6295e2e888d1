#pragma once
// What every page of the hub draws with: the fonts, the buttons over drawn art, captions that
// shrink and then ellipsise to fit, the modal frame, the notice and the shared page state.
#include <imgui.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "launcher/hub/button_art.h"
#include "launcher/hub/hub_window.h"
#include "launcher/hub/installed_data.h"

struct SDL_Window;

namespace budlet::launcher {

struct ReleaseCheck;
struct SettingsClient;
struct RemoteImage;
struct MoveJob;
struct ContentPages;

// A native pick on its own thread: the path is written before `done`.
struct FilePick {
    std::atomic<bool> done{false};
    std::string path;  // UTF-8, empty when cancelled
};

// A GL texture name with its size; name 0 is none.
struct GlTexture {
    unsigned name = 0;
    int width = 0;
    int height = 0;
};

// Uploads RGBA pixels (top row first), halving them while taller than twice `maxHeight` (0: no limit).
GlTexture uploadRgbaTexture(std::vector<std::uint8_t>& rgba, int width, int height, int maxHeight);

struct LabelRect {
    float left = 0, top = 0, right = 0, bottom = 0;
};
struct FittedLabel {
    std::string text;
    float size = 0;
};

LabelRect labelRect(float width, float height, float fontSize);
using MeasureText = std::function<float(const std::string&, float)>;
FittedLabel fitLabel(const std::string& text, float width, float height, const MeasureText& measure, float maxSize,
                     float minSize, float step);
float rasterDensityFor(float density);
// Opens a folder in the system's file browser; a failure goes to `message`.
bool openFolderInShell(const std::filesystem::path& folder, std::string& message);
void drawTextCentred(ImDrawList* dl, ImFont* font, float size, ImVec2 centre, ImU32 colour, const std::string& text);
// Items of one width in a row (or column): the step from one to the next and the whole length.
struct RowFit {
    float itemWidth = 0, step = 0, total = 0;
};
bool fitRow(int count, float available, RowFit& out, float preferredGap, float itemWidth, float minGap);
// The settings page's column of `count` page buttons in `available` height: 40 high with 10-pixel
// gaps, squeezed gaps, shorter buttons down to 30, else a scrolling list at a 35-pixel pitch.
RowFit settingsPageColumn(int count, float available, bool& scrolls);
// Wheel scrolling that eases toward where the wheel sent it; used inside a child region whose own
// wheel scrolling is off.
struct EasedScroll {
    float target = 0;
    float shown = -1;  // the position set last frame; -1 before the first
};
// The next shown position: 1 - e^(-20 dt) of the way to the target, snapping within half a pixel.
float easeScrollStep(float current, float target, float frameTime);
void easeWheelScroll(EasedScroll& scroll, float frameTime);
// Text on a filled pill with an orange rim.
void drawPill(ImDrawList* dl, ImFont* font, float fontSize, ImVec2 centre, ImU32 fill, ImU32 textColour,
              const std::string& text);
// A card's hover value eased toward its target (1 hovered, 0 not) over the frame time.
float easeHover(float value, float target, float frameTime);
std::string elideLeft(ImFont* font, float size, const std::string& text, float maxWidth);

// The buttons' rasterised looks per size and scale, and each button's eased state.
struct ArtCache {
    struct Entry {
        float width = 0, height = 0, scale = 1;
        ArtImage images[kArtLayers];
        GlTexture textures[kArtLayers];
        unsigned wanted = 0;
    };
    struct Anim {
        ButtonAnim anim;
        ArtImage composite;
        GlTexture texture;
        std::tuple<long, long, long> sizeKey{-1, -1, -1};
        int lastFrame = -1;
    };
    std::map<std::tuple<long, long, long>, Entry> entries;
    std::map<unsigned, Anim> anims;
    GlTexture shine;
    float scale = 1;
    int prewarmFrame = -1;
};

struct Hub {
    Hub() = default;
    Hub(const Hub&) = delete;
    Hub& operator=(const Hub&) = delete;

    float uiScale = 1;
    float rasterDensity = 1;
    ImFont* textFont = nullptr;
    ImFont* titleFont = nullptr;
    ImFont* smallFont = nullptr;
    int tab = 0;
    bool disabled = false;
    std::shared_ptr<ReleaseCheck> releaseCheck;
    std::shared_ptr<SettingsClient> settingsClients[2];
    std::shared_ptr<RemoteImage> coverJobs[2];
    GlTexture covers[2];
    float coverCrop[2] = {0, 0};
    std::vector<std::shared_ptr<RemoteImage>> snapshotJobs;
    float coverHover[2] = {0, 0};
    GlTexture sun;  // the game data's sun, drawn on a hovered card
    std::vector<GlTexture> slides;
    std::uint32_t slideSeed = 0x5EED;
    SlideShow slideShow;
    int settingsGame = 0;
    int settingsGroup = 0;
    bool settingsWasBusy = false;
    bool whatsNewOpen = false;
    std::string whatsNewVersion;
    std::string whatsNewNotes;
    float whatsNewHeight = -1;
    std::string notice;
    float noticeTime = 0;
    bool actionChosen = false;
    HubAction action = 0;
    std::function<int(const std::string&, const std::string&, const std::string&, const std::string&, bool,
                      const std::string&)>
        askCallback;
    std::function<void()> afterFrame;
    std::shared_ptr<FilePick> pick;  // the running file pick, null when none
    std::string pickKey;
    std::function<void(const std::string&)> onPicked;
    bool savesOpen = false;
    std::string saveStatus;
    std::string latestBackupText;
    bool cardFolderFound = false;
    bool backupsFolderFound = false;
    int saveStatusGame = -1;
    float saveStatusAge = 0;
    std::string pageMessage;
    bool pageMessageIsError = false;
    std::string moveTarget;
    std::string moveMessage;
    std::shared_ptr<MoveJob> moveJob;
    int contentPage = 0;  // settings page: 0 a group, 1 texture packs, 2 HD models
    int settingsTab = 0;  // 0 first game, 1 second, 2 the launcher
    float resetConfirmTime = 0;
    EasedScroll rowsScroll, launcherScroll, notesScroll;
    float pageListHeight = -1;  // the scrolling page list's height when it last followed the page
    int pageListPage = -1;
    bool announceResult = false;
    // The settings tab and page the last queued game command came from: its report's message is
    // shown there only. A file pick remembers where it was started, for the command its answer queues.
    int commandTab = -1, commandPage = -1;
    int pickTab = -1, pickPage = -1;
    std::uint64_t commandsQueued = 0;
    bool locationLoaded = false;
    bool keepInGameFolder = false, canSwitchLocation = false, locationFailed = false;
    std::string settingsFolderText, locationNote, locationMessage;
    std::shared_ptr<ContentPages> contentPages;
    std::vector<HubButton> buttons;
    ArtCache art;
    std::vector<HubButton> lastButtons;

    void loadFonts();
    void releaseTextures();
    void requestCovers(const std::string& firstDiscId, const std::string& secondDiscId);
    void raise(std::uint32_t code, int game) {
        action = (static_cast<HubAction>(static_cast<std::uint32_t>(game)) << 32) | code;
        actionChosen = true;
    }
    MeasureText measureLabel() const;
    int buttonWidthClass(const std::string& text, float height, int minClass, float fontSize) const;
    float buttonWidthFor(const std::string& text, float height, float fontSize) const;
    void drawLabel(ImDrawList* dl, ImVec2 position, ImVec2 size, const std::string& text, float fontSize,
                   float pressOffset, float alpha) const;
    bool button(const std::string& text, ImVec2 size, bool disabled);
    bool choiceButton(const std::string& text, ImVec2 size, bool selected);
    bool stateButton(const std::string& text, ImVec2 size, bool selected, bool disabled);
    // A drop-down box with the hand cursor over the closed box, and over its frame while open.
    bool comboWithHandCursor(const char* id, const char* preview, int flags = 0);
    // Lists the last ImGui item with the buttons of the frame (so a drop-down can be pressed too).
    void recordItem(const std::string& label, bool disabled);
    // Draws the button art for the item `id` over the rectangle and returns the look its caption uses.
    ButtonLook drawButtonArt(ImDrawList* dl, unsigned id, ImVec2 topLeft, ImVec2 bottomRight, bool hovered, bool held,
                             bool selected, bool disabled);
    // Begins the full-screen modal window; the caller draws the content and ends the window.
    ImVec2 drawModal(ImVec2 displaySize, ImVec2 panelSize) const;
    void drawNotice(float width, float height, float frameTime);
    // One game's card: cover or drawn placeholder, hover growth and glow, the play or install hint.
    void drawGameCard(int game, bool installed, ImVec2 topLeft, ImVec2 size, float frameTime, float time);
    // Appends a slide; the first one starts the slideshow.
    void addSlide(GlTexture slide);
    // Starts a pick unless one runs; `onPicked` gets a non-empty result after a later frame.
    void startPick(const std::string& key, std::function<std::string()> pickCall,
                   std::function<void(const std::string&)> picked);
    // Delivers a finished pick (the frame calls it after showing itself).
    void deliverPick();

private:
    bool anyButton(const std::string& text, ImVec2 size, bool selected, bool disabled);
    std::vector<unsigned char> fontCopy_;
};

}  // namespace budlet::launcher
