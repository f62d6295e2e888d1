/*
 * Forwards child operations to the node's pointer array, logging and doing nothing when there is
 * no array. Bad indices pass without a message, since the array itself ignores them. Nodes are
 * neither created nor deleted here.
 */
#include "src/sysBrisel/node/nnode.h"

#include <cstdint>

#include "src/sysBrisel/system/module_log.h"

namespace {

const ambrel::ModuleLog kLog{"nlibsystem"};

// The messages show a node by the low 32 bits of its address.
unsigned shown(const NNode* node) { return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(node)); }

bool isFull(const NArray<NNode>& array) { return array.count == array.capacity; }

}  // namespace

void NNode::setChild(int index, NNode* node) {
    if (children == nullptr) {
        kLog.print("?setChild:children==null:this:%08x\n", shown(this));
        return;
    }
    // Setting past the count raises it: index 3 in a new array makes the count 4, with null
    // entries before it.
    children->set(index, node);
}

void NNode::addChild(NNode* node) {
    if (children == nullptr) {
        kLog.print("?addChild:children==null:this:%08x\n", shown(this));
        return;
    }
    // Only the message depends on this test; add itself drops the node when the array is full.
    if (isFull(*children)) kLog.print("?full:%08x\n", shown(this));
    children->add(node);
}

void NNode::addChild(int index, NNode* node) {
    if (children == nullptr) {
        kLog.print("?addChild:children==null:this:%08x\n", shown(this));
        return;
    }
    if (isFull(*children)) {
        kLog.print("?full:%08x\n", shown(this));
        return;
    }
    // An index at or past the count appends instead, and a negative one is ignored.
    children->insert(index, node);
}

void NNode::removeChild(NNode* node) {
    if (children == nullptr) {
        kLog.print("?removeChild:children==null:this:%08x\n", shown(this));
        return;
    }
    children->remove(node);
}

void NNode::removeChild(int index) {
    if (children == nullptr) {
        kLog.print("?removeChild:children==null:this:%08x\n", shown(this));
        return;
    }
    children->removeAt(index);
}

void NNode::removeAllChildren() {
    if (children == nullptr) {
        kLog.print("?removeAllChildren:children==null:this:%08x\n", shown(this));
        return;
    }
    children->removeAll();
}

NNode* NNode::getChild(int index) {
    if (children == nullptr) {
        kLog.print("?getChild:children==null:this:%08x\n", shown(this));
        return nullptr;
    }
    // The capacity bounds the index, so a slot past the count can still yield a removed node:
    // taking A out of [A, B] leaves B in slot 1 too.
    return children->get(index);
}
