// The MapDef record's defaults and the checks a converted map must pass: limits, placement and
// the needs of each play mode, with their messages as a table.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>

#include "maplib/document/asset_path.h"
#include "maplib/document/map_def.h"
#include "maplib/document/text_table.h"
#include "maplib/gameformats/cut_id.h"
#include "tests/support/temp_dir_test.h"

namespace ambrel {
namespace {

class MapDefChecks : public test::TempDirTest {};

// Passes the limits and every mode: a flat map with one VS piece, two captains and a red Onion.
MapDef validDef() {
    MapDef d;
    d.modes = 1 | 2 | 4;
    // The bounds keep the origin well inside, so that records added with default positions, such
    // as the guards and enemies of the count tests, do not fail on placement first.
    d.minX = -1000;
    d.maxX = 1000;
    d.minZ = -500;
    d.maxZ = 500;
    d.cell = 50;
    d.routeStep = 150;
    d.pieces.push_back({100, 0, 0, 0});
    // Coop refuses a map with one captain while solo accepts it, so two captains let the same map
    // pass in both modes.
    d.captainCount = 2;
    // The colour 1 here has to match the only non-zero entry of startBudlet, the ten at index 1.
    // If the two lines disagree, solo mode reports a Budlet colour without an onion.
    d.storyOnions.push_back({0, 0, 1, false});
    d.startBudlet = {0, 10, 0};
    // Objectives 0 to 3 and 5 each ask for something this map lacks (parts, pellets, a target,
    // bosses or a wave trigger), as the ModeMessages rows show, so the base map needs one without
    // such a demand.
    d.objective = 4;  // survive
    return d;
}

// checkLimits reports by throwing. The exception text becomes the return value and success becomes
// the word "passes", so a table row can expect either outcome with one string comparison.
std::string limitsFailure(const MapDef& d) {
    try {
        d.checkLimits();
        return "passes";
    } catch (const std::exception& e) {
        return e.what();
    }
}

// checkMode does not throw for a failed rule: it returns false and fills the message, which is
// read only in that case.
std::string modeFailure(const MapDef& d, std::int32_t mode) {
    std::string message;
    return d.checkMode(mode, message) ? "passes" : message;
}

// Builds the expected text of a placement error. The key is itself the format, so it must take one
// string and two doubles in that order. The coordinates are rounded by %.0f: x 2000.4 appears as
// 2000.
std::string placed(const char* key, const char* label, float x, float z) {
    char text[128];
    std::snprintf(text, sizeof text, tr(key), tr(label), double(x), double(z));
    return text;
}

// Makes a trigger with one condition and one action that passes the checks for simple types, so a
// case needs to spoil just the field it is about. The radius of 100 matters to the area cases:
// with a zero there, the radius message would hide the one about position.
MapDef::Trigger trigger(std::int32_t conditionType, std::int32_t count, std::int32_t actionType) {
    MapDef::Trigger t;
    t.conditions.push_back({conditionType, count, 0, 0, 0, 0, 100});
    MapDef::Action a;
    a.type = actionType;
    // Ten seconds fits both the countdown range of 1 to 3600 and the camera range of 1 to 30, so
    // those cases fail only through the seconds they set themselves.
    a.seconds = 10;
    t.actions.push_back(a);
    return t;
}

// Sets either bossType or enemyType and leaves the other at its default of -1, so the count goes
// to one budget only, the bosses' or the enemies'.
MapDef::Reaction enemies(std::int32_t count, bool boss) {
    MapDef::Reaction r;
    r.kind = 1;
    r.count = count;
    (boss ? r.bossType : r.enemyType) = 3;
    return r;
}

TEST_F(MapDefChecks, Defaults) {
    const MapDef d;
    EXPECT_EQ(d.modes, 1);
    EXPECT_EQ(d.captainCount, 1);
    EXPECT_EQ(d.days, 1);
    EXPECT_EQ(d.music, -1);
    EXPECT_EQ(d.timeLimitEnd, 1);
    EXPECT_FLOAT_EQ(d.brightness, 1.0f);
    EXPECT_FLOAT_EQ(d.fog, 1.0f);
    EXPECT_EQ(d.tint, (std::array<std::int32_t, 3>{255, 255, 255}));
    // Samples single records and entries of nested arrays, since each placement carries its own
    // reaction. Kind 0 with both types at -1 is the state in which nothing happens, though count
    // and radius already hold usable values.
    for (const MapDef::Placement* p : {&d.ship, &d.bigPiece, &d.captains[1], &d.vsGates[0], &d.vsOnions[1][2]}) {
        EXPECT_EQ(p->reaction.kind, 0);
        EXPECT_EQ(p->reaction.enemyType, -1);
        EXPECT_EQ(p->reaction.bossType, -1);
        EXPECT_EQ(p->reaction.count, 1);
        EXPECT_FLOAT_EQ(p->reaction.radius, 60);
    }
    EXPECT_TRUE(d.triggers.empty() && d.heights.empty() && d.walls.empty() && d.defaultGen.empty() &&
                d.plantsGen.empty() && d.constructions.empty() && d.blocks.empty());
    // The tables below change one thing in this map and read the message, which means something
    // only while the unchanged map passes the limits and all three modes.
    EXPECT_EQ(limitsFailure(validDef()), "passes");
    for (const std::int32_t mode : {1, 2, 4}) EXPECT_EQ(modeFailure(validDef(), mode), "passes") << mode;
}

TEST_F(MapDefChecks, PlacementAndFloor) {
    MapDef d = validDef();
    EXPECT_THROW(d.checkPlacement(-1000, 0, "x"), std::runtime_error);  // on minX: outside
    EXPECT_THROW(d.checkPlacement(0, 500, "x"), std::runtime_error);    // on maxZ: outside
    EXPECT_NO_THROW(d.checkPlacement(-999.99f, 499.99f, "x"));
    try {
        // checkPlacement puts the label into its message as given, so the caller translates it
        // first; placed does the same translation on the expected side.
        d.checkPlacement(2000.4f, -3, tr("pastilla"));
        // Reached only if the call above did not throw. FAIL then ends the test at once.
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), placed("%s fuera del mapa (%.0f, %.0f)", "pastilla", 2000.4f, -3));
    }

