/*
 * Draws the hub's texture pack and HD model pages with Dear ImGui and turns clicks into settings
 * commands. The draw functions read client->snapshot and keep what must outlive a frame, such as
 * open dialogs, a chosen pack and a queued command, in the ContentPages object held by the hub.
 * Most clicks go through queueSettingsCommand, which leaves the start of the job to the hub's
 * afterFrame callback. Pack downloads take another road: the page or its storage dialog sets
 * pendingPackVariant, and serviceContentPages starts the install. That function also drives the
 * model zip jobs.
 */
#include "launcher/hub/content_pages.h"

#include <SDL.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/shell/paths/path_text.h"
#include "launcher/hub/hub_kit.h"
#include "launcher/services/release_check.h"
#include "tools/common/native_dialogs.h"

namespace budlet::launcher {
namespace fs = std::filesystem;

namespace {

const ImVec4 kHeading(0.94f, 0.53f, 0.08f, 1), kGrey(0.65f, 0.65f, 0.65f, 1), kNoPacks(0.62f, 0.58f, 0.44f, 1);
const ImVec4 kLead(1.0f, 0.93f, 0.8f, 0.85f), kBody(1.0f, 0.93f, 0.8f, 1), kHint(0.62f, 0.58f, 0.44f, 1);
const ImVec4 kBusy(1.0f, 0.63f, 0.16f, 1), kError(1.0f, 0.55f, 0.4f, 1), kSuccess(0.6f, 0.92f, 0.5f, 1);

// Creates the shared page state on first use, so the functions here work in whichever order they
// are called. It is a shared_ptr so that callbacks run after the frame can hold on to it.
ContentPages& pagesOf(Hub& h) {
    if (!h.contentPages) h.contentPages = std::make_shared<ContentPages>();
    return *h.contentPages;
}

// Chains callbacks instead of replacing the one already set: they run in the order they were
// added. The check covers the first call, when nothing was set before.
void afterFrame(Hub& h, std::function<void()> next) {
    auto before = std::move(h.afterFrame);
    h.afterFrame = [before = std::move(before), next = std::move(next)] {
        if (before) before();
        next();
    };
}

// Belongs to the item drawn just before the call. AllowWhenDisabled lets greyed-out buttons still
// explain themselves, and wrap counts in font sizes, so 28 with a 20 pixel font wraps at 560
// pixels.
void tooltip(const std::string& text, float wrap) {
    if (!ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) return;
    ImGui::BeginTooltip();
    ImGui::PushTextWrapPos(wrap * ImGui::GetFontSize());
    ImGui::TextUnformatted(text.c_str());
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
}

std::string zipPick(const char* title, const char* filter) {
    return ambrel::paths::utf8Text(am::openFileDialog(title, filter, "*.zip *.ZIP")).value_or(std::string{});
}

// Sets up the next window, so it has to come directly before its BeginPopupModal. The width is the
// display less 32, up to 560, and a height of 0 lets ImGui fit the content.
void beginDialog(const char* name) {
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowSize(ImVec2(std::min(display.x - 32, 560.0f), 0));
    ImGui::SetNextWindowPos(ImVec2(display.x / 2, display.y / 2), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    (void)name;
}

// The radio shows the snapshot's state, so the dot moves once a new snapshot names the pack, not
// at the click. An empty name stands for Off. Clicking the pack already in use queues nothing.
void activateTexturePack(Hub& h, const std::shared_ptr<SettingsClient>& client, const SettingsSnapshot& s,
                         const std::string& label, const std::string& name) {
    const bool selected = s.activeTexturePack == name;
    if (ImGui::RadioButton(label.c_str(), selected) && !selected)
        queueSettingsCommand(h, client, {"--texpack-activate", name}, "Saving...");
    if (ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
}

// Decides what follows a click on Install. With verdict 1, or 0 for unknown storage,
// pendingPackVariant is set and serviceContentPages starts the download; any other verdict opens
// the dialog, where 3 means refusal. selectedPack and pendingPackSource must be filled before the
// call.
void storageCheck(ContentPages& p) {
    p.packFreeSpaceKnown = false;
    const std::uint64_t size = p.pendingPackSource.size;
    const fs::path path = ambrel::paths::pathFromUtf8(p.selectedPack.path).value_or(fs::path{});
    // Known only if a probe is set and it succeeds; an unset freeSpace counts as unknown rather
    // than as full.
    p.packFreeSpaceKnown = p.freeSpace && p.freeSpace(path, p.packFreeSpace);
    const PackStorage s = packStorageVerdict(size, p.packFreeSpaceKnown, p.packFreeSpace);
    p.packStorageVerdict = s.verdict;
    if (s.verdict == 0) {
        std::fprintf(stderr, "Texture pack storage unknown for %s; proceeding.\n", p.selectedPack.path.c_str());
        p.pendingPackVariant = p.selectedPack.id;
    } else if (s.verdict == 1) {
        p.pendingPackVariant = p.selectedPack.id;
    } else {
        p.openStorageDialog = true;
    }
}

void packDialogs(Hub& h, ContentPages& p, const std::shared_ptr<SettingsClient>& client, const SettingsSnapshot& s) {
    // Clicks raise a flag rather than open the popup themselves: they happen inside a row's
    // PushID, and ImGui finds popups by an ID that includes that stack. Here the scope matches
    // BeginPopupModal below. Clearing the flags makes each click open its dialog once.
    if (p.openStorageDialog) ImGui::OpenPopup("Texture pack storage");
    if (p.openDeleteDialog) ImGui::OpenPopup("Delete texture pack?");
    p.openStorageDialog = p.openDeleteDialog = false;
    const ImGuiWindowFlags flags = ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings;
    beginDialog("storage");
    if (ImGui::BeginPopupModal("Texture pack storage", nullptr, flags)) {
        ImGui::PushFont(h.smallFont);
        // The amounts are worked out again from the stored size and free space, while the verdict
        // from the click decides whether Install anyway is offered.
        const PackStorage st = packStorageVerdict(p.pendingPackSource.size, true, p.packFreeSpace);
        const bool refuse = p.packStorageVerdict == 3;
        ImGui::TextWrapped("%s", refuse ? "Not enough space to install this texture pack."
                                        : "Free space is below the recommended amount. Install anyway?");
        ImGui::Text("Pack download: %s", formatByteSize(p.pendingPackSource.size).c_str());
        ImGui::Text("Free space: %s", formatByteSize(p.packFreeSpace).c_str());
        ImGui::Text("%s: %s", refuse ? "Needed" : "Recommended",
                    formatByteSize(refuse ? st.needed : st.recommended).c_str());
        if (refuse) ImGui::Text("Free up at least: %s", formatByteSize(st.needed - p.packFreeSpace).c_str());
        ImGui::TextWrapped("Destination: %s", p.selectedPack.path.c_str());
        ImGui::PopFont();
        if (h.choiceButton(refuse ? "OK##storage" : "Cancel##storage", ImVec2(110, 38), true) ||
            ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape)))
            ImGui::CloseCurrentPopup();
        if (!refuse) {
            ImGui::SameLine();
            if (h.button("Install anyway", ImVec2(160, 38), false)) {
                p.pendingPackVariant = p.selectedPack.id;
                ImGui::CloseCurrentPopup();
            }
        }
        ImGui::EndPopup();
    }
    beginDialog("delete");
    if (ImGui::BeginPopupModal("Delete texture pack?", nullptr, flags)) {
        ImGui::PushFont(h.smallFont);
        // A copy taken at the click, so the dialog keeps naming the same pack when the snapshot
        // changes under it.
        const TexturePackInfo& d = p.pendingPackDelete;
        ImGui::Text("Delete %s (%s)?", d.name.c_str(), d.size.c_str());
        ImGui::TextUnformatted("Folder to permanently delete:");
        // InputText wants a writable buffer even when read-only, hence the copy; the + 1 counts
        // the string's terminator. The field lets a long path be scrolled and selected.
        std::string shown = d.path;
        ImGui::SetNextItemWidth(-1);
        ImGui::InputText("##deletePath", shown.data(), shown.size() + 1, ImGuiInputTextFlags_ReadOnly);
        tooltip(d.path, 40);
        ImGui::TextUnformatted(d.id == s.activeTexturePack ? "This pack is selected. Textures will switch to Off."
                                                           : "Other installed packs will stay.");
        ImGui::TextUnformatted("Close the game first. Saves and discs stay.");
        ImGui::PopFont();
        if (h.button("Cancel##delete", ImVec2(110, 38), false) ||
            ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape)))
            ImGui::CloseCurrentPopup();
        ImGui::SameLine();
        if (h.choiceButton("Delete pack", ImVec2(130, 38), true)) {
            queueSettingsCommand(h, client, {"--texpack-delete", d.id}, "Deleting the pack...");
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndPopup();
    }
}

}  // namespace

