#pragma once
// The game's renderer: every operation of Graphics turned into calls of the console-style
// graphics interface (state setters, immediate vertices, display lists, projection), and the
// renderer's own resources beside the shared ones: the display-list block, the light objects and
// the frame cycle with its present.
#include <cstdint>

#include "game/gx/state/gx_state.h"
#include "src/sysBrisel/console/os.h"
#include "src/sysBrisel/render/graphics.h"

class System;

// What the renderer calls of the layers above the engine core, installed by the program's wiring
// before start-up. An empty entry is skipped.
struct RendererHooks {
    // The per-frame present routine, the one path by which a frame reaches the window: the retrace
    // and its callback, the settings overlay (when it exists), the scene onto the window, the swap.
    // Run once per frame by endFrame, once at construction and twice after a video-mode change.
    void (*present)() = nullptr;
    // ambrel::window::setSwapInterval: applies the interval to the window's context when it changed.
    void (*setSwapInterval)(int interval) = nullptr;
};

class BGXGraphics : public Graphics {
public:
    static constexpr int kVertexBufferSize = 0x60000;
    static constexpr int kAttributeBufferSize = 0x10000;
    static constexpr int kDisplayListSize = 0x20000;
    static constexpr std::uint32_t kFrameDone = 0x444F4E45;  // 'DONE': the frame wait is over
    static constexpr int kLightObjects = 8;                  // one per light slot

    static RendererHooks hooks;

    // Logs its construction, takes the system's matrix pool, makes its buffers from the
    // current game heap, starts the graphics interface and the video output and installs the
    // system's retrace callback.
    explicit BGXGraphics(System& system);

    // The display-list buffer from its start, with its whole size free.
    void rewindDisplayList();

    void applyVideoMode() override;
    void setModeCoefficients(const std::uint8_t* coefficients) override;
    void getModeCoefficients(std::uint8_t* coefficients) override;
    std::uint8_t* getDisplayListCursor() override { return displayListCursor; }
    int getDisplayListSpace() override { return displayListFree; }
    int compileMaterial(Material* material, int argument) override;
    // Reserves bytes at the cursor and returns the new cursor; fatal at the end of the block.
    std::uint8_t* advanceDisplayList(int bytes) override;
    void beginFrame() override;

    void applyAmbient() override;
    bool setLighting(bool on, const std::uint32_t* lightingWord = nullptr) override;
    void loadLight(Light& light, int slot) override;
    void applyClearColour() override;
    void setPerspective(Matrix4f& projection, float fov, float aspect, float nearPlane, float farPlane,
                        float unused) override;
    void setOrthoRect(Matrix4f& projection, const RectArea& area) override;
    void setViewport(const RectArea& area) override;
    void setScissor(const RectArea& area) override;
    void setBlendAndDepth(std::uint8_t blend, std::uint8_t depth, int colourMode) override;
    int setCullMode(int mode) override;
    bool setDepthUpdate(bool on) override;
    int setBlendPreset(int preset) override;
    float setLineWidth(float width) override;
    void useMatrix(const Matrix4f& matrix, int index) override;
    void bindShapeArrays(Shape& shape) override;
    void drawMatPoly(Shape& shape, Joint::MatPoly& poly) override;

    bool setTexturedVertexFormat(bool withColour) override;
    void drawBillboard(Camera& camera, const Vector3f& centre, float halfSize) override;
    void drawRotatedBillboard(Camera& camera, const Vector3f& centre, int angle, float halfSize) override;
    void drawTexturedQuad(int unused, const Vector3f& centre, float halfWidth, float halfHeight, const TexCoord& from,
                          const TexCoord& to) override;
    void drawLine(const Vector3f& from, const Vector3f& to) override;
    void drawPoints(const Vector3f* points, int count) override;
    void drawTexturedPolygon(const Vector3f* positions, const Vector3f* normals, const TexCoord* texCoords,
                             int count) override;

    void setPrimaryColour(const Colour& colour, bool alsoSecondary = false) override;
    void setTevColours(const Colour* first, const Colour* second) override;
    void setFog(bool on) override;
    void useMaterial(Material* material) override;
    void useTexture(Texture* texture, int map) override;

    void drawTexturedRect(const RectArea& area, const RectArea& texels, const Vector3f* offset) override;
    void fillRect(const RectArea& area) override;
    void drawRectTwoSets(const RectArea& area, int unused1, int unused2) override;
    void drawRectOutline(const RectArea& area) override;
    void drawRectUnitUV(const RectArea& area) override;

    void setTextureProjection(bool on, Camera& camera) override;
    void print(Font* font, int x, int y, const char* format, ...) override __attribute__((format(printf, 5, 6)));
    int printAt(Font* font, const Vector3f* offset, int x, int y, const char* format, ...) override
        __attribute__((format(printf, 6, 7)));
    void loadMatrix(const Matrix4f& matrix, int index) override;

    // The renderer's part of System::startFrameRender: the graphics layer's frame begin, the clear
    // colour, the full-screen viewport and scissor, colour writes on, no texture, then beginFrame.
    void beginFrameRender();
    // The frame end: swap interval, present, depth mode back and the next frame's clear.
    void endFrame();
    // Like setOrthoRect, except that the projection always starts at the screen's origin.
    void setOrthogonal(Matrix4f& projection, const RectArea& area);
    // The same with the renderer's own 2D projection matrix.
    void setOrthogonal(const RectArea& area) { setOrthogonal(orthoProjection, area); }
    // Debug shape: sixteen horizontal rings along the segment.
    void drawTube(const Vector3f& from, const Vector3f& to, float radius, const Matrix4f& view);

    void* matrices = nullptr;  // the system's matrix pool, as the system handed it over
    std::uint8_t* vertexBuffer = nullptr;
    std::uint8_t* attributeBuffer = nullptr;
    std::uint8_t* displayList = nullptr;
    std::uint8_t* displayListCursor = nullptr;
    int displayListFree = 0;
    std::uint16_t* externalFrameBuffer = nullptr;
    ambrel::gx::LightObject lightObjects[kLightObjects] = {};
    int appliedVideoMode = -1;       // the mode applyVideoMode last applied
    std::uint32_t retraceCount = 0;  // at construction, each frame end and each frame reset
    int swapInterval = 1;            // applied at the next frame end
    int nextSwapInterval = 1;        // becomes swapInterval at each frame end
    bool noClear = false;            // the frame end keeps the frame for the next one
    Matrix4f orthoProjection{};
    ambrel::vi::RetraceCallback previousRetraceCallback = nullptr;

    // Counted down by the retrace callback; 'DONE' goes to the queue when it reaches 0.
    int frameWaitCountdown = 0;
    ambrel::os::OSMessageQueue frameWaitQueue{};
    ambrel::os::OSMessage frameWaitMessage = 0;

private:
    System& system_;

    void setColourFormat();
    void setTexturedFormat();
    void requireTexture() const;
    void set2D(Matrix4f& projection, const RectArea& area, const RectArea& projected);
    void setDefaultPixelModes(std::uint32_t flags);
    void endMaterialTextures();
};
