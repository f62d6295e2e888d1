// The model maker's 3D view: the scene rendered off-screen and shown as an image, the camera
// turned, moved and zoomed by the mouse, and the view buttons over its corner.
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tools/devodizo/camera.h"
#include "tools/rozodevoda/app/app.h"
#include "tools/rozodevoda/import/maker_language.h"

namespace mm {
namespace {

// Renders the scene into an image, shows it in the window and turns mouse input over it into
// camera or dot movement. drawViewport() first fixes the view's size and matrix, which the drawing
// and the skeleton dots share, then draws, then handles the mouse, and lastly puts buttons and
// hints on top. A drag starts only over the image, but its flags last until every mouse button is
// up, so it may continue outside. One drag does one thing, with a dot going before turning and
// turning before panning.
constexpr float kGridHalf = 25.0f;
constexpr float kGridStep = 2.5f;
// Tied to the two values above: 20 steps of 2.5 span the 50 units from -25 to 25.
constexpr int kGridLines = 21;
constexpr std::array<float, 4> kGridColour{0.25f, 0.30f, 0.28f, 1.0f};
constexpr float kGhostAlpha = 0.35f;
constexpr float kTurnPerPixel = 0.008f;
// Stops short of a quarter turn, about 1.57. Looking straight up or down would make the view
// direction parallel to the up axis, and panning could not derive a sideways direction from it.
constexpr float kPitchLimit = 1.4f;
constexpr float kZoomPerNotch = 0.88f;
constexpr float kNearest = 5.0f;
constexpr float kFarthest = 400.0f;
constexpr float kPanPerPixel = 0.0016f;  // times the distance

// Each pass adds two lines as pairs of end points, one along each ground axis, which makes 84
// points in all.
std::vector<Vec3f> groundGrid(float floor) {
    std::vector<Vec3f> points;
    points.reserve(4 * kGridLines);
    for (int i = 0; i < kGridLines; ++i) {
        const float v = -kGridHalf + kGridStep * static_cast<float>(i);
        points.push_back({v, floor, -kGridHalf});
        points.push_back({v, floor, kGridHalf});
        points.push_back({-kGridHalf, floor, v});
        points.push_back({kGridHalf, floor, v});
    }
    return points;
}

}  // namespace

void App::drawViewport(float x, float y, float width, float height) {
    const bool open = beginFixedWindow(
        "##view", ImVec2(x, y), ImVec2(width, height), ImVec2(0, 0),
        ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoBringToFrontOnFocus);
    if (!open) {
        ImGui::End();
        return;
    }
    const ImVec2 cursor = ImGui::GetCursorScreenPos();
    const ImVec2 avail = ImGui::GetContentRegionAvail();
    viewPos = {cursor.x, cursor.y};
    // At least one pixel each way, since the aspect ratio divides by the height and the render
    // target is resized to these numbers.
    viewSize = {std::max(avail.x, 1.0f), std::max(avail.y, 1.0f)};
    const bool drawing = previewBuilt();
    if (drawing) preview.resize(static_cast<int>(viewSize[0]), static_cast<int>(viewSize[1]));

    // The camera's matrix also places the skeleton dots, drawn or not.
    if (referenceReady) viewProj = am::mat4Mul(orbitProjection(camera, viewSize[0] / viewSize[1]), orbitView(camera));
    if (drawing && referenceReady) {
        updatePreviewMeshes();
        preview.begin(viewProj);
        preview.drawLines(groundGrid(reference.boundsMin[1]), kGridColour);
        // With no model to lay it over, the overlay mode shows the reference solid.
        if (referenceMode == 1 || (referenceMode == 2 && !modelLoaded)) preview.drawMesh(referenceMesh, true, 1.0f);
        preview.drawMesh(modelMesh, !showWeights, 1.0f);
        if (target != kTargetCaptain) preview.drawMesh(tipMesh, true, 1.0f);
        // The faint copy comes after the model, so what it should let through has already been
        // drawn.
        if (referenceMode == 2 && modelLoaded) preview.drawMesh(referenceMesh, true, kGhostAlpha);
        preview.end();
    } else if (drawing) {
        // A new target's storage holds whatever the driver left there: show the empty scene.
        preview.begin(viewProj);
        preview.end();
    }
    const ImVec2 size(viewSize[0], viewSize[1]);
    if (drawing) {
        // GL's rows run bottom-up: the image is shown flipped.
        ImGui::Image(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(preview.target.texture)), size,
                     ImVec2(0, 1), ImVec2(1, 0));
    } else {
        // Takes the same room as the image, so the hover test and the overlay positions work
        // without a preview.
        ImGui::Dummy(size);
    }
    const bool hovered = ImGui::IsItemHovered();
    if (modelLoaded && referenceReady) {
        drawMarkers(posedBones);
    } else {
        // Without this a dot remembered from an earlier frame could still be grabbed by the click
        // handling below.
        hoverMarker = -1;
    }