// Below 194 the panel gets no height, since its minimum of 54 would leave less than 140 for the
// rest. From there it is R - 250 held between 54 and 104, so 330 gives 80 and 354 or more gives
// 104.
float settingsHelpPanelHeight(float R) { return R - 54 < 140 ? 0.0f : std::clamp(R - 250, 54.0f, 104.0f); }

// Returns 0 when the label fits beside the value with a gap of 12, 1 when it wraps to at most two
// lines in a row at least 520 wide, and 2 otherwise. The value takes 45 percent up to 300: in 600
// it gets 270, which leaves labels up to 318 at layout 0.
int settingsRowLayout(float available, float labelWidth, float wrappedLines) {
    const float value = std::min(0.45f * available, 300.0f);
    if (labelWidth <= available - value - 12) return 0;
    if (available >= 520 && std::round(wrappedLines) <= 2) return 1;
    return 2;
}

std::vector<std::string> settingsPages(const SettingsSnapshot& s) {
    std::vector<std::string> pages;
    for (const SettingsGroup& g : s.groups) pages.push_back(g.name);
    if (!s.exactF1) {
        pages.push_back("Texture Packs");
        pages.push_back("HD Models");
    }
    pages.push_back("Saves");
    return pages;
}

// Holds one command at a time: queuing another in the same frame replaces it, and empty args
// withdraw it. The job starts from the afterFrame callback, so the pages finish drawing first.
void queueSettingsCommand(Hub& h, const std::shared_ptr<SettingsClient>& client, std::vector<std::string> args,
                          const std::string& status) {
    ContentPages& p = pagesOf(h);
    if (args.empty()) {
        // A callback chained earlier still runs, but finds no client and starts nothing.
        p.queued = {};
        return;
    }
    if (args[0].rfind("--texpack-", 0) == 0 || args[0] == "--hdmodel-delete") h.announceResult = true;
    p.queued = {client, std::move(args), status};
    h.commandTab = h.settingsTab;
    h.commandPage = h.settingsGroup;
    ++h.commandsQueued;
    // Each queued command adds a run after the frame; the first takes the last one queued.
    afterFrame(h, [pages = h.contentPages] {
        // The slot is emptied before the job starts, so further callbacks from the same frame find
        // nothing left to run.
        ContentPages::QueuedCommand command = std::move(pages->queued);
        pages->queued = {};
        if (command.client) startSettingsJob(command.client, std::move(command.args), command.status);
    });
}

