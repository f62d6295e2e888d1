// A program the card worker's crash test starts: it saves one card file again and again through
// the worker's safe write, each time a new version, and is cut off at a random moment by a
// thread of its own that ends the process abruptly (no clean-up, like a kill).
//   card_child SAVE_FOLDER SEED MAX_MICROSECONDS
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "game/port/card/card_service.h"
#include "game/screens/card_worker.h"
#include "platform/system_info.h"
#include "tests/screens/card_child/versioned_file.h"

int main(int argc, char** argv) {
    namespace card = ambrel::card;
    if (argc < 4) return 64;
    ambrel::platform::setEnv("AMBREL_SAVE_DIR", argv[1]);
    std::mt19937 random(static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10)));
    const unsigned limit = static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10));
    const unsigned cutAfter = std::uniform_int_distribution<unsigned>(0, limit)(random);

    card::startWorker();
    std::thread killer([cutAfter] {
        std::this_thread::sleep_for(std::chrono::microseconds(cutAfter));
        std::_Exit(0);
    });
    killer.detach();

    // Continue after the version on the card, so every run replaces the previous one.
    std::uint32_t version = ambrel::test::readVersion(card::filePath(0, ambrel::test::kVersionedName)).value_or(0);
    for (;;) {
        ++version;
        std::vector<std::uint8_t> data = ambrel::test::versionedBytes(version);
        card::FileStatus status{};
        std::memcpy(status.name, ambrel::test::kVersionedName, std::strlen(ambrel::test::kVersionedName));
        status.length = static_cast<std::uint32_t>(data.size());
        status.commentAddress = 0;
        card::postRequest(card::kRequestMount, 0, nullptr, 0, 0);
        card::waitWorker();
        card::postRequest(card::kRequestSafeWrite, reinterpret_cast<std::uintptr_t>(&status), data.data(), 0, 0);
        card::waitWorker();
    }
}
