// A stand-in for the game program and the disc converter, started by the tools' host-service
// tests. The first argument says what it does:
//   flood BYTES            writes BYTES letters to standard output, with noise on standard error
//   exit CODE              exits with CODE
//   record FILE ARGS...    writes each argument as "[arg]\n" to FILE (in the working folder)
//   --budlet-model COLOUR ID
//                          as the game selecting a Budlet model: appends "COLOUR ID\n" to the file
//                          STUB_BUDLET_RECORD names (in the working folder); exits with 1 for the
//                          colour STUB_FAIL_COLOUR names, else 0
//   convert -i IN -o OUT -f iso
//                          copies IN to OUT after a short wait, as the converter would; an input
//                          that holds "bad" fails with exit code 1
// Started without arguments (a launcher it stands in for) it writes "started" to the file that
// STUB_STARTED_FILE names, when that is set. Given anything else (the game's own options) it writes
// each argument as "[arg]\n" and then "cwd=" and its working folder to the file that
// STUB_GAME_RECORD names, when that is set.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/files.h"
#include "platform/system_info.h"

namespace {

// Exit code for a request the stub does not understand.
constexpr int kUsageError = 64;
constexpr std::size_t kChunk = 65536;
// Long enough for the converter's 50 ms polling to tick a few times.
constexpr std::chrono::milliseconds kConvertTime{300};

int flood(std::size_t bytes) {
    std::string chunk(kChunk, ' ');
    std::size_t written = 0;
    while (written < bytes) {
        const std::size_t n = std::min(kChunk, bytes - written);
        for (std::size_t i = 0; i < n; ++i) chunk[i] = static_cast<char>('a' + (written + i) % 26);
        if (std::fwrite(chunk.data(), 1, n, stdout) != n) return 1;
        std::fprintf(stderr, "noise at %zu\n", written);
        written += n;
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argvHost) {
    namespace platform = ambrel::platform;
    // UTF-8 on every host, so a test sees exactly the arguments it passed.
    const std::vector<std::string> arguments = platform::programArguments(argc, argvHost);
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    argc = static_cast<int>(argv.size());
    if (argc < 2) {
        const auto started = platform::getEnv("STUB_STARTED_FILE");
        if (!started || started->empty()) return kUsageError;
        return platform::replaceFile(*started, std::string("started\n")) ? 0 : 1;
    }
    const std::string mode = argv[1];
    if (mode == "flood" && argc == 3) return flood(std::strtoull(argv[2], nullptr, 10));
    if (mode == "exit" && argc == 3) return std::atoi(argv[2]);
    if (mode == "record" && argc >= 3) {
        std::string text;
        for (int i = 3; i < argc; ++i) text += "[" + std::string(argv[i]) + "]\n";
        return platform::replaceFile(argv[2], text) ? 0 : 1;
    }
    if (mode == "--budlet-model" && argc == 4) {
        const auto record = platform::getEnv("STUB_BUDLET_RECORD");
        if (record && !record->empty()) {
            const std::string before = platform::readTextFile(*record).value_or("");
            if (!platform::replaceFile(*record, before + argv[2] + " " + argv[3] + "\n")) return 1;
        }
        const auto fail = platform::getEnv("STUB_FAIL_COLOUR");
        return fail && *fail == argv[2] ? 1 : 0;
    }
    if (mode == "convert" && argc == 8) {
        std::this_thread::sleep_for(kConvertTime);
        const auto input = platform::readTextFile(argv[3]);
        if (!input || input->find("bad") != std::string::npos) return 1;
        return platform::replaceFile(argv[5], *input) ? 0 : 1;
    }
    if (const auto record = platform::getEnv("STUB_GAME_RECORD"); record && !record->empty()) {
        std::string text;
        for (int i = 1; i < argc; ++i) text += "[" + std::string(argv[i]) + "]\n";
        text += "cwd=" + platform::currentDirectory() + "\n";
        return platform::replaceFile(*record, text) ? 0 : 1;
    }
    return kUsageError;
}