// Picks one line by priority: a running job, then an error, then the help of the hovered setting,
// then the last result. Saves uses its own page message for that, and the other pages show the
// snapshot's message just where the command was given.
SettingsHelpLine settingsHelpLine(const SettingsClient& client, SettingsPageKind page, bool atCommandOrigin,
                                  const std::string& hoveredHelp, const std::string& pageMessage,
                                  bool pageMessageIsError) {
    SettingsHelpLine line;
    if (client.busy.load()) {
        line.text = client.status;
    } else if (!client.error.empty()) {
        line = {client.error, HelpTone::error};
    } else if (page == SettingsPageKind::saves && hoveredHelp.empty()) {
        line = {pageMessage, pageMessageIsError ? HelpTone::error : HelpTone::text};
    } else if (page != SettingsPageKind::saves && hoveredHelp.empty() && atCommandOrigin &&
               !client.snapshot.message.empty()) {
        line = {client.snapshot.message, client.snapshot.messageError ? HelpTone::error : HelpTone::text};
    } else {
        line.text = hoveredHelp;
    }
    if (page == SettingsPageKind::group && line.text.empty())
        line = {"Hover a setting to see what it does.", HelpTone::dimmed};
    return line;
}

// Runs the work the pages leave behind: the chosen pack install, the model zip jobs and their
// notices. With modelsShown false the watcher stops and the zip jobs get no frame call.
void serviceContentPages(Hub& h, const std::shared_ptr<SettingsClient>& client, int game, bool modelsShown, float dt) {
    ContentPages& p = pagesOf(h);
    if (!p.pendingPackVariant.empty()) {
        // Taken out of the slot before the search, so a request is tried once and dropped if the
        // client is busy or no source matches. clear() is needed because a moved-from string has
        // unspecified content.
        const std::string variant = std::move(p.pendingPackVariant);
        p.pendingPackVariant.clear();
        for (const TexturePackDownload& d : texturePackSources(game)) {
            // The order of the test matters: exchange claims the client and must not run for a
            // source that doesn't match. Testing and claiming in one atomic step means two jobs
            // can't both find it free.
            if (packVariantOf(d) == variant && !client->busy.exchange(true)) {
                installPack(client, p.selectedPack, d);
                break;
            }
        }
    }
    if (!modelsShown) {
        p.models.stopWatching();
        return;
    }
    auto commands = commandsOf(client);
    // The zip jobs' commands are this page's own: their reports speak on it.
    const std::uint64_t ticketBefore = p.models.ticket;
    p.models.frame(dt, *commands);
    if (p.models.ticket != 0 && p.models.ticket != ticketBefore) {
        h.commandTab = h.settingsTab;
        h.commandPage = h.settingsGroup;
    }
    if (!p.models.notice.empty()) {
        h.notice = std::move(p.models.notice);
        h.noticeTime = p.models.noticeSeconds;
        p.models.notice.clear();
    }
}

