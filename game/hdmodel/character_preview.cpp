/*
 * Each character id is reduced to one of five slots, and a slot's shape and its two animators are
 * built at the first request and then shared by the ids that map to it. loadCharacterPreview must
 * run before characterPreview returns anything, advanceCharacterPreviews then moves the idle
 * motion on, and drawCharacterPreviewModel draws the shape it is handed in the character's look.
 * The animation manager, motion table and leaf shape are shared by the slots and made at first
 * need. Allocations go to the app heap when it exists, with the earlier heap selected again
 * afterwards.
 */
#include "game/hdmodel/character_preview.h"

#include <string>

#include "game/content/character_catalogue.h"
#include "game/content/hd_models.h"
#include "game/hdmodel/hd_rig.h"
#include "game/port/coop_state.h"
#include "game/world/budlet/budl_motion_table.h"
#include "game/world/captains/navi.h"
#include "game/world/flow/app_heaps.h"
#include "platform/files.h"
#include "src/sysBrisel/render/tex_img.h"
#include "src/sysBrisel/render/texture.h"
#include "src/sysBrisel/shape/anim_mgr.h"
#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/heap_new.h"
#include "src/sysBrisel/system/system.h"

namespace ambrel {

namespace {

// Indexed by the number slotOf returns; kBlueSlot points into the same order, so a reordering must
// change all three together.
constexpr const char* kPreviewShapes[kPreviewSlotCount] = {
    "budls/nv3Model.mod", "budls/redModel.mod", "budls/yelModel.mod", "budls/bluModel.mod", "budls/kinModel.mod"};
constexpr int kBlueSlot = 3;  // its shape is the base of the shared animations
constexpr const char* kAnimList = "budls/animMgr.bin";
constexpr const char* kLeafShape = "budls/happas/leaf.mod";
constexpr int kIdleMotion = 3;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr int kDuffoModelKinds[] = {2, 1};  // Duffo HD, then the second game's Duffo

// Three states: untouched, failed (attempted set, preview null) and held. The flag matters only
// while preview is null.
struct Slot {
    CharacterPreview* preview = nullptr;
    bool attempted = false;
};
// Ids 2, 6, 7 and 8 all land in slot 1, so they share one shape and one running animation.
Slot characterPreviews[kPreviewSlotCount];
AnimMgr* previewAnimMgr = nullptr;
const BaniMotionTable* gMotionTable = nullptr;
Shape* gLeaf = nullptr;
bool gLeafAttempted = false;

// Checks the same two kinds that drawHdCaptain tries for id 1. The disk is asked at each call, so
// the answer can change during a run.
bool duffoModelPresent() {
    for (const int kind : kDuffoModelKinds) {
        const std::string path = hdModelPath(kind);
        if (!path.empty() && platform::fileExists(path)) return true;
    }
    return false;
}

// The slot of an id's preview shape, or -1: the captains' shape for Vellick, the President and
// the installed characters (Duffo only with one of his model files), the Budlet shapes by colour,
// the Sporelet's.
int slotOf(std::uint32_t id) {
    constexpr std::uint32_t kFirstCustom = kFirstCustomCharacter, kLastCustom = kLastCharacterId;
    // Availability comes first, so an id that is no longer available gets no preview even if its
    // slot is filled.
    if (!characterAvailable(static_cast<int>(id))) return -1;
    if (id == 0 || id == 5 || (id >= kFirstCustom && id <= kLastCustom)) return 0;
    if (id == 1) return duffoModelPresent() ? 0 : -1;
    if (id == 2 || (id >= 6 && id <= 8)) return 1;
    if (id == 3) return 2;
    if (id == 4) return 3;
    return id == 9 ? 4 : -1;
}

// The app heap when the section has made it, else the heap the section draws from.
int selectPreviewHeap() {
    const bool appHeap = gsys->heaps[flow::kAppHeap].size != 0;
    // The result is the heap to select again afterwards; without an app heap that is the current
    // one, and the restoring call changes nothing.
    return appHeap ? gsys->selectHeap(flow::kAppHeap) : gsys->currentHeap;
}

}  // namespace

Shape* loadPreviewShape(const char* name) {
    if (gsys == nullptr || name == nullptr) return nullptr;
    // Probed first: the shape loader stops the program on a missing file, and a missing preview
    // only draws nothing.
    Stream* probe = gsys->openFile(name, true, true);
    if (probe == nullptr) return nullptr;
    // The probe only shows that the file exists; loadShape gets the name, not this stream.
    probe->close();
    const int previous = selectPreviewHeap();
    Shape* shape = gsys->loadShape(name, true);
    gsys->selectHeap(previous);
    if (shape == nullptr) return nullptr;
    // The texture objects exist before the first draw.
    for (TexAttr& attr : shape->texAttrs) {
        if (attr.texture != nullptr) attr.texture->uploadIfNeeded();
    }
    return shape;
}

bool loadCharacterPreview(std::uint32_t id) {
    const int slot = slotOf(id);
    if (slot < 0) return false;
    Slot& s = characterPreviews[slot];
    if (s.preview != nullptr) return true;
    if (s.attempted) return false;
    // Set before the load, so the early return below leaves the slot marked as failed.
    s.attempted = true;
    Shape* shape = loadPreviewShape(kPreviewShapes[slot]);
    if (shape == nullptr) return false;
    // loadPreviewShape has put the earlier heap back, so the app heap is selected once more for
    // the objects made below. No return may come between here and the restoring call.
    const int previous = selectPreviewHeap();
    CharacterPreview* preview = heapObject<CharacterPreview>();
    preview->shape = shape;
    // The shape receives pointers into the preview object, so the preview must keep its address
    // for as long as the shape is used.
    shape->overrideJointAnim(0, &preview->bodyContext);
    shape->overrideJointAnim(1, &preview->upperBodyContext);
    if (previewAnimMgr == nullptr) {
        // When another slot comes first, the blue shape is loaded just as the base; this does not
        // fill the blue slot.
        Shape* base = slot == kBlueSlot ? shape : loadPreviewShape(kPreviewShapes[kBlueSlot]);
        Stream* list = base != nullptr ? gsys->openFile(kAnimList, true, true) : nullptr;
        if (list != nullptr) {
            list->close();
            previewAnimMgr = heapObject<AnimMgr>(base, kAnimList, nullptr);
        }
    }
    if (gMotionTable == nullptr) gMotionTable = BudlMotionTable::build();
    // Without the animation list or the motion table the preview is still kept, but ready stays
    // false and advanceCharacterPreviews passes it by.
    if (previewAnimMgr != nullptr && gMotionTable != nullptr) {
        preview->upperBodyAnimator.init(&preview->upperBodyContext, previewAnimMgr, gMotionTable);
        preview->bodyAnimator.init(&preview->bodyContext, previewAnimMgr, gMotionTable);
        preview->upperBodyAnimator.startMotion(BaniMotionInfo(kIdleMotion));
        preview->bodyAnimator.startMotion(BaniMotionInfo(kIdleMotion));
        preview->ready = true;
    }
    gsys->selectHeap(previous);
    s.preview = preview;
    return true;
}

const CharacterPreview* characterPreview(std::uint32_t id) {
    const int slot = slotOf(id);
    return slot < 0 ? nullptr : characterPreviews[slot].preview;
}

void forgetCharacterPreviews() {
    // Only pointers and flags are cleared and nothing is deleted. Clearing attempted lets a failed
    // slot be tried again.
    for (Slot& s : characterPreviews) s = Slot{};
    previewAnimMgr = nullptr;
    gMotionTable = nullptr;
    gLeaf = nullptr;
    gLeafAttempted = false;
}

void advanceCharacterPreviews() {
    for (const Slot& s : characterPreviews) {
        CharacterPreview* preview = s.preview;
        if (preview == nullptr || !preview->ready) continue;
        // No elapsed time is passed in, so the idle motion runs at the pace of the calls.
        preview->upperBodyAnimator.update(AnimContext::kDefaultSpeed);
        preview->bodyAnimator.update(AnimContext::kDefaultSpeed);
        preview->upperBodyAnimator.updateContext();
        preview->bodyAnimator.updateContext();
    }
}

bool drawCharacterPreviewModel(Graphics& gfx, Shape& shape, int id) {
    // A negative colour marks a character without a Budlet body; its result is whatever
    // drawHdCaptain reports.
    if (coop::modelColourOfCaptain(id) < 0) return drawHdCaptain(gfx, shape, id, kWhite);
    if (!gLeafAttempted) {
        gLeafAttempted = true;
        gLeaf = loadPreviewShape(kLeafShape);
    }
    return Navi::drawBudletBody(gfx, shape, id, false, gLeaf);
}

}  // namespace ambrel
