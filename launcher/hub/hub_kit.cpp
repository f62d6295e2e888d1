/*
 * Draws the hub's buttons, captions, modal frame and notice with Dear ImGui, and starts the
 * background work behind covers and file picks. A button call passes through anyButton, which
 * places an invisible ImGui item, gets its picture from drawButtonArt and prints the caption with
 * drawLabel at the size fitLabel finds inside labelRect. loadFonts has to run first, because
 * measuring and drawing labels goes straight through textFont. The background threads are detached
 * and share ownership of their job, so the hub can let go of a job without joining. Textures are
 * plain GL names without a destructor, so releaseTextures must run while the GL context is still
 * current.
 */
#include "launcher/hub/hub_kit.h"

#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <thread>

#include "game/shell/paths/path_text.h"
#include "launcher/hub/hub_font.h"
#include "launcher/hub/remote_image.h"

namespace budlet::launcher {

namespace {

// Button widths by class; buttonWidthClass returns an index into this table, and its loop bound of
// 4 and its fallback of 3 must follow the table's length.
constexpr float kWidths[] = {120, 144, 190, 300};

ImU32 colour(float r, float g, float b, float a) { return ImGui::ColorConvertFloat4ToU32(ImVec4(r, g, b, a)); }

// Removes the last UTF-8 character (its lead byte and continuation bytes).
void dropLastCharacter(std::string& text) {
    while (!text.empty()) {
        const unsigned char c = static_cast<unsigned char>(text.back());
        text.pop_back();
        // Bytes 0x80 to 0xBF are continuation bytes, so the loop goes on until it has removed an
        // ASCII or lead byte: for C3 A9 it pops A9, then C3, and stops.
        if (c < 0x80 || c >= 0xC0) break;
    }
}

}  // namespace

// The area a caption may use inside a button with round ends. The side inset is 15 plus the depth
// the end's curve cuts in at half the text height. For height 44 and font 21 the radius is 19, the
// half height 10.5, the depth 19 - 15.8 = 3.2 and the inset about 18.2.
LabelRect labelRect(float w, float h, float f) {
    const float r = h / 2 - 3;
    float inset = 15;
    // Text as tall as the round end or taller meets the curve's full depth, so the inset becomes
    // 15 + r; this branch also keeps the square root's argument positive.
    if (r > 0) {
        const float c = std::min(r, f / 2);
        inset = r * r - c * c > 0 ? 15 + (r - std::sqrt(r * r - c * c)) : 15 + r;
    }
    const float g = (h - 6 - f) / 2;
    // The vertical inset is 3 plus the spare space above the text, held between 3 and 8: a spare
    // 8.5 gives 8, a spare 2 gives 5, and text too tall for the button gives 3.
    const float vertical = g < 0 ? 3 : (g > 5 ? 8 : 3 + g);
    // The max calls let a button that is too small end in an empty rectangle, never one with a
    // negative size.
    return {inset, vertical, std::max(w - inset, inset), std::max(h - vertical, vertical)};
}

// Tries sizes from maxSize down to minSize and takes the first that fits both ways. If none does,
// it stays at the smallest size and shortens the text from the end behind an ellipsis. From 21 to
// 15 in steps of 1 it tries seven sizes before it cuts anything.
FittedLabel fitLabel(const std::string& text, float width, float height, const MeasureText& measure, float maxSize,
                     float minSize, float step) {
    const float lo = std::min(maxSize, minSize);
    // A zero or negative step would keep the size loop from ending, so the step is at least a
    // quarter.
    const float stride = std::max(step, 0.25f);
    const auto widthFits = [&](const std::string& t, float f) {
        const LabelRect r = labelRect(width, height, f);
        return measure(t, f) <= (r.right - r.left) + 0.001f;
    };
    // The max makes the last try land exactly on the smallest size, even when the step does not
    // divide the range.
    for (float f = maxSize;; f = std::max(f - stride, lo)) {
        const LabelRect r = labelRect(width, height, f);
        if (f <= (r.bottom - r.top) + 0.001f && widthFits(text, f)) return {text, f};
        if (f <= lo) break;
    }
    // The smallest size is accepted on width alone, so a button too low for it still gets a
    // caption.
    if (widthFits(text, lo)) return {text, lo};
    std::string cut = text;
    // Trailing spaces go with the cut characters, so the ellipsis follows a letter and not a gap.
    while (!cut.empty()) {
        dropLastCharacter(cut);
        while (!cut.empty() && cut.back() == ' ') cut.pop_back();
        if (!cut.empty() && widthFits(cut + "...", lo)) return {cut + "...", lo};
    }
    // Not one character fits beside the ellipsis: show the ellipsis alone, or an empty text, which
    // drawLabel takes as nothing to draw.
    return {widthFits("...", lo) ? "..." : "", lo};
}

bool openFolderInShell(const std::filesystem::path& folder, std::string& message) {
    const std::string generic = ambrel::paths::genericUtf8Text(folder).value_or(std::string{});
    // An absolute path that starts with a slash supplies the third slash of the URL itself; one
    // that starts with a drive letter, such as C:/Games, needs it added.
    std::string url = generic.rfind('/', 0) == 0 ? "file://" : "file:///";
    for (unsigned char c : generic) {
        // Unescaped, # and ? would end the path part of the URL and % would be read as the start
        // of an escape. A space becomes %20, which with its terminator fills the four-byte buffer.
        if (c == ' ' || c == '#' || c == '%' || c == '?') {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            url += escaped;
        } else {
            url += static_cast<char>(c);
        }
    }
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    message = "Could not open the folder: " + ambrel::paths::utf8Text(folder).value_or(std::string{});
    return false;
}

// Rounds a density above 1 up to the next half, so glyphs are rasterised at least about as finely
// as they are shown: 1.25 gives 1.5 and 1.6 gives 2. The small subtraction keeps rounding noise on
// an exact 1.5 from lifting it to 2.
float rasterDensityFor(float density) { return density > 1 ? std::ceil(2 * density - 0.001f) / 2 : 1.0f; }

void drawTextCentred(ImDrawList* dl, ImFont* font, float size, ImVec2 centre, ImU32 c, const std::string& text) {
    const ImVec2 t = font->CalcTextSizeA(size, FLT_MAX, 0, text.c_str());
    dl->AddText(font, size, ImVec2(centre.x - t.x / 2, centre.y - t.y / 2), c, text.c_str());
}

void drawPill(ImDrawList* dl, ImFont* font, float size, ImVec2 centre, ImU32 fill, ImU32 textColour,
              const std::string& text) {
    const ImVec2 t = font->CalcTextSizeA(size, FLT_MAX, 0, text.c_str());
    const ImVec2 pad(0.9f * size, 0.35f * size);
    const ImVec2 a(centre.x - t.x / 2 - pad.x, centre.y - t.y / 2 - pad.y);
    const ImVec2 b(centre.x + t.x / 2 + pad.x, centre.y + t.y / 2 + pad.y);
    // Half the height as corner radius turns the ends into half circles: at size 16 a single line
    // gives a pill 16 + 2 * 5.6 = 27.2 high, with radius 13.6.
    const float rounding = (b.y - a.y) / 2;
    dl->AddRectFilled(a, b, fill, rounding);
    dl->AddRect(a, b, IM_COL32(255, 161, 41, 255), rounding, 0, 2);
    dl->AddText(font, size, ImVec2(centre.x - t.x / 2, centre.y - t.y / 2), textColour, text.c_str());
}

// Spreads n items of width w over the available length, with the gap shrinking from preferredGap
// to no less than minGap. Five items of 40 in 232 leave a gap of 32 / 4 = 8, so the step is 48 and
// the total 232. On false, `out` is left as it was.
bool fitRow(int n, float available, RowFit& out, float preferredGap, float w, float minGap) {
    // A single item has no gap, and the general formula below would divide by zero.
    if (n == 1) {
        if (w > available) return false;
        out = {w, preferredGap + w, w};
        return true;
    }
    const float gap = (available - static_cast<float>(n) * w) / static_cast<float>(n - 1);
    // The tolerance accepts a gap that rounding put just under the minimum, as happens when the
    // caller worked out the width from that same gap.
    if (gap < minGap - 0.0001f) return false;
    out.itemWidth = w;
    out.step = std::min(preferredGap, gap) + w;
    out.total = n < 1 ? 0 : (out.step - w) * static_cast<float>(n - 1) + static_cast<float>(n) * w;
    return true;
}

// Each attempt gives up more than the one before, so their order matters. For eight buttons, 320
// high gives buttons of (320 - 56) / 8 = 33 with gaps of 8; 280 would need 28, so it uses 30 with
// gaps of 5.7; 260 leaves gaps of only 2.9, so the list scrolls.
RowFit settingsPageColumn(int n, float available, bool& scrolls) {
    RowFit fit;
    scrolls = false;
    if (fitRow(n, available, fit, 10, 40, 8)) return fit;
    const float squeezed = std::min(40.0f, (available - 8.0f * static_cast<float>(n - 1)) / static_cast<float>(n));
    if (squeezed >= 30 && fitRow(n, available, fit, 8, squeezed, 8)) return fit;
    if (fitRow(n, available, fit, 8, 30, 5)) return fit;
    scrolls = true;
    // The last button has no gap after it, hence the 5 taken off: eight buttons are 275 long.
    return {30, 35, 35.0f * static_cast<float>(n) - 5};
}

float easeScrollStep(float current, float target, float dt) {
    // The exponential makes the motion independent of frame rate: two frames of half the length
    // cover the same distance as one. At 60 frames a second a step covers about 28% of what
    // remains.
    const float next = current + (target - current) * (1 - std::exp(-20 * dt));
    // The ease alone would only approach the target without reaching it, so the last half pixel is
    // taken at once.
    return std::abs(target - next) < 0.5f ? target : next;
}

// Call it inside the scrolling child, since it reads and sets the current window's scroll. The
// position asked for is kept in `shown`, and a difference from it on the next frame tells that
// something else moved the list.
void easeWheelScroll(EasedScroll& s, float dt) {
    const float current = ImGui::GetScrollY();
    // Moved by the scroll bar or by keyboard focus: start again from there.
    if (s.shown < 0 || std::abs(current - s.shown) > 0.5f) s.target = current;
    const ImGuiIO& io = ImGui::GetIO();
    if (io.MouseWheel != 0 && !io.KeyCtrl && ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows))
        s.target -= io.MouseWheel * ImGui::GetFrameHeightWithSpacing();
    // Clamping the target itself keeps wheel turns past the end from piling up and delaying the
    // way back, and follows content that has become shorter.
    s.target = std::clamp(s.target, 0.0f, ImGui::GetScrollMaxY());
    const float next = easeScrollStep(current, s.target, dt);
    if (next != current) ImGui::SetScrollY(next);
    s.shown = next;
}

