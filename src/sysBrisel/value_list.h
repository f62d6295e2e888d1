#pragma once
// A brace-enclosed list of floats in the game's token syntax, used by the animation and
// cut-scene text files.
class TextTokenizer;

struct ValueList {
    static constexpr int kGrowth = 2048;  // values added when a list without room grows

    int count = 0;
    int capacity = 0;
    float* values = nullptr;

    // Reads "{ [size n label] v ... }": before every eighth value one extra token is read,
    // which may be "size" with the declared number of values and one more token.
    void read(TextTokenizer& tokenizer);
    void append(float value);
};
