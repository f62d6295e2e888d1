// The mission section and its trigger editor driven in Spanish on maps made here: the objective's
// first waves, what each objective shows, new triggers, the removal buttons and limits, and how
// removing a trigger keeps the others' "after" conditions on their triggers.
#include <gtest/gtest.h>

#include <string>

#include "tests/tools/devodizo/map_panel_fixture.h"

namespace am::test {
namespace {

class MissionPanel : public MapPanelFixture {
protected:
    // The section reports a change by its return value and leaves it to the caller to mark the
    // document, as the editor's panel would.
    void open(const ambrel::MapDoc& map) {
        show(map, [this] {
            if (app_.drawMissionSection()) app_.doc.touch();
        });
    }
    // Refers to the document being edited, so tests can both read what the panel did and change
    // values behind its back; a frame is then needed before the panel shows them.
    ambrel::MapStory& story() { return app_.doc.doc.story; }
};

TEST_F(MissionPanel, WavesStartAtThreeAndEachObjectiveShowsItsOwnTarget) {
    ambrel::MapDoc map = missionMap();
    // A target of zero stands for none chosen yet: picking the waves objective turns it into 3.
    map.story.target = 0;
    open(map);
    EXPECT_FALSE(shown("Oleadas"));
    EXPECT_TRUE(shown("Cuántas"));
    ASSERT_TRUE(choose({"Objetivo"}, "Aguantar oleadas"));
    EXPECT_EQ(story().objective, "waves");
    EXPECT_EQ(story().target, 3);
    EXPECT_TRUE(shown("Oleadas"));
    EXPECT_FALSE(shown("Cuántas"));

    story().objective = "parts";
    // A target already set is kept when the objective changes, so only the empty case gets the
    // first value.
    story().target = 7;
    ASSERT_TRUE(choose({"Objetivo"}, "Aguantar oleadas"));
    EXPECT_EQ(story().target, 7);

    for (const char* objective : {"Derrotar a los jefes", "Aguantar los días"}) {
        SCOPED_TRACE(objective);
        ASSERT_TRUE(choose({"Objetivo"}, objective));
        EXPECT_FALSE(shown("Oleadas"));
        EXPECT_FALSE(shown("Cuántas"));
        EXPECT_FALSE(shown("Cuántos"));
        // These objectives have no number to show, but the old one stays, ready for a return to an
        // objective that uses it.
        EXPECT_EQ(story().target, 7);
    }
    ASSERT_TRUE(choose({"Objetivo"}, "Conseguir Budlet"));
    EXPECT_TRUE(shown("Cuántos"));

    // The end of the time limit is offered only while there is a limit, and is kept without one.
    EXPECT_FALSE(shown("Al acabar, pierdes"));
    story().timeLimit = 300;
    frame(ui_);
    ASSERT_TRUE(clickScoped("panel", {"Al acabar, se acaba el día"}, ui_));
    EXPECT_EQ(story().timeLimitEnd, "endday");
    // Taking the limit away hides the choice of its end without clearing it, so setting a limit
    // again finds "endday" still chosen.
    story().timeLimit = 0;
    frame(ui_);
    EXPECT_FALSE(shown("Al acabar, se acaba el día"));
    EXPECT_EQ(story().timeLimitEnd, "endday");

    // A VS map has no mission.
    app_.doc.doc.modes = ambrel::kModeVs;
    frame(ui_);
    EXPECT_FALSE(shown("Objetivo"));
}

TEST_F(MissionPanel, ANewTriggerWaitsForAPartAndSaysSomethingHappened) {
    open(missionMap());
    ASSERT_TRUE(clickScoped("panel", {"Disparadores"}, ui_));
    ASSERT_TRUE(clickScoped("panel", {"Añadir disparador"}, ui_));
    ASSERT_EQ(story().triggers.size(), 1u);
    // Good only until the list of triggers or the document changes; the checks after the clicks
    // below go through story() again.
    const ambrel::MapTrigger& trigger = story().triggers[0];
    ASSERT_EQ(trigger.conditions.size(), 1u);
    EXPECT_EQ(trigger.conditions[0].type, "parts");
    EXPECT_EQ(trigger.conditions[0].count, 1);
    EXPECT_FALSE(trigger.matchAny);
    ASSERT_EQ(trigger.actions.size(), 1u);
    EXPECT_EQ(trigger.actions[0].type, "message");
    EXPECT_EQ(trigger.actions[0].text, "¡Algo ha pasado!");
    EXPECT_FALSE(trigger.repeat);
    EXPECT_EQ(trigger.cooldown, 30);
    EXPECT_EQ(trigger.times, 0);
    EXPECT_FALSE(trigger.wave);

    // The last condition and the last action cannot be removed, and one condition needs no match.
    EXPECT_FALSE(shown({0, 1000, "x"}));
    // The numbers are the panel's scopes: the trigger's index, then 1000 plus the condition's
    // index or 2000 plus the action's. So 2000 is the first action here, and 1007 further down is
    // the eighth condition.
    EXPECT_FALSE(shown({0, 2000, "x"}));
    EXPECT_FALSE(shown({0, "Se cumplen todas"}));
    ASSERT_TRUE(clickScoped("panel", {0, "+ condición"}, ui_));
    ASSERT_TRUE(clickScoped("panel", {0, "Se cumple alguna"}, ui_));
    EXPECT_TRUE(story().triggers[0].matchAny);
    ASSERT_TRUE(clickScoped("panel", {0, 1000, "x"}, ui_));
    EXPECT_EQ(story().triggers[0].conditions.size(), 1u);
    EXPECT_FALSE(shown({0, 1000, "x"}));
    EXPECT_FALSE(shown({0, "Se cumple alguna"}));
    // The choice between all and any is hidden with a single condition, but it is kept for when a
    // second one is added.
    EXPECT_TRUE(story().triggers[0].matchAny);

    // Eight conditions are the most; removing one offers another again.
    story().triggers[0].conditions.resize(8);
    frame(ui_);
    EXPECT_FALSE(shown({0, "+ condición"}));
    ASSERT_TRUE(clickScoped("panel", {0, 1007, "x"}, ui_));
    EXPECT_TRUE(shown({0, "+ condición"}));

    // At 32 triggers the button for another one goes away.
    story().triggers.resize(32, story().triggers[0]);
    frame(ui_);
    EXPECT_FALSE(shown("Añadir disparador"));
}

TEST_F(MissionPanel, RemovingATriggerKeepsTheAfterConditionsOnTheirTriggers) {
    ambrel::MapDoc map = missionMap();
    map.story.triggers.resize(3);
    const auto after = [](std::int32_t index) {
        ambrel::TriggerCondition condition;
        condition.type = "after";
        condition.index = index;
        return condition;
    };
    // This condition also uses an index, but it counts constructions, so it must not move when a
    // trigger is removed.
    ambrel::TriggerCondition building;
    building.type = "object";
    building.index = 2;
    // Trigger 1 waits for trigger 2, and trigger 2 waits for 1 and 0. Removing trigger 0 moves
    // both down by one, so their "after" indexes must go from 2 to 1 and from 1 to 0, while the
    // one that named 0 has nothing left to name.
    map.story.triggers[1].conditions = {after(2), building};
    map.story.triggers[2].conditions = {after(1), after(0)};
    for (ambrel::MapTrigger& trigger : map.story.triggers) trigger.actions.emplace_back();
    open(map);
    ASSERT_TRUE(clickScoped("panel", {"Disparadores"}, ui_));
    ASSERT_TRUE(clickScoped("panel", {0, "Quitar disparador"}, ui_));

    ASSERT_EQ(story().triggers.size(), 2u);
    EXPECT_EQ(story().triggers[0].conditions[0].index, 1);  // the former third trigger
    EXPECT_EQ(story().triggers[0].conditions[1].index, 2);  // a construction, not a trigger
    EXPECT_EQ(story().triggers[1].conditions[0].index, 0);
    EXPECT_EQ(story().triggers[1].conditions[1].index, -1);  // it named the removed one
}

TEST_F(MissionPanel, AnotherTypeStartsAConditionOrActionWithItsFirstValues) {
    ambrel::MapDoc map = missionMap();
    // Bounds that are not centred on zero, so the middle can be told from the origin: (-1000 +
    // 600) / 2 = -200 and (-200 + 1000) / 2 = 400. New areas and spawn points are expected there.
    map.minX = -1000;
    map.maxX = 600;
    map.minZ = -200;
    map.maxZ = 1000;
    map.story.triggers.resize(1);
    ambrel::MapTrigger& trigger = map.story.triggers[0];
    trigger.conditions.resize(2);
    trigger.conditions[0].type = "time";
    // Leftover values that make no sense for the next type: 500 is no hour, and the 9 and 50 below
    // are not what a new area starts with. Each must be replaced, not carried over.
    trigger.conditions[0].count = 500;
    trigger.conditions[1].count = 9;
    trigger.conditions[1].radius = 50;
    trigger.actions.resize(1);
    open(map);
    ASSERT_TRUE(clickScoped("panel", {"Disparadores"}, ui_));

    ASSERT_TRUE(choose({0, 1000, "##cond"}, "El reloj llega a las"));
    const ambrel::TriggerCondition& hour = story().triggers[0].conditions[0];
    EXPECT_EQ(hour.type, "hour");
    // The clock condition starts at noon instead of keeping the 500 of the elapsed time.
    EXPECT_EQ(hour.count, 12);
    ASSERT_TRUE(choose({0, 1001, "##cond"}, "Un capitán entra en una zona"));
    const ambrel::TriggerCondition& area = story().triggers[0].conditions[1];
    EXPECT_EQ(area.type, "area");
    EXPECT_DOUBLE_EQ(area.x, -200);
    EXPECT_DOUBLE_EQ(area.z, 400);
    EXPECT_DOUBLE_EQ(area.radius, 200);
    EXPECT_EQ(area.count, 1);

    ASSERT_TRUE(choose({0, 2000, "##act"}, "Aparecen cosas en un punto"));
    const ambrel::TriggerAction& spawn = story().triggers[0].actions[0];
    EXPECT_EQ(spawn.reaction.action, "enemy");
    EXPECT_EQ(spawn.reaction.value, "ruzidi");
    EXPECT_DOUBLE_EQ(spawn.x, -200);
    EXPECT_DOUBLE_EQ(spawn.z, 400);
    // Something always comes out.
    ASSERT_TRUE(choose({0, 2000, "Entonces ocurre"}, "No ocurre nada"));
    // "No ocurre nada" can be picked, but a spawn that brings nothing is not kept: the action is
    // an enemy again.
    EXPECT_EQ(story().triggers[0].actions[0].reaction.action, "enemy");

    ASSERT_TRUE(choose({0, 2000, "##act"}, "Mover la cámara a un punto"));
    EXPECT_EQ(story().triggers[0].actions[0].seconds, 3);
    // Going over to a camera move clears the reaction, so nothing of the former spawn stays behind
    // in the action.
    EXPECT_EQ(story().triggers[0].actions[0].reaction.action, "");
}

TEST_F(MissionPanel, TheMapPropertiesHoldTheMission) {
    // Unlike open, this drawing function does not touch the document itself; the panel must record
    // the change on its own.
    show(missionMap(), [this] { app_.drawMapProperties(); });
    const std::int32_t before = app_.doc.changeCount;
    ASSERT_TRUE(choose({"Objetivo"}, "Aguantar los días"));
    EXPECT_EQ(story().objective, "survive");
    // One choice counts as exactly one change, although the mission section is drawn inside the
    // map's properties and both could have marked it.
    EXPECT_EQ(app_.doc.changeCount, before + 1);
}

}  // namespace
}  // namespace am::test
