// The pellets' animated kinds of "objects/pelAnim.bin": the entries' ids (characters stored last
// first), rules, joints and model names, and a missing model that leaves the kind without a shape.
#include "game/world/budlet/pellet_anim_info.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "src/sysBrisel/stream/stream.h"
#include "tests/support/be_writer.h"
#include "tests/support/output_capture.h"
#include "tests/support/test_system.h"

namespace {

TEST(PelletAnimInfoTest, EntriesReadTheirIdRuleJointAndModel) {
    ambrel::test::ScopedTestSystem system;
    ambrel::test::BeWriter out;
    out.u32(2);
    out.bytes("10ap", 4).s32(1).s32(-1).s32(3).parmString("x00", "pellets").parmString("x01", "pa01").s32(-1);
    out.bytes("41nu", 4).s32(2).s32(7).s32(-1).parmString("x01", "naka").s32(-1);
    std::vector<std::uint8_t> bytes = out.data();
    RamStream stream(bytes.data(), int(bytes.size()));
    PelletAnimList list;
    list.read(stream);
    ASSERT_EQ(list.count, 2);
    PelletAnimInfo* first = list.find(FourCharId{"pa01"});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->kind, PelletAnimInfo::kWhenUsed);
    EXPECT_EQ(first->jointIndex, 3);
    EXPECT_STREQ(first->model.value.text, "pa01");
    PelletAnimInfo* inner = list.find(FourCharId{"un14"});
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->flagIndex, 7);                     // the enemy kind it comes with
    EXPECT_STREQ(inner->folder.value.text, "pellets");  // the default folder
    // No model file: no shape, and the day goes on.
    EXPECT_EQ(inner->loadShape(), nullptr);
    EXPECT_EQ(inner->shape, nullptr);
}

// Names from the list stay inside "objects/": a parent step, a separator or a name too long for
// the path leaves the kind without a shape, and no file outside is opened.
TEST(PelletAnimInfoTest, ModelNamesThatLeaveTheFolderLoadNothing) {
    ambrel::test::ScopedTestSystem system;
    const std::string tooLong(300, 'm');
    for (const char* folder : {"..", "pellets/../..", "c:", "pellets"}) {
        for (const std::string& model : {std::string("pa01"), std::string("../pa01"), tooLong}) {
            if (std::string(folder) == "pellets" && model == "pa01") continue;
            SCOPED_TRACE(std::string(folder) + " " + model.substr(0, 10));
            ambrel::test::BeWriter file;
            file.u32(1).bytes("10ap", 4).s32(0).s32(-1).s32(-1);
            file.parmString("x00", folder).parmString("x01", model).s32(-1);
            std::vector<std::uint8_t> bytes = file.data();
            RamStream stream(bytes.data(), int(bytes.size()));
            PelletAnimList list;
            list.read(stream);
            PelletAnimInfo* info = list.find(FourCharId{"pa01"});
            ASSERT_NE(info, nullptr);
            ambrel::test::StdoutCapture out;
            ambrel::test::StderrCapture err;
            EXPECT_EQ(info->loadShape(), nullptr);
            const std::string opened = out.take() + err.take();
            EXPECT_EQ(opened.find("DVDOpen"), std::string::npos) << opened;
        }
    }
}

}  // namespace
