/*
 * Draws the installer's window with SDL and runs its dialogs. Impl holds the state, and frame()
 * repaints everything from it, so methods change fields and then call frame(). open() must succeed
 * first; choosePaths() then loops on events until the user quits or presses Install, and
 * showProgress() records and paints the work that follows. Native pickers run on a second thread
 * through runDialog(), which keeps serving the window and puts a quit request back in the queue
 * for choosePaths() to find.
 */
#include "launcher/install/installer_window.h"

#include <SDL.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <tuple>
#include <vector>

#include "game/shell/paths/path_text.h"
#include "launcher/content/migration_note.h"
#include "launcher/install/pixel_font.h"
#include "launcher/services/window_icon.h"
#include "tools/common/native_dialogs.h"

namespace budlet::launcher {
namespace {

constexpr int kWidth = 760;
constexpr int kHeight = 430;
constexpr Uint32 kFrameMs = 33;        // about 30 frames a second
constexpr Uint32 kProgressGapMs = 32;  // progress reports closer than this are not painted
// How long runDialog waits for an event before looking again whether the dialog has ended, and so
// about the longest delay after its answer.
constexpr int kDialogWaitMs = 50;
constexpr int kCancelDialogMs = 2000;
constexpr int kTrackX = 45;
constexpr int kTrackWidth = 670;
constexpr int kBusyBlock = 100;
constexpr const char* kTitle = "Free Ambrel Installer";
constexpr int kNoteX = 45;
constexpr int kNoteWidth = 520;
// With two lines the Install button moves from 300 down to 320; more lines would push it into the
// progress bar and the hint.
constexpr int kNoteLines = 2;
constexpr int kNoteTop = 268;
constexpr int kNoteLineHeight = 18;
constexpr const char* kChooseStatus = "Choose your disc image and where to install";

struct Colour {
    Uint8 r, g, b;
};
constexpr Colour kBackground{10, 16, 31};
constexpr Colour kHeader{24, 42, 75};
constexpr Colour kAccent{116, 185, 92};
constexpr Colour kTitleText{235, 244, 238};
constexpr Colour kLabel{174, 203, 221};
constexpr Colour kFieldFill{238, 242, 246};
constexpr Colour kFieldBorder{96, 121, 151};
constexpr Colour kFieldText{28, 37, 49};
constexpr Colour kButton{91, 161, 76};
constexpr Colour kButtonHover{137, 205, 106};
constexpr Colour kButtonBorder{183, 225, 163};
constexpr Colour kButtonText{8, 24, 12};
constexpr Colour kDisabledFill{56, 65, 78};
constexpr Colour kDisabledText{139, 148, 158};
constexpr Colour kHint{180, 197, 214};
constexpr Colour kTrack{36, 50, 70};
constexpr Colour kMigrationNote{255, 115, 80};

// The right and bottom edges are outside: a field at x 45 with width 520 covers 45 to 564.
bool inside(const SDL_Rect& r, int x, int y) { return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h; }

}  // namespace

// The text that fits a width at 6 pixels per character times the scale, keeping its end.
std::string fitTextEnd(const std::string& text, int width, int scale) {
    // Length is counted in bytes, as text() draws them. A 520 pixel field leaves 500 for text,
    // which at scale 2 is 41 characters.
    const int fit = width / (6 * scale);
    const int length = static_cast<int>(text.size());
    if (length <= fit) return text;
    // The end of a path tells more than its start. With room for 41, a 60-byte path becomes three
    // dots and its last 38 bytes.
    if (fit >= 4) return "..." + text.substr(text.size() - static_cast<std::size_t>(fit - 3));
    if (fit >= 2) return text.substr(text.size() - static_cast<std::size_t>(fit));
    // Even with no room at all, or a negative width, one character remains, so the subtractions
    // above never see a fit below 2.
    return text.substr(text.size() - 1);
}

// Plain data and drawing helpers. The SDL pointers are owned here but released by the destructor
// of InstallerWindow, which also handles a window that was only partly opened.
struct InstallerWindow::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::string image;
    std::string folder;
    std::string status = kChooseStatus;
    // Values up to 100 fill the bar in proportion; anything larger means the amount is unknown and
    // shows a moving block.
    unsigned percent = 0;
    bool busy = false;
    SDL_Rect imageField{45, 125, 520, 44};
    SDL_Rect imageBrowse{580, 125, 135, 44};
    SDL_Rect folderField{45, 218, 520, 44};
    SDL_Rect folderBrowse{580, 218, 135, 44};
    SDL_Cursor* hand = nullptr;
    SDL_Cursor* arrow = nullptr;
    // SDL ticks at the end of the last painted frame, with 0 for none yet. Elapsed time is taken
    // by unsigned subtraction, which stays right when the tick counter wraps.
    Uint32 lastFrame = 0;
    bool videoStarted = false;