    // A 2 x 2 grid over 0..100; the middle vertex and its neighbours at 127 have no floor.
    MapDef g = validDef();
    // Two cells of 50 per side, the cell size coming from validDef, span 0 to 100 and need 3 x 3 =
    // 9 vertices. Index 4 is row 1, column 1, the vertex at (50, 50). The piece and the onion of
    // validDef now lie on the edge, yet the limits still pass below, so checkLimits does not judge
    // their positions.
    g.minX = g.minZ = 0;
    g.maxX = g.maxZ = 100;
    g.grid = true;
    g.sizeX = g.sizeZ = 2;
    // 127 and 128 are the two sides of the threshold: a vertex counts as floor from 128 up.
    g.floor.assign(9, 127);
    g.pellets = {{50, 50, 1}};
    EXPECT_FALSE(g.hasFloorAt(50, 50));
    EXPECT_EQ(limitsFailure(g), placed("%s sin suelo debajo (%.0f, %.0f)", "pastilla", 50, 50));
    g.floor.assign(9, 128);
    EXPECT_TRUE(g.hasFloorAt(50, 50));
    EXPECT_EQ(limitsFailure(g), "passes");
    g.floor.assign(9, 0);
    // The point (45, 45) is 0.9 of a cell towards the raised vertex on both axes and (20, 20) only
    // 0.4, so the first has floor and the second has none.
    g.floor[4] = 255;  // only the middle vertex: the triangle split decides near it
    EXPECT_TRUE(g.hasFloorAt(45, 45));
    EXPECT_FALSE(g.hasFloorAt(20, 20));
    // A point beyond the grid answers false instead of reading a vertex that does not exist.
    EXPECT_FALSE(g.hasFloorAt(150, 50));
    // With a course set, the grid is no longer the only possible ground, so a point where
    // hasFloorAt was false is accepted.
    g.course = "courses/x.mod";
    EXPECT_NO_THROW(g.checkPlacement(20, 20, "x"));
    g.course.clear();
    // With the course cleared again, this prop lifts the floor requirement at the same point. The
    // bounds still hold: x = 100 lies on maxX and is refused.
    g.props.push_back({"a.mod", 50, 0, 50, 0, 0, 0, 1, false, true});
    EXPECT_NO_THROW(g.checkPlacement(20, 20, "x"));
    EXPECT_THROW(g.checkPlacement(100, 20, "x"), std::runtime_error);
}