// Same frame-rate independent ease as the scrolling, but slower and without a snap, so the value
// comes close to its target rather than landing on it at a set step.
float easeHover(float value, float target, float dt) { return value + (target - value) * (1 - std::exp(-12 * dt)); }

// Drops characters from the front until the rest fits behind an ellipsis, which keeps the end of a
// long path readable. When not even the last character fits, the ellipsis is returned whatever its
// width.
std::string elideLeft(ImFont* font, float size, const std::string& text, float maxWidth) {
    const auto width = [&](const std::string& t) { return font->CalcTextSizeA(size, FLT_MAX, 0, t.c_str()).x; };
    if (width(text) <= maxWidth) return text;
    for (std::size_t i = 1; i < text.size(); ++i) {
        // Never start inside a multi-byte character.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        const std::string candidate = "..." + text.substr(i);
        if (width(candidate) <= maxWidth) return candidate;
    }
    return "...";
}

// Needs a current GL context and width * height * 4 bytes of pixels. The caller's vector is
// replaced by the reduced pixels when halving takes place, and the returned size is the reduced
// one. The caller owns the texture name.
GlTexture uploadRgbaTexture(std::vector<std::uint8_t>& rgba, int width, int height, int maxHeight) {
    if (width <= 0 || height <= 0 || rgba.empty()) return {};
    // With a maxHeight of 200, a height of 1000 goes to 500 and then 250, where it stops because
    // 250 is not above 400. The result is thus still taller than maxHeight, which leaves detail
    // for the linear filter.
    while (maxHeight != 0 && height > 2 * maxHeight && width > 2) {
        const int w = width / 2, h = height / 2;
        std::vector<std::uint8_t> half(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                for (int c = 0; c < 4; ++c) {
                    const auto at = [&](int xx, int yy) {
                        return rgba[(static_cast<std::size_t>(yy) * static_cast<std::size_t>(width) + xx) * 4 + c];
                    };
                    // Averages each 2 by 2 block per channel, with 2 added so that the division
                    // rounds to nearest. The sum is done in int, so four values of 255 do not
                    // overflow. An odd last row or column is left out, which keeps the reads
                    // inside the image.
                    half[(static_cast<std::size_t>(y) * w + x) * 4 + c] =
                        static_cast<std::uint8_t>((at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) +
                                                   at(2 * x + 1, 2 * y + 1) + 2) /
                                                  4);
                }
            }
        }
        rgba = std::move(half);
        width = w;
        height = h;
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // GL's default minifying filter expects mipmaps, and only level 0 is uploaded; without this
    // the texture would be incomplete and not sample properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Clamping keeps linear filtering from mixing in pixels of the opposite edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return {name, width, height};
}

