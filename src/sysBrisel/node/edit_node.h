#pragma once
// A tree node that can describe itself on the debug screen, one line of text each.
#include "src/sysBrisel/node/core_node.h"

class Graphics;

class EditNode : public CoreNode {
public:
    static constexpr int kInfoLineHeight = 12;  // screen rows per info line

    explicit constexpr EditNode(const char* name = "CoreNode") : CoreNode(name) {}

    virtual void editHook() {}
    // Prints the node's line below `line`, which moves on by one line height.
    virtual void infoLine(Graphics& /*gfx*/, int& /*line*/) {}
};
