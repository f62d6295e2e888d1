// Slugs, search folding and ids, and the models, tints and matrices of the elements.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "edit_fixture.h"
#include "maplib/history/element_ops.h"
#include "tools/devodizo/element_models.h"
#include "tools/devodizo/slugs.h"

namespace am::testing {
namespace {

TEST(MapTextsTest, SlugsFoldingAndPelletIds) {
    struct Slug {
        std::string name, slug;
    };
    const std::string sixty(60, 'A');
    // Letters outside ASCII are dropped, not folded, so Montaña loses its ñ, and a name with
    // nothing left falls back to mi_mapa. In the last case 47 letters plus _c make 49 characters,
    // and the cut to 48 leaves the separator at the end.
    for (const Slug& c :
         {Slug{"Mi mapa", "mi_mapa"}, Slug{"  Isla -- del __ Sol  ", "isla_del_sol"}, Slug{"Montaña", "montaa"},
          Slug{"___", "mi_mapa"}, Slug{"¡¿!", "mi_mapa"}, Slug{"", "mi_mapa"}, Slug{sixty, std::string(48, 'a')},
          // The cut comes after the trailing separators are gone, so it may end in one.
          Slug{std::string(47, 'b') + " c", std::string(47, 'b') + "_"}}) {
        EXPECT_EQ(slugify(c.name), c.slug) << c.name;
    }
    // Search folding, unlike the slug, keeps the letter and removes its accent. It covers the
    // Spanish letters only: ç and à come back unchanged.
    EXPECT_EQ(foldAccents("ÁRBOL Ñandú"), "arbol nandu");
    EXPECT_EQ(foldAccents("Pingüino ÉXITO çà"), "pinguino exito çà");

    struct Pellet {
        int colour, number;
        std::string id;
    };
    // The colour is clamped to 0 to 2, so 7 gives y and -3 gives r. Numbers are padded to two
    // digits, and a very long one is cut so that the id has seven characters.
    for (const Pellet& c : {Pellet{1, 5, "pb05"}, Pellet{2, 20, "py20"}, Pellet{7, 1, "py01"}, Pellet{0, 10, "pr10"},
                            Pellet{-3, 1, "pr01"}, Pellet{1, 123456789, "pb12345"}}) {
        EXPECT_EQ(pelletId(c.colour, c.number), c.id) << c.colour << " " << c.number;
    }
}

TEST(MapTextsTest, PelletIdsReadWithoutTrustingTheirDigits) {
    struct Look {
        const char* id;
        int colour, number;
        bool valid;
    };
    // Reading always yields a usable pair, and colour and number fall back separately, to 0 and 1:
    // pbxx keeps its blue, and py7 keeps its yellow but loses a number that lacks its second
    // digit. The validity check is stricter than the reading: pr07 reads as 7 and is still
    // refused.
    for (const Look& c :
         {Look{"py10", 2, 10, true}, Look{"pb05", 1, 5, true}, Look{"pr20", 0, 20, true}, Look{"p", 0, 1, false},
          Look{"", 0, 1, false}, Look{"pbxx", 1, 1, false}, Look{"pr-1", 0, 1, false}, Look{"py7", 2, 1, false},
          Look{"pr07", 0, 7, false}, Look{"qr01", 0, 1, false}, Look{"pg01", 0, 1, false}}) {
        const PelletLook look = readPelletId(c.id);
        EXPECT_EQ(look.colour, c.colour) << c.id;
        EXPECT_EQ(look.number, c.number) << c.id;
        EXPECT_EQ(isPelletId(c.id), c.valid) << c.id;
    }
}

TEST(MapTextsTest, CatalogueLookupsMatchWholeIdsOnly) {
    const ambrel::EnemyInfo& first = ambrel::enemyCatalog()[0];
    // Compares addresses: the lookup returns the catalogue's own entry, not a copy.
    ASSERT_EQ(findEnemy(first.id), &first);
    const std::string id = first.id;
    // One character short of a real id, which a comparison by prefix would accept.
    EXPECT_EQ(findEnemy(id.substr(0, id.size() - 1)), nullptr);
    EXPECT_EQ(findEnemy(""), nullptr);
    EXPECT_EQ(findShipPart("uf01")->id, std::string("uf01"));
    EXPECT_EQ(findShipPart("UF01"), nullptr);
    EXPECT_EQ(findConstruction("key_door")->id, std::string("key_door"));
}

TEST(ElementModelsTest, ModelsAndTintsByKind) {
    ambrel::MapDoc doc;
    struct PelletCase {
        std::string id, model;
        Rgba tint;
    };
    const Rgba red{1.0f, 0.45f, 0.4f, 1.0f};
    const Rgba blue{0.45f, 0.6f, 1.0f, 1.0f};
    const Rgba yellow{1.0f, 0.9f, 0.35f, 1.0f};
    // The number picks the model (1, 5, 10 and 20 give white1 to white4) and the letter picks the
    // tint. Broken ids still get both: pyx0 is yellow with the model of 1, and b is red with the
    // same model.
    for (const PelletCase& c :
         {PelletCase{"pr1", "objects/pellets/white1.mod", red}, PelletCase{"pb05", "objects/pellets/white2.mod", blue},
          PelletCase{"pr10", "objects/pellets/white3.mod", red},
          PelletCase{"py20", "objects/pellets/white4.mod", yellow},
          PelletCase{"pyx0", "objects/pellets/white1.mod", yellow},
          PelletCase{"b", "objects/pellets/white1.mod", red}}) {
        doc.pellets.assign(1, {c.id, 0.0, 0.0});
        const ElementRef pellet = makeRef(ElementKind::Pellet, 0);
        EXPECT_EQ(elementModelPath(doc, pellet), c.model) << c.id;
        EXPECT_EQ(elementTint(doc, pellet), c.tint) << c.id;
    }

    // An unknown part falls back to a model chosen by the piece's number, 2 giving fuzoku3. Once
    // the part is in the catalogue, the catalogue's model wins.
    doc.pieces.assign(1, {2, 0.0, 0.0, "nosuch"});
    EXPECT_EQ(elementModelPath(doc, makeRef(ElementKind::VsPiece, 0)), "objects/ufoparts/fuzoku3.mod");
    doc.pieces[0].part = "uf01";
    EXPECT_EQ(elementModelPath(doc, makeRef(ElementKind::VsPiece, 0)), findShipPart("uf01")->model);
    // The two names are crossed between type and model folder: swallow uses the ruzidi model and
    // ruzidi the swallow one. Straightening either path would show the wrong creature.
    doc.guards.assign(1, {"swallow", 0.0, 0.0, {}});
    EXPECT_EQ(elementModelPath(doc, makeRef(ElementKind::Guard, 0)), "tekis/ruzidi/ruzidi.mod");
    EXPECT_EQ(placeItemModel({8, {}, "ruzidi"}, {}), "tekis/swallow/swallow.mod");
    doc.enemies.assign(1, {});
    doc.enemies[0].type = "nosuch";
    EXPECT_EQ(elementModelPath(doc, makeRef(ElementKind::Enemy, 0)), "");
    EXPECT_EQ(elementModelPath(doc, makeRef(ElementKind::VsBase, 1)), "budls/nv2Model.mod");
    EXPECT_EQ(elementModelPath(doc, makeRef(ElementKind::VsRocket, 0)), "");
    EXPECT_EQ(elementModelPath(doc, makeRef(ElementKind::Pellet, 5)), "");  // stale
    EXPECT_EQ(placeItemModel({18, {}, "nosuch"}, {}), "objects/ufoparts/fuzoku1.mod");
    EXPECT_EQ(placeItemModel({9, "objects/rock.mod", {}}, {}), "objects/rock.mod");
    // A folder that does not exist gives an empty path, not an error.
    EXPECT_EQ(placeItemModel({14, {}, "teki:1"}, ::testing::TempDir() + "/none"), "");
    EXPECT_EQ(placeItemModel({0, {}, {}}, {}), "");

    // Onion colours are numbered differently from pellet colours: 0 is blue here, while pellet
    // colour 0 is red. Both use 2 for yellow.
    EXPECT_EQ(elementTint(doc, makeRef(ElementKind::VsOnion, 0, 0)), blue);
    EXPECT_EQ(elementTint(doc, makeRef(ElementKind::VsOnion, 1, 2)), yellow);
    EXPECT_EQ(elementTint(doc, makeRef(ElementKind::Prop, 0)), (Rgba{1.0f, 1.0f, 1.0f, 1.0f}));
}

TEST(ElementModelsTest, MatricesStandOnTheGroundAndMirror) {
    ambrel::MapDoc doc = gridDoc(4, 4, 100.0, -200.0, -200.0);
    // A hill at (100, 100); flat at the mirrored place.
    doc.terrain.heights[vertexAt(doc, 3, 3)] = 80;
    const GroundGrid none;
    const GroundQuery ground(doc, none, none);

    ambrel::MapProp prop;
    // A prop's y is a height in the world, not above the ground, so the matrix carries 100
    // unchanged.
    prop.pos = {100.0, 100.0, 100.0};  // 20 above the hill
    prop.rot = {0.0, 90.0, 0.0};
    prop.scale = 2.0;
    doc.props.push_back(prop);
    const ElementRef propRef = makeRef(ElementKind::Prop, 0);
    const Mat4 m = elementMatrix(doc, ground, propRef, false);
    EXPECT_NEAR(m[0], 0.0f, 1e-5f);
    EXPECT_NEAR(m[2], -2.0f, 1e-5f);  // turned 90 degrees about y, scaled by 2
    EXPECT_NEAR(m[8], 2.0f, 1e-5f);
    EXPECT_FLOAT_EQ(m[13], 100.0f);
    // Mirroring goes through the map's centre: x and z change sign and the prop turns by half a
    // circle, which flips the sign of entry 2. What is kept is the height above the ground, 100 -
    // 80 = 20, and the ground at (-100, -100) is 0.
    const Mat4 mirrored = elementMatrix(doc, ground, propRef, true);
    EXPECT_FLOAT_EQ(mirrored[12], -100.0f);
    EXPECT_FLOAT_EQ(mirrored[14], -100.0f);
    EXPECT_NEAR(mirrored[13], 20.0f, 1e-4f);
    EXPECT_NEAR(mirrored[2], 2.0f, 1e-5f);

    ambrel::MapConstruction object;
    object.kind = "key_door";
    object.x = 100.0;
    object.z = 100.0;
    // For a construction y is an offset from the ground, so the door ends at 80 + 15 = 95.
    object.y = 15.0;
    doc.objects.push_back(object);
    // The list holds copies, so changing the kind here leaves the door already added as it is. The
    // door is drawn at scale 6, the bridge at 1.
    object.kind = "bridge";
    doc.objects.push_back(object);
    const Mat4 door = elementMatrix(doc, ground, makeRef(ElementKind::Construction, 0), false);
    EXPECT_FLOAT_EQ(door[0], 6.0f);
    EXPECT_FLOAT_EQ(door[13], 95.0f);
    EXPECT_FLOAT_EQ(elementMatrix(doc, ground, makeRef(ElementKind::Construction, 1), false)[0], 1.0f);

    // A pellet ignores any stored height.
    doc.pellets.push_back({"pr01", 100.0, 100.0});
    EXPECT_FLOAT_EQ(elementMatrix(doc, ground, makeRef(ElementKind::Pellet, 0), false)[13], 80.0f);

    // The general rotation order: Rz * Ry * Rx.
    doc.props[0].rot = {30.0, 40.0, 50.0};
    // With scale 1 the entries are pure rotation, and three different angles make a swapped order
    // show up.
    doc.props[0].scale = 1.0;
    const Mat4 r = elementMatrix(doc, ground, propRef, false);
    const double rx = 30.0 * std::numbers::pi / 180, ry = 40.0 * std::numbers::pi / 180,
                 rz = 50.0 * std::numbers::pi / 180;
    EXPECT_NEAR(r[4], std::cos(rz) * std::sin(rx) * std::sin(ry) - std::sin(rz) * std::cos(rx), 1e-5);
    EXPECT_NEAR(r[9], std::sin(rz) * std::cos(rx) * std::sin(ry) - std::cos(rz) * std::sin(rx), 1e-5);

    EXPECT_FALSE(hasGroundProps(doc));
    doc.props[0].ground = true;
    EXPECT_TRUE(hasGroundProps(doc));
}

TEST(ElementModelsTest, ThingsThatWalkNeedLevelGroundWhereTheyArePlaced) {
    struct Case {
        std::uint32_t kind;
        double rise;  // of the vertex 50 east of the spot; 30 east lies 0.6 of it higher
        double x;
        bool good;
    };
    constexpr std::uint32_t kEnemy = 12;
    constexpr std::uint32_t kProp = 9;
    constexpr std::uint32_t kGenerator = 14;
    // A rise of 30 puts the ground 30 east 18 higher, which an enemy accepts; 42 puts it 25.2
    // higher, which it does not. Props and generators ignore the slope, but a spot off the map at
    // x = -10 is refused even on level ground.
    for (const Case c : {Case{kEnemy, 30, 200, true}, Case{kEnemy, 42, 200, false}, Case{kProp, 42, 200, true},
                         Case{kGenerator, 42, 200, true}, Case{kProp, 0, -10, false}, Case{kEnemy, 0, -10, false}}) {
        ambrel::MapDoc doc = gridDoc(8, 8, 50);
        // Cells are 50 wide, so this vertex lies at (250, 200), just east of the spot at (200,
        // 200).
        doc.terrain.heights[vertexAt(doc, 5, 4)] = static_cast<std::int16_t>(c.rise);
        const GroundGrid none;
        const GroundQuery ground(doc, none, none);
        EXPECT_EQ(goodPlaceSpot(ground, c.kind, c.x, 200), c.good) << c.kind << " " << c.rise << " " << c.x;
    }
}

}  // namespace
}  // namespace am::testing
