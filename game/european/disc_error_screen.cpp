/*
 * Draws the drive's message over a black screen, from a fixed table of texts indexed by error
 * state and language mode. drawDiscError takes the state and the mode from the System object,
 * covers the screen, and asks discErrorLines for the lines to print with the big font. The texts
 * are constant arrays that end in a null entry, so nothing is allocated or loaded while an error
 * is showing. The font is the one resource needed for the text, and without it the screen stays
 * black.
 */
#include "game/european/disc_error_screen.h"

#include "game/european/language_mode.h"
#include "src/sysBrisel/maths/colour.h"
#include "src/sysBrisel/render/font.h"
#include "src/sysBrisel/render/graphics.h"
#include "src/sysBrisel/system/system.h"

namespace ambrel {

namespace {

// Also the stride of kMessages: a new state needs an entry in each mode's run of six, or the later
// languages shift out of place.
constexpr int kStates = 6;  // 0 busy (black only), 1 fatal, 2 retry, 3 no disc, 4 cover open, 5 wrong disc
// The step is added before a line is drawn, so the first line lands at 160 + 28 = 188 and the
// fifth at 300.
constexpr int kTop = 160;   // above the first line, on the 640 x 480 layout screen
constexpr int kLineStep = 28;
constexpr int kCentreX = 320;
constexpr float kOpaque = 255.0f;

// The texts in ISO 8859-1, one byte per letter, as the big font draws them.
constexpr const char* kNoText[] = {nullptr};
// English
constexpr const char* kEnglish1[] = {"An error has occurred.",  "Turn the power OFF and", "check the KORVANE QUADREL",
                                     "Instruction Booklet for", "instructions.",          nullptr};
// The closing null is what stops the drawing loop; a list without it would be read past its end.
constexpr const char* kEnglish2[] = {"The Game Disc could not be read.",
                                     "Please read the",
                                     "KORVANE QUADREL",
                                     "Instruction Booklet",
                                     "for more information.",
                                     nullptr};
constexpr const char* kEnglish3[] = {"Please insert a", "Budlet Game Disc.", nullptr};
constexpr const char* kEnglish4[] = {"Please close the", "Disc Cover.", nullptr};
constexpr const char* kEnglish5[] = {"This is not a", "Budlet Game Disc.", "Please insert a", "Budlet Game Disc.",
                                     nullptr};
// French
constexpr const char* kFrench1[] = {"Une erreur est survenue.", "Eteignez la console et", "reportez-vous au manuel",
                                    "d'instructions de votre",  "KORVANE QUADRL.",        nullptr};
// A hex escape runs on for as long as hex digits follow. Here the t after \xEA ends it, so the
// string needs no break.
constexpr const char* kFrench2[] = {"Le disque ne peut \xEAtre lu.", "Reportez-vous au manuel",
                                    "d'instructions de votre",       "KORVANE QUADREL",
                                    "pour plus d'informations.",     nullptr};
constexpr const char* kFrench3[] = {"Veuillez ins\xE9rer un", "disque Budlet.", nullptr};
constexpr const char* kFrench4[] = {"Veuillez refermer le", "couvercle.", nullptr};
constexpr const char* kFrench5[] = {"Ce n'est pas un", "disque Budlet.", "Veuillez ins\xE9rer un", "disque Budlet.",
                                    nullptr};
// German
constexpr const char* kGerman1[] = {"Ein Fehler ist aufgetreten.",
                                    "Bitte schalten sie den",
                                    "KORVANE QUADREL(TM) aus",
                                    "und lesen Sie die",
                                    "Bedienungsanleitung f\xFCr",
                                    "weitere Informationen.",
                                    nullptr};
constexpr const char* kGerman2[] = {"Diese Disc kann nicht gelesen", "werden. Bitte lesen Sie die",
                                    "Bedienungsanleitung, um weitere", "Informationen zu erhalten.", nullptr};
constexpr const char* kGerman3[] = {"Bitte legen Sie eine", "Budlet Game Disc ein.", nullptr};
// The literal is split after \xDF because the next letter, e, is a hex digit and would be read as
// part of the escape. The compiler joins the two pieces into one line.
constexpr const char* kGerman4[] = {
    "Bitte schlie\xDF"
    "en Sie den",
    "Disc-Deckel.", nullptr};
constexpr const char* kGerman5[] = {"Diese Disc beinhaltet", "nicht Budlet.", "Bitte legen Sie eine",
                                    "Budlet Game Disc ein.", nullptr};
// Spanish
constexpr const char* kSpanish1[] = {"Se ha producido un error.",           "Apaga la consola y consulta",
                                     "el manual de instrucciones",          "de KORVANE QUADREL",
                                     "para obtener m\xE1s informaci\xF3n.", nullptr};
constexpr const char* kSpanish2[] = {"No se puede leer el disco.",
                                     "Consulta el manual de",
                                     "instrucciones de",
                                     "KORVANE QUADREL",
                                     "para obtener m\xE1s informaci\xF3n.",
                                     nullptr};
constexpr const char* kSpanish3[] = {"Coloca el disco", "de Budlet.", nullptr};
constexpr const char* kSpanish4[] = {"Cierra la tapa", "de la consola.", nullptr};
constexpr const char* kSpanish5[] = {"\xC9ste no es el", "disco de Budlet.", "Coloca el disco", "apropiado.", nullptr};
// Italian
constexpr const char* kItalian1[] = {
    "Si \xE8 verificato un errore.",  "Spegnere il", "KORVANE QUADREL", "e consultare il",
    "relativo manuale d'istruzioni.", nullptr};
constexpr const char* kItalian2[] = {
    "Impossibile leggere il disco.", "Consultare il", "manuale d'istruzioni", "del KORVANE QUADREL.", "", nullptr};
constexpr const char* kItalian3[] = {"Inserire il", "disco di Budlet.", nullptr};
constexpr const char* kItalian4[] = {"Chiudere il coperchio", "del disco.", nullptr};
constexpr const char* kItalian5[] = {"Questo non \xE8 un", "disco di Budlet.", "Inserire un", "disco di Budlet.",
                                     nullptr};

// Entry state + 6 x mode.
constexpr const char* const* kMessages[kStates * kLanguageModes] = {
    kNoText,   kEnglish1, kEnglish2, kEnglish3, kEnglish4, kEnglish5, kNoText,   kFrench1,  kFrench2,  kFrench3,
    kFrench4,  kFrench5,  kNoText,   kGerman1,  kGerman2,  kGerman3,  kGerman4,  kGerman5,  kNoText,   kSpanish1,
    kSpanish2, kSpanish3, kSpanish4, kSpanish5, kNoText,   kItalian1, kItalian2, kItalian3, kItalian4, kItalian5,
};

}  // namespace

const char* const* discErrorLines(int state, int mode) {
    // Both indices are checked because a bad state could still land inside the table: state 6 in
    // mode 0 would give the first entry of the French run. State 0 also answers null, so callers
    // need no case for an empty list.
    if (state <= 0 || state >= kStates || mode < 0 || mode >= kLanguageModes) return nullptr;
    // State 3 in mode 2 gives 3 + 6 x 2 = 15, the German text for a missing disc.
    return kMessages[state + kStates * mode];
}

void drawDiscError(System& system, Graphics& gfx) {
    // Read once, so that the whole drawing works from one state even if the value changes
    // meanwhile.
    const int state = system.discErrorState.load();
    // A negative state means there is nothing to report, and the picture is left untouched.
    if (state < 0) return;
    // The cover fades with the graphics' alpha factor, which has to lie between 0 and 1 to fit the
    // byte: 0.5 gives 127, as the cast drops the fraction. The text below stays fully opaque.
    const auto alpha = static_cast<std::uint8_t>(kOpaque * gfx.alphaFactor);
    gfx.setPrimaryColour(Colour{0, 0, 0, alpha}, true);
    gfx.fillRect(gfx.screen());
    gfx.setPrimaryColour(Colour{255, 255, 255, 255}, true);
    if (state == 0) return;
    const char* const* lines = discErrorLines(state, system.languageMode);
    if (lines == nullptr || system.bigFont == nullptr) return;
    int y = kTop;
    for (int i = 0; lines[i] != nullptr; ++i) {
        y += kLineStep;
        const int x = kCentreX - system.bigFont->textWidth(lines[i]) / 2;
        // The message goes in as an argument, not as the format, so a percent sign in a text would
        // be printed as it is.
        gfx.printAt(system.bigFont, nullptr, x, y, "%s", lines[i]);
    }
}

}  // namespace ambrel
