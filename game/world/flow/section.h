#pragma once
// A top-level section or one-player sub-section: a node with an initialisation of its own, run by
// the game flow's section change on freshly emptied memory.
#include "src/sysBrisel/node/core_node.h"

class Section : public Node {
public:
    Section() : Node("<Node>") {}
    explicit Section(const char* name) : Node(name) {}

    // Builds the section's sub-nodes, screens and managers; anything it takes from the game heaps
    // comes from heap 2 ("app").
    virtual void init() {}
};