    // The note about an older save that the installation will copy; no lines without a folder
    // or without such a save. Evaluated anew each time: the user may place saves meanwhile.
    std::vector<std::string> migrationNote() const {
        if (folder.empty()) return {};
        const std::filesystem::path older =
            findSaveToMigrate(ambrel::paths::pathFromUtf8(folder).value_or(std::filesystem::path{}));
        if (older.empty()) return {};
        // The measuring function must agree with text() at scale 1, which advances 6 pixels per
        // byte. A 520 pixel line thus holds 86 bytes.
        return ambrel::launcher::migrationNoteData(older, kNoteWidth, kNoteLines,
                                                   [](const std::string& t) { return 6.0f * t.size(); });
    }

    // The note pushes the Install button down by its lines.
    SDL_Rect installButtonRect(std::size_t noteLines) const {
        const int y = noteLines == 0 ? 300 : 284 + kNoteLineHeight * static_cast<int>(noteLines);
        return {265, y, 230, 54};
    }
    // For clicks, which arrive outside frame(): it works the note out again so that the tested
    // rectangle follows the same rule as the drawn one.
    SDL_Rect installButtonRect() const { return installButtonRect(migrationNote().size()); }

    void drawMigrationNote(const std::vector<std::string>& lines) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            text(lines[i], kNoteX, kNoteTop + kNoteLineHeight * static_cast<int>(i), 1, kMigrationNote);
        }
    }

    void fill(const SDL_Rect& r, Colour c) {
        SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, 255);
        SDL_RenderFillRect(renderer, &r);
    }
    void outline(const SDL_Rect& r, Colour c) {
        SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, 255);
        SDL_RenderDrawRect(renderer, &r);
    }
    // Draws 5 by 7 glyphs as filled squares, without a font library. The advance of 6 leaves one
    // empty column between characters, and fitTextEnd and the centring sums depend on that number.
    void text(const std::string& line, int x, int y, int scale, Colour c) {
        SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, 255);
        for (char ch : line) {
            const GlyphRows& rows = glyphRows(ch);
            for (int row = 0; row < 7; ++row) {
                for (int col = 0; col < 5; ++col) {
                    // Bit 0x10 is the leftmost column, so a row of 0x11 lights the first and the
                    // last of the five.
                    if (rows[row] & (0x10 >> col)) {
                        const SDL_Rect dot{x + col * scale, y + row * scale, scale, scale};
                        SDL_RenderFillRect(renderer, &dot);
                    }
                }
            }
            x += 6 * scale;
        }
    }
    void button(const SDL_Rect& r, const std::string& label, Colour fillColour, Colour textColour) {
        fill(r, fillColour);
        outline(r, kButtonBorder);
        // The 135 pixel Browse buttons get small text and the 230 pixel Install button double
        // size. "Install" is then 84 pixels wide and starts 73 pixels into its button.
        const int scale = r.w < 151 ? 1 : 2;
        text(label, r.x + (r.w - 6 * scale * static_cast<int>(label.size())) / 2, r.y + (r.h - 7 * scale) / 2, scale,
             textColour);
    }

    void frame() {
        if (!renderer) return;
        fill({0, 0, kWidth, kHeight}, kBackground);
        fill({0, 0, kWidth, 82}, kHeader);
        fill({0, 78, kWidth, 4}, kAccent);
        const std::string title = kTitle;
        // At scale 3 a character takes 18 pixels, so the 21 characters of the title fill 378 and
        // start at 191.
        text(title, (kWidth - 18 * static_cast<int>(title.size())) / 2, 29, 3, kTitleText);
        text("Disc image", 45, 101, 2, kLabel);
        text("Install to", 45, 194, 2, kLabel);
        for (const auto& [field, value, empty] : {std::tuple{imageField, image, "No disc image chosen"},
                                                  std::tuple{folderField, folder, "No folder chosen"}}) {
            fill(field, kFieldFill);
            outline(field, kFieldBorder);
            text(fitTextEnd(value.empty() ? empty : value, field.w - 20, 2), field.x + 10, field.y + 14, 2, kFieldText);
        }
        // Worked out once per frame and used for both the text and the button position, so the two
        // cannot disagree within a frame.
        const std::vector<std::string> note = migrationNote();
        drawMigrationNote(note);
        int mx = -1;
        int my = -1;
        SDL_GetMouseState(&mx, &my);
        for (const SDL_Rect& r : {imageBrowse, folderBrowse}) {
            button(r, "Browse", inside(r, mx, my) ? kButtonHover : kButton, kButtonText);
        }
        const SDL_Rect install = installButtonRect(note.size());
        // Install is drawn as available under the same condition that choosePaths checks on a
        // click.
        const bool enabled = !busy && !image.empty() && !folder.empty();
        if (enabled) {
            button(install, "Install", inside(install, mx, my) ? kButtonHover : kButton, kButtonText);
        } else {
            button(install, busy ? "Installing" : "Install", kDisabledFill, kDisabledText);
        }
        const bool overButton =
            inside(imageBrowse, mx, my) || inside(folderBrowse, mx, my) || (enabled && inside(install, mx, my));
        SDL_Cursor* cursor = !busy && overButton ? hand : arrow;
        if (cursor) SDL_SetCursor(cursor);
        if (!busy) {
            text("In game: F1 opens graphics, controls and gameplay settings", 45, 382, 1, kHint);
        } else {
            fill({kTrackX, 373, kTrackWidth, 12}, kTrack);
            if (percent <= 100) {
                // 40 percent fills 268 of the 670 pixels.
                fill({kTrackX, 373, kTrackWidth * static_cast<int>(percent) / 100, 12}, kAccent);
            } else {
                // The block's left edge runs over 570 pixels, the track less the block's width, so
                // it stays inside the track. One pass takes about 4.5 seconds, and the block moves
                // only when a frame is painted.
                const int left = kTrackX + static_cast<int>((SDL_GetTicks() / 8) % 570);
                fill({left, 373, kBusyBlock, 12}, kAccent);
            }
        }
        text(fitTextEnd(status, kTrackWidth, 1), 45, 400, 1, kHint);
        SDL_RenderPresent(renderer);
        lastFrame = SDL_GetTicks();
    }

    // Pumping keeps the system from marking the window as unresponsive during long work. The flush
    // discards everything queued, quit requests included, so clicks made meanwhile do not act on a
    // later screen.
    void dropPendingEvents() {
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    bool message(const std::string& title, const std::string& text, Uint32 flags) {
        return SDL_ShowSimpleMessageBox(flags, title.c_str(), text.c_str(), window) == 0;
    }
};

