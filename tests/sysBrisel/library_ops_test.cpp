// The small operations of the system object, the disc stream, textures, parameters, the formation
// plate, the controller manager, delegates and the audio-pumping wait.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "game/gx/backends/gl_suppress.h"
#include "game/gx/state/gx_context.h"
#include "game/gx/state/gx_state.h"
#include "src/sysBrisel/console/audio_pump.h"
#include "src/sysBrisel/console/controller_mgr.h"
#include "src/sysBrisel/console/pad_status.h"
#include "src/sysBrisel/render/bgx_graphics.h"
#include "src/sysBrisel/render/texture.h"
#include "src/sysBrisel/stream/dvd_stream.h"
#include "src/sysBrisel/stream/parameters.h"
#include "src/sysBrisel/system/delegate.h"
#include "src/sysBrisel/system/system.h"
#include "src/sysBrisel/world/cplate.h"
#include "tests/support/output_capture.h"
#include "tests/support/test_system.h"
#include "tests/sysBrisel/world_fixtures.h"

namespace {

// No GL context: the graphics layer records and counts while this lives.
class NoGl {
public:
    // Resetting first discards whatever an earlier test left in the suppression state. The
    // destructor resets it again, so the setting does not leak into later tests.
    NoGl() {
        ambrel::gx::resetGlSuppression();
        ambrel::gx::setGlSuppressed(true);
    }
    ~NoGl() { ambrel::gx::resetGlSuppression(); }

private:
    // As a member it is constructed before the constructor body runs and destroyed after the
    // destructor body, so the context exists during both resets.
    ambrel::gx::ScopedContext context_;
};

TEST(SystemFrameReset, ClearsTheFrameStateAndRewindsTheRenderer) {
    // Declared outside the inner block so that it outlives the renderer and the system, which are
    // destroyed at the end of that block.
    NoGl noGl;
    {
        ambrel::test::ScopedTestSystem system;
        std::optional<BGXGraphics> renderer;
        {
            ambrel::test::StdoutCapture quiet;
            renderer.emplace(*gsys);
        }
        gsys->renderer = &*renderer;
        // Gives each field a value that a reset must change, so that a field left alone shows up
        // below. The retrace count is set 7 ahead of the real one for the same reason.
        renderer->displayListCursor = renderer->displayList + 0x100;
        renderer->displayListFree = 0x10;
        renderer->retraceCount = ambrel::vi::getRetraceCount() + 7;
        gsys->loadingScreenEnded = 1;
        // Only the address matters: the reset has to replace a pointer that is not null, and the
        // test never reads through it.
        int shapeStandIn = 0;
        gsys->currentBundleShape = reinterpret_cast<Shape*>(&shapeStandIn);

        gsys->resetFrame();
        EXPECT_EQ(gsys->loadingScreenEnded, 0);
        EXPECT_EQ(gsys->currentBundleShape, nullptr);
        EXPECT_EQ(renderer->displayListCursor, renderer->displayList);
        EXPECT_EQ(renderer->displayListFree, BGXGraphics::kDisplayListSize);
        EXPECT_EQ(renderer->retraceCount, ambrel::vi::getRetraceCount());

        gsys->renderer = nullptr;
        gsys->loadingScreenEnded = 1;
        gsys->resetFrame();  // without a renderer only the system's own state changes
        EXPECT_EQ(gsys->loadingScreenEnded, 0);
    }
}

TEST(SystemSlots, TransferWaitGivesTheFlagAndSlotEightDoesNothing) {
    ambrel::test::ScopedTestSystem system;
    gsys->transferComplete = 3;
    EXPECT_EQ(gsys->waitAramTransfer(), 3);
    gsys->slot8();
    EXPECT_EQ(gsys->transferComplete, 3);
}

TEST(DVDStreamPending, IsWhatIsLeftAndNeverNegative) {
    const struct {
        int length, position, pending;
    } cases[] = {{100, 0, 100}, {100, 64, 36}, {100, 100, 0}, {100, 128, 0}, {0, 0, 0}};
    // The result is the length less the position, held at 0. At position 128, which is 100 rounded
    // up to a multiple of 32, the plain difference would be -28.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.length) + " at " + std::to_string(c.position));
        DVDStream stream;
        stream.fileLength = c.length;
        stream.position = c.position;
        EXPECT_EQ(static_cast<Stream&>(stream).getPending(), c.pending);
    }
}

TEST(TextureDetach, MarksTheTextureForSetUpAtItsNextAttach) {
    NoGl noGl;
    ambrel::test::ScopedTestSystem system;
    Texture texture;
    texture.createBuffer(8, 4, Texture::kRGB5A3, nullptr);
    texture.uploadIfNeeded();
    ASSERT_EQ(texture.uploadState, Texture::kUploaded);
    // The state is set to -1 without uploading anything; the next uploadIfNeeded() call then
    // brings it back to kUploaded.
    texture.invalidate();
    EXPECT_EQ(texture.uploadState, -1);
    texture.uploadIfNeeded();
    EXPECT_EQ(texture.uploadState, Texture::kUploaded);
}

