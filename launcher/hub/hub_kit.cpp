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

constexpr float kWidths[] = {120, 144, 190, 300};

ImU32 colour(float r, float g, float b, float a) { return ImGui::ColorConvertFloat4ToU32(ImVec4(r, g, b, a)); }

// Removes the last UTF-8 character (its lead byte and continuation bytes).
void dropLastCharacter(std::string& text) {
    while (!text.empty()) {
        const unsigned char c = static_cast<unsigned char>(text.back());
        text.pop_back();
        if (c < 0x80 || c >= 0xC0) break;
    }
}

}  // namespace

LabelRect labelRect(float w, float h, float f) {
    const float r = h / 2 - 3;
    float inset = 15;
    if (r > 0) {
        const float c = std::min(r, f / 2);
        inset = r * r - c * c > 0 ? 15 + (r - std::sqrt(r * r - c * c)) : 15 + r;
    }
    const float g = (h - 6 - f) / 2;
    const float vertical = g < 0 ? 3 : (g > 5 ? 8 : 3 + g);
    return {inset, vertical, std::max(w - inset, inset), std::max(h - vertical, vertical)};
}

FittedLabel fitLabel(const std::string& text, float width, float height, const MeasureText& measure, float maxSize,
                     float minSize, float step) {
    const float lo = std::min(maxSize, minSize);
    const float stride = std::max(step, 0.25f);
    const auto widthFits = [&](const std::string& t, float f) {
        const LabelRect r = labelRect(width, height, f);
        return measure(t, f) <= (r.right - r.left) + 0.001f;
    };
    for (float f = maxSize;; f = std::max(f - stride, lo)) {
        const LabelRect r = labelRect(width, height, f);
        if (f <= (r.bottom - r.top) + 0.001f && widthFits(text, f)) return {text, f};
        if (f <= lo) break;
    }
    if (widthFits(text, lo)) return {text, lo};
    std::string cut = text;
    while (!cut.empty()) {
        dropLastCharacter(cut);
        while (!cut.empty() && cut.back() == ' ') cut.pop_back();
        if (!cut.empty() && widthFits(cut + "...", lo)) return {cut + "...", lo};
    }
    return {widthFits("...", lo) ? "..." : "", lo};
}

