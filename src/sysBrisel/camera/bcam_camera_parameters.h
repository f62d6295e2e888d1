#pragma once
// The player camera's parameter file: a version and a parameter set of an int table and 54
// floats, read in one of two layouts.
#include "src/sysBrisel/node/core_node.h"

class Stream;

class BcamCameraParameters : public Node {
public:
    static constexpr int kFloatCount = 54;
    static constexpr int kCountedLayoutVersion = 7;  // from this version on the set reads itself

    // The floats the camera helpers of this library read; the camera code owns the others.
    enum FloatIndex : int {
        kDistanceScale = 0,  // the camera distance at which the zoom reaches its far values
        kZoomNear = 1,       // zoomValue's pair
        kZoomFar = 2,
        kFollowWeightNear = 3,  // weight of a watched captain among its Budlet
        kFollowWeightFar = 4,
        kHeightOffsetNear = 5,  // added to the watched point's height
        kHeightOffsetFar = 6,
        kFollowRadius = 7,  // Budlet nearer the captain than this (horizontally) pull the watched point
    };

    // The parameter set: the int table and the floats.
    struct ParameterSet {
        // Version 7 and later: an s32 count and that many ints, then an s32 count and that many
        // floats. Values beyond the table are skipped; those the file lacks keep their value.
        void read(Stream& stream);

        int intCount = 0;
        int* ints = nullptr;
        float floats[kFloatCount] = {};
    };

    explicit BcamCameraParameters(int intCount = 0);
    BcamCameraParameters(const BcamCameraParameters&) = delete;
    BcamCameraParameters& operator=(const BcamCameraParameters&) = delete;

    // The version, then the set: below version 7 as many ints as the table holds and the 54 floats.
    void read(Stream& stream) override;

    int version = 0;
    ParameterSet parameters;
};
