/*
 * Holds the program's one channel array, zeroed before first use.
 */
#include "game/audio/dsp_channel.h"

namespace vaudio {

DspChannel* dspChannels() {
    static DspChannel channels[kDspChannelCount]{};
    return channels;
}

}  // namespace vaudio