// Draws the page from the snapshot. Below a width of 420 there is no heading, and the small font
// and tighter spacing are pushed for the whole page; the pops near the end must test the same wide
// to stay matched.
void drawTexturePacks(Hub& h, const std::shared_ptr<SettingsClient>& client, int game, bool busy) {
    ContentPages& p = pagesOf(h);
    const SettingsSnapshot& s = client->snapshot;
    const float width = ImGui::GetContentRegionAvail().x;
    const bool wide = width >= 420;
    if (wide) {
        ImGui::PushFont(h.smallFont);
        ImGui::TextColored(kHeading, "TEXTURE PACKS");
        ImGui::PopFont();
        ImGui::Separator();
    } else {
        ImGui::PushFont(h.smallFont);
        ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(6, 3));
        ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(8, 4));
    }
    ImGui::TextUnformatted(busy ? "Updating texture packs..." : "Applies next time the game starts.");
    ImGui::Dummy(ImVec2(0, wide ? 6.0f : 2.0f));
    const float rowHeight = std::max(wide ? 34.0f : 30.0f, ImGui::GetFrameHeight());
    const float buttonWidth = std::max(120.0f, h.buttonWidthFor("Delete", rowHeight, 21));
    const auto sources = texturePackSources(game);
    ImGui::BeginDisabled(busy);
    // Lays out one row by hand: the radio centred in the height, the action at the right edge. The
    // cursor then goes back and a Dummy claims the full row, so the next row's place doesn't
    // depend on what was drawn. An empty action leaves the right side blank.
    const auto row = [&](const std::function<void()>& radio, const std::function<void()>& action) {
        const ImVec2 at = ImGui::GetCursorScreenPos();
        const float available = ImGui::GetContentRegionAvail().x;
        ImGui::SetCursorScreenPos(ImVec2(at.x, at.y + (rowHeight - ImGui::GetFrameHeight()) / 2));
        radio();
        if (action) {
            ImGui::SetCursorScreenPos(ImVec2(at.x + available - buttonWidth, at.y));
            action();
        }
        ImGui::SetCursorScreenPos(at);
        ImGui::Dummy(ImVec2(available, rowHeight));
    };
    row([&] { activateTexturePack(h, client, s, "Off (original textures)", ""); }, nullptr);
    for (const TexturePackInfo& e : s.texturePackDetails) {
        ImGui::PushID(e.id.c_str());
        const std::string label = e.installed ? e.name + " (" + e.size + ")" : e.name;
        const bool working = client->installingPack == e.id;
        const bool variant = e.id == "hd-1080p" || e.id == "hd-4k";
        // Points into the local sources list, so it lasts for this call; null means there is
        // nothing to download.
        const TexturePackDownload* download = nullptr;
        for (const TexturePackDownload& d : sources) {
            if (packVariantOf(d) == e.id) download = &d;
        }
        row(
            [&] {
                if (e.installed) {
                    activateTexturePack(h, client, s, label, e.name);
                } else {
                    ImGui::BeginDisabled(true);
                    ImGui::PushStyleColor(ImGuiCol_Text, kGrey);
                    ImGui::RadioButton(label.c_str(), false);
                    ImGui::PopStyleColor();
                    ImGui::EndDisabled();
                }
                tooltip(e.installed ? e.path + "\n" + e.size + "\nApplies next time the game starts."
                                    : "Not installed. Use Install to download this pack.\n" + e.path,
                        28);
            },
            [&] {
                const std::string caption = working       ? "Working..."
                                            : e.installed ? "Delete"
                                            : variant     ? "Install"
                                                          : "Delete";
                // Also guards the *download below: for a pack that isn't installed, the button is
                // off while download is null.
                const bool off = busy || (e.installed ? !e.removable : !download);
                if (h.button(caption + "##pack", ImVec2(buttonWidth, rowHeight), off)) {
                    if (e.installed) {
                        p.pendingPackDelete = e;
                        p.openDeleteDialog = true;
                    } else {
                        // Stored before storageCheck, which reads both. The source is copied
                        // because the list it comes from ends with this call.
                        p.selectedPack = e;
                        p.pendingPackSource = *download;
                        storageCheck(p);
                    }
                }
                std::string tip;
                if (e.installed) {
                    tip = e.path + "\n" + e.size + "\n" +
                          (e.removable ? "Deletes only this pack. You can download it again."
                                       : "Deletion unavailable: unsafe links or unreadable files.");
                } else {
                    tip = download && download->size ? "Download: " + formatByteSize(download->size)
                                                     : std::string("Download size unavailable.");
                    tip += "\nInstalls to: " + e.path + "\n" +
                           (working ? "Download / install in progress." : "Installing does not select this pack.");
                }
                tooltip(tip, 28);
            });
        ImGui::PopID();
    }
    if (s.texturePackDetails.empty()) {
        for (const std::string& name : s.installedTexturePacks)
            row([&] { activateTexturePack(h, client, s, name, name); }, nullptr);
    }
    if (s.installedTexturePacks.empty()) ImGui::TextColored(kNoPacks, "No packs installed yet.");
    ImGui::EndDisabled();
    ImGui::Dummy(ImVec2(0, 10));
    const bool picking = h.pickKey == "texpack";
    if (h.button(picking ? "Waiting for file picker...##zip" : "Install a pack from a .zip##zip",
                 ImVec2(std::min(ImGui::GetContentRegionAvail().x, 300.0f), wide ? 46.0f : 34.0f),
                 busy || h.pick != nullptr)) {
        // The first function shows the dialog and the second gets the path. client is captured by
        // value so that it lives until the user has chosen, which can be many frames later.
        h.startPick(
            "texpack", [] { return zipPick("Choose the texture pack zip", "Texture pack zip"); },
            [&h, client](const std::string& path) {
                queueSettingsCommand(h, client, {"--texpack-install", path}, "Installing the pack...");
            });
    }
    if (!wide) {
        ImGui::PopStyleVar(2);
        ImGui::PopFont();
    }
    // Drawn after EndDisabled and outside the rows, so the dialogs stay usable during a job and
    // share one ID scope with OpenPopup.
    packDialogs(h, p, client, s);
}

