#pragma once
// The game flow's parameter record, read from "parms/gamePrms.bin": the hours of a day, the
// length of a game day and the hours of its light phases.
#include "src/sysBrisel/stream/parameters.h"

class GamePrms : public Parameters {
public:
    // A text longer than the buffer is read onto the current game heap and goes with that heap's
    // reset, so the record never frees it itself.
    GamePrms() = default;

    Parm<float> dayStartHour{this, "t00", 7.0f};
    Parm<float> dayEndHour{this, "t01", 19.0f};
    Parm<float> dayMinutes{this, "p00", 20.0f};  // a whole 24-hour day in minutes of play
    Parm<float> nightEnd{this, "p01", 7.0f};
    Parm<float> morning{this, "s01", 8.0f};
    Parm<float> fullDayStart{this, "p02", 9.0f};
    Parm<float> fullDayEnd{this, "p03", 17.5f};
    Parm<float> evening{this, "s03", 18.5f};
    Parm<float> nightStart{this, "p04", 19.5f};
    Parm<float> hurryUpHour{this, "p05", 16.0f};
    Parm<float> countdownHour{this, "p06", 18.5f};
    Parm<int> unusedInt{this, "x99", 1};
    char unusedTextBuffer[8] = "blah";  // the text reads into this buffer while it fits
    Parm<String> unusedText{this, "x98", String{int(sizeof unusedTextBuffer) - 1, unusedTextBuffer}};
};
