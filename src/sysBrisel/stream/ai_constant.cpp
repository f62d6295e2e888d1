/*
 * Holds the single AIConstant; current() falls back to the built-in block until createInstance
 * sets the pointer.
 */
#include "src/sysBrisel/stream/ai_constant.h"

AIConstant* AIConstant::instance = nullptr;

void AIConstant::createInstance() {
    if (instance != nullptr) return;
    instance = new AIConstant;
    instance->load("parms/", "aiconst.bin");
}

const AIConstant::Parms& AIConstant::defaults() {
    static const Parms builtIn;
    return builtIn;
}