namespace {

ImVec4 rowColour(int kind) {
    switch (kind) {
        case 1:
        case 2:
            return kBusy;
        case 3:
            return kSuccess;
        case 4:
            return kError;
        default:
            return kHint;
    }
}

// The On/Off switch of an installed model: pressable, with the hand, only while no job runs.
bool modelSwitch(Hub& h, bool on, bool busy) {
    const char* id = on ? "On##switch" : "Off##switch";
    const ImVec2 a = ImGui::GetCursorScreenPos();
    const ImVec2 size(144, 40);
    const ImGuiID item = ImGui::GetID(id);
    const bool clicked = ImGui::InvisibleButton(id, size);
    const bool hovered = ImGui::IsItemHovered();
    if (hovered && !busy) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ButtonLook look =
        h.drawButtonArt(dl, item, a, ImVec2(a.x + size.x, a.y + size.y), hovered, ImGui::IsItemActive(), on, false);
    h.drawLabel(dl, a, size, id, 21, look.pressOffset, look.labelAlpha);
    h.recordItem(on ? "On" : "Off", busy);
    // A click during a job is swallowed here; the invisible button itself still takes the press.
    return clicked && !busy;
}

std::string zipName(const fs::path& p) { return ambrel::paths::utf8Text(p.filename()).value_or(std::string{}); }

// Called from within a row's ID scope, so it copies the model and raises a flag; uninstallHdModel
// opens the dialog later. An old message on that row is dropped at the same time.
void requestUninstall(ContentPages& p, const HdModelInfo& m) {
    p.uninstallRequest = m;
    p.models.rowMessages.erase(m.row);
    p.openUninstall = true;
}

// Drawn from one of two places: inside the Get HD models popup while that is open, otherwise from
// the page itself. A modal opened over another has to be submitted within it for ImGui to stack
// them.
void uninstallHdModel(Hub& h, ContentPages& p, const std::shared_ptr<SettingsClient>& client) {
    if (p.openUninstall) ImGui::OpenPopup("Uninstall HD model?");
    p.openUninstall = false;
    beginDialog("uninstall");
    if (!ImGui::BeginPopupModal("Uninstall HD model?", nullptr,
                                ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings))
        return;
    const HdModelInfo& m = p.uninstallRequest;
    ImGui::PushFont(h.smallFont);
    ImGui::TextWrapped("Uninstall %s? This frees %s.", m.name.c_str(), m.size.c_str());
    ImGui::TextUnformatted("Its files are permanently deleted from:");
    std::string shown = m.path;
    ImGui::SetNextItemWidth(-1);
    ImGui::InputText("##deleteModelPath", shown.data(), shown.size() + 1, ImGuiInputTextFlags_ReadOnly);
    tooltip(m.path, 40);
    ImGui::TextWrapped("Other models in that folder stay. The game uses the original model next time it starts.");
    ImGui::PopFont();
    if (h.button("Cancel##uninstall", ImVec2(110, 38), false) ||
        ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape)))
        ImGui::CloseCurrentPopup();
    ImGui::SameLine();
    if (h.choiceButton("Uninstall##confirm", ImVec2(150, 38), true)) {
        queueSettingsCommand(h, client, {"--hdmodel-delete", std::to_string(m.row)}, "Uninstalling the model...");
        ImGui::CloseCurrentPopup();
    }
    ImGui::EndPopup();
}

