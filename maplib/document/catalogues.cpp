/*
 * Keeps the fixed lists of what a map can name, such as enemies, constructions, ship parts and
 * music, and translates between codes and names. The lists are constants handed out as spans, so
 * callers read the one copy and have nothing to free. Numeric codes become names through small
 * arrays or a switch, and an unknown number gets a default name. Pellet ids go the other way, from
 * text to a packed number, and there an unknown id throws.
 */
#include "maplib/document/catalogues.h"

#include <array>

#include "maplib/document/map_doc.h"
#include "maplib/document/map_error.h"

namespace ambrel {

namespace {

// clang-format off
constexpr EnemyInfo kEnemies[] = {
    {"ruzidi", "Grumpet enano", "tekis/ruzidi/ruzidi.mod", 3, -1, "Pequeño y rápido. Se come a los Budlet."},
    {"swallow", "Grumpet moteado", "tekis/swallow/swallow.mod", 4, -1, "Duerme hasta que pasan cerca. Grande y peligroso."},
    {"chappb", "Grumbrute enano", "tekis/chappb/chappb.mod", 31, -1, "Como el Grumpet enano, pero siempre despierto."},
    {"swallob", "Grumbrute moteado", "tekis/swallob/swallob.mod", 32, -1, "Un Grumpet que no duerme y se pasea."},
    {"frog", "Plonktoad amarillo", "tekis/frog/frog.mod", 0, -1, "Salta y aplasta a los Budlet."},
    {"frow", "Plonktoad", "tekis/frow/frow.mod", 33, -1, "Salta y aplasta a los Budlet. Vive cerca del agua."},
    {"otama", "Plonkling", "tekis/otama/otama.mod", 25, -1, "Renacuajo inofensivo; solo en el agua."},
    {"namazu", "Water Plodder", "tekis/namazu/namazu.mod", 30, -1, "Pez que se esconde en el agua."},
    {"collec", "Crumbler", "tekis/collec/collec.mod", 8, -1, "Roba piezas y pastillas para su nido."},
    {"hollec", "Nido de Crumbler", "tekis/hollec/hollec.mod", 12, -1, "Donde el Crumbler guarda lo que roba."},
    {"kinoko", "Sporecap", "tekis/kinoko/kinoko.mod", 9, -1, "Seta que convierte a los Budlet en setas."},
    {"napkid", "Swoopmite", "tekis/napkid/napkid.mod", 11, -1, "Vuela, coge Budlet y los planta en otro sitio."},
    {"qurione", "Glimmerfly", "tekis/qurione/qurione.mod", 6, -1, "Vuela tranquilo y suelta ambrel."},
    {"mizigen", "Nido de Glimmerfly", "tekis/mizigen/mizigen.mod", 5, -1, "De aquí salen Glimmerflys."},
    {"tank", "Gustboar de fuego", "tekis/tank/tank.mod", 15, -1, "Echa fuego: solo los Budlet rojos lo aguantan."},
    {"mar", "Gustboar inflado", "tekis/mar/mar.mod", 16, -1, "Flota y sopla a los Budlet lejos."},
    {"beatle", "Escarabajo cañón", "tekis/beatle/beatle.mod", 17, -1, "Dispara rocas. Hay que taparle la boca con una bomba."},
    {"kabekuiA", "Nibbleworm hembra", "tekis/kabekuiA/kabekuiA.mod", 18, -1, "Larva pequeña que sale del suelo."},
    {"kabekuiB", "Nibbleworm macho", "tekis/kabekuiB/kabekuiB.mod", 19, -1, "Larva que muerde a los Budlet."},
    {"kabekuiC", "Snipwing", "tekis/kabekuiC/kabekuiC.mod", 20, -1, "Larva que vuela al tocarla."},
    {"miurin", "Thumpkin", "tekis/miurin/miurin.mod", 24, -1, "Planta a los Budlet aplastándolos (salen flores)."},
    {"dororo", "Smoky Murkle", "tekis/dororo/dororo.mod", 22, -1, "Enorme y venenoso. Muy difícil."},
    {"iwagon", "Roca rodante", "tekis/iwagon/iwagon.mod", 2, -1, "Rocas que ruedan y aplastan."},
    {"hibaA", "Géiser de fuego", "tekis/hibaA/hibaA.mod", 23, -1, "Suelta llamaradas: solo los Budlet rojos lo apagan."},
    {"palm", "Flor de pastillas", "tekis/palm/palm.mod", 7, -1, "Da una pastilla al tirarla."},
    {"kogane", "Escarabajo iridiscente", "bosses/kogane/kogane.mod", -1, 4, "Huye, y al golpearlo suelta ambrel."},
    {"pom", "Flor de Budlet", "bosses/pom/pom.mod", -1, 5, "Al lanzarle Budlet, cambian de color."},
    {"kumo", "Stiltstomper (jefe)", "bosses/kumo/kumo.mod", -1, 0, "Jefe: cae del cielo y pisa a los Budlet."},
    {"snake", "Hookneck (jefe)", "bosses/snake/snake.mod", -1, 1, "Jefe: sale del suelo y picotea."},
    {"slime", "Blobmire (jefe)", "bosses/slime/slime.mod", -1, 2, "Jefe: una masa que se traga a los Budlet."},
    {"king", "Emperador Grumlord (jefe)", "bosses/king/king.mod", -1, 3, "Jefe: enorme, rueda y se traga a los Budlet."},
};

// The first text of a row is what tells constructions apart. The model path cannot: "gate_hard"
// and "gate_bomb" use the same one.
constexpr ConstructionInfo kConstructions[] = {
    {"bridge", "Puente", "objects/bridge/brd_test.mod", "Los Budlet lo construyen a trozos. Une orillas o salva huecos."},
    {"bridge_long", "Puente largo", "objects/bridge/brd_long.mod", "Como el puente, pero mucho más largo."},
    {"slope_up", "Rampa de subida", "objects/bridge/slp_u_4.mod", "Los Budlet la construyen para subir a un sitio alto."},
    {"slope_down", "Rampa de bajada", "objects/bridge/slp_d_4.mod", "Los Budlet la construyen para bajar de un sitio alto."},
    {"push_rock", "Bloque que se empuja", "objects/hinderrock/cube10.mod", "Hacen falta 10 Budlet para moverlo. Tapa caminos."},
    {"gate_soft", "Puerta de papel", "objects/gate/gt_soft.mod", "Los Budlet la derriban a golpes."},
    {"gate_hard", "Puerta de piedra", "objects/gate/gt_hard.mod", "Muy resistente: los Budlet tardan mucho en derribarla."},
    {"gate_bomb", "Puerta de roca negra", "objects/gate/gt_hard.mod", "Solo se rompe con rocas bomba (Budlet amarillos)."},
    {"key", "Llave", "objects/key.mod", "El capitán la coge al tocarla. Sirve para abrir una puerta con cerradura."},
    {"key_door", "Puerta con cerradura", "objects/door.mod", "Se abre si el capitán la toca llevando una llave (y la gasta)."},
    {"ambrel", "Fuente de ambrel", "objects/fl_water/fl_water.mod", "Cae una gota de ambrel de vez en cuando: los Budlet que la beben florecen."},
};

// Ids must be exactly four characters long and unique. Maps hold a part as a 32-bit number, which
// campaign validation unpacks into four characters and compares with this list, so an id of
// another length would never match.
constexpr ShipPartInfo kShipParts[] = {
    {"ust1", "objects/ufoparts/soto1.mod", "Bauprés", 30, 50},
    {"ust2", "objects/ufoparts/soto2.mod", "Motor de gluones", 50, 70},
    {"ust3", "objects/ufoparts/soto3.mod", "Filtro antidioxinas", 40, 60},
    {"ust4", "objects/ufoparts/soto4.mod", "Dinamo de combustible eterno", 40, 60},
    {"ust5", "objects/ufoparts/soto5.mod", "Motor principal", 20, 40},
    {"uf01", "objects/ufoparts/fuzoku1.mod", "Radar caprichoso", 20, 40},
    {"uf02", "objects/ufoparts/fuzoku2.mod", "Radio interestelar", 20, 40},
    {"uf03", "objects/ufoparts/fuzoku3.mod", "Satélite guardián", 20, 40},
    {"uf04", "objects/ufoparts/fuzoku4.mod", "Reactor Cronos", 20, 40},
    {"uf05", "objects/ufoparts/fuzoku5.mod", "Cúpula de radiación", 30, 50},
    {"uf06", "objects/ufoparts/fuzoku6.mod", "Contador Geiger", 15, 25},
    {"uf07", "objects/ufoparts/fuzoku7.mod", "Sagitario", 20, 30},
    {"uf08", "objects/ufoparts/fuzoku8.mod", "Libra", 15, 25},
    {"uf09", "objects/ufoparts/fuzoku9.mod", "Estabilizador omega", 30, 50},
    {"uf10", "objects/ufoparts/fuzoku10.mod", "Propulsor de ionio (1)", 15, 25},
    {"uf11", "objects/ufoparts/fuzoku11.mod", "Propulsor de ionio (2)", 15, 25},
    {"un01", "objects/ufoparts/naka1.mod", "Amortiguador", 30, 50},
    {"un02", "objects/ufoparts/naka2.mod", "Saltador de gravedad", 25, 45},
    {"un03", "objects/ufoparts/naka3.mod", "Asiento del piloto", 25, 45},
    {"un04", "objects/ufoparts/naka4.mod", "Cañón nova", 30, 50},
    {"un05", "objects/ufoparts/naka5.mod", "Marcha automática", 15, 25},
    {"un06", "objects/ufoparts/naka6.mod", "Rotor de circonio", 30, 50},
    {"un07", "objects/ufoparts/naka7.mod", "Perno extraordinario", 30, 50},
    {"un08", "objects/ufoparts/naka8.mod", "Perno de reparación", 20, 40},
    {"un09", "objects/ufoparts/naka9.mod", "Flotador espacial", 25, 45},
    {"un10", "objects/ufoparts/naka10.mod", "Máquina de masajes", 30, 50},
    {"un11", "objects/ufoparts/naka11.mod", "Caja fuerte secreta", 40, 95},
    {"un12", "objects/ufoparts/naka12.mod", "Generador de positrones", 20, 40},
    {"un13", "objects/ufoparts/naka13.mod", "Ordenador analógico", 20, 40},
    {"un14", "objects/ufoparts/naka14.mod", "Lámpara UV", 10, 25},
};
// clang-format on

constexpr const char* kMusic[] = {"practice", "forest", "cave", "yakushima", "last"};
// The position is the code, so "guarded" is 3. New kinds belong at the end, because inserting one
// would change what the later codes mean. The size is written out, and raising it without adding a
// name would leave a null pointer.
constexpr std::array<const char*, 5> kPieceKinds{"small_a", "small_b", "small_c", "guarded", "pond"};
// The same order as the colour names of campaign.json. Campaign validation uses an onion's colour
// number from the map directly as an index into the campaign's colours, so the two lists have to
// change together.
constexpr std::array<const char*, 3> kColors{"blue", "red", "yellow"};
// Both fallbacks are positions in the arrays above and are used without a range check, so they
// must stay valid if the arrays change: 0 is "small_a" and 1 is "red".
constexpr int kFallbackPieceKind = 0;
constexpr int kFallbackColor = 1;
// Four characters of 8 bits fill the 32-bit code exactly.
constexpr std::size_t kPelletIdLength = 4;

}  // namespace

// The length of the span comes from the table itself, so a new row needs no count updated. The
// table lasts as long as the program, and so do spans and references into it.
std::span<const EnemyInfo> enemyCatalog() { return kEnemies; }

std::span<const ConstructionInfo> constructionCatalog() { return kConstructions; }

// Rows are in no order that a search may rely on; isCatalogPart goes through them one by one.
std::span<const ShipPartInfo> shipPartCatalog() { return kShipParts; }

std::span<const char* const> musicNames() { return kMusic; }

// Accepts "p", a colour letter and one of four amounts, twelve ids in all, in lower case only. The
// characters are packed with the first in the highest byte, so "pr05" becomes 0x70723035. It is
// the same layout that partId unpacks for ship parts.
std::uint32_t parsePelletId(std::string_view id) {
    const auto colourOk = [](char c) { return c == 'r' || c == 'b' || c == 'y'; };
    const auto numberOk = [](std::string_view n) { return n == "01" || n == "05" || n == "10" || n == "20"; };
    // The length has to be tested first: the tests after it read id[0], id[1] and the rest from
    // position 2, which a shorter id does not have.
    if (id.size() != kPelletIdLength || id[0] != 'p' || !colourOk(id[1]) || !numberOk(id.substr(2))) {
        failMap("pastilla desconocida: \"", id, "\" (pr01, pb05, py10...)");
    }
    std::uint32_t code = 0;
    for (char c : id) {
        // Each step moves the earlier characters up one byte: 0x70, then 0x7072, and so on. The
        // cast keeps a character from being widened with its sign, which would overwrite the bytes
        // above it.
        code = (code << 8) | static_cast<std::uint8_t>(c);
    }
    return code;
}

// Never fails and never returns null: -1 and 5 both give "small_a". A caller therefore cannot tell
// from the name whether the code was known.
const char* pieceKindName(std::int32_t code) {
    return code >= 0 && code < std::int32_t(kPieceKinds.size()) ? kPieceKinds[code] : kPieceKinds[kFallbackPieceKind];
}

// An unknown code gives "red", not the first colour, so 3 and -1 both read as 1 does. parseColor,
// which goes from name to number, throws instead.
const char* onionColorName(std::int32_t code) {
    return code >= 0 && code < std::int32_t(kColors.size()) ? kColors[code] : kColors[kFallbackColor];
}

// Expects a single mode and compares it whole, while a map's modes are a set of bits tested one at
// a time. Solo and coop combined match neither case and give "vs", as any other value does, so a
// set must be split before asking for names.
const char* modeName(std::int32_t mode) {
    switch (mode) {
        case kModeSolo:
            return "solo";
        case kModeCoop:
            return "coop";
        default:
            return "vs";
    }
}

}  // namespace ambrel
