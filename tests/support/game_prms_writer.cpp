/*
 * Pairs each value with its record id and leaves the encoding to parameterList. The order of the
 * list is the order of the records: s01 stands between p01 and p02, so sorting the entries by id
 * would change the file.
 */
#include "tests/support/game_prms_writer.h"

#include "tests/support/parameter_file_writer.h"

namespace ambrel::test {

std::vector<std::uint8_t> gamePrmsFile(const GamePrmsValues& v) {
    return parameterList({{"t00", v.dayStartHour},
                          {"t01", v.dayEndHour},
                          {"p00", v.dayMinutes},
                          {"p01", v.nightEnd},
                          {"s01", v.morning},
                          {"p02", v.fullDayStart},
                          {"p03", v.fullDayEnd},
                          {"s03", v.evening},
                          {"p04", v.nightStart},
                          {"p05", v.hurryUpHour},
                          {"p06", v.countdownHour},
                          {"x99", v.unusedInt},
                          {"x98", v.unusedText}});
}

}  // namespace ambrel::test