void drawGetHdModels(Hub& h, ContentPages& p, const std::shared_ptr<SettingsClient>& client, bool busy) {
    const SettingsSnapshot& s = client->snapshot;
    HdModelInstaller& in = p.models;
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    ImGui::SetNextWindowSize(ImVec2(std::min(display.x - 32, 680.0f), std::min(display.y - 32, 820.0f)));
    ImGui::SetNextWindowPos(ImVec2(display.x / 2, display.y / 2), ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    // False means the popup isn't open, for whatever reason; clearing the flag makes drawHdModels
    // stop the watcher on its next call.
    if (!ImGui::BeginPopupModal(
            "Get HD models", nullptr,
            ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoSavedSettings)) {
        p.getHdModelsOpen = false;
        return;
    }
    ImGui::PushStyleColor(ImGuiCol_Text, kBody);
    ImGui::TextWrapped(
        "Click Download to open a character's page on %s, then download its zip there. Each model zip "
        "that lands in Downloads installs by itself.",
        kHdModelSiteName);
    ImGui::PopStyleColor();
    ImGui::PushFont(h.smallFont);
    if (!in.watcher.folder.empty()) {
        ImGui::PushStyleColor(ImGuiCol_Text, kHint);
        ImGui::TextWrapped("Watching for new zips in %s", ambrel::paths::displayText(in.watcher.folder).c_str());
    } else {
        ImGui::PushStyleColor(ImGuiCol_Text, kError);
        ImGui::TextWrapped("Could not find your Downloads folder. Use Import a zip instead.");
    }
    ImGui::PopStyleColor();
    ImGui::PopFont();
    ImGui::Separator();
    const float width = ImGui::GetContentRegionAvail().x;
    std::string status = in.statusLine;
    ImVec4 colour = in.statusError ? kError : kHint;
    if (in.jobActive) {
        status = (in.job.phase == 1 ? "Installing " : "Checking ") + zipName(in.job.path) + "...";
        colour = kBusy;
    }
    const std::string offerText = "Delete " + zipName(in.deleteOffer.path) +
                                  (in.deleteOffer.sizeText.empty() ? "" : " (" + in.deleteOffer.sizeText + ")") +
                                  " from Downloads? The model no longer needs it.";
    // The list leaves room for everything under it: the offer and the status line wrap.
    const ImGuiStyle& style = ImGui::GetStyle();
    const auto wrappedHeight = [&](const std::string& text) {
        return ImGui::CalcTextSize(text.c_str(), nullptr, false, width).y;
    };
    // Height kept for what lies below the list. 392 is two buttons of 190 and a gap of 12: a
    // narrower dialog stacks them, at 2 * 42 = 84 plus a spacing, and a wider one needs 42; both
    // add the 6 of the Dummy above them.
    float bottom =
        style.WindowPadding.y + 3 * style.ItemSpacing.y + (width < 392 ? 84 + style.ItemSpacing.y + 6 : 48.0f);
    if (in.deleteOffer.pending) bottom += wrappedHeight(offerText) + 3 * style.ItemSpacing.y + 42;
    if (!status.empty()) bottom += wrappedHeight(status) + style.ItemSpacing.y;
    ImGui::BeginChild("##hdrows", ImVec2(0, -bottom), false, ImGuiWindowFlags_NoBackground);
    const float W = ImGui::GetContentRegionAvail().x;
    for (const HdModelCatalogueEntry& e : hdModelCatalogue()) {
        ImGui::PushID(e.index);
        const HdModelRowState r = in.rowState(e.index, s);
        // 156 is the 144 wide button and a gap of 12. Below 376 the button moves under the text,
        // which then gets the full width.
        const float column = W < 376 ? W : W - 156;
        const ImVec2 top = ImGui::GetCursorScreenPos();
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + column);
        ImGui::TextColored(kBody, "%s", e.name);
        ImGui::PushFont(h.smallFont);
        ImGui::TextColored(rowColour(hdRowColourKind(r)), "%s", hdRowStatusText(r).c_str());
        ImGui::PopFont();
        ImGui::PopTextWrapPos();
        // Measured after drawing because the text may wrap; the 40 high button is centred on it,
        // 10 down beside a text block of 60.
        const float textHeight = ImGui::GetCursorScreenPos().y - top.y;
        if (W >= 376)
            ImGui::SetCursorScreenPos(ImVec2(top.x + W - 144, top.y + std::max(0.0f, (textHeight - 40) / 2)));
        else
            ImGui::SetCursorScreenPos(ImVec2(top.x, top.y + textHeight + 4));
        const int kind = hdRowButtonKind(r);
        const HdModelInfo* info = nullptr;
        for (const HdModelInfo& m : s.hdModels) {
            if (m.row == e.index) info = &m;
        }
        if (kind == 1) {
            // info stays null when the snapshot has no entry for this row, and the click then does
            // nothing.
            if (h.button("Uninstall##row", ImVec2(144, 40), busy) && info) requestUninstall(p, *info);
            tooltip("Frees " + (r.size.empty() ? std::string("its space") : r.size) +
                        ". Uninstalls only this model's files; the game goes back to the original.\nFrom: " +
                        (info ? info->path : std::string()),
                    28);
        } else {
            if (h.button(std::string(hdRowButtonLabel(kind)) + "##row", ImVec2(144, 40), r.installing)) {
                // The row is marked as waiting and the watcher started before the browser opens,
                // so a quick download finds both in place. SDL_OpenURL returns 0 on success; on
                // failure the row shows the page's address instead and stops waiting.
                in.rowMessages.erase(e.index);
                in.waiting.insert(e.index);
                if (!in.watcher.active) in.startWatching(downloadsFolder());
                if (SDL_OpenURL(e.pageUrl) != 0) {
                    in.rowMessages[e.index] = std::string("Could not open the browser. Visit ") + e.pageUrl;
                    in.waiting.erase(e.index);
                }
            }
            tooltip(std::string("Opens the ") + e.name + " page in your browser. Download the zip there (it has " +
                        e.fileHint + "); this window installs it.\n" + e.pageUrl,
                    28);
        }
        ImGui::SetCursorScreenPos(
            ImVec2(top.x, std::max(ImGui::GetCursorScreenPos().y, top.y + std::max(textHeight, 40.0f)) + 6));
        ImGui::Separator();
        ImGui::PopID();
    }
    ImGui::EndChild();
    if (in.deleteOffer.pending) {
        ImGui::Dummy(ImVec2(0, 4));
        ImGui::PushStyleColor(ImGuiCol_Text, kBody);
        ImGui::TextWrapped("%s", offerText.c_str());
        ImGui::PopStyleColor();
        if (h.button("Delete zip", ImVec2(144, 38), false)) in.deleteOfferedZip();
        tooltip(ambrel::paths::displayText(in.deleteOffer.path), 40);
        ImGui::SameLine(0, 12);
        if (h.button("Keep it", ImVec2(144, 38), false)) in.deleteOffer = {};
    }
    if (!status.empty()) {
        // A path in the line may be long: it wraps rather than running past the dialog.
        ImGui::PushStyleColor(ImGuiCol_Text, colour);
        ImGui::TextWrapped("%s", status.c_str());
        ImGui::PopStyleColor();
    }
    ImGui::Dummy(ImVec2(0, 6));
    if (h.button(h.pickKey == "hdget" ? "Waiting for file picker...##import" : "Import a zip##import", ImVec2(190, 42),
                 h.pick != nullptr)) {
        h.startPick(
            "hdget", [] { return zipPick("Choose a model zip", "Model zip"); },
            [&in](const std::string& path) {
                in.queueZip(ambrel::paths::pathFromUtf8(path).value_or(fs::path(path)), false);
            });
    }
    tooltip("For a model zip you downloaded somewhere else.", 28);
    if (width >= 392) ImGui::SameLine(0, 12);
    if (h.button("Close##hdget", ImVec2(190, 42), false) || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape))) {
        ImGui::CloseCurrentPopup();
        p.getHdModelsOpen = false;
    }
    tooltip("Stops watching Downloads.", 28);
    uninstallHdModel(h, p, client);
    ImGui::EndPopup();
}

}  // namespace