    const ImGuiIO& io = ImGui::GetIO();
    if (hovered) {
        if (io.MouseWheel != 0.0f)
            camera.distance = std::clamp(camera.distance * std::pow(kZoomPerNotch, io.MouseWheel), kNearest, kFarthest);
        if (ImGui::IsMouseClicked(ImGuiMouseButton_Left)) {
            if (hoverMarker >= 0) {
                dragMarker = hoverMarker;
            } else if (io.KeyShift) {
                panning = true;
            } else {
                orbiting = true;
            }
        }
        if (ImGui::IsMouseClicked(ImGuiMouseButton_Right)) orbiting = true;
        if (ImGui::IsMouseClicked(ImGuiMouseButton_Middle)) panning = true;
    }
    const bool anyDown = ImGui::IsMouseDown(ImGuiMouseButton_Left) || ImGui::IsMouseDown(ImGuiMouseButton_Right) ||
                         ImGui::IsMouseDown(ImGuiMouseButton_Middle);
    bool moveCamera = true;
    if (anyDown && dragMarker >= 0) {
        dragMarkerTo({io.MousePos.x, io.MousePos.y});
        moveCamera = false;  // the dot follows the mouse instead
    } else if (anyDown && orbiting) {
        camera.yaw -= kTurnPerPixel * io.MouseDelta.x;
        camera.pitch = std::clamp(camera.pitch + kTurnPerPixel * io.MouseDelta.y, -kPitchLimit, kPitchLimit);
        moveCamera = false;
    }
    // Cleared before the panning step, so the frame in which the button is released no longer
    // moves the view.
    if (!anyDown) {
        dragMarker = -1;
        orbiting = false;
        panning = false;
    }
    if (moveCamera && panning) {
        // The target slides in the plane of the screen, against the mouse sideways and with its
        // downward motion along up, so the scene appears to follow the pointer. The step grows
        // with distance: at 100, a drag of 10 pixels moves it 1.6 units.
        const Vec3f eye = orbitEye(camera);
        const Vec3f forward = unitOrUp(sub(camera.target, eye));
        const Vec3f right = unitOrUp(cross3(forward, {0.0f, 1.0f, 0.0f}));
        const Vec3f up = cross3(right, forward);
        const float k = kPanPerPixel * camera.distance;
        camera.target = add(sub(camera.target, scaled(right, k * io.MouseDelta.x)), scaled(up, k * io.MouseDelta.y));
    }

    ImGui::SetCursorScreenPos(ImVec2(viewPos[0] + 12.0f, viewPos[1] + 12.0f));
    if (ImGui::Button(say("Front", "De frente"))) {
        // Only the angles are set; distance and target stay as the user left them.
        camera.yaw = 0.0f;
        camera.pitch = 0.05f;
    }
    ImGui::SameLine();
    if (ImGui::Button(say("Side", "De lado"))) {
        camera.yaw = 1.5707964f;
        camera.pitch = 0.05f;
    }
    ImGui::SameLine();
    if (ImGui::Button(say("Recentre", "Centrar"))) frameView();

    if (!modelLoaded) {
        const char* hint = say("Open or drop a 3D model here", "Abre o arrastra aquí un modelo 3D");
        const float textWidth = ImGui::CalcTextSize(hint).x;
        ImGui::GetWindowDrawList()->AddText(
            ImVec2(viewPos[0] + (viewSize[0] - textWidth) / 2.0f, viewPos[1] + 0.85f * viewSize[1]),
            IM_COL32(240, 230, 190, 230), hint);
    } else {
        ImGui::SetCursorScreenPos(ImVec2(viewPos[0] + 12.0f, viewPos[1] + viewSize[1] - 30.0f));
        drawHint(say("Left/right drag: orbit · Shift or middle: pan · Wheel: zoom",
                     "Izq./der.: girar · Mayús o rueda pulsada: mover · Rueda: acercar"));
    }
    ImGui::End();
}

}  // namespace mm
