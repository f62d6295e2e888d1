#pragma once
// A node with an array of children: the base of the event classes.
#include "src/sysBrisel/node/narray.h"

class NNode {
public:
    explicit NNode(NArray<NNode>* children = nullptr) : children(children) {}
    virtual ~NNode() = default;

    virtual void setChild(int index, NNode* node);
    virtual void addChild(NNode* node);
    virtual void addChild(int index, NNode* node);
    virtual void removeChild(NNode* node);
    virtual void removeChild(int index);
    virtual void removeAllChildren();
    NNode* getChild(int index);

    NArray<NNode>* children;  // not owned; may be null
};