namespace {

void dropTexture(GlTexture& t) {
    if (t.name) glDeleteTextures(1, &t.name);
    // Going back to name 0 makes a second drop harmless and marks the slot as one to fill again.
    t = {};
}

// Every look and composite texture goes: after a change of scale and with the hub.
void clearArtCache(ArtCache& art) {
    // The names must be deleted before the maps are cleared, because clearing forgets them without
    // freeing anything on the GL side.
    for (auto& [key, entry] : art.entries) {
        for (GlTexture& t : entry.textures) dropTexture(t);
    }
    for (auto& [id, anim] : art.anims) dropTexture(anim.texture);
    dropTexture(art.shine);
    art.entries.clear();
    art.anims.clear();
}

}  // namespace

void Hub::releaseTextures() {
    const auto drop = [](GlTexture& t) {
        if (t.name) glDeleteTextures(1, &t.name);
        t = {};
    };
    for (GlTexture& t : covers) drop(t);
    for (GlTexture& t : slides) drop(t);
    drop(sun);
    slides.clear();
    clearArtCache(art);
}

namespace {

// Uploads a copy, since the upload takes a vector it may change and the art's own pixels are
// needed later for blending.
GlTexture uploadArt(const ArtImage& image) {
    std::vector<std::uint8_t> copy = image.rgba;
    return uploadRgbaTexture(copy, image.width, image.height, 0);
}

// Makes a layer on first use. Pixels and texture are made together, so a texture name also tells
// that the pixels are there for blendLayers.
void ensureLayer(ArtCache::Entry& e, int layer) {
    if (e.textures[layer].name) return;
    e.images[layer] = rasteriseLayer(layer, e.width, e.height, e.scale);
    e.textures[layer] = uploadArt(e.images[layer]);
}

}  // namespace