InstallerWindow::InstallerWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Release runs in reverse order of creation: the renderer goes before its window, and the video
// subsystem last. Each test allows for an open() that stopped halfway.
InstallerWindow::~InstallerWindow() {
    if (impl_->hand) SDL_FreeCursor(impl_->hand);
    if (impl_->arrow) SDL_FreeCursor(impl_->arrow);
    if (impl_->renderer) SDL_DestroyRenderer(impl_->renderer);
    if (impl_->window) SDL_DestroyWindow(impl_->window);
    if (impl_->videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::unique_ptr<InstallerWindow> InstallerWindow::open(std::string& error) {
    auto impl = std::make_unique<Impl>();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // Set only after a successful start, so that the destructor's SDL_QuitSubSystem is matched by
    // one start.
    impl->videoStarted = true;
    // The object exists before its window does, so every early return below releases what was
    // already made through the destructor.
    std::unique_ptr<InstallerWindow> window(new InstallerWindow(std::move(impl)));
    Impl& w = *window->impl_;
    w.window =
        SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight, SDL_WINDOW_SHOWN);
    if (!w.window) {
        error = SDL_GetError();
        return nullptr;
    }
    setWindowIcon(w.window);
    w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_ACCELERATED);
    // The software renderer is the fallback for machines without usable acceleration.
    if (!w.renderer) w.renderer = SDL_CreateRenderer(w.window, -1, SDL_RENDERER_SOFTWARE);
    if (!w.renderer) {
        error = SDL_GetError();
        return nullptr;
    }
    // A cursor that cannot be created stays null, which frame() checks; the installer works
    // without it.
    w.hand = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    w.arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    w.frame();
    return window;
}

