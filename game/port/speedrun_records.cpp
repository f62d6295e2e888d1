#include "game/port/speedrun_records.h"

namespace ambrel::speedrun {

namespace {
int gPracticeDay = 0;
Records gRecords;
}  // namespace

int practiceDay() { return gPracticeDay; }
void setPracticeDay(int day) { gPracticeDay = day >= 0 && day <= kLastPracticeDay ? day : 0; }

const Records& readRecords() { return gRecords; }
Records& recordsForUpdate() { return gRecords; }
void eraseRecords() { gRecords = Records{}; }

bool exportSplits(std::string& outFileName) {
    // The splits file needs a finished run; the timer that writes it comes with the speedrun timer.
    outFileName.clear();
    return false;
}

std::uint32_t sumOfBest(const Records& records) {
    std::uint32_t sum = 0, previous = 0;
    for (const Split& split : records.splits) {
        std::uint32_t segment = split.ms - previous;
        for (const Split& best : records.bestSegments) {
            if (best.name == split.name) {
                segment = best.ms;
                break;
            }
        }
        sum += segment;
        previous = split.ms;
    }
    return sum;
}

}  // namespace ambrel::speedrun
