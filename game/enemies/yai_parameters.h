#pragma once
// The values of the shared parameters that each second-family kind starts with, before its
// parameter file is read.
class TekiParameters;

void applyYaiParameterDefaults(TekiParameters& parameters, int kind);