// Advances this button's eased state, then shows one finished layer or a blend of several, with
// the shine on top. Layers are shared by buttons of equal size, while the eased state and blended
// texture belong to the item id.
ButtonLook Hub::drawButtonArt(ImDrawList* dl, unsigned id, ImVec2 a, ImVec2 b, bool hovered, bool held, bool selected,
                              bool off) {
    const ImGuiIO& io = ImGui::GetIO();
    const float Q = artRasterScale(std::max(io.DisplayFramebufferScale.x, io.DisplayFramebufferScale.y));
    // The cache holds art of one scale at a time. Clearing has to come before the references to an
    // entry and an animation are taken below, or they would dangle.
    if (Q != art.scale) {
        clearArtCache(art);
        art.scale = Q;
    }
    const float w = b.x - a.x, h = b.y - a.y;
    // Sizes are keyed in quarter units, so widths of 190 and 190.1 both give 760 and share art.
    // The entry keeps the exact size of the first button that used it.
    const std::tuple<long, long, long> key{std::lround(4 * w), std::lround(4 * h), std::lround(100 * Q)};
    ArtCache::Entry& entry = art.entries[key];
    if (entry.width == 0) {
        entry.width = w;
        entry.height = h;
        entry.scale = Q;
    }
    ArtCache::Anim& anim = art.anims[id];
    if (anim.sizeKey != key) {
        dropTexture(anim.texture);
        anim.sizeKey = key;
    }
    const int frame = ImGui::GetFrameCount();
    // A button that was not drawn in the previous frame starts afresh instead of resuming an old
    // hover or press.
    if (anim.lastFrame >= 0 && frame - anim.lastFrame > 1) anim.anim = ButtonAnim{};
    // A second draw in the same frame adds no time, and after a stall the step is held to a tenth
    // of a second so the animation does not jump.
    const float dt = anim.lastFrame == frame ? 0.0f : std::min(io.DeltaTime, 0.1f);
    anim.lastFrame = frame;
    animateButton(anim.anim, hovered, held, selected, off, dt);
    const ButtonLook look = computeButtonLook(anim.anim);
    // Each bit stands for the layer of that number: 6 when off, 3 to 5 when selected, 0 to 2
    // otherwise. Bits add up as buttons of this size change state.
    entry.wanted |= off ? 1u << 6 : selected ? 0x38u : 0x07u;
    // One look a frame is made ahead, so that those a button can reach exist before it needs them.
    if (art.prewarmFrame != frame) {
        // Set before the search, so the other buttons of this frame skip it and the cost stays at
        // one layer made ahead.
        art.prewarmFrame = frame;
        bool done = false;
        for (auto& [k, e] : art.entries) {
            for (int layer = 0; layer < kArtLayers && !done; ++layer) {
                if ((e.wanted >> layer & 1u) && !e.textures[layer].name) {
                    ensureLayer(e, layer);
                    done = true;
                }
            }
            if (done) break;
        }
    }
    // A result below kArtLayers names one layer that can be shown as it is; the blended texture is
    // then freed, since it would only be needed in a transition.
    const int dominant = dominantLayer(look);
    GlTexture shown;
    if (dominant < kArtLayers) {
        ensureLayer(entry, dominant);
        dropTexture(anim.texture);
        shown = entry.textures[dominant];
    } else {
        std::vector<const ArtImage*> layers(kArtLayers, nullptr);
        for (int layer = 0; layer < kArtLayers; ++layer) {
            // Layers with next to no weight stay null and are not rasterised for this blend.
            if (look.weights[layer] <= 0.0005f) continue;
            ensureLayer(entry, layer);
            layers[static_cast<std::size_t>(layer)] = &entry.images[layer];
        }
        anim.composite = blendLayers(layers, look);
        // While the size stays the same, the pixels are replaced in place, which spares creating a
        // texture on each frame of a transition.
        if (anim.texture.name && anim.texture.width == anim.composite.width &&
            anim.texture.height == anim.composite.height) {
            glBindTexture(GL_TEXTURE_2D, anim.texture.name);
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, anim.composite.width, anim.composite.height, GL_RGBA,
                            GL_UNSIGNED_BYTE, anim.composite.rgba.data());
        } else {
            dropTexture(anim.texture);
            if (!anim.composite.rgba.empty()) anim.texture = uploadArt(anim.composite);
        }
        shown = anim.texture;
    }
    if (shown.name) {
        // The art reaches 14 units beyond the button for its surroundings, and its corner is
        // snapped to the raster grid so texels stay sharp: at scale 2, 86.3 becomes 173 / 2 =
        // 86.5.
        const ImVec2 at(std::round((a.x - 14) * Q) / Q, std::round((a.y - 14) * Q) / Q);
        dl->AddImage(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(shown.name)), at,
                     ImVec2(at.x + static_cast<float>(shown.width) / Q, at.y + static_cast<float>(shown.height) / Q));
    }
    if (look.shineAlpha > 0.01f) {
        if (!art.shine.name) art.shine = uploadArt(rasteriseShine(static_cast<int>(40 * Q + 0.5f)));
        const ImVec2 c(a.x + 0.31f * h, a.y + 0.33f * h);
        const float r = h / 44 * 13 * look.shineScale;
        const float cs = std::cos(look.shineAngle), sn = std::sin(look.shineAngle);
        // Turns a corner about the shine's centre, so the quad can rotate while its texture
        // coordinates stay fixed.
        const auto corner = [&](float x, float y) { return ImVec2(c.x + cs * x - sn * y, c.y + sn * x + cs * y); };
        dl->AddImageQuad(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(art.shine.name)), corner(-r, -r),
                         corner(r, -r), corner(r, r), corner(-r, r), ImVec2(0, 0), ImVec2(1, 0), ImVec2(1, 1),
                         ImVec2(0, 1), ImGui::ColorConvertFloat4ToU32(ImVec4(1, 1, 1, look.shineAlpha)));
    }
    return look;
}

