/*
 * Draws the captured screen picture during a fade in three ways. The two plain faders derive their
 * whole look from the time remaining. The cloth is a spring simulation: build() lays out the grid
 * and the springs, step() moves them and raises gsys->fadeDone at the end, and draw() textures the
 * cells. build() has to run before step() or draw().
 */
#include "game/world/captains/screen_faders.h"

#include <cmath>

#include "game/port/random_streams.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/render/texture.h"
#include "src/sysBrisel/system/system.h"

namespace {

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr RectArea kScreen{0, 0, kScreenWidth, kScreenHeight};
constexpr RectArea kCaptureTexels{0, 0, 320, 240};  // the capture holds the screen at half size
constexpr float kFullAlpha = 255.0f;
constexpr float kClothGravity = 400.0f;
constexpr float kClothStiffness = 10.0f;
constexpr float kClothJitter = 8.0f;  // how far an inner vertex starts off the grid
constexpr float kClothJitterCentre = 2.0f;
constexpr int kColumnSpacing = kScreenWidth / (ClothFader::kColumns - 1);
constexpr int kRowSpacing = kScreenHeight / (ClothFader::kRows - 1);

// Runs from 1 at the start to 0 at the end; a fader without a duration counts as finished.
float progress(const AttentionCamera::Fader& fader) {
    return fader.duration > 0.0f ? fader.remaining / fader.duration : 0.0f;
}

void drawPicture(Graphics& gfx, const FaderPicture* picture, const RectArea& area, std::uint8_t alpha) {
    gfx.setColour(Colour{255, 255, 255, alpha});
    Texture* texture = picture != nullptr ? picture->texture : nullptr;
    // Returning here leaves drawShrinking() with its plain black screen.
    if (texture == nullptr) return;
    gfx.useTexture(texture, 0);
    gfx.drawTexturedRect(area, kCaptureTexels, nullptr);
}

void drawShrinking(Graphics& gfx, const FaderPicture* picture, float s) {
    gfx.useTexture(nullptr, 0);
    gfx.setColour(Colour{0, 0, 0, 255});
    gfx.fillRect(kScreen);
    // Insets from the edges: s = 1 gives 320 and 240, an empty rectangle in the middle, s = 0.5
    // gives 160 and 120, and s = 0 fills the screen.
    const int e = int(float(kScreenWidth / 2) * s);
    const int f = int(float(kScreenHeight / 2) * s);
    drawPicture(gfx, picture, RectArea{e, f, kScreenWidth - e, kScreenHeight - f}, 255);
}

Vector3f minus(const Vector3f& a, const Vector3f& b) { return Vector3f{a.x - b.x, a.y - b.y, a.z - b.z}; }
float length(const Vector3f& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

}  // namespace

// At k = 0.25 the first half gives 63 and the other 191.
int GameSimpleFader::alpha(float k, bool firstHalf) { return int((firstHalf ? k : 1.0f - k) * kFullAlpha); }

void GameSimpleFader::drawFadeIn(Graphics& gfx) {
    drawPicture(gfx, picture, kScreen, std::uint8_t(alpha(progress(*this), true)));
}

void GameSimpleFader::drawFadeOut(Graphics& gfx) {
    drawPicture(gfx, picture, kScreen, std::uint8_t(alpha(progress(*this), false)));
}

void GameDefaultFader::drawFadeIn(Graphics& gfx) { drawShrinking(gfx, picture, progress(*this)); }

void GameDefaultFader::drawFadeOut(Graphics& gfx) { drawShrinking(gfx, picture, 1.0f - progress(*this)); }

void ClothFader::layoutGrid() {
    for (int j = 0; j < kRows; ++j) {
        for (int i = 0; i < kColumns; ++i) {
            Vertex& v = vertices[j * kColumns + i];
            v.position = Vector3f{float(i * kColumnSpacing), float(j * kRowSpacing), 0.0f};
            v.velocity = v.force = Vector3f{0.0f, 0.0f, 0.0f};
        }
    }
}

void ClothFader::build() {
    remaining = duration = kSeconds;
    if (gsys != nullptr) gsys->fadeDone = false;
    layoutGrid();
    springCount = 0;
    // Rest lengths are measured while the grid is still regular, so the linking has to come before
    // the inner vertices are moved; the cloth then starts with its springs under strain.
    const auto link = [this](int a, int b) {
        Spring& s = springs[springCount++];
        s.a = std::int16_t(a);
        s.b = std::int16_t(b);
        s.rest = length(minus(vertices[a].position, vertices[b].position));
    };
    // Two edges and both diagonals per cell: 31 x 15 x 4 = 1860 springs, exactly the size of the
    // array.
    for (int j = 0; j + 1 < kRows; ++j) {
        for (int i = 0; i + 1 < kColumns; ++i) {
            const int at = j * kColumns + i;
            link(at, at + 1);
            link(at, at + kColumns);
            link(at, at + kColumns + 1);
            link(at + 1, at + kColumns);
        }
    }
    // The outer rows and columns stay in place, so the cloth starts with a straight outline.
    for (int j = 1; j + 1 < kRows; ++j) {
        for (int i = 1; i + 1 < kColumns; ++i) {
            Vector3f& p = vertices[j * kColumns + i].position;
            p.x += (float(ambrel::det::rand()) / float(ambrel::det::randMax()) - kClothJitterCentre) * kClothJitter;
            p.y += (float(ambrel::det::rand()) / float(ambrel::det::randMax()) - kClothJitterCentre) * kClothJitter;
        }
    }
}

bool ClothFader::step() {
    const float dt = gsys != nullptr ? gsys->frameDt : 0.0f;
    remaining -= dt;
    // The last call only ends the fade and leaves the cloth unmoved.
    if (remaining <= 0.0f) {
        remaining = 0.0f;
        if (gsys != nullptr) gsys->fadeDone = true;
        return true;
    }
    // Positive y is down the screen. Forces restart from gravity each step, or they would pile up.
    for (Vertex& v : vertices) v.force = Vector3f{0.0f, kClothGravity, 0.0f};
    for (int k = 0; k < springCount; ++k) {
        const Spring& s = springs[k];
        const Vector3f d = minus(vertices[s.a].position, vertices[s.b].position);
        const float l = length(d);
        // Two vertices at one spot give no direction and would divide by zero below.
        if (l <= 0.0f) continue;
        // Dividing by l makes d a unit vector: a spring with rest length 20 stretched to 25 pulls
        // with 50, in opposite directions at its two ends.
        const float g = (l - s.rest) * kClothStiffness / l;
        const Vector3f pull{d.x * g, d.y * g, d.z * g};
        vertices[s.a].force = minus(vertices[s.a].force, pull);
        Vector3f& fb = vertices[s.b].force;
        fb = Vector3f{fb.x + pull.x, fb.y + pull.y, fb.z + pull.z};
    }
    for (Vertex& v : vertices) {
        // Uses the velocity from before this step, so a new force shows in the position one step
        // later.
        v.position = Vector3f{v.position.x + v.velocity.x * dt, v.position.y + v.velocity.y * dt,
                              v.position.z + v.velocity.z * dt};
        v.velocity =
            Vector3f{v.velocity.x + v.force.x * dt, v.velocity.y + v.force.y * dt, v.velocity.z + v.force.z * dt};
    }
    return false;
}

void ClothFader::draw(Graphics& gfx) {
    Texture* texture = picture != nullptr ? picture->texture : nullptr;
    if (texture == nullptr) return;
    gfx.useTexture(texture, 0);
    gfx.setColour(Colour{255, 255, 255, 255});
    // A cell's share of the picture, 20 / 640 by 32 / 480, so at rest each point shows the texel
    // of its own screen position.
    constexpr float u = float(kColumnSpacing) / float(kScreenWidth);
    constexpr float v = float(kRowSpacing) / float(kScreenHeight);
    for (int j = 0; j + 1 < kRows; ++j) {
        for (int i = 0; i + 1 < kColumns; ++i) {
            const int corners[4][2] = {{i, j}, {i + 1, j}, {i + 1, j + 1}, {i, j + 1}};
            Vector3f positions[4];
            TexCoord uv[4];
            for (int c = 0; c < 4; ++c) {
                positions[c] = vertices[corners[c][1] * kColumns + corners[c][0]].position;
                uv[c] = TexCoord{float(corners[c][0]) * u, float(corners[c][1]) * v};
            }
            gfx.drawTexturedPolygon(positions, nullptr, uv, 4);
        }
    }
}