bool openFolderInShell(const std::filesystem::path& folder, std::string& message) {
    const std::string generic = ambrel::paths::genericUtf8Text(folder).value_or(std::string{});
    std::string url = generic.rfind('/', 0) == 0 ? "file://" : "file:///";
    for (unsigned char c : generic) {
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

float rasterDensityFor(float density) { return density > 1 ? std::ceil(2 * density - 0.001f) / 2 : 1.0f; }

void drawTextCentred(ImDrawList* dl, ImFont* font, float size, ImVec2 centre, ImU32 c, const std::string& text) {
    const ImVec2 t = font->CalcTextSizeA(size, FLT_MAX, 0, text.c_str());
    dl->AddText(font, size, ImVec2(centre.x - t.x / 2, centre.y - t.y / 2), c, text.c_str());
}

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

GlTexture uploadRgbaTexture(std::vector<std::uint8_t>& rgba, int width, int height, int maxHeight) {
    if (width <= 0 || height <= 0 || rgba.empty()) return {};
    while (maxHeight != 0 && height > 2 * maxHeight && width > 2) {
        const int w = width / 2, h = height / 2;
        std::vector<std::uint8_t> half(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                for (int c = 0; c < 4; ++c) {
                    const auto at = [&](int xx, int yy) {
                        return rgba[(static_cast<std::size_t>(yy) * static_cast<std::size_t>(width) + xx) * 4 + c];
                    };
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
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return {name, width, height};
}

void Hub::releaseTextures() {
    const auto drop = [](GlTexture& t) {
        if (t.name) glDeleteTextures(1, &t.name);
        t = {};
    };
    for (GlTexture& t : covers) drop(t);
    for (GlTexture& t : slides) drop(t);
    slides.clear();
}

void Hub::requestCovers(const std::string& firstDiscId, const std::string& secondDiscId) {
    for (int i = 0; i < 2; ++i) {
        coverJobs[i] = std::make_shared<RemoteImage>();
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

void Hub::startPick(const std::string& key, std::function<std::string()> pickCall,
                    std::function<void(const std::string&)> picked) {
    if (pick) return;
    pick = std::make_shared<FilePick>();
    pickKey = key;
    onPicked = std::move(picked);
    std::thread([job = pick, call = std::move(pickCall)] {
        job->path = call();
        job->done.store(true);
    }).detach();
}

void Hub::deliverPick() {
    if (!pick || !pick->done.load()) return;
    const std::string path = pick->path;
    auto callback = std::move(onPicked);
    pick.reset();
    pickKey.clear();
    onPicked = nullptr;
    if (!path.empty() && callback) callback(path);
}

void Hub::loadFonts() {
    ImGuiIO& io = ImGui::GetIO();
    if (hubFontSize() > 0) {
        ImFontConfig config;
        config.OversampleH = 3;
        config.RasterizerMultiply = 1;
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

MeasureText Hub::measureLabel() const {
    ImFont* font = textFont;
    return
        [font](const std::string& text, float size) { return font->CalcTextSizeA(size, FLT_MAX, 0, text.c_str()).x; };
}

int Hub::buttonWidthClass(const std::string& text, float height, int minClass, float fontSize) const {
    const MeasureText measure = measureLabel();
    for (int c = std::max(minClass, 0); c < 4; ++c) {
        const LabelRect r = labelRect(kWidths[c], height, fontSize);
        if (measure(text, fontSize) <= (r.right - r.left) + 0.001f) return c;
    }
    return 3;
}

float Hub::buttonWidthFor(const std::string& text, float height, float fontSize) const {
    const float inset = height <= 6 ? 15 : labelRect(1000, height, fontSize).left;
    return std::ceil(measureLabel()(text, fontSize) + 2 * inset);
}

void Hub::drawLabel(ImDrawList* dl, ImVec2 p, ImVec2 size, const std::string& text, float fontSize, float pressOffset,
                    float alpha) const {
    const std::string caption = text.substr(0, text.find("##"));
    const FittedLabel fitted = fitLabel(caption, size.x, size.y, measureLabel(), fontSize, 15, 1);
    if (fitted.text.empty()) return;
    const LabelRect r = labelRect(size.x, size.y, fitted.size);
    dl->PushClipRect(ImVec2(p.x + r.left, p.y + r.top - 1), ImVec2(p.x + r.right, p.y + r.bottom + 1), true);
    const ImVec2 t = textFont->CalcTextSizeA(fitted.size, FLT_MAX, 0, fitted.text.c_str());
    const ImVec2 scale = ImGui::GetIO().DisplayFramebufferScale;
    const float s = std::max({scale.x, scale.y, 1.0f});
    const float x0 = std::round((p.x + size.x / 2 - t.x / 2) * s) / s;
    const float y0 = std::round((p.y + size.y / 2 - t.y / 2) * s) / s + pressOffset;
    const char* c = fitted.text.c_str();
    const ImU32 shadow = colour(0.0f, 0.06f, 0.01f, 0.3f * alpha);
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
    dl->AddText(textFont, fitted.size, ImVec2(x0 + 0.5f / s, y0), face, c);
    dl->PopClipRect();
}

bool Hub::anyButton(const std::string& text, ImVec2 size, bool selected, bool off) {
    const ImVec2 p = ImGui::GetCursorScreenPos();
    const bool clicked = ImGui::InvisibleButton(text.c_str(), size);
    const bool hovered = ImGui::IsItemHovered() && !off;
    const bool held = ImGui::IsItemActive() && !off;
    if (hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    // The button art: a pill in the hub's greens with an orange rim.
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const float rounding = size.y / 2;
    const float press = held ? 1.0f : 0.0f;
    ImVec4 fill = held       ? ImVec4(0.13f, 0.38f, 0.16f, 1)
                  : hovered  ? ImVec4(0.36f, 0.76f, 0.34f, 1)
                  : selected ? ImVec4(0.30f, 0.68f, 0.30f, 1)
                             : ImVec4(0.24f, 0.60f, 0.26f, 1);
    if (off) fill = ImVec4(0.16f, 0.30f, 0.18f, 1);
    const ImVec2 q(p.x + size.x, p.y + size.y);
    dl->AddRectFilled(ImVec2(p.x + 2, p.y + 4), ImVec2(q.x + 2, q.y + 4), IM_COL32(0, 0, 0, 70), rounding);
    dl->AddRectFilled(p, q, ImGui::ColorConvertFloat4ToU32(fill), rounding);
    dl->AddRect(p, q, selected ? colour(1.0f, 0.63f, 0.16f, off ? 0.5f : 1.0f) : IM_COL32(15, 58, 20, 255), rounding, 0,
                selected ? 3.0f : 2.0f);
    drawLabel(dl, p, size, text, 21, press, off ? 0.5f : 1.0f);
    buttons.push_back(
        {text.substr(0, text.find("##")), p.x * uiScale, p.y * uiScale, size.x * uiScale, size.y * uiScale, off});
    return clicked;
}

bool Hub::button(const std::string& text, ImVec2 size, bool off) { return anyButton(text, size, false, off) && !off; }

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
    dl->AddRect(ImVec2(m.x - 6, m.y - 6), ImVec2(M.x + 6, M.y + 6), IM_COL32(2, 12, 4, 255), 26, 0, 12);
    dl->AddRect(m, M, colour(1.0f, 0.63f, 0.16f, 1.0f), 22, 0, 3);
    dl->AddRectFilled(ImVec2(m.x + 24, m.y + 8), ImVec2(M.x - 24, m.y + 22), IM_COL32(255, 255, 255, 22), 8);
    return ImVec2(m.x + 34, m.y + 28);
}

void Hub::drawNotice(float W, float H, float dt) {
    noticeTime = std::max(0.0f, noticeTime - dt);
    if (noticeTime <= 0 || notice.empty()) return;
    const float o = std::min(noticeTime, 1.0f);
    const float m = std::min(0.04f * W, 20.0f);
    const float room = std::max(W - 2 * m - 24, 1.0f);
    std::string text = notice;
    for (char& c : text) {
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
    const float top = H - 58 - t.y - 18;
    const ImVec2 boxMin(left, top);
    const ImVec2 boxMax(std::min(W - 4, left + t.x + 2 * m), top + t.y + 18);
    ImDrawList* fg = ImGui::GetForegroundDrawList();
    fg->AddRectFilled(boxMin, boxMax, colour(0.04f, 0.16f, 0.06f, 0.95f * o), 16);
    fg->AddRect(boxMin, boxMax, colour(1.0f, 0.63f, 0.16f, o), 16, 0, 2);
    fg->PushClipRect(boxMin, boxMax, true);
    fg->AddText(textFont, 19, ImVec2(left + m, top + 9), colour(1.0f, 0.63f, 0.16f, o), shown.c_str());
    fg->PopClipRect();
}

}  // namespace budlet::launcher