TEST(ParmSize, AnIntegerValueTakesFourBytes) {
    Parameters owner;
    Parm<int> parm(&owner, "p00", 0);
    EXPECT_EQ(static_cast<BaseParm&>(parm).size(), 4);
}

class PlateOpsTest : public ambrel::test::WorldTest {};

TEST_F(PlateOpsTest, GetGivesTheOwnerOfASlot) {
    CPlate plate(10);
    ambrel::test::RecordingCreature budl;
    plate.slots[2].owner.set(&budl);
    EXPECT_EQ(plate.get(2), &budl);
    EXPECT_EQ(plate.get(0), nullptr);  // a free slot
    EXPECT_EQ(static_cast<Traversable&>(plate).getObject(2), &budl);
    // Slots run from 0 to capacity - 1, so -1 and capacity are the nearest indices outside and
    // must give null instead of reading past the array.
    for (const int outside : {-1, plate.capacity}) EXPECT_EQ(plate.get(outside), nullptr);
    // The creature was declared after the plate and is destroyed first, so the slot has to let go
    // of it here.
    plate.slots[2].owner.reset();
}

// A node that counts its updates.
struct CountingNode : Node {
    void update() override { ++updates; }
    int updates = 0;
};

TEST_F(PlateOpsTest, TheNodeTreeNeverUpdatesThePlate) {
    CPlate plate(10);
    CountingNode child;
    plate.add(&child);
    // Called through Node, as a walk of the tree would do it. The plate's override must not pass
    // the call on to its children, so the counter stays at 0.
    static_cast<Node&>(plate).update();
    EXPECT_EQ(child.updates, 0);
    // The child is destroyed before the plate, so it is unlinked first and the plate is not left
    // with a dead child.
    child.remove();
}

// Pad status records the controller manager reads.
std::uint16_t gHeldButtons = 0;
// Only the pad the manager looks at gets buttons and an error of 0; any other index gets a default
// record.
ambrel::pad::Status heldStatus(int pad) {
    ambrel::pad::Status status;
    if (pad == ControllerMgr::kStatePad) {
        status.buttons = gHeldButtons;
        status.error = 0;
    }
    return status;
}

// One shared bit is enough: 0x0300 & 0x1100 = 0x0100, so that mask is held although 0x0200 is not.
// A mask of 0 shares nothing, and 0x10000 lies above the 16 bits of a pad record.
TEST(ControllerMgrButtons, TrueWhenTheMaskSharesABitWithTheHeldButtons) {
    gHeldButtons = 0x1100;  // Start and A
    ambrel::pad::setStatusReader(heldStatus);
    const struct {
        std::uint32_t mask;
        bool held;
    } cases[] = {
        {0, false}, {0x0100, true}, {0x1000, true}, {0x0300, true}, {0x0200, false}, {0x00FF, false}, {0x10000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        EXPECT_EQ(gsys->controllerMgr.buttonHeld(c.mask), c.held);
    }
    // gHeldButtons still has both bits set, so the false result below comes from the missing
    // reader.
    ambrel::pad::setStatusReader(nullptr);
    EXPECT_FALSE(gsys->controllerMgr.buttonHeld(0x1100));  // nothing registered: nothing held
}

class Drawer {
public:
    virtual ~Drawer() = default;
    virtual void draw(std::string& out) { out += "base"; }
    void plain(std::string& out) { out += "plain"; }
};

class OverridingDrawer : public Drawer {
public:
    void draw(std::string& out) override { out += "override"; }
};

TEST(Delegate1Invoke, CallsTheBoundMemberOnTheBoundObject) {
    OverridingDrawer drawer;
    std::string out;
    Delegate1<Drawer, std::string&> plain(&drawer, &Drawer::plain);
    // Invoked through the interface, which knows the argument type but not the class of the bound
    // object.
    static_cast<IDelegate1<std::string&>&>(plain).invoke(out);
    EXPECT_EQ(out, "plain");
    out.clear();
    Delegate1<Drawer, std::string&> virtualMember(&drawer, &Drawer::draw);  // dispatched through the object
    virtualMember.invoke(out);
    EXPECT_EQ(out, "override");
}

TEST(WaitPumpingAudio, AZeroWaitRunsOneUpdateThenOneMixerStep) {
    // Static so that the lambdas can use it without a capture. It is cleared first because it
    // keeps its contents if the test runs again in the same process.
    static std::string calls;
    calls.clear();
    ambrel::audioPumpHooks = {[] { calls += 'u'; }, [] { calls += 'p'; }};
    ambrel::waitPumpingAudio(0);
    EXPECT_EQ(calls, "up");
    // The hooks are global, so they are emptied before calls from this test could reach a later
    // one.
    ambrel::audioPumpHooks = {};
    ambrel::waitPumpingAudio(0);  // empty hooks are skipped
}

}  // namespace
