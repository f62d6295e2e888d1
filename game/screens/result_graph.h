#pragma once
// The day result's line graph: the Budlet count of each colour (blue, red, yellow) through the
// hours of the day, one point per hour inside the graph area. Lists hold at most 16 points, so a
// day longer than 16 hours is cut at its 16th hour; an hour the counts table does not hold is
// logged and left out of the graph instead of stopping the game.
#include <cstdint>

namespace zen {

// What the graph reads of the day (the player state and the clock answer in the game).
struct ResultGraphDay {
    bool tutorial = false;
    bool hasPlayerState = false;
    std::uint8_t colourOn[3] = {1, 1, 1};  // blue, red, yellow
    int firstHour = 7;
    int lastHour = 19;
    std::int32_t redCount = 0;
    // The count of a colour at an hour; false for an hour outside the table.
    bool (*hourCount)(int colour, int hour, std::int32_t& count) = nullptr;
};

class ResultGraph {
public:
    static constexpr int kColours = 3;
    static constexpr int kMostPoints = 16;
    static constexpr int kFixedPoints = 13;  // the tutorial's curve and the curve without a game
    static constexpr int kFirstGraphHour = 7;
    static constexpr int kBelowArea = 110;  // a negative count plots below the area

    static constexpr int kLineWidth = 18;

    // Computes the point lists for the area (left, top, right, bottom).
    void setup(int left, int top, int right, int bottom, const ResultGraphDay& day);
    // A line strip per colour that is on through its leading points of a count of 0 or more (two
    // at least), `offsetX` to the right, in the colour's line colour with `alpha`. The caller sets
    // the 2D context up.
    void draw(int alpha, int offsetX) const;

    std::int32_t max = 0;
    std::int32_t min = 0;
    std::int32_t redCount = 0;
    std::uint8_t colourOn[kColours] = {};
    std::int16_t points[kColours][kMostPoints][2] = {};
    std::int32_t counts[kColours][kMostPoints] = {};
    int pointCount[kColours] = {};
};

}  // namespace zen
