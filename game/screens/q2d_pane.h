#pragma once
// The node of every 2D screen: a rectangle with a four-character tag, a visibility bit, a
// transform (pivot, rotation, scale, depth) and an ordered list of owned children. Screen code
// finds panes by tag, moves, hides, fades and scales them and attaches per-frame callbacks.
#include <cstdint>

#include "game/screens/q2d_graf_context.h"
#include "src/sysBrisel/maths/matrix4f.h"
#include "src/sysBrisel/maths/vector3f.h"

class Q2DPane;

// Per-frame behaviour attached to a pane; the pane never deletes it.
class Q2DPaneCallBack {
public:
    virtual ~Q2DPaneCallBack() = default;
    virtual int update(Q2DPane* pane) = 0;
    // Runs right after the pane drew itself, in the pane's coordinates.
    virtual int draw(Q2DPane* /*pane*/) { return 1; }
};

class Q2DPane {
public:
    enum Kind : std::uint16_t {
        kScreen = 8,
        kPlain = 16,
        kWindow = 17,
        kPicture = 18,
        kTextBox = 19,
    };
    enum RotationAxis : std::uint8_t { kAxisX = 0, kAxisY = 1, kAxisZ = 2, kNoRotation = 3 };
    static constexpr std::uint8_t kVisible = 1u << 0;

    // The tag of a name: its first four characters, the first one most significant.
    static std::uint32_t tagOf(const char* name);

    Q2DPane();
    Q2DPane(const Q2DPane&) = delete;
    Q2DPane& operator=(const Q2DPane&) = delete;

    virtual void loadResource() {}
    virtual void makeResident() {}
    // Deletes every child, then leaves the parent's list.
    virtual ~Q2DPane();
    virtual void move(int x, int y);
    virtual void move(const Vector3f& position);
    virtual void move(int x, int y, float depth);
    virtual void setZ(float depth) { z = depth; }
    virtual void add(int dx, int dy) { rect.add(dx, dy); }
    virtual void resize(int w, int h) { rect.resize(w, h); }
    // This pane alone, through an identity matrix.
    virtual void draw(int x, int y);
    virtual void drawSelf(int x, int y, const Matrix4f& matrix);
    // Depth-first, pre-order; a required search without a hit is fatal.
    virtual Q2DPane* search(std::uint32_t tag, bool required);
    // The local matrix at (x, y); made again only when an input changed since it was last made.
    virtual void makeMatrix(int x, int y);

    // The per-frame update of a pane and its subtree: callbacks, and a screen's animations.
    static void update(Q2DPane* pane);
    // Moves pane to the end of parent's child list, out of the list it was in.
    static void appendChild(Q2DPane* parent, Q2DPane* pane);
    // Alpha of the pictures and text boxes of the subtree.
    static void setAlpha(Q2DPane* pane, std::uint8_t alpha);
    static void resetAlpha(Q2DPane* pane) { setAlpha(pane, 255); }
    static void makeResidentTree(Q2DPane* pane);
    // Under another parent, at the same place on screen; the pane must have a parent.
    static void moveUnder(Q2DPane* pane, Q2DPane* newParent);
    // The mirror mode of every picture of the subtree.
    static void setMirrorTree(Q2DPane* pane, std::uint32_t mode);
    // Every text box of the subtree showing `text` shows "Advanced" instead.
    static void relabel(Q2DPane* pane, const char* text);

    // The draw traversal of this pane and its subtree (the screen's draw starts it at the root).
    void drawTree(int x, int y, const Q2DGrafContext& context, bool clip, Q2DPane* parentPane);

    bool isVisible() const { return (flags & kVisible) != 0; }
    void show() { flags |= kVisible; }
    void hide() { flags &= static_cast<std::uint8_t>(~kVisible); }
    void setVisible(bool on) { on ? show() : hide(); }
    int width() const { return rect.width(); }
    int height() const { return rect.height(); }
    // Rotation and scaling centre at the pane's middle (halves rounded down).
    void pivotToCentre();

    Q2DPane* firstChild() const { return firstChild_; }
    Q2DPane* nextSibling() const { return next_; }
    Q2DPane* parent() const { return parent_; }
    int childCount() const;

    Q2DPaneCallBack* callBack = nullptr;
    std::uint16_t kind = kPlain;
    std::uint8_t flags = kVisible;
    std::uint8_t rotationAxis = kAxisX;
    std::uint32_t tag = 0;
    float z = 0.0f;
    Q2DRect rect;
    Q2DRect bounds;
    Q2DRect clipRect;
    Q2DRect scissorRect;
    Matrix4f localMatrix{};
    Matrix4f globalMatrix{};
    std::int16_t pivotX = 0;
    std::int16_t pivotY = 0;
    float angle = 0.0f;
    float scale[3] = {1.0f, 1.0f, 1.0f};
    std::int32_t pointerTargetId = -1;
    std::int8_t glyphId = -1;
    std::int32_t cullMode = 0;

private:
    // What a local matrix is made of, to the bit.
    struct LocalInputs {
        std::int32_t x, y;
        std::uint32_t angle, scaleX, scaleY, scaleZ, z;
        std::int16_t pivotX, pivotY;
        std::uint8_t axis;
        bool operator==(const LocalInputs&) const = default;
    };
    LocalInputs localInputs(int x, int y) const;
    void unlink();

    // A screen keeps most of its panes still from frame to frame: drawTree makes a global matrix
    // again only when the local one or the parent's global one was made anew since (each new matrix
    // takes a serial of its own). Who writes either matrix directly must be drawn on a fresh pane.
    LocalInputs keptInputs_{};
    std::uint64_t localSerial_ = 0;   // 0: none made yet
    std::uint64_t globalSerial_ = 0;  // 0: none made yet
    std::uint64_t keptLocalSerial_ = 0;
    std::uint64_t keptParentSerial_ = 0;  // 0: made as a root

    Q2DPane* parent_ = nullptr;
    Q2DPane* firstChild_ = nullptr;
    Q2DPane* lastChild_ = nullptr;
    Q2DPane* prev_ = nullptr;
    Q2DPane* next_ = nullptr;
};