TEST_F(MapDefChecks, EnemyBudgets) {
    MapDef d = validDef();
    // 60 + 61 = 121, one over the shared limit, though neither list exceeds 120 alone. Sixty
    // guards also break the guards' own limit of 16, so the total has to be checked first for this
    // message to appear.
    d.guards.assign(60, MapDef::Placement{});
    d.enemies.assign(61, MapDef::Enemy{});
    EXPECT_EQ(limitsFailure(d), tr("demasiados enemigos (máximo 120, contando los del otro lado)"));

    d.guards.assign(16, MapDef::Placement{});
    d.enemies.assign(40, MapDef::Enemy{});
    // Both gates are set because each reaction counts separately, 8 + 8 on top of the 56 placed
    // enemies.
    d.vsGates[0].reaction = d.vsGates[1].reaction = enemies(8, false);
    EXPECT_EQ(limitsFailure(d), "passes");  // 16 + 40 + 16 = 72
    // 72 + 10 = 82, past the 80 allowed once reactions and generated enemies are added. This is a
    // different budget from the 120 above.
    d.genEnemies = 10;
    EXPECT_EQ(limitsFailure(d), tr("demasiados enemigos posibles con las reacciones (máximo 80)"));
    d.genEnemies = 0;
    d.vsBases[0].reaction = enemies(8, false);  // bases are not counted
    EXPECT_EQ(limitsFailure(d), "passes");

    MapDef b = validDef();
    MapDef::Trigger t = trigger(0, 1, 2);
    t.actions[0].reaction = enemies(8, true);
    // The repeats multiply what the trigger can spawn: 8 bosses x 5 times = 40. One generated boss
    // then makes 41 and fails.
    t.repeat = true;
    t.times = 5;
    b.triggers = {t};
    EXPECT_EQ(limitsFailure(b), "passes");  // exactly 40 bosses
    b.genBosses = 1;
    EXPECT_EQ(limitsFailure(b), tr("demasiados jefes posibles con las reacciones (máximo 40)"));
    // Zero is a valid number of times and is not taken as an endless count: the total falls back
    // within 40 even with genBosses still at 1.
    b.triggers[0].times = 0;
    EXPECT_EQ(limitsFailure(b), "passes");
}

