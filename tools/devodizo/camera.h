#pragma once
// The editor's 3D view camera and the 4 x 4 matrix maths under it. Matrices are 16 floats stored
// column after column, as the preview shader takes them; points are column vectors (p' = M p),
// the world is right-handed and the camera looks along its own -z.
#include <array>

namespace am {

using Mat4 = std::array<float, 16>;

struct Vec3 {
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(float k, Vec3 a) { return {k * a.x, k * a.y, k * a.z}; }
inline float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vec3 normalize(Vec3 a);

struct ViewCamera {
    std::array<float, 3> target{0.0f, 0.0f, 0.0f};  // the point looked at
    float yaw = -0.6f;                              // radians; 0 puts the eye on the +z side of the target
    float pitch = 0.75f;
    float distance = 3200.0f;
    bool topView = false;  // straight down instead of the orbit
    float orthoHalfHeight = 1800.0f;
    float fovY = 0.8f;
};

inline Vec3 cameraTarget(const ViewCamera& camera) { return {camera.target[0], camera.target[1], camera.target[2]}; }
inline void setCameraTarget(ViewCamera& camera, Vec3 p) { camera.target = {p.x, p.y, p.z}; }

Mat4 mat4Identity();
Mat4 mat4Mul(const Mat4& a, const Mat4& b);
// The identity when the matrix is singular.
Mat4 mat4Inverse(const Mat4& m);
// The orbit eye, or 10000 units straight above the target in top view.
Vec3 cameraEye(const ViewCamera& camera);
Mat4 lookAt(const ViewCamera& camera);

}  // namespace am
