#pragma once
// The AI constants: one block of parameters shared by the creature code, the saves and the
// screens, loaded once from "parms/aiconst.bin" over its built-in defaults.
#include "src/sysBrisel/node/core_node.h"
#include "src/sysBrisel/stream/parameters.h"

class AIConstant : public Node {
public:
    // The constants in the order they are made (p07 comes before p06).
    struct Parms : Parameters {
        Parm<float> p00{this, "p00", 550.0f};
        Parm<int> p01{this, "p01", 1};
        Parm<int> p02{this, "p02", 1};
        Parm<int> p03{this, "p03", 0};
        Parm<int> p04{this, "p04", 1};
        Parm<int> p05{this, "p05", 1};
        Parm<int> p07{this, "p07", 1};
        Parm<int> p06{this, "p06", 1};
        Parm<int> p08{this, "p08", 1};
        Parm<int> p09{this, "p09", 1};
        Parm<int> p10{this, "p10", 1};
        Parm<float> p11{this, "p11", 90.0f};
        Parm<int> p12{this, "p12", 1};
        Parm<int> p13{this, "p13", 1};
        Parm<int> p14{this, "p14", 1};
        Parm<int> p15{this, "p15", 100};
        Parm<int> p16{this, "p16", 1};
        Parm<float> p17{this, "p17", 1.0f};
        Parm<float> p18{this, "p18", 2.5f};
        Parm<int> p19{this, "p19", 6};
        Parm<int> p20{this, "p20", 12};
        Parm<int> p21{this, "p21", 29};
        Parm<int> p22{this, "p22", 30};
    };

    AIConstant() = default;

    void read(Stream& stream) override { parms.read(stream); }

    // Makes the single instance and loads it; a missing file leaves the defaults. Later
    // calls do nothing.
    static void createInstance();

    // The loaded constants, or the built-in defaults before they are loaded. Inline: the movement
    // asks for them twice a creature a frame, and only the defaults need a guarded static.
    static const Parms& current() { return instance != nullptr ? instance->parms : defaults(); }

    static AIConstant* instance;

    // The creature gravity ('p00'), units per second squared; its default before the constants load.
    static float gravity() { return current().p00.value; }

    Parms parms;

private:
    static const Parms& defaults();
};
