/*
 * Pins the fixed words, codes and catalogue rows that the map document relies on. The parse
 * functions throw std::runtime_error for a word they do not know, and failureOf turns that into
 * text to compare. Tests that check Spanish messages set the language back before they end, as it
 * is shared.
 */
#include "maplib/document/map_texts.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "maplib/document/catalogues.h"
#include "maplib/document/map_doc.h"
#include "maplib/document/text_table.h"

namespace ambrel {
namespace {

// Takes any callable. Only std::runtime_error is turned into text; another exception type escapes
// and the framework reports it as a failure.
std::string failureOf(auto&& call) {
    try {
        call();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no failure";
}

TEST(MapTexts, WordsGiveTheirCodes) {
    EXPECT_EQ(parseOnionColor("blue"), 0);
    EXPECT_EQ(parseOnionColor("yellow"), 2);
    EXPECT_EQ(parseObjective("boss"), 3);
    EXPECT_EQ(parseObjective("waves"), 5);
    EXPECT_EQ(parseTriggerCondition("bosses"), 2);
    EXPECT_EQ(parseTriggerCondition("enemies"), 10);
    EXPECT_EQ(parseTriggerAction("spawn"), 2);
    EXPECT_EQ(parseTriggerAction("spawn_at"), 3);
    EXPECT_EQ(parseTriggerAction("endday"), 7);
    EXPECT_EQ(parseTriggerAction("camera"), 9);
    EXPECT_EQ(parseCountdownEnd(""), 0);
    EXPECT_EQ(parseCountdownEnd("endday"), 3);
}

// Words must match exactly: neither capitals nor a leading space are forgiven. Each list is
// separate too, so "boss" is an objective but not a condition, and "bosses" the reverse.
TEST(MapTexts, OtherWordsFailWithTheListPrefixAndTheWord) {
    setLanguageSpanish(1);
    EXPECT_EQ(failureOf([] { parseOnionColor("Blue"); }), "color de cebolla desconocido: Blue");
    EXPECT_EQ(failureOf([] { parseOnionColor(" red"); }), "color de cebolla desconocido:  red");
    EXPECT_EQ(failureOf([] { parseOnionColor(""); }), "color de cebolla desconocido: ");
    EXPECT_EQ(failureOf([] { parseObjective("bosses"); }), "objetivo desconocido: bosses");
    EXPECT_EQ(failureOf([] { parseTriggerCondition("boss"); }), "condición desconocida: boss");
    EXPECT_EQ(failureOf([] { parseTriggerAction("spawn-at"); }), "acción desconocida: spawn-at");
    EXPECT_EQ(failureOf([] { parseTriggerAction("end_day"); }), "acción desconocida: end_day");
    EXPECT_EQ(failureOf([] { parseCountdownEnd("end_day"); }), "fin de cuenta atrás desconocido: end_day");
    setLanguageSpanish(0);
    EXPECT_EQ(failureOf([] { parseTriggerAction("Spawn"); }), "unknown action: Spawn");
    EXPECT_EQ(failureOf([] { parseCountdownEnd("draw"); }), "unknown countdown end: draw");
}

TEST(Catalogues, RowsAndLookups) {
    // Sizes are asserted first because the lines below index up to the last row, 30 in a list of
    // 31.
    ASSERT_EQ(enemyCatalog().size(), 31u);
    ASSERT_EQ(constructionCatalog().size(), 11u);
    ASSERT_EQ(shipPartCatalog().size(), 30u);
    EXPECT_STREQ(enemyCatalog()[0].id, "ruzidi");
    EXPECT_EQ(enemyCatalog()[0].enemyType, 3);
    EXPECT_EQ(enemyCatalog()[0].bossType, -1);
    EXPECT_STREQ(enemyCatalog()[30].id, "king");
    EXPECT_EQ(enemyCatalog()[30].bossType, 3);
    for (const EnemyInfo& row : enemyCatalog()) {
        // Each row is either an enemy or a boss: exactly one of the two types must be -1.
        EXPECT_NE(row.enemyType == -1, row.bossType == -1) << row.id;
        // tr handing back its own argument means the text has no translation, which only shows
        // while the language is English.
        EXPECT_STRNE(tr(row.description), row.description) << row.id << " has no English description";
    }
    EXPECT_STREQ(constructionCatalog()[7].id, "gate_bomb");
    EXPECT_STREQ(constructionCatalog()[9].id, "key_door");
    EXPECT_STREQ(constructionCatalog()[10].id, "ambrel");
    EXPECT_STREQ(shipPartCatalog()[0].id, "ust1");
    EXPECT_EQ(shipPartCatalog()[26].maxCarriers, 95);
    ASSERT_EQ(musicNames().size(), 5u);
    EXPECT_STREQ(musicNames()[1], "forest");
    EXPECT_STREQ(pieceKindName(7), "small_a");
    EXPECT_STREQ(pieceKindName(4), "pond");
    EXPECT_STREQ(onionColorName(-1), "red");
    EXPECT_STREQ(onionColorName(2), "yellow");
    EXPECT_STREQ(modeName(3), "vs");
    EXPECT_STREQ(modeName(kModeCoop), "coop");
}

TEST(Catalogues, PelletIdentifiers) {
    // The code is the four ASCII characters with the first in the highest byte: p is 0x70, r is
    // 0x72, 0 is 0x30 and 1 is 0x31.
    EXPECT_EQ(parsePelletId("pr01"), 0x70723031u);
    EXPECT_EQ(parsePelletId("py20"), 0x70793230u);
    setLanguageSpanish(1);
    for (const char* bad : {"pr02", "pw01", "Pr01", "pr1", "pr010", ""}) {
        EXPECT_EQ(failureOf([bad] { parsePelletId(bad); }),
                  std::string("pastilla desconocida: \"") + bad + "\" (pr01, pb05, py10...)");
    }
    setLanguageSpanish(0);
    // The literal is split because a zero escape followed by 01 would be read as one octal
    // character, and the length is given since the view would otherwise stop at the zero. Only the
    // 17 characters before the identifier are compared, as what() is cut at the zero byte.
    EXPECT_EQ(failureOf([] {
                  parsePelletId(
                      std::string_view("p\0"
                                       "01",
                                       4));
              }).substr(0, 17),
              "unknown pellet: \"");
}

}  // namespace
}  // namespace ambrel
