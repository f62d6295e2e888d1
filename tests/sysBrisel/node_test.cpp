/*
 * Checks the node tree and the loading of nodes from files. CoreNode keeps its children as a chain
 * through child and next; Node adds the update and draw walks over that chain, which the tests
 * follow through the names RecordingNode appends to a shared log. The load tests replace the
 * global gsys with a FileSystem that hands out a stream of its own, so no real file is touched.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "src/sysBrisel/node/core_node.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/system.h"

namespace {

using Log = std::vector<std::string>;

// Logs before it calls the base walk, so a parent's entry comes ahead of its children's. The log
// is held by reference and must outlive the node.
class RecordingNode : public Node {
public:
    RecordingNode(const char* name, Log& log, bool hooked = false) : Node(name), log(log), hooked(hooked) {}
    void update() override {
        log.push_back(std::string(name) + ".update");
        Node::update();
    }
    void draw(Graphics& gfx) override {
        log.push_back(std::string(name) + ".draw");
        Node::draw(gfx);
    }
    void preUpdate() override {
        if (hooked) log.push_back(std::string(name) + ".pre");
    }
    Log& log;
    bool hooked;
};

// The walks only pass the graphics object on; nothing here looks into it.
Graphics& noGraphics() {
    alignas(std::max_align_t) static unsigned char storage[64];
    return *reinterpret_cast<Graphics*>(storage);
}

std::vector<const CoreNode*> childrenOf(const CoreNode& parent) {
    std::vector<const CoreNode*> out;
    for (const CoreNode* c = parent.child; c; c = c->next) out.push_back(c);
    return out;
}

// B is inactive, so the update passes over it together with its child C and does not call B's
// preUpdate, though both are hooked. Drawing takes no notice of the flag.
TEST(Node, UpdatesActiveChildrenButDrawsThemAll) {
    Log log;
    RecordingNode root("root", log), a("A", log, true), b("B", log, true), c("C", log, true), d("D", log);
    root.add(&a);
    root.add(&b);
    root.add(&d);
    b.add(&c);
    b.setActive(false);

    root.update();
    EXPECT_EQ(log, (Log{"root.update", "A.pre", "A.update", "D.update"}));

    log.clear();
    root.draw(noGraphics());
    EXPECT_EQ(log, (Log{"root.draw", "A.draw", "B.draw", "C.draw", "D.draw"}));

    log.clear();
    root.render(noGraphics());
    EXPECT_EQ(log.front(), "root.draw");
}

// setActive changes bit 0 and leaves bit 1: 3 becomes 2 and then 3 again.
TEST(Node, StartsWithBitsZeroAndOneAndHooksCallThePreUpdate) {
    Log log;
    RecordingNode node("N", log, true);
    EXPECT_EQ(node.flags, 3u);
    EXPECT_TRUE(node.isActive());
    node.setActive(false);
    EXPECT_EQ(node.flags, 2u);
    node.setActive(true);
    EXPECT_EQ(node.flags, 3u);

    node.hook2();
    node.hook3();
    node.hook4();
    EXPECT_EQ(log, (Log{"N.pre", "N.pre", "N.pre"}));
    EXPECT_EQ(node.query(), 0);
    EXPECT_EQ(node.getAgeNodeType(), 0);
}

// The removals take a middle child, then the head, then the last one left, so relinking through
// next and through the parent's child are both covered.
TEST(CoreNode, AddAppendsAndRemoveUnlinks) {
    CoreNode parent("parent"), a("a"), b("b"), c("c");
    parent.add(&a);
    parent.add(&b);
    parent.add(&c);
    EXPECT_EQ(childrenOf(parent), (std::vector<const CoreNode*>{&a, &b, &c}));
    EXPECT_EQ(c.parent, &parent);
    EXPECT_EQ(c.next, nullptr);

    b.remove();
    EXPECT_EQ(childrenOf(parent), (std::vector<const CoreNode*>{&a, &c}));
    EXPECT_EQ(b.parent, nullptr);
    EXPECT_EQ(b.next, nullptr);
    a.remove();
    EXPECT_EQ(childrenOf(parent), (std::vector<const CoreNode*>{&c}));
    c.remove();
    EXPECT_EQ(parent.child, nullptr);
}

// A stream that hands out one int and counts closes.
class OneIntStream : public Stream {
public:
    int readInt() override { return 42; }
    void read(void*, int) override {}
    void write(const void*, int) override {}
    void close() override { ++closes; }
    int closes = 0;
};

// Returns a member stream on a successful open, so the loader may close it but must not delete it.
class FileSystem : public System {
public:
    Stream* openFile(const char* path, bool withPrefix, bool) override {
        opened.push_back(path);
        prefixed = withPrefix;
        return present ? &stream : nullptr;
    }
    std::vector<std::string> opened;
    bool prefixed = false;
    bool present = true;
    OneIntStream stream;
};

class ValueNode : public Node {
public:
    void read(Stream& stream) override { value = stream.readInt(); }
    int value = -1;
};

class NodeLoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = gsys;
        gsys = &files;
    }
    // TearDown runs before files is destroyed, so gsys does not keep pointing at it.
    void TearDown() override { gsys = previous_; }
    FileSystem files;

private:
    System* previous_ = nullptr;
};

// load joins the directory and name as they are, adding no separator, and the value shows that it
// reached the overridden read.
TEST_F(NodeLoadTest, ReadsThePrefixedFileAndClosesIt) {
    ValueNode node;
    node.load("parms/", "ai.bin");
    EXPECT_EQ(files.opened, (std::vector<std::string>{"parms/ai.bin"}));
    EXPECT_TRUE(files.prefixed);
    EXPECT_EQ(node.value, 42);
    EXPECT_EQ(files.stream.closes, 1);
}

TEST_F(NodeLoadTest, MissingFileLeavesTheNode) {
    files.present = false;
    ValueNode node;
    node.load("parms/", "none.bin");
    EXPECT_EQ(files.opened.size(), 1u);
    EXPECT_EQ(node.value, -1);
}

TEST_F(NodeLoadTest, PathsBeyondTheBufferAreRefused) {
    constexpr std::size_t kBuffer = 256;
    struct Case {
        std::size_t length;
        bool opened;
    };
    // The buffer of 256 includes the terminating null: 255 characters fit, 256 are refused before
    // openFile is called.
    for (const Case c : {Case{kBuffer - 1, true}, Case{kBuffer, false}, Case{kBuffer + 300, false}}) {
        SCOPED_TRACE(c.length);
        files.opened.clear();
        const std::string directory(c.length - 4, 'd');
        ValueNode node;
        node.load(directory.c_str(), "f.in");
        EXPECT_EQ(files.opened.size(), c.opened ? 1u : 0u);
        EXPECT_EQ(node.value, c.opened ? 42 : -1);
    }
}

}  // namespace
