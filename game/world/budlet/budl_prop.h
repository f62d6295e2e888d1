#pragma once
// The Budl parameter set: the creature part (with its own default for s00) and the Budl part, read
// from one record stream. The ids are the parameter file's record ids; a file without a record
// keeps the default.
#include "src/sysBrisel/stream/parameters.h"
#include "src/sysBrisel/world/creature.h"

class BudlProp : public CreatureProp {
public:
    struct Parms : Parameters {
        Parm<float> p00{this, "p00", 84.0f};   // walking speed (ratio 0)
        Parm<float> p01{this, "p01", 162.5f};  // running speed of a leaf (ratio 1)
        Parm<float> p03{this, "p03", 100.0f};  // health at birth
        Parm<float> p04{this, "p04", 10.0f};   // attack power, blue
        Parm<int> p05{this, "p05", 1};
        Parm<int> p06{this, "p06", 2};
        Parm<float> p07{this, "p07", 0.8f};  // pluck position scale
        Parm<float> p08{this, "p08", 1.5f};
        Parm<float> p09{this, "p09", 1.2f};
        Parm<float> p10{this, "p10", 150.0f};
        Parm<float> p11{this, "p11", 200.0f};
        Parm<float> p12{this, "p12", 15.0f};  // attack power, red
        Parm<float> p13{this, "p13", 10.0f};  // attack power, yellow
        Parm<float> p14{this, "p14", 5.0f};   // press time (p14 - p15 is the squash)
        Parm<float> p15{this, "p15", 3.0f};
        Parm<float> p16{this, "p16", 1.0f};
        Parm<float> p17{this, "p17", 5.0f};    // below: standing or turning
        Parm<float> p18{this, "p18", 35.0f};   // walk band
        Parm<float> p19{this, "p19", 70.0f};   // run band
        Parm<float> p20{this, "p20", 160.0f};  // fast-run band
        Parm<float> p21{this, "p21", 30.0f};   // walk band rates
        Parm<float> p22{this, "p22", 60.0f};
        Parm<float> p23{this, "p23", 30.0f};  // run band rates
        Parm<float> p24{this, "p24", 60.0f};
        Parm<float> p25{this, "p25", 30.0f};  // fast-run rate
        Parm<float> p26{this, "p26", 60.0f};
        Parm<float> p27{this, "p27", 6.0f};    // base radius, lower bound
        Parm<float> p28{this, "p28", 100.0f};  // mass factor
        Parm<float> p29{this, "p29", 600.0f};
        Parm<float> p30{this, "p30", 1000.0f};
        Parm<float> p31{this, "p31", 10.0f};
        Parm<float> p32{this, "p32", 200.0f};
        Parm<float> p33{this, "p33", 800.0f};
        Parm<float> p34{this, "p34", 10.0f};  // base radius, upper bound
        Parm<float> p35{this, "p35", 0.6f};
        Parm<float> p36{this, "p36", 0.6f};
        Parm<float> p37{this, "p37", 40.0f};
        Parm<float> p38{this, "p38", 1.0f};  // pressed scale
        Parm<float> p39{this, "p39", 8.0f};  // ground-contact size
        Parm<float> p40{this, "p40", 15.0f};
        Parm<float> p41{this, "p41", 100.0f};
        Parm<float> p42{this, "p42", 100.0f};
        Parm<float> p43{this, "p43", 0.7f};  // longest lying time
        Parm<float> p44{this, "p44", 10.0f};
        Parm<float> p45{this, "p45", 10.0f};
        Parm<float> p46{this, "p46", 10.0f};
        Parm<float> p47{this, "p47", 10.0f};
        Parm<float> p48{this, "p48", 0.01f};
        Parm<float> p49{this, "p49", 1.0f};
        Parm<float> p50{this, "p50", 1.0f};
        Parm<float> p51{this, "p51", 4.0f};
        Parm<float> p52{this, "p52", 4.0f};
        Parm<float> p53{this, "p53", 1.0f};
        Parm<float> p54{this, "p54", 220.0f};  // running speed of a flower
        Parm<float> p55{this, "p55", 3.0f};    // running time before FIRED and BUBBLE end
        Parm<float> p56{this, "p56", 0.8f};    // a dying flower leaves a sprout with 1 - p56
        Parm<float> p57{this, "p57", 2.0f};
        Parm<float> p58{this, "p58", 50.0f};
        Parm<float> p59{this, "p59", 200.0f};
        Parm<float> p60{this, "p60", 200.0f};  // night shelter radius
        Parm<float> p61{this, "p61", 250.0f};
        Parm<int> p62{this, "p62", 30};  // drowning delay, frames
        Parm<int> p63{this, "p63", 10};  // drowning delay, random frames
        Parm<float> p64{this, "p64", 5.0f};
        Parm<float> p65{this, "p65", 160.0f};  // running speed of a bud
        Parm<float> p66{this, "p66", 300.0f};
        Parm<float> p67{this, "p67", 110.0f};
        Parm<float> p68{this, "p68", 160.0f};
        Parm<float> p69{this, "p69", 1.5f};
        Parm<float> p70{this, "p70", 150.0f};
        Parm<float> p71{this, "p71", 300.0f};
        Parm<float> p72{this, "p72", 0.65f};
        Parm<float> p73{this, "p73", 50.0f};
        Parm<float> p74{this, "p74", 0.7f};  // shortest lying time
        Parm<float> p75{this, "p75", 10.0f};
        Parm<float> p76{this, "p76", 120.0f};
        Parm<float> p77{this, "p77", 765.0f};
    };

    BudlProp() { creatureProps.s00.value = 0.1f; }

    void read(Stream& stream) override {
        creatureProps.read(stream);
        budlProps.read(stream);
    }

    Parms budlProps;
};
