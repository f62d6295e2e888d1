#pragma once
// Named tree nodes: the root of sections, screens, managers and records.

class Stream;
class Graphics;

class CoreNode {
public:
    explicit constexpr CoreNode(const char* name = "CoreNode") : name(name) {}

    virtual int getAgeNodeType() { return 0; }
    virtual void read(Stream& stream);

    void add(CoreNode* child);  // appends at the end of the child list
    void remove();              // unlinks from the parent

    const char* name;  // not copied
    CoreNode* parent = nullptr;
    CoreNode* next = nullptr;
    CoreNode* child = nullptr;
};

class Node : public CoreNode {
public:
    static constexpr unsigned kActive = 1u << 0;

    explicit Node(const char* name = "<Node>") : CoreNode(name) {}

    virtual void update();
    virtual void draw(Graphics& gfx);
    virtual void render(Graphics& gfx);
    virtual void preUpdate() {}
    virtual void hook2();
    virtual void hook3();
    virtual void hook4();
    virtual int query() { return 0; }

    // Reads the node from "<directory><fileName>" opened through System::openFile with the
    // prefix; a missing file leaves the node as it is.
    void load(const char* directory, const char* fileName);

    bool isActive() const { return (flags & kActive) != 0; }
    void setActive(bool on) { flags = on ? (flags | kActive) : (flags & ~kActive); }

    unsigned flags = 3;  // a new node starts with bits 0 and 1 set
};
