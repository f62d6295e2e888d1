#include "tests/support/game_prms_writer.h"

#include "tests/support/be_writer.h"

namespace ambrel::test {

std::vector<std::uint8_t> gamePrmsFile(const GamePrmsValues& v) {
    BeWriter w;
    w.parmFloat("t00", v.dayStartHour).parmFloat("t01", v.dayEndHour).parmFloat("p00", v.dayMinutes);
    w.parmFloat("p01", v.nightEnd).parmFloat("s01", v.morning).parmFloat("p02", v.fullDayStart);
    w.parmFloat("p03", v.fullDayEnd).parmFloat("s03", v.evening).parmFloat("p04", v.nightStart);
    w.parmFloat("p05", v.hurryUpHour).parmFloat("p06", v.countdownHour);
    w.parmInt("x99", v.unusedInt).parmString("x98", v.unusedText);
    w.parmEnd();
    return w.data();
}

std::vector<std::uint8_t> emptyArchiveIndex() {
    BeWriter w;
    w.u32(0);  // not read
    w.u32(0);  // entries
    return w.data();
}

}  // namespace ambrel::test
