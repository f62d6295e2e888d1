#pragma once
// The node manager that main creates before the application: a flag and the root of the node
// tree, under which the application hangs itself. The flag is set when the application is
// destroyed.
#include <cstdint>

#include "src/sysBrisel/node/core_node.h"

struct NodeMgr {
    std::uint8_t flag = 0;
    CoreNode root{"CoreNode"};
};

// Set by main; null before it (an application made without it hangs itself nowhere).
extern NodeMgr* nodeMgr;
