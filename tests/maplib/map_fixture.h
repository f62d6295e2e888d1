/*
 * Builds the sample documents that the map tests share. One function fills the records that come
 * in pairs, one for each player, and both map builders call it, because a default document does
 * not yet hold the right player in them. The large map gives most records values that differ from
 * the defaults and from each other, so that a lost or swapped field shows. Its contents lie partly
 * outside its small bounds, so it suits tests of content, not of placement.
 */
#pragma once
// A map that uses every section and key of map.json (the kitchen sink), and a small valid one.
#include "maplib/document/map_doc.h"

namespace ambrel::test {

// Both records of every per-player pair hold their own player, as a map from the editor does.
inline void fillPairs(MapDoc& doc) {
    for (int p = 0; p < kPlayerCount; ++p) {
        // Mirrors the two players across x = 0: player 0 has its rocket at (-1000, 100) with angle
        // 5, player 1 at (1000, 100) with angle 185.
        const double side = p == 0 ? -1 : 1;
        doc.bases[p] = {p, side * 1200, 0, p * 180.0, {}};
        doc.rockets[p] = {p, side * 1000, 100, p * 180.0 + 5, {}};
        doc.gates[p] = {p, side * 600, -200, 90, {}};
        doc.bombPiles[p] = {p, side * 700, 300, 0, {}};
        for (int k = 0; k < kColorCount; ++k) {
            // The array is flat, with all colours of player 0 before those of player 1. Colour 1
            // stands at x = -950 for the first player and 950 for the second.
            doc.vsOnions[p * kColorCount + k] = {p, k, side * (900 + 50 * k), 400.5};
        }
    }
    doc.bigPieceX = 0;
    doc.bigPieceZ = 12.25;
}

inline MapDoc kitchenSinkMap() {
    MapDoc doc;
    doc.name = "Cráter «grande»";
    doc.author = "Ana";
    doc.version = "2.3";
    doc.modes = kModeVs | kModeSolo | kModeCoop;
    doc.minX = -100;
    doc.minZ = -50;
    doc.cell = 50;
    // The far edges are derived from the cell size so that they agree with the 2 x 1 grid below:
    // -100 + 2 * 50 = 0 and -50 + 50 = 0.
    doc.maxX = doc.minX + 2 * doc.cell;
    doc.maxZ = doc.minZ + 1 * doc.cell;
    doc.wallHeight = 175.5;
    doc.rotate180 = true;
    doc.baseStage = "stages/chal3.ini";
    doc.music = "forest";
    doc.startHour = 6.5;
    doc.endHour = 20;
    doc.sunDir = {0.1, -0.9, 0.4};
    doc.brightness = 0.8;
    doc.fog = 1.25;
    doc.tint = {250, 200, 180};
    doc.terrainSource = "courses/forest/forest.mod";
    TerrainGrid& t = doc.terrain;
    t.grid = true;
    t.sizeX = 2;
    t.sizeZ = 1;
    // A 2 x 1 grid has 3 x 2 = 6 vertices, and the floor, water and layer lists need the same
    // length. The last two heights are the limits of a signed 16-bit number.
    t.heights = {0, 10, -20, 300, -32768, 32767};
    t.floor = {255, 255, 0, 128, 255, 255};
    t.water = {0, 0, 0, 255, 0, 10};
    t.palette = {TerrainMaterial{}, TerrainMaterial{"courses/cave/cave.mod", 3, 0, 2.5}};
    // One layer per palette entry, in the same order. The weights at each vertex add up to 255, as
    // in the last one: 128 + 127.
    t.layers = {{255, 0, 255, 0, 255, 128}, {0, 255, 0, 255, 0, 127}};
    t.border = {"courses/last/last.mod", 7, 4, 0};
    doc.course = "courses/forest/forest.mod";
    // The first entry fills every field and the second leaves the last three at nothing, so both
    // the written and the omitted form occur.
    doc.gens = {CourseGen{"plants", "AAECAw==", {1, 2, 3}, "grass", "objects/grass.mod", true},
                CourseGen{"default", "BAU=", {-4, 0.5, 6}, "", "", false}};
    MapWall straight;
    straight.ax = -10;
    straight.az = 5;
    straight.bx = 20;
    straight.bz = 5;
    MapWall arc;
    // An arc is described by centre, radius and angles in place of two end points. From -45 to 135
    // is half a turn, so each of the 12 segments covers 15 degrees.
    arc.arc = true;
    arc.centerX = 1;
    arc.centerZ = 2;
    arc.radius = 80;
    arc.from = -45;
    arc.to = 135;
    arc.segments = 12;
    arc.thickness = 25;
    arc.height = 60;
    doc.walls = {straight, arc};
    doc.ponds = {MapPond{}, MapPond{10, 20, 50, 40, 12, 30, -6}};
    MapProp prop;
    prop.asset = "objects/stump.mod";
    prop.pos = {5, 0, -5};
    prop.rot = {0, 90, 0};
    prop.scale = 1.5;
    prop.collide = false;
    prop.ground = true;
    // The second prop has its two flags the other way round from the first, so mixing them up
    // would be noticed.
    doc.props = {prop, MapProp{"cut:courses/cave/cave.mod|0,0,0|10,10,10", {0, 0, 0}, {0, 0, 0}, 1, true, false}};
    doc.routeStep = 120;
    doc.routeMargin = 80;
    doc.barrierX = {-5, 5.5};
    doc.passes = {{0, 10}, {0, -10}};
    doc.links = {RouteLink{{0, 0, 0}, {100, 20, 100}}};
    doc.blocks = {{{0, 0}, {10, 0}, {10, 10}}};
    fillPairs(doc);
    doc.gates[1].reaction = {"enemy", "ruzidi", 3, 90};
    doc.pieces = {VsPiece{0, 1, 2, ""}, VsPiece{3, -30, 40, "uf05"}, VsPiece{4, 7, 8, ""}};
    doc.pellets = {MapPellet{"pr01", 1, 1}, MapPellet{"py20", -2, 3}};
    doc.guards = {MapGuard{"ruzidi", 4, 4, {}}, MapGuard{"swallow", 5, 5, {"pellet", "pb05", 2, 0}}};
    MapEnemy plain;
    // With the default enemy before it and the one that never returns after it, this covers three
    // forms of respawn, here with its own day values.
    MapEnemy spawning{"frog", 10, 20, 45, {"bomb", "", 8, 1000}, "days", 4, 2, 9};
    MapEnemy never{"king", -10, -20, 0, {}, "never", 1, 0, 0};
    doc.enemies = {plain, spawning, never};
    MapConstruction bridge;
    MapConstruction fountain{"ambrel", 30, 30, 15, 2.5, 300, 2, {}};
    MapConstruction block{"push_rock", -30, 0, 270, 0, 450, 10, {"ambrel", "", 1, 60}};
    doc.objects = {bridge, fountain, block};

    MapStory& s = doc.story;
    s.enabled = true;
    s.captainCount = 2;
    s.captains[0] = {0, -50, 0, 30, {}};
    s.captains[1] = {1, 50, 0, 210, {}};
    s.ship = {0, 0, -40, 180, {}};
    s.onions = {StoryOnion{1, 10, 10, false}, StoryOnion{2, -10, 10, true}};
    s.parts = {StoryPart{"uf01", 1, 2}, StoryPart{"un14", 3, 4}};
    s.objective = "waves";
    s.target = 3;
    s.days = 4;
    s.startBudlet = {5, 20, 1};
    s.bronze = 10;
    s.silver = 20;
    s.gold = 40;
    s.timeLimit = 900;
    s.timeLimitEnd = "endday";
    MapTrigger first;
    // Each condition sets only the fields its type uses and keeps -1, 0 or 200 elsewhere, so a
    // value stored under the wrong key stands out.
    first.conditions = {TriggerCondition{"parts", 2, -1, 0, 0, 0, 200}, TriggerCondition{"budlet", 30, 2, 0, 0, 0, 200},
                        TriggerCondition{"after", 5, -1, 0, 0, 0, 200}, TriggerCondition{"area", 1, -1, 0, 15, -15, 75},
                        TriggerCondition{"object", 1, -1, 2, 0, 0, 200}};
    first.matchAny = true;
    // Covers actions with a text, a position, an object index, seconds and a reaction; the second
    // trigger adds the types that end or break something.
    first.actions = {TriggerAction{"message", "¡Algo ha pasado!", 0, 0, 0, 60, "", {}},
                     TriggerAction{"spawn", "", 20, 30, 0, 60, "", {"enemy", "frog", 2, 50}},
                     TriggerAction{"spawn_at", "", 0, 0, 1, 60, "", {"pellet", "pr05", 1, 60}},
                     TriggerAction{"countdown", "", 0, 0, 0, 120, "lose", {}},
                     TriggerAction{"camera", "", 5, 6, 0, 4, "", {}}};
    first.repeat = true;
    first.cooldown = 45;
    first.times = 3;
    first.wave = true;
    MapTrigger second;
    second.conditions = {TriggerCondition{"day", 2, -1, 0, 0, 0, 200}};
    second.actions = {TriggerAction{"countdown", "", 0, 0, 0, 30, "", {}},
                      TriggerAction{"break", "", 0, 0, 1, 60, "", {}}, TriggerAction{"win", "", 0, 0, 0, 60, "", {}}};
    s.triggers = {first, second};
    return doc;
}

// The smallest valid versus map: flat terrain, both players in every pair.
inline MapDoc smallVersusMap() {
    // A new document is already a flat map for versus mode, so only the player pairs remain to be
    // filled.
    MapDoc doc;
    fillPairs(doc);
    return doc;
}

}  // namespace ambrel::test