void Hub::requestCovers(const std::string& firstDiscId, const std::string& secondDiscId) {
    for (int i = 0; i < 2; ++i) {
        coverJobs[i] = std::make_shared<RemoteImage>();
        // The sources are filled in before the thread starts, as the thread may read them at once.
        coverJobs[i]->sources = coverSources(i, i == 0 ? firstDiscId : secondDiscId);
        std::thread(fetchRemoteImage, coverJobs[i]).detach();
    }
    for (const ImageSource& source : backgroundSources(firstDiscId)) {
        auto job = std::make_shared<RemoteImage>();
        job->sources = {source};
        snapshotJobs.push_back(job);
        std::thread(fetchRemoteImage, job).detach();
    }
}

// Runs the blocking pick off the calling thread. While another pick is pending the request is
// dropped, and neither function is called. `pickCall` runs on the detached thread, so what it
// captures must stay valid there.
void Hub::startPick(const std::string& key, std::function<std::string()> pickCall,
                    std::function<void(const std::string&)> picked) {
    if (pick) return;
    commandPage = -1;
    // The user may change page while the dialog is open, so the place it was started from is kept
    // for deliverPick.
    pickTab = settingsTab;
    pickPage = settingsGroup;
    pick = std::make_shared<FilePick>();
    pickKey = key;
    onPicked = std::move(picked);
    std::thread([job = pick, call = std::move(pickCall)] {
        job->path = call();
        // The flag is stored after the path, and deliverPick reads the path only once it sees the
        // flag; the other order would let it read a string still being written.
        job->done.store(true);
    }).detach();
}

