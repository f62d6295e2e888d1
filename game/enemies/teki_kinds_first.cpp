/*
 * Turns a kind number into a strategy by calling the factory for that kind. Several kinds can
 * share a factory, as 0 and 33 do; the factory is handed the parameters but not the number, so it
 * cannot tell from its arguments which kind asked.
 */
#include "game/enemies/teki_kinds_first.h"

TekiStrategy* makeFirstFamilyStrategy(int kind, TekiParameters& parameters) {
    switch (kind) {
        case 0:   // frog
        case 33:  // frow
            return makeOtimotiStrategy(parameters);
        case 3:   // ruzidi
        case 30:  // namazu
        case 31:  // chappb
            return makeRuzidiStrategy(parameters);
        case 11:  // napkid
            return makeNapkidStrategy(parameters);
        case 4:   // swallow
        case 32:  // swallob
            return makeSwallowStrategy(parameters);
        case 12:  // hollec
            return makeHollecStrategy(parameters);
        case 9:  // kinoko
            return makeKinokoStrategy(parameters);
        case 10:  // shell
            return makeShellStrategy(parameters);
        case 13:  // pearl
        case 14:  // rocpe
            return makePearlStrategy(parameters);
        case 1:  // iwagen
            return makeIwagenStrategy(parameters);
        case 2:  // iwagon
            return makeIwagonStrategy(parameters);
        case 7:  // palm
            return makePalmStrategy(parameters);
        case 8:  // collec
            return makeCollecStrategy(parameters);
        case 5:  // mizigen
            return makeMizigenStrategy(parameters);
        case 6:  // qurione
            return makeMizinkoStrategy(parameters);
        // A kind not listed, such as 15, builds nothing, so the caller must test for null before
        // using the result.
        default:
            return nullptr;
    }
}