void InstallerWindow::setDefaultFolder(const std::string& folder) {
    // A folder the user has already chosen is kept; the default only fills an empty field. Nothing
    // is repainted here, so the text appears with the next frame.
    if (impl_->folder.empty() && !folder.empty()) impl_->folder = folder;
}

void InstallerWindow::paint() { impl_->frame(); }
SDL_Renderer* InstallerWindow::renderer() const { return impl_->renderer; }

// Returns false when the user quits, leaving image and installDir as they were; they are written
// only once Install was accepted. Earlier choices stay in the fields, so a second call after a
// failure starts from them.
bool InstallerWindow::choosePaths(const std::function<std::string()>& imagePicker,
                                  const std::function<std::string(const std::string&)>& folderPicker,
                                  std::string& image, std::string& installDir) {
    Impl& w = *impl_;
    w.busy = false;
    w.percent = 0;
    w.status = kChooseStatus;
    w.frame();
    bool repaintDue = false;
    for (;;) {
        SDL_Event event;
        if (!SDL_WaitEventTimeout(&event, static_cast<int>(kFrameMs))) {
            // The queue has been quiet for a frame's time, so the movement skipped earlier is
            // painted now and the hover colour ends up matching the resting pointer.
            if (repaintDue) {
                w.frame();
                repaintDue = false;
            }
            continue;
        }
        if (event.type == SDL_QUIT) return false;
        if (event.type == SDL_MOUSEMOTION) {
            // Mouse movement can arrive far faster than frames are worth drawing. Within 33 ms of
            // the last frame it is only noted in repaintDue.
            if (SDL_GetTicks() - w.lastFrame >= kFrameMs) {
                w.frame();
                repaintDue = false;
            } else {
                repaintDue = true;
            }
            continue;
        }
        // Buttons act on release, and everything but the left button is ignored.
        if (event.type != SDL_MOUSEBUTTONUP || event.button.button != SDL_BUTTON_LEFT) continue;
        const int x = event.button.x;
        const int y = event.button.y;
        if (inside(w.imageBrowse, x, y)) {
            const std::string chosen = runDialog(imagePicker, "disc image picker");
            // A cancelled picker returns an empty string, which keeps the previous choice.
            if (!chosen.empty()) w.image = chosen;
        } else if (inside(w.folderBrowse, x, y)) {
            // The picker runs on another thread, so it is given a copy taken beforehand and not
            // the field itself.
            const std::string shown = w.folder;
            const std::string chosen = runDialog([&] { return folderPicker(shown); }, "folder picker");
            if (!chosen.empty()) w.folder = chosen;
        } else if (inside(w.installButtonRect(), x, y)) {
            if (!w.image.empty() && !w.folder.empty()) break;
            w.status = "Choose a disc image and a folder first";
        }
        w.frame();
    }
    // Painted before returning, so the button already shows as disabled while the caller starts
    // its work.
    w.busy = true;
    w.status = "Preparing...";
    image = w.image;
    installDir = w.folder;
    w.frame();
    return true;
}