void Hub::deliverPick() {
    if (!pick || !pick->done.load()) return;
    const std::string path = pick->path;
    auto callback = std::move(onPicked);
    // The pick is cleared before the callback runs, so the callback can start another one;
    // startPick would refuse while this one was still set.
    pick.reset();
    pickKey.clear();
    onPicked = nullptr;
    if (path.empty() || !callback) return;
    const std::uint64_t queuedBefore = commandsQueued;
    callback(path);
    // A changed count means the callback queued a command, whose report then belongs to the page
    // where the pick began, not the one now open.
    if (commandsQueued != queuedBefore) {
        commandTab = pickTab;
        commandPage = pickPage;
    }
}

void Hub::loadFonts() {
    ImGuiIO& io = ImGui::GetIO();
    if (hubFontSize() > 0) {
        ImFontConfig config;
        config.OversampleH = 3;
        config.RasterizerMultiply = 1;
        // The bytes belong to fontCopy_; the atlas would otherwise try to free memory it did not
        // allocate.
        config.FontDataOwnedByAtlas = false;
        config.GlyphRanges = io.Fonts->GetGlyphRangesDefault();
        // ImGui's atlas takes mutable data; keep one copy for the hub's life.
        if (fontCopy_.empty()) fontCopy_.assign(hubFontData(), hubFontData() + hubFontSize());
        const auto add = [&](float size) {
            return io.Fonts->AddFontFromMemoryTTF(fontCopy_.data(), static_cast<int>(fontCopy_.size()),
                                                  size * rasterDensity, &config);
        };
        textFont = add(21);
        titleFont = add(30);
        smallFont = add(16);
        if (textFont && rasterDensity != 1) {
            // Glyphs are rasterised larger and scaled back, so layout sizes stay the same: at
            // density 1.5 the text font is built at 31.5 and still measures as 21.
            for (ImFont* f : {textFont, titleFont, smallFont}) f->Scale = 1.0f / rasterDensity;
        }
    }
    if (!textFont || !titleFont || !smallFont) {
        // No font in this build: Dear ImGui's own, at the same sizes.
        ImFontConfig config;
        config.SizePixels = 21 * rasterDensity;
        textFont = io.Fonts->AddFontDefault(&config);
        config.SizePixels = 30 * rasterDensity;
        titleFont = io.Fonts->AddFontDefault(&config);
        config.SizePixels = 16 * rasterDensity;
        smallFont = io.Fonts->AddFontDefault(&config);
        if (rasterDensity != 1) {
            for (ImFont* f : {textFont, titleFont, smallFont}) f->Scale = 1.0f / rasterDensity;
        }
    }
    io.FontDefault = textFont;
}

// The returned function holds the font pointer and not the hub, so it is good for as long as that
// font stays in the atlas.
MeasureText Hub::measureLabel() const {
    ImFont* font = textFont;
    return
        [font](const std::string& text, float size) { return font->CalcTextSizeA(size, FLT_MAX, 0, text.c_str()).x; };
}

// Finds the narrowest class whose label area holds the text at full size. At height 44 and font 21
// the classes leave about 84, 108, 154 and 264, so a caption 100 wide gets class 1. Text too wide
// for them all gets class 3, where drawLabel shrinks it.
int Hub::buttonWidthClass(const std::string& text, float height, int minClass, float fontSize) const {
    const MeasureText measure = measureLabel();
    for (int c = std::max(minClass, 0); c < 4; ++c) {
        const LabelRect r = labelRect(kWidths[c], height, fontSize);
        if (measure(text, fontSize) <= (r.right - r.left) + 0.001f) return c;
    }
    return 3;
}

float Hub::buttonWidthFor(const std::string& text, float height, float fontSize) const {
    // The side inset does not depend on the width passed, so 1000 is merely a wide enough value. A
    // caption 100 wide at height 44 and font 21 needs 100 + 36.3, rounded up to 137.
    const float inset = height <= 6 ? 15 : labelRect(1000, height, fontSize).left;
    return std::ceil(measureLabel()(text, fontSize) + 2 * inset);
}

