/*
 * Describes each HD model kind in tables and hands out loaded models from a cache with one record
 * per kind. The kind number is the index into the kind table, the group table and the cache alike,
 * so their orders must agree. Opening a model checks the group switch, converts packages once,
 * loads the file and then uploads its textures. The hooks should be wired before the first open,
 * because the upload step is marked done even when no hook is set.
 */
#include "game/content/hd_model_kinds.h"

#include "game/content/hd_models.h"

namespace ambrel {

// Eleven bones for a shape of 12 joints: joint 3 has no bone of its own here. The rows do not
// follow joint order, so the numbers must not be derived from the position.
const std::array<HdJointPair, 11> budletJointMap = {{{"kosinull", 0},
                                                     {"legcentre", 9},
                                                     {"llegjnt", 11},
                                                     {"rlegjnt", 10},
                                                     {"sebonjnt", 1},
                                                     {"headjnt", 2},
                                                     {"happajnt1", 4},
                                                     {"happajnt2", 5},
                                                     {"happajnt3", 6},
                                                     {"lhandjnt", 8},
                                                     {"rhandjnt", 7}}};

// Two bones may share a joint, as "face" and "eye_root" do with joint 3. Joints 2, 15 and 16 of
// the 17 have no bone.
const std::array<HdJointPair, 15> grumpetDwarfJointMap = {{{"skl_root", 0},
                                                           {"waist", 1},
                                                           {"face", 3},
                                                           {"eye_root", 3},
                                                           {"nose", 4},
                                                           {"eye_r", 5},
                                                           {"eye_l", 6},
                                                           {"leg_r1", 7},
                                                           {"leg_r2", 8},
                                                           {"ankle_r", 9},
                                                           {"leg_l1", 10},
                                                           {"leg_l2", 11},
                                                           {"ankle_l", 12},
                                                           {"jaw", 13},
                                                           {"kamu", 14}}};

// The numbers differ from the dwarf's map (the first right leg bone is joint 10 here, 7 there), so
// the two maps cannot stand in for each other. "jaw_1" and the five bones after it all follow
// joint 16.
const std::array<HdJointPair, 21> grumpetJointMap = {
    {{"ruzidi", 0},    {"root_1", 0},    {"waist_1", 1},    {"hip_1", 1},     {"face_1", 3},    {"eye_root_1", 3},
     {"nose_1", 4},    {"eye_r_1", 8},   {"eye_l_1", 9},    {"leg_r1_1", 10}, {"leg_r2_1", 11}, {"ankle_r_1", 12},
     {"leg_l1_1", 13}, {"leg_l2_1", 14}, {"ankle_l_1", 15}, {"jaw_1", 16},    {"kamu1_1", 16},  {"kamu2_1", 16},
     {"kamu3_1", 16},  {"kamu4_1", 16},  {"kamu5_1", 16}}};

namespace {
constexpr HdModelKind budlet(const char* folder, const char* file, std::int32_t fileBind) {
    return {folder, file, fileBind, 1, budletJointMap, 12};
}
// With an empty map the joint count is 0, which accepts a shape with any number of joints.
constexpr HdModelKind unmapped(const char* file) { return {"BudletHD", file, 1, 1, {}, 0}; }
}  // namespace

// The position of a row is its kind number. The character catalogue adds 6 to ids 5..8 to reach
// rows 11..14, so moving a row would give a character another model.
const std::array<HdModelKind, kHdModelKindCount> hdModelKinds = {
    {budlet("VellickHD", "vellick_hd.ahm", 0),
     budlet("Duffo", "duffo.ahm", 1),
     budlet("DuffoHD", "duffo_hd.ahm", 0),
     budlet("BudletHD", "budl_blue.ahm", 1),
     budlet("BudletHD", "budl_red.ahm", 1),
     budlet("BudletHD", "budl_yellow.ahm", 1),
     unmapped("happa_leaf.ahm"),
     unmapped("happa_bud.ahm"),
     unmapped("happa_flower.ahm"),
     {"GrumpetHD", "grumpet_dwarf.ahm", 0, 1, grumpetDwarfJointMap, 17},
     {"GrumpetHD", "grumpet.ahm", 0, 1, grumpetJointMap, 29},
     budlet("Budlet2", "president.ahm", 1),
     budlet("Budlet2", "budl_white.ahm", 1),
     budlet("Budlet2", "budl_purple.ahm", 1),
     budlet("Budlet2", "sprigling.ahm", 1)}};

// Kinds 3..8 share group 3 and switch off together. Kind 9 has group 5 and kind 10 has group 4, so
// these two run against the table order.
const std::array<std::int32_t, kHdModelKindCount> hdModelGroups = {0, 1, 2, 3, 3, 3, 3, 3, 3, 5, 4, -1, -1, -1, -1};

// An installed character's model lies in its own folder, named by its listing, not by this row.
const HdModelKind characterModelKind = budlet("", "", 1);

const std::array<float, 16> hdIdentityMatrix = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

namespace {
struct Cache {
    std::array<HdModel, kHdModelKindCount> models;
    bool zipsConverted = false;
};
Cache& cache() {
    static Cache c;
    return c;
}
}  // namespace

HdModelHooks& hdModelHooks() {
    static HdModelHooks hooks;
    return hooks;
}

HdModel* openHdModel(std::uint32_t kind) {
    if (kind >= kHdModelKindCount) return nullptr;
    const std::int32_t group = hdModelGroups[kind];
    // Asked on every call, so a settings switch takes effect at the next draw.
    const std::uint32_t disabled = hdModelHooks().disabledGroups ? hdModelHooks().disabledGroups() : 0;
    // The group is tested first because a shift by -1 is undefined. A mask of 8 has bit 3 set and
    // so hides kinds 3..8.
    if (group >= 0 && (disabled >> group & 1) != 0) return nullptr;
    Cache& c = cache();
    if (!c.zipsConverted) {
        // Conversion has to come before the first load: each record is tried once, so a file that
        // appeared only afterwards would stay unused until the cache is reset.
        c.zipsConverted = true;  // installed packages become .ahm files before any is read
        hdmodels::loadModelZip();
    }
    HdModel& model = c.models[kind];
    if (!model.attempted) loadAhm(model, hdModelPath(static_cast<int>(kind)));
    if (!model.loaded) return nullptr;
    if (!model.texturesUploaded) {
        // Runs at the first successful open, after the load, so a model that never loads is never
        // passed to the renderer.
        if (hdModelHooks().uploadTextures) hdModelHooks().uploadTextures(model);
        model.texturesUploaded = true;
    }
    return &model;
}

// A pointer from an earlier open still refers to the same record, which is now empty. No hook is
// called, so the renderer is not told.
void resetHdModelCache() { cache() = Cache{}; }

}  // namespace ambrel
