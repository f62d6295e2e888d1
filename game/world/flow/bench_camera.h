#pragma once
// The 3D camera the screen test benches set before they draw: a 60-degree view from 1 to 5000
// units with the frame's aspect, lighting off and no texture.
class Camera;
class Graphics;
struct Vector3f;

// `eye` null keeps the camera where it stands; otherwise it looks from `eye` at the origin.
void setBenchCamera(Graphics& gfx, Camera& camera, const Vector3f* eye);
