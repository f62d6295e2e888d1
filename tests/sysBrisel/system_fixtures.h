#pragma once
// Tests of the system object's files, textures and transfers: a temporary folder for
// "assets/" and a usable system object over a heap of the test's own.
#include <optional>
#include <string>
#include <vector>

#include "tests/support/test_system.h"
#include "tests/sysBrisel/stream_fixtures.h"

namespace ambrel::test {

class SystemTest : public OpenFileTest {
protected:
    void SetUp() override {
        OpenFileTest::SetUp();
        system_.emplace();
    }
    void TearDown() override {
        system_.reset();
        OpenFileTest::TearDown();
    }

    // The resource entries, first to last.
    static std::vector<const GfxobjInfo*> resources() {
        std::vector<const GfxobjInfo*> out;
        for (const GfxobjInfo* e = gsys->resourceList.next; e != &gsys->resourceList; e = e->next) out.push_back(e);
        return out;
    }

    std::optional<ScopedTestSystem> system_;
};

}  // namespace ambrel::test
