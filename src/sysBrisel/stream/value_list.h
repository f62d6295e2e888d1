#pragma once
// A brace-enclosed list of floats in the game's token syntax, used by the animation and
// cut-scene text files.
class TextTokenizer;

struct ValueList {
    static constexpr int kGrowth = 2048;  // values added when a list without room grows

    ValueList() = default;
    ValueList(const ValueList&) = delete;
    ValueList& operator=(const ValueList&) = delete;
    ~ValueList();

    int count = 0;
    int capacity = 0;
    float* values = nullptr;
    // The values are a growing block of the list's own; once a read is complete they move to the
    // current game heap (with the rest of what was loaded) and the list owns nothing.
    bool ownsValues = false;

    // Reads "{ [size n label] v ... }": before every eighth value one extra token is read,
    // which may be "size" with the declared number of values and one more token.
    void read(TextTokenizer& tokenizer);
    void append(float value);

private:
    // Room for `room` values in a new block of the list's own, the values kept.
    void resize(int room);
    // Room for `room` values on the current game heap (without one, a block of the list's own),
    // the values kept: a list that declares its size is read straight into its final place.
    void placeOnHeap(int room);
};