void Hub::drawLabel(ImDrawList* dl, ImVec2 p, ImVec2 size, const std::string& text, float fontSize, float pressOffset,
                    float alpha) const {
    // What follows ## only makes the ImGui id unique and is not shown.
    const std::string caption = text.substr(0, text.find("##"));
    const FittedLabel fitted = fitLabel(caption, size.x, size.y, measureLabel(), fontSize, 15, 1);
    if (fitted.text.empty()) return;
    const LabelRect r = labelRect(size.x, size.y, fitted.size);
    dl->PushClipRect(ImVec2(p.x + r.left, p.y + r.top - 1), ImVec2(p.x + r.right, p.y + r.bottom + 1), true);
    const ImVec2 t = textFont->CalcTextSizeA(fitted.size, FLT_MAX, 0, fitted.text.c_str());
    const ImVec2 scale = ImGui::GetIO().DisplayFramebufferScale;
    const float s = std::max({scale.x, scale.y, 1.0f});
    const float x0 = std::round((p.x + size.x / 2 - t.x / 2) * s) / s;
    // The resting position is rounded to whole device pixels for sharp glyphs; the press offset is
    // added after that, so the movement stays smooth.
    const float y0 = std::round((p.y + size.y / 2 - t.y / 2) * s) / s + pressOffset;
    const char* c = fitted.text.c_str();
    const ImU32 shadow = colour(0.0f, 0.06f, 0.01f, 0.3f * alpha);
    // Painted from back to front: a doubled shadow, eight copies around the text as its outline,
    // then the face. Another order would cover the face.
    dl->AddText(textFont, fitted.size, ImVec2(x0 + 1, y0 + 2), shadow, c);
    dl->AddText(textFont, fitted.size, ImVec2(x0 + 1.5f, y0 + 2.5f), shadow, c);
    const ImU32 outline = colour(15 / 255.0f, 58 / 255.0f, 20 / 255.0f, 0.8f * alpha);
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (dx || dy) dl->AddText(textFont, fitted.size, ImVec2(x0 + dx, y0 + dy), outline, c);
        }
    }
    const ImU32 face = colour(1.0f, 243 / 255.0f, 214 / 255.0f, alpha);
    dl->AddText(textFont, fitted.size, ImVec2(x0, y0), face, c);
    // A second copy half a device pixel to the right makes the strokes slightly heavier.
    dl->AddText(textFont, fitted.size, ImVec2(x0 + 0.5f / s, y0), face, c);
    dl->PopClipRect();
}

// Returns the raw click even when `off` is set; callers that can be off mask it. Two buttons with
// the same caption in one window need different ## suffixes, or they share an id and with it their
// animation.
bool Hub::anyButton(const std::string& text, ImVec2 size, bool selected, bool off) {
    // Read before the invisible button is placed, because placing it moves the cursor on.
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const ImGuiID id = ImGui::GetID(text.c_str());
    const bool clicked = ImGui::InvisibleButton(text.c_str(), size);
    const bool hovered = ImGui::IsItemHovered() && !off;
    const bool held = ImGui::IsItemActive() && !off;
    if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ButtonLook look = drawButtonArt(dl, id, p, ImVec2(p.x + size.x, p.y + size.y), hovered, held, selected, off);
    drawLabel(dl, p, size, text, 21, look.pressOffset, look.labelAlpha);
    // Recorded in scaled coordinates and without the ## suffix, so the list can be matched by the
    // visible caption.
    buttons.push_back(
        {text.substr(0, text.find("##")), p.x * uiScale, p.y * uiScale, size.x * uiScale, size.y * uiScale, off});
    return clicked;
}

bool Hub::comboWithHandCursor(const char* id, const char* preview, int flags) {
    // The frame is worked out first, because BeginCombo moves the cursor and uses up a width set
    // for the next item. As with BeginCombo, a true result obliges the caller to call EndCombo.
    const ImVec2 a = ImGui::GetCursorScreenPos();
    const ImVec2 b(a.x + ImGui::CalcItemWidth(), a.y + ImGui::GetFrameHeight());
    const bool open = ImGui::BeginCombo(id, preview, flags);
    // While the list is open it takes the hover, so the frame is tested by position.
    if (open ? ImGui::IsMouseHoveringRect(a, b, false) : ImGui::IsItemHovered())
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    return open;
}

// Reads ImGui's last item, so it must be called directly after the item it is to list.
void Hub::recordItem(const std::string& label, bool off) {
    const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
    buttons.push_back({label, a.x * uiScale, a.y * uiScale, (b.x - a.x) * uiScale, (b.y - a.y) * uiScale, off});
}

bool Hub::button(const std::string& text, ImVec2 size, bool off) { return anyButton(text, size, false, off) && !off; }

// A choice that is already selected still reports its click.
bool Hub::choiceButton(const std::string& text, ImVec2 size, bool selected) {
    return anyButton(text, size, selected, false);
}

bool Hub::stateButton(const std::string& text, ImVec2 size, bool selected, bool off) {
    return anyButton(text, size, selected, off) && !off;
}