TEST_F(MapDefChecks, LimitMessages) {
    // Cases that call this helper capture by reference. That holds because the table and the loop
    // that runs it stay in the same scope as the helper.
    const auto prop = [](const char* asset, float scale = 1) {
        return MapDef::Prop{asset, 0, 0, 0, 0, 0, 0, scale, true, false};
    };
    struct Case {
        const char* what;
        std::function<void(MapDef&)> change;
        std::string message;
    };
    // Some rows fix details of the path rules. The .mod ending is matched with its case, so
    // rock.MOD fails, and needs a name before it. Two dots are refused even inside a longer name
    // such as ..b. A cut-out id has the path inside it checked too, so a drive after "cut:" is
    // found.
    const Case cases[] = {
        {"no mode", [](MapDef& d) { d.modes = 0; }, tr("modes: hace falta al menos un modo")},
        {"empty bounds", [](MapDef& d) { d.maxZ = d.minZ; }, tr("bounds vacíos")},
        {"cell", [](MapDef& d) { d.cell = 0; }, tr("terrain.cell debe ser positivo")},
        {"route step", [](MapDef& d) { d.routeStep = -1; }, tr("routes.step debe ser positivo")},
        {"enemy outside",
         [](MapDef& d) {
             d.enemies.emplace_back();
             // Only x is moved; z keeps its default, which is why the expected text ends in 0.
             d.enemies.back().x = 5000;
         },
         placed("%s fuera del mapa (%.0f, %.0f)", "enemigo", 5000, 0)},
        {"constructions", [](MapDef& d) { d.constructions.assign(65, {}); },
         tr("demasiadas construcciones (máximo 64, contando las del otro lado)")},
        {"prop outside", [&](MapDef& d) { d.props = {prop("a.mod")}, d.props[0].z = 900; },
         placed("%s fuera del mapa (%.0f, %.0f)", "objeto", 0, 900)},
        {"pellets", [](MapDef& d) { d.pellets.assign(49, {}); },
         tr("demasiadas pastillas (máximo 48, contando las de J2)")},
        {"guards", [](MapDef& d) { d.guards.assign(17, {}); },
         tr("demasiados guardianes (máximo 16, contando los de J2)")},
        {"pond",
         [](MapDef& d) {
             d.ponds.push_back({0, 0, 10, 10, 0, 0, 0});
         },
         tr("charca con radio u hondura no positivos")},
        {"wall",
         [](MapDef& d) {
             // Both ends are the point (1, 2), which leaves the wall without length or direction.
             d.walls.push_back({1, 2, 1, 2, 40, 150});
         },
         tr("muro de longitud cero")},
        {"not a model", [&](MapDef& d) { d.props = {prop("rock.MOD")}; },
         std::string(tr("objeto que no es un .mod: ")) + "rock.MOD"},
        {"short model", [&](MapDef& d) { d.props = {prop(".mod")}; },
         std::string(tr("objeto que no es un .mod: ")) + ".mod"},
        {"parent path", [&](MapDef& d) { d.props = {prop("a/..b/c.mod")}; },
         std::string(tr("ruta de objeto no válida: ")) + "a/..b/c.mod"},
        {"root path", [&](MapDef& d) { d.props = {prop("/a/c.mod")}; },
         std::string(tr("ruta de objeto no válida: ")) + "/a/c.mod"},
        {"drive path", [&](MapDef& d) { d.props = {prop("C:/a/c.mod")}; },
         std::string(tr("ruta de objeto no válida: ")) + "C:/a/c.mod"},
        {"unc path", [&](MapDef& d) { d.props = {prop("\\\\server\\c.mod")}; },
         std::string(tr("ruta de objeto no válida: ")) + "\\\\server\\c.mod"},
        {"cut-out from a drive", [&](MapDef& d) { d.props = {prop("cut:D:\\x.mod|0,0,0,1,1,1")}; },
         std::string(tr("ruta de objeto no válida: ")) + "cut:D:\\x.mod|0,0,0,1,1,1"},
        {"scale", [&](MapDef& d) { d.props = {prop("a.mod", 0)}; },
         std::string(tr("objeto con escala no positiva: ")) + "a.mod"},
        {"base stage", [](MapDef& d) { d.baseStage = "\\stages\\x.ini"; },
         std::string(tr("ruta de archivo no válida: ")) + "\\stages\\x.ini"},
        {"terrain source", [](MapDef& d) { d.terrainSource = "../x.mod"; },
         std::string(tr("ruta de archivo no válida: ")) + "../x.mod"},
        {"course", [](MapDef& d) { d.course = "/x.mod"; }, std::string(tr("ruta de archivo no válida: ")) + "/x.mod"},
        {"palette",
         [](MapDef& d) {
             // A drive letter counts even with no slash after the colon.
             d.palette.push_back({"c:x.mod", 0, 0, 0});
         },
         std::string(tr("ruta de archivo no válida: ")) + "c:x.mod"},
        {"border", [](MapDef& d) { d.border.source = "//host/x.mod"; },
         std::string(tr("ruta de archivo no válida: ")) + "//host/x.mod"},
        {"cut-out", [&](MapDef& d) { d.props = {prop("cut:stages/a.mod|0,0,0,5,5,5|obj")}; }, "passes"},
        {"model", [&](MapDef& d) { d.props = {prop("objects/rock.mod")}; }, "passes"},
    };
    for (const Case& c : cases) {
        // A fresh map for each row keeps one change from reaching the next. Several rows expect
        // the same message, so the printed name tells which one failed.
        MapDef d = validDef();
        c.change(d);
        EXPECT_EQ(limitsFailure(d), c.message) << c.what;
    }
}

