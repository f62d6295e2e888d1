#pragma once
// 2D drawing contexts: where a screen draws in the 640 x 480 virtual screen (viewport and
// scissor), through which projection (orthographic, or perspective for panes that move in depth)
// and with which position matrix. Contexts are small values; a draw works on copies.
#include <cstdint>

#include "game/screens/gx_2d.h"
#include "src/sysBrisel/maths/matrix4f.h"

struct Q2DRect {
    std::int16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    void set(int left, int top, int right, int bottom);
    void move(int x, int y);  // keeps the size
    void add(int dx, int dy);
    void resize(int w, int h);  // keeps x0, y0
    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

class Q2DGrafContext {
public:
    static constexpr int kOrthographic = 1;
    static constexpr int kPerspective = 2;
    static constexpr std::uint8_t kDefaultLineWidth = 6;  // sixths of a pixel: one pixel

    Q2DGrafContext(int width, int height);
    virtual ~Q2DGrafContext() = default;
    Q2DGrafContext(const Q2DGrafContext&) = default;
    Q2DGrafContext& operator=(const Q2DGrafContext&) = default;

    virtual void setBounds(const Q2DRect& rect);
    virtual void place(int x, int y, int w, int h);
    // Viewport, scissor and 2D state to the graphics layer (the derived kinds add their projection).
    virtual void setPort();
    virtual void set2DState();
    virtual void applyScissor();
    virtual void lookAt() {}

    // The scissor, not applied.
    void setScissorRect(const Q2DRect& rect) { scissor = rect; }

    int kind = 0;
    Q2DRect viewport;
    Q2DRect scissor;
    q2d::Rgba colours[4] = {q2d::kWhite, q2d::kWhite, q2d::kWhite, q2d::kWhite};
    std::uint8_t lineWidth = kDefaultLineWidth;
    std::int32_t spare = 0;
    Matrix4f projection{};
    Matrix4f position{};
    // Copied with the context; the screens never read them.
    std::int32_t extra[9] = {0, 1, 0, 0, 1, 0, 0, 1, 0};
};

class Q2DOrthoGraph : public Q2DGrafContext {
public:
    Q2DOrthoGraph(int width, int height);

    void setPort() override;
    void lookAt() override;

    Q2DRect orthoRect;
    std::int32_t farPlane = -1;
    std::int32_t nearPlane = 1;
};

class Q2DPerspGraph : public Q2DGrafContext {
public:
    static constexpr float kScreenFovy = 30.0f;  // what the screens build their contexts with
    static constexpr float kScreenNear = 1.0f;
    static constexpr float kScreenFar = 5000.0f;

    Q2DPerspGraph(int width, int height, float fovyDegrees = kScreenFovy, float nearZ = kScreenNear,
                  float farZ = kScreenFar);

    void setPort() override;
    // The eye `distance` in front of the viewport's middle, y down: z = 0 lands on the virtual pixels.
    void lookAt() override;

    float fovy = kScreenFovy;
    float nearPlane = kScreenNear;
    float farPlane = kScreenFar;
    float distance = 0.0f;
};
