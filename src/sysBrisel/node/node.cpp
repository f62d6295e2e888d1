// The tree links of named nodes and the per-frame walk of a node tree.
#include <cstdio>

#include "src/sysBrisel/node/core_node.h"
#include "src/sysBrisel/stream/stream.h"
#include "src/sysBrisel/system/system.h"

namespace {

constexpr int kLoadPathCapacity = 256;  // the node's file path buffer, terminating zero included

}  // namespace

void CoreNode::read(Stream& /*stream*/) {}

void CoreNode::add(CoreNode* node) {
    node->parent = this;
    node->next = nullptr;
    if (child == nullptr) {
        child = node;
        return;
    }
    CoreNode* last = child;
    while (last->next != nullptr) last = last->next;
    last->next = node;
}

void CoreNode::remove() {
    if (parent != nullptr) {
        if (parent->child == this) {
            parent->child = next;
        } else {
            for (CoreNode* sibling = parent->child; sibling != nullptr; sibling = sibling->next) {
                if (sibling->next == this) {
                    sibling->next = next;
                    break;
                }
            }
        }
    }
    parent = nullptr;
    next = nullptr;
}

// The children of a Node are Nodes.
void Node::update() {
    for (CoreNode* link = child; link != nullptr; link = link->next) {
        auto* node = static_cast<Node*>(link);
        if (!node->isActive()) continue;  // its whole subtree rests
        node->preUpdate();
        node->update();
    }
}

void Node::draw(Graphics& gfx) {
    for (CoreNode* link = child; link != nullptr; link = link->next) static_cast<Node*>(link)->draw(gfx);
}

void Node::render(Graphics& gfx) { draw(gfx); }

void Node::hook2() { preUpdate(); }
void Node::hook3() { preUpdate(); }
void Node::hook4() { preUpdate(); }

void Node::load(const char* directory, const char* fileName) {
    char path[kLoadPathCapacity];
    const int needed = std::snprintf(path, sizeof(path), "%s%s", directory, fileName);
    if (needed < 0 || needed >= kLoadPathCapacity) return;  // too long to name a data file: nothing is read
    Stream* stream = gsys->openFile(path, true, false);
    if (stream == nullptr) return;
    read(*stream);
    stream->close();
}