void drawHdModels(Hub& h, const std::shared_ptr<SettingsClient>& client, bool busy) {
    ContentPages& p = pagesOf(h);
    const SettingsSnapshot& s = client->snapshot;
    ImGui::PushFont(h.smallFont);
    ImGui::TextColored(kHeading, "HD MODELS");
    ImGui::PopFont();
    ImGui::Separator();
    ImGui::PushStyleColor(ImGuiCol_Text, kLead);
    ImGui::TextWrapped(
        "Higher-detail characters, converted from the model zips. They apply the next time the game "
        "starts.");
    ImGui::PopStyleColor();
    ImGui::Dummy(ImVec2(0, 6));
    // OpenPopup tells ImGui, getHdModelsOpen tells this code: the flag decides on each call
    // whether the popup is drawn or the watcher is stopped. The last status is cleared and the
    // watch timer set back to 0 for each opening.
    if (h.button("Get HD models", ImVec2(std::min(ImGui::GetContentRegionAvail().x, 300.0f), 44), false)) {
        ImGui::OpenPopup("Get HD models");
        p.getHdModelsOpen = true;
        p.models.statusLine.clear();
        if (!p.models.watcher.active) p.models.startWatching(downloadsFolder());
        p.models.watchTimer = 0;
    }
    tooltip(
        "Lists each character with a Download button that opens its page in your browser. Zips you download there "
        "install by themselves.",
        26);
    // stopWatching is called on each frame with the popup closed, so it has to cope with nothing
    // being watched.
    if (p.getHdModelsOpen)
        drawGetHdModels(h, p, client, busy);
    else
        p.models.stopWatching();
    ImGui::Dummy(ImVec2(0, 8));
    const float W = ImGui::GetContentRegionAvail().x;
    // One layout for all rows, set by the widest name. The controls take 144 + 12 + 120 + 12 + 144
    // = 432, and 444 adds a gap: at a width of 700, names up to 256 stay on the controls' line.
    float widest = 0;
    for (const HdModelInfo& m : s.hdModels) widest = std::max(widest, ImGui::CalcTextSize(m.name.c_str()).x);
    const bool stacked = W < 432 || widest + 444 > W;
    for (const HdModelInfo& m : s.hdModels) {
        ImGui::PushID(m.row);
        const ImVec2 top = ImGui::GetCursorScreenPos();
        ImGui::TextColored(kBody, "%s", m.name.c_str());
        const float controlsTop = stacked ? ImGui::GetCursorScreenPos().y + 8 : top.y;
        const float blockLeft = top.x + (W < 432 ? 0 : W - 432);
        ImGui::SetCursorScreenPos(ImVec2(blockLeft, controlsTop));
        if (m.installed) {
            if (modelSwitch(h, m.enabled, busy))
                queueSettingsCommand(h, client, {"--hdmodel-enable", std::to_string(m.row), m.enabled ? "0" : "1"},
                                     "Saving...");
            ImGui::SameLine(0, 12);
            if (h.button("Uninstall##model", ImVec2(120, 40), busy)) requestUninstall(p, m);
            tooltip("Frees " + (m.size.empty() ? std::string("its space") : m.size) + ".\nFrom: " + m.path +
                        "\nUninstalls only this model's files. You can install it again.",
                    28);
        } else {
            ImGui::SetCursorScreenPos(ImVec2(blockLeft, controlsTop + 10));
            ImGui::TextColored(kHint, "Not installed");
        }
        // One key per row, so just the row being picked for shows the waiting caption, while
        // h.pick disables the button on all of them.
        const std::string key = "model" + std::to_string(m.row);
        // Below 432 the three controls don't fit on one line, so the picker button goes 48 further
        // down: the 40 of the first line plus a gap of 8.
        ImGui::SetCursorScreenPos(W < 432 ? ImVec2(top.x, controlsTop + 48) : ImVec2(top.x + W - 144, controlsTop));
        const std::string caption = h.pickKey == key ? "Waiting for file picker..."
                                    : m.installed    ? "Replace"
                                                     : "Install";
        if (h.button(caption + "##pick", ImVec2(144, 40), busy || h.pick != nullptr)) {
            // Row and name are copied into the callbacks, since m refers to a snapshot that may
            // have changed by the time a file is chosen.
            const int index = m.row;
            h.startPick(
                key, [name = m.name] { return zipPick(("Choose the zip for " + name).c_str(), "Model zip"); },
                [&h, client, index](const std::string& path) {
                    queueSettingsCommand(h, client, {"--hdmodel-install", std::to_string(index), path},
                                         "Converting the model...");
                });
        }
        tooltip("Pick this model's zip (or its unzipped folder) yourself.", 28);
        // The controls were placed by hand, so the cursor returns to the top and one Dummy claims
        // the row: the offset of the controls plus 48, or 96 with the picker button on its own
        // line.
        ImGui::SetCursorScreenPos(top);
        ImGui::Dummy(ImVec2(W, ImGui::GetCursorScreenPos().y - top.y + (controlsTop - top.y) + (W < 432 ? 96 : 48)));
        ImGui::PopID();
    }
    // While the popup is open it draws this dialog itself; doing both would submit it twice.
    if (!p.getHdModelsOpen) uninstallHdModel(h, p, client);
    if (s.budletModels.empty()) return;
    ImGui::Dummy(ImVec2(0, 14));
    ImGui::PushFont(h.smallFont);
    ImGui::TextColored(kHeading, "BUDLET MODELS");
    ImGui::PopFont();
    ImGui::Separator();
    ImGui::PushStyleColor(ImGuiCol_Text, kLead);
    ImGui::TextWrapped(
        "Budlet made with the Model Maker. Install them with the Characters button on the home screen; "
        "the leaf, bud and flower stay the game's.");
    ImGui::PopStyleColor();
    ImGui::Dummy(ImVec2(0, 6));
    // As with the HD models, the widest name decides for all rows: with 500 available the box
    // takes 300, and names up to 188 keep it on their line.
    float widestName = 0;
    for (const BudletModelChoice& c : s.budletModels)
        widestName = std::max(widestName, ImGui::CalcTextSize(c.name.c_str()).x);
    for (const BudletModelChoice& c : s.budletModels) {
        ImGui::PushID(c.color.c_str());
        ImGui::AlignTextToFramePadding();
        ImGui::TextColored(kBody, "%s", c.name.c_str());
        const float n = std::min(ImGui::GetContentRegionAvail().x, 300.0f);
        const float available = ImGui::GetContentRegionAvail().x;
        if (widestName + 12 + n <= available) ImGui::SameLine(ImGui::GetCursorPosX() + available - n);
        std::string preview = "Game";
        for (const BudletModelOption& o : c.options) {
            if (o.id == c.selected) preview = o.name;
        }
        ImGui::SetNextItemWidth(n);
        // With fewer than two options there is nothing to choose.
        ImGui::BeginDisabled(busy || c.options.size() < 2);
        if (h.comboWithHandCursor("##model", preview.c_str())) {
            for (const BudletModelOption& o : c.options) {
                // Selectable also reports a click on the current choice; the second test keeps
                // that from queuing a command.
                if (ImGui::Selectable(o.name.c_str(), o.id == c.selected) && o.id != c.selected)
                    queueSettingsCommand(h, client, {"--budlet-model", c.color, o.id}, "Saving...");
                if (ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
            }
            ImGui::EndCombo();
        }
        ImGui::EndDisabled();
        ImGui::PopID();
    }
}

}  // namespace budlet::launcher
