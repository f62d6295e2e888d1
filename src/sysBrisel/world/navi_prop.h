#pragma once
// The parameter record shared by all captains: the common creature parameters followed by the
// captain block, both loaded from "naviMgr.bin" in "parms/" (two record lists, one after the other).
#include "src/sysBrisel/stream/parameters.h"
#include "src/sysBrisel/world/creature.h"

class NaviProp : public CreatureProp {
public:
    // The captain block, built with its defaults in the order records are matched. 'p48' is made twice: a record of the
    // file sets the first one, the second always keeps its default. There is no 'p12' or 'p13'.
    struct CaptainParms : Parameters {
        static constexpr int kCount = 62;

        Parm<float> p00{this, "p00", 120.0f};
        Parm<float> p60{this, "p60", 200.0f};
        Parm<float> p62{this, "p62", 15.0f};
        Parm<float> p01{this, "p01", 100.0f};
        Parm<float> p53{this, "p53", 5.0f};
        Parm<float> p02{this, "p02", 0.2f};
        Parm<float> p03{this, "p03", 0.15f};
        Parm<float> p04{this, "p04", 170.0f};
        Parm<float> p56{this, "p56", 210.0f};
        Parm<float> p38{this, "p38", 1.0f};
        Parm<float> p05{this, "p05", 0.001f};
        Parm<float> p20{this, "p20", 0.1f};
        Parm<float> p06{this, "p06", 0.8f};
        Parm<float> p07{this, "p07", 1.0f};
        Parm<float> p08{this, "p08", 120.0f};
        Parm<float> p09{this, "p09", 2.5f};
        Parm<float> p10{this, "p10", 600.0f};
        Parm<float> p11{this, "p11", 150.0f};
        Parm<float> p24{this, "p24", 100.0f};
        Parm<float> p25{this, "p25", 80.0f};
        Parm<float> p54{this, "p54", 200.0f};
        Parm<float> p26{this, "p26", 1.0f};
        Parm<float> p37{this, "p37", 80.0f};
        Parm<int> p42{this, "p42", 1};
        Parm<float> p39{this, "p39", 30.0f};
        Parm<float> p40{this, "p40", 60.0f};
        Parm<float> p21{this, "p21", 15.0f};
        Parm<float> p41{this, "p41", 16.0f};
        Parm<float> p22{this, "p22", 4.0f};
        Parm<float> p23{this, "p23", 0.04f};
        Parm<float> p14{this, "p14", 5.0f};
        Parm<float> p15{this, "p15", 35.0f};
        Parm<float> p16{this, "p16", 70.0f};
        Parm<float> p17{this, "p17", 160.0f};
        Parm<float> p18{this, "p18", 30.0f};
        Parm<float> p19{this, "p19", 60.0f};
        Parm<float> p27{this, "p27", 30.0f};
        Parm<float> p28{this, "p28", 60.0f};
        Parm<float> p29{this, "p29", 30.0f};
        Parm<float> p30{this, "p30", 60.0f};
        Parm<float> p31{this, "p31", 3.0f};
        Parm<float> p32{this, "p32", 1.0f};
        Parm<float> p33{this, "p33", 0.5f};
        Parm<float> p34{this, "p34", 0.3f};
        Parm<float> p35{this, "p35", 10.0f};
        Parm<float> p36{this, "p36", 0.1f};
        Parm<float> p48{this, "p48", 2.0f};
        Parm<float> p49{this, "p49", 8.0f};
        Parm<float> p43{this, "p43", 0.1f};
        Parm<float> p44{this, "p44", 0.75f};
        Parm<float> p48Second{this, "p48", 0.85f};
        Parm<float> p45{this, "p45", 50.0f};
        Parm<float> p46{this, "p46", 300.0f};
        Parm<float> p47{this, "p47", 200.0f};
        Parm<float> p50{this, "p50", 100.0f};
        Parm<float> p51{this, "p51", 1.0f};
        Parm<float> p52{this, "p52", 10.0f};
        Parm<int> p55{this, "p55", 1};
        Parm<int> p57{this, "p57", 4};
        Parm<int> p58{this, "p58", 3};
        Parm<int> p59{this, "p59", 3};
        Parm<int> p61{this, "p61", 100};
    };

    NaviProp();

    // The creature records, then the captain records, from the same stream.
    void read(Stream& stream) override;

    CaptainParms captainParms;
};
