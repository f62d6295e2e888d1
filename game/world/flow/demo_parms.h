#pragma once
// The first-event demos' distances and timer, read by the game set-up from "parms/demo.bin";
// parameters not in the file keep their defaults.
#include "src/sysBrisel/node/core_node.h"
#include "src/sysBrisel/stream/parameters.h"

class DemoParms : public Node {
public:
    DemoParms() : Node("<Node>") {}

    void read(Stream& stream) override { parameters.read(stream); }

    Parameters parameters;
    Parm<float> approachDistance{&parameters, "p00", 150.0f};  // a container's first-approach demo
    Parm<float> eventDistance{&parameters, "p01", 100.0f};
    Parm<float> p02{&parameters, "p02", 6.0f};
    Parm<float> timerSeconds{&parameters, "p03", 30.0f};  // the Budl state machine's demo timer
    Parm<float> drawDistance{&parameters, "p04", 150.0f};

    // The global demo parameters; none before the first game set-up.
    static inline DemoParms* current = nullptr;
};