std::string InstallerWindow::runDialog(const std::function<std::string()>& dialog, const std::string& name) {
    Impl& w = *impl_;
    const std::string previous = w.status;
    w.status = "Waiting for the " + (name.empty() ? std::string("dialog") : name) + "...";
    w.frame();
    // Events already waiting are set aside here, since the loop below would consume them, and go
    // back into the queue after the dialog.
    std::vector<SDL_Event> held;
    SDL_PumpEvents();
    for (SDL_Event event; SDL_PollEvent(&event);) held.push_back(event);
    std::string answer;
    std::atomic<bool> done{false};
    // The dialog blocks its own thread while this one, which owns the window, goes on handling
    // events. The captured references stay valid because the thread is joined before the function
    // returns.
    std::thread thread([&] {
        answer = dialog();
        // The release store comes after answer is written and pairs with the acquire load in the
        // loop, so the text is complete once done reads true.
        done.store(true, std::memory_order_release);
    });
    bool quit = false;
    while (!done.load(std::memory_order_acquire)) {
        SDL_Event event;
        if (!SDL_WaitEventTimeout(&event, kDialogWaitMs)) continue;
        if (event.type == SDL_QUIT) {
            // Closing the window asks the native dialog to close, once, however many quit events
            // follow. The loop still waits for the dialog's thread to end.
            if (!quit) am::cancelNativeDialog(kCancelDialogMs);
            quit = true;
        } else if (event.type == SDL_WINDOWEVENT) {
            // Window events, such as being uncovered by the dialog, need a repaint. Other input
            // during the dialog is dropped, so clicks on the window behind it have no effect.
            w.frame();
        }
    }
    thread.join();
    for (SDL_Event& event : held) SDL_PushEvent(&event);
    w.status = previous;
    w.frame();
    if (quit) {
        // The quit event was consumed above, so a new one is queued for the caller's own loop, and
        // the dialog's answer is thrown away.
        SDL_Event event{};
        event.type = SDL_QUIT;
        SDL_PushEvent(&event);
        return {};
    }
    return answer;
}

// Records the state on every call but may skip painting, so it can be called for each entry
// without slowing the work down.
void InstallerWindow::showProgress(unsigned percent, const std::string& detail, const std::string& stage) {
    Impl& w = *impl_;
    w.busy = true;
    w.percent = percent;
    w.status = percent <= 100 ? stage + " (" + std::to_string(percent) + "%)" : stage + "...";
    if (!detail.empty()) {
        // The 2 stands for the colon and space. "Extracting (40%)" has 16 characters, which leaves
        // 562 pixels, or 93 characters, for the end of the detail.
        const int room = kTrackWidth - 6 * (static_cast<int>(w.status.size()) + 2);
        w.status += ": " + fitTextEnd(detail, room, 1);
    }
    w.dropPendingEvents();
    // A skipped report is not lost: its values are stored and appear with the next frame, unless a
    // newer report replaces them.
    if (w.lastFrame == 0 || SDL_GetTicks() - w.lastFrame > kProgressGapMs) w.frame();
}

void InstallerWindow::showError(const std::string& message) {
    Impl& w = *impl_;
    w.busy = false;
    w.status = "Installation did not finish";
    // The message box blocks, so the window behind it must show the final state before it opens.
    w.frame();
    w.message(kTitle, message, SDL_MESSAGEBOX_ERROR);
}

bool InstallerWindow::askBackToSetup(const std::string& message) {
    Impl& w = *impl_;
    w.busy = false;
    w.status = "Installation did not finish";
    w.frame();
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Close"},
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Back to setup"},
    };
    const SDL_MessageBoxData box{SDL_MESSAGEBOX_ERROR, w.window, kTitle, message.c_str(), 2, buttons, nullptr};
    // Starts as the answer for "Close". Escape, a box closed without a button and a box that could
    // not be shown all return false; only button 1 leads back to the setup.
    int chosen = 0;
    return SDL_ShowMessageBox(&box, &chosen) == 0 && chosen == 1;
}

bool InstallerWindow::showComplete(const std::string& installDir, bool gameStarts) {
    Impl& w = *impl_;
    // busy is left alone, so after showProgress the bar stays visible and is drawn full.
    w.percent = 100;
    w.status = "Installation complete";
    w.frame();
    std::string text = "Free Ambrel is installed in:\n" + installDir +
                       "\n\nF1 opens graphics, controls and gameplay settings.\nRun ambrel-launcher from this folder "
                       "to play again.";
    if (gameStarts) text += "\n\nThe game will start now.";
    w.message("Installation complete", text, SDL_MESSAGEBOX_INFORMATION);
    // The result is true even if the message box could not be shown, since the installation itself
    // is complete.
    return true;
}

}  // namespace budlet::launcher
