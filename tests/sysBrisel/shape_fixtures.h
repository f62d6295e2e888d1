/*
 * Gives each test a fresh system and a set of files held in memory, so a model can be built,
 * served and loaded in one call.
 */
#pragma once
// Shapes loaded through System::loadShape from model files the test serves from memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "src/sysBrisel/shape/shape.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/run_mode_queries.h"
#include "src/sysBrisel/system/system.h"
#include "tests/support/headless_graphics.h"
#include "tests/support/mod_writer.h"
#include "tests/support/served_files.h"
#include "tests/support/test_system.h"

namespace ambrel::test {

class ShapeTest : public ::testing::Test {
protected:
    ~ShapeTest() override { runModeQueries = savedQueries_; }

    Shape* load(const std::vector<std::uint8_t>& bytes, const std::string& path = "objects/test.mod") {
        // The load asks for the cache, so a path loaded before gives back its old shape, whatever
        // bytes are passed now.
        files.add(path, bytes);
        return gsys->loadShape(path.c_str(), true);
    }

    ScopedTestSystem system{std::size_t(16) << 20};
    ServedFiles files;
    RunModeQueries savedQueries_ = runModeQueries;
};

}  // namespace ambrel::test