TEST_F(MapDefChecks, ModeMessages) {
    struct Case {
        const char* what;
        std::int32_t mode;
        std::function<void(MapDef&)> change;
        std::string message;
    };
    // Medals are compared as neighbours, and a zero in the higher one leaves that pair unchecked:
    // bronze 5, silver 0, gold 3 passes, but bronze 5, silver 3 fails. The lowest count depends on
    // the condition type: time accepts 0, parts needs at least 1, and the hour must lie from 5 to
    // 22.
    const Case cases[] = {
        {"mode missing", 4, [](MapDef& d) { d.modes = 1; }, tr("el mapa no es para este modo")},
        {"rocket outside", 1, [](MapDef& d) { d.vsRockets[1].x = 1000; },
         placed("%s fuera del mapa (%.0f, %.0f)", "cohete", 1000, 0)},
        {"no piece", 1, [](MapDef& d) { d.pieces.clear(); }, tr("hace falta al menos una pieza")},
        {"34 pieces", 1,
         [](MapDef& d) {
             // All copies share a spot inside the bounds, so the count is the only rule they
             // break.
             d.pieces.assign(34, {1, 1, 0, 0});
         },
         tr("demasiadas piezas (máximo 32, contando las de J2)")},
        {"coop one captain", 4, [](MapDef& d) { d.captainCount = 1; }, tr("coop: falta el capitán del jugador 2")},
        {"solo one captain", 2, [](MapDef& d) { d.captainCount = 1; }, "passes"},
        {"ship outside", 2, [](MapDef& d) { d.ship.z = -600; },
         placed("%s fuera del mapa (%.0f, %.0f)", "nave", 0, -600)},
        {"onion twice", 2,
         [](MapDef& d) {
             // The position differs from the first onion but the colour is again 1: repetition is
             // judged by colour.
             d.storyOnions.push_back({5, 5, 1, false});
         },
         tr("story.onions: cebolla repetida")},
        {"part twice", 2,
         [](MapDef& d) {
             // The same holds for parts, where two places share the number 7.
             d.storyParts = {{1, 1, 7}, {2, 2, 7}};
         },
         tr("story.parts: pieza repetida")},
        {"budlet without onion", 2,
         [](MapDef& d) {
             d.startBudlet = {0, 10, 5};
         },
         tr("story.rules.startBudlet: Budlet de un color sin cebolla")},
        {"budlet negative", 2,
         [](MapDef& d) {
             // Colour 0 has no onion either, so this row also fixes the order: the negative value
             // is reported before the missing onion.
             d.startBudlet = {-1, 10, 0};
         },
         tr("story.rules.startBudlet: no puede ser negativo")},
        {"budlet 101", 2,
         [](MapDef& d) {
             // Every colour gets its onion first, so that only the sum 50 + 30 + 21 = 101 is
             // wrong.
             d.storyOnions = {{0, 0, 0, false}, {1, 1, 1, false}, {2, 2, 2, false}};
             d.startBudlet = {50, 30, 21};
         },
         tr("story.rules.startBudlet: como mucho 100 en total")},
        {"days", 2, [](MapDef& d) { d.days = 31; }, tr("story.rules.days: de 1 a 30")},
        {"target", 2, [](MapDef& d) { d.target = -1; }, tr("story.rules.target: no puede ser negativo")},
        {"medals 5 0 3", 2, [](MapDef& d) { d.medalBronze = 5, d.medalGold = 3; }, "passes"},
        {"medals 5 3", 2, [](MapDef& d) { d.medalBronze = 5, d.medalSilver = 3; },
         tr("story.rules.medals: bronce <= plata <= oro")},
        {"medals silver 5 gold 4", 2, [](MapDef& d) { d.medalSilver = 5, d.medalGold = 4; },
         tr("story.rules.medals: bronce <= plata <= oro")},
        {"medals silver 5 gold 0", 2, [](MapDef& d) { d.medalSilver = 5; }, "passes"},
        {"33 triggers", 2, [](MapDef& d) { d.triggers.assign(33, trigger(0, 1, 0)); },
         tr("story.triggers: como mucho 32")},
        {"time limit", 2, [](MapDef& d) { d.timeLimit = 7201; }, tr("story.rules.timeLimit: de 0 a 7200 segundos")},
        {"no condition", 2, [](MapDef& d) { d.triggers = {trigger(0, 1, 0)}, d.triggers[0].conditions.clear(); },
         tr("disparador: de 1 a 8 condiciones")},
        {"nine actions", 2, [](MapDef& d) { d.triggers = {trigger(0, 1, 0)}, d.triggers[0].actions.assign(9, {}); },
         tr("disparador: de 1 a 8 acciones")},
        {"cooldown", 2,
         [](MapDef& d) { d.triggers = {trigger(0, 1, 0)}, d.triggers[0].repeat = true, d.triggers[0].cooldown = 0.5f; },
         tr("disparador: espera de 1 a 3600 s y veces >= 0")},
        {"hour 23", 2, [](MapDef& d) { d.triggers = {trigger(4, 23, 0)}; }, tr("disparador: la hora va de 5 a 22")},
        {"time 0", 2, [](MapDef& d) { d.triggers = {trigger(5, 0, 0)}; }, "passes"},
        {"parts 0", 2, [](MapDef& d) { d.triggers = {trigger(0, 0, 0)}; },
         tr("disparador: la cantidad debe ser 1 o más")},
        {"after itself", 2, [](MapDef& d) { d.triggers = {trigger(6, 1, 0)}; },
         tr("disparador: «después de» con un disparador que no existe")},
        {"after the next", 2,
         [](MapDef& d) {
             // A condition may name a later trigger, here index 1 from trigger 0. The row above
             // leaves the index at 0, which is the trigger itself, and that is refused as if it
             // did not exist.
             d.triggers = {trigger(6, 1, 0), trigger(0, 1, 0)}, d.triggers[0].conditions[0].index = 1;
         },
         "passes"},
        {"area radius", 2, [](MapDef& d) { d.triggers = {trigger(7, 1, 0)}, d.triggers[0].conditions[0].radius = 0; },
         tr("disparador: radio no positivo")},
        {"area outside", 2, [](MapDef& d) { d.triggers = {trigger(7, 1, 0)}, d.triggers[0].conditions[0].x = 1e4f; },
         placed("%s fuera del mapa (%.0f, %.0f)", "zona de un disparador", 1e4f, 0)},
        {"text 200", 2,
         [](MapDef& d) { d.triggers = {trigger(0, 1, 0)}, d.triggers[0].actions[0].text.assign(200, 'a'); }, "passes"},
        {"text 201", 2,
         [](MapDef& d) {
             // In UTF-8 the accented letter takes two bytes, so these 200 letters make 201 bytes:
             // the limit counts bytes.
             d.triggers = {trigger(0, 1, 0)}, d.triggers[0].actions[0].text = std::string(199, 'a') + "á";
         },
         tr("disparador: texto demasiado largo (200 letras)")},
        {"spawn nothing", 2, [](MapDef& d) { d.triggers = {trigger(0, 1, 2)}; }, tr("disparador: «aparecer» sin qué")},
        {"spawn_at nothing", 2, [](MapDef& d) { d.triggers = {trigger(0, 1, 3)}; },
         tr("disparador: «aparecer» sin qué")},
        {"countdown", 2, [](MapDef& d) { d.triggers = {trigger(0, 1, 8)}, d.triggers[0].actions[0].seconds = 0; },
         tr("disparador: cuenta atrás de 1 a 3600 s")},
        {"camera", 2, [](MapDef& d) { d.triggers = {trigger(0, 1, 9)}, d.triggers[0].actions[0].seconds = 31; },
         tr("disparador: cámara de 1 a 30 s")},
        {"waves without wave trigger", 2, [](MapDef& d) { d.objective = 5, d.target = 3; },
         tr("objetivo \"waves\": hace falta target y algún disparador de oleada")},
        {"parts without parts", 2, [](MapDef& d) { d.objective = 0; }, tr("objetivo \"parts\" sin piezas de la nave")},
        {"parts target 4 of 3", 2,
         [](MapDef& d) {
             // The part numbers differ, so the repetition check stays quiet and the target of 4
             // against 3 parts is what fails.
             d.objective = 0, d.target = 4, d.storyParts = {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}};
         },
         tr("story.rules.target: más piezas de las que hay")},
        {"pellets", 2, [](MapDef& d) { d.objective = 1; }, tr("objetivo \"pellets\" sin pastillas")},
        {"budlet target", 2, [](MapDef& d) { d.objective = 2; }, tr("objetivo \"budlet\": falta target")},
        {"budlet onions", 2,
         [](MapDef& d) {
             // The target is set and the starting Budlets are zeroed because either would
             // otherwise give its own message before the missing onions are noticed.
             d.objective = 2, d.target = 5, d.storyOnions.clear(), d.startBudlet = {0, 0, 0};
         },
         tr("objetivo \"budlet\" sin cebollas")},
        {"boss", 2, [](MapDef& d) { d.objective = 3; }, tr("objetivo \"boss\" sin jefes")},
    };
    for (const Case& c : cases) {
        // These rows go through checkMode alone, with the mode of the row, so the map starts out
        // declaring all three modes.
        MapDef d = validDef();
        c.change(d);
        EXPECT_EQ(modeFailure(d, c.mode), c.message) << c.what;
    }
}

