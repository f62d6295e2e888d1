// The content tests' texts are compared in Spanish, the language they are written in. Kept apart
// from the shared fixture: the map maker's tests reuse the fixture's data folders and read English.
#include <gtest/gtest.h>

#include "maplib/document/text_table.h"

namespace ambrel::test {
namespace {

class SpanishTexts : public ::testing::Environment {
public:
    void SetUp() override { setLanguageSpanish(1); }
};

[[maybe_unused]] ::testing::Environment* const kSpanishTexts = ::testing::AddGlobalTestEnvironment(new SpanishTexts);

}  // namespace
}  // namespace ambrel::test
