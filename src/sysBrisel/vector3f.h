#pragma once
// A three-component float vector.

class Stream;

struct Vector3f {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    void read(Stream& stream);  // x, y and z as three big-endian floats
};