TEST_F(MapDefChecks, AssetPathsAndCutIds) {
    // A parent step is refused even where it would cancel out, as in a/../b. A colon in second
    // place reads as a drive, so a:b.mod fails, while the colon of "cut:" stands further on and is
    // accepted.
    for (const char* bad : {"../a", "a/../b", "/a", "\\a", "\\\\host\\share\\a", "C:\\a", "c:a", "Z:/a", "a:b.mod"}) {
        EXPECT_FALSE(isRelativeAssetPath(bad)) << bad;
    }
    for (const char* good : {"", "a.mod", "courses/x/y.mod", "cut:a.mod|1,2,3,4,5,6"}) {
        EXPECT_TRUE(isRelativeAssetPath(good)) << good;
    }
    std::string path;
    Vec3 lo, hi;
    // Starts as true so that the false expected below can come only from the parse writing it.
    bool objectsOnly = true;
    // The corners are given in reverse on purpose. The parse sorts them per axis, so x values 5
    // and 0 come back as lo 0 and hi 5.
    EXPECT_TRUE(parseCutId("cut:a.mod|5,1,2,0,0,0", path, lo, hi, &objectsOnly));
    EXPECT_EQ(path, "a.mod");
    EXPECT_FALSE(objectsOnly);
    EXPECT_FLOAT_EQ(lo.x, 0);
    EXPECT_FLOAT_EQ(hi.x, 5);
    EXPECT_TRUE(parseCutId("cut:a.mod|1,2,3,4,5,6|obj", path, lo, hi, &objectsOnly));
    EXPECT_TRUE(objectsOnly);
    // In turn: five numbers instead of six, no path, a parent step, no "cut:" prefix, and a path
    // that contains the separator itself.
    for (const char* bad : {"cut:a.mod|1,2,3,4,5", "cut:|1,2,3,4,5,6", "cut:../a.mod|1,2,3,4,5,6", "courses/x.mod",
                            "cut:a|b.mod|1,2,3,4,5,6"}) {
        EXPECT_FALSE(parseCutId(bad, path, lo, hi, nullptr)) << bad;
    }
}

}  // namespace
}  // namespace ambrel