ImVec2 Hub::drawModal(ImVec2 display, ImVec2 panel) const {
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(display);
    ImGui::Begin("##modal", nullptr,
                 ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoBackground |
                     ImGuiWindowFlags_NoSavedSettings);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->AddRectFilled(ImVec2(0, 0), display, IM_COL32(2, 12, 4, 170));
    const ImVec2 m((display.x - panel.x) / 2, (display.y - panel.y) / 2);
    const ImVec2 M(m.x + panel.x, m.y + panel.y);
    dl->AddRectFilled(ImVec2(m.x + 8, m.y + 12), ImVec2(M.x + 8, M.y + 12), IM_COL32(0, 0, 0, 110), 22);
    dl->AddRectFilledMultiColor(m, M, IM_COL32(14, 52, 20, 250), IM_COL32(14, 52, 20, 250), IM_COL32(8, 32, 12, 250),
                                IM_COL32(8, 32, 12, 250));
    // The gradient panel has square corners, and this thick frame hides them. Its arc is centred
    // 20 inside the panel and its stroke spans radii 20 to 32, which covers the corner point 28.3
    // away.
    dl->AddRect(ImVec2(m.x - 6, m.y - 6), ImVec2(M.x + 6, M.y + 6), IM_COL32(2, 12, 4, 255), 26, 0, 12);
    dl->AddRect(m, M, colour(1.0f, 0.63f, 0.16f, 1.0f), 22, 0, 3);
    dl->AddRectFilled(ImVec2(m.x + 24, m.y + 8), ImVec2(M.x - 24, m.y + 22), IM_COL32(255, 255, 255, 22), 8);
    // The returned point is where content starts, inset from the panel's top left corner.
    return ImVec2(m.x + 34, m.y + 28);
}

void Hub::drawNotice(float W, float H, float dt) {
    noticeTime = std::max(0.0f, noticeTime - dt);
    if (noticeTime <= 0 || notice.empty()) return;
    // Full strength until the last second, then the remaining time serves as the opacity.
    const float o = std::min(noticeTime, 1.0f);
    const float m = std::min(0.04f * W, 20.0f);
    const float room = std::max(W - 2 * m - 24, 1.0f);
    std::string text = notice;
    for (char& c : text) {
        // Line breaks become spaces so that the only break is the one chosen below; each swap is
        // byte for byte.
        if (c == '\n' || c == '\t' || c == '\r') c = ' ';
    }
    const auto width = [&](const std::string& t) { return textFont->CalcTextSizeA(19, FLT_MAX, 0, t.c_str()).x; };
    std::string first = text;
    std::string second;
    if (width(text) > room) {
        std::size_t cut = text.size();
        while (cut > 0 && width(text.substr(0, cut)) > room) {
            --cut;
            while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        }
        // Breaks at the last space up to the cut, including one exactly at it, so a word that just
        // fits stays whole. Without a usable space the word itself is split.
        const std::size_t space = text.rfind(' ', cut);
        if (space != std::string::npos && space > 0) cut = space;
        first = text.substr(0, cut);
        second = text.substr(cut);
        second.erase(0, second.find_first_not_of(' '));
        if (width(second) > room) {
            while (!second.empty() && width(second + "...") > room) dropLastCharacter(second);
            second += "...";
        }
    }
    const std::string shown = second.empty() ? first : first + "\n" + second;
    const ImVec2 t = textFont->CalcTextSizeA(19, FLT_MAX, 0, shown.c_str());
    const float left = std::max(4.0f, (W - t.x) / 2 - m);
    // Measured up from the bottom, so the box ends 58 above the lower edge and a second line makes
    // it grow upwards.
    const float top = H - 58 - t.y - 18;
    const ImVec2 boxMin(left, top);
    const ImVec2 boxMax(std::min(W - 4, left + t.x + 2 * m), top + t.y + 18);
    ImDrawList* fg = ImGui::GetForegroundDrawList();
    fg->AddRectFilled(boxMin, boxMax, colour(0.04f, 0.16f, 0.06f, 0.95f * o), 16);
    fg->AddRect(boxMin, boxMax, colour(1.0f, 0.63f, 0.16f, o), 16, 0, 2);
    fg->PushClipRect(boxMin, boxMax, true);
    fg->AddText(textFont, 19, ImVec2(left + m, top + 9), colour(1.0f, 0.63f, 0.16f, o), shown.c_str());
    fg->PopClipRect();
    // Two lines may not hold the whole notice: hovering the box shows all of it.
    if (ImGui::IsMouseHoveringRect(boxMin, boxMax, false)) {
        constexpr float kTooltipWrap = 600;
        ImGui::BeginTooltip();
        // The tooltip uses the original notice, with its own line breaks, wrapped at 600 or less
        // in a narrow window.
        ImGui::PushTextWrapPos(std::min(W - 32, kTooltipWrap));
        ImGui::TextUnformatted(notice.c_str());
        ImGui::PopTextWrapPos();
        ImGui::EndTooltip();
    }
}

}  // namespace budlet::launcher
