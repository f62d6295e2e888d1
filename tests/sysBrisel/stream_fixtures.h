#pragma once
// Fixtures shared by the stream, tokenizer and parameter tests.
#include <cstdint>
#include <string>
#include <vector>

#include "src/sysBrisel/stream/log_stream.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"
#include "tests/support/be_writer.h"
#include "tests/support/output_capture.h"
#include "tests/support/temp_dir_test.h"

namespace ambrel::test {

// Module prints reach standard output, captured, while this is alive.
class CapturedLog {
public:
    explicit CapturedLog(int debugPrint = 1) : previousStream_(gLogStream), previousDebug_(gsys->debugPrint) {
        gLogStream = &stream;
        gsys->debugPrint = debugPrint;
    }
    ~CapturedLog() {
        gLogStream = previousStream_;
        gsys->debugPrint = previousDebug_;
    }
    std::string take() { return capture_.take(); }

    LogStream stream;

private:
    StdoutCapture capture_;
    LogStream* previousStream_;
    int previousDebug_;
};

// Files opened through the system object: a temporary folder to hold "assets/", and a heap
// for the shared file read buffer. The buffer outlives any one test, so the heap's memory
// lives as long as the process.
class OpenFileTest : public TempDirTest {
protected:
    static constexpr int kHeapIndex = StdSystem::kHeapCount - 1;
    static constexpr int kHeapSize = 1 << 20;  // room for the 256 KB read buffer

    void SetUp() override {
        TempDirTest::SetUp();
        savedHeap_ = gsys->heaps[kHeapIndex];
        savedCurrent_ = gsys->currentHeap;
        gsys->heaps[kHeapIndex] = processHeap();
        gsys->currentHeap = kHeapIndex;
    }
    void TearDown() override {
        processHeap() = gsys->heaps[kHeapIndex];
        gsys->heaps[kHeapIndex] = savedHeap_;
        gsys->currentHeap = savedCurrent_;
        TempDirTest::TearDown();
    }

    // Writes a file that DVDOpen finds as `discPath`.
    static void writeDiscFile(const std::string& discPath, const std::vector<std::uint8_t>& bytes) {
        BeWriter writer;
        writer.bytes(bytes.data(), bytes.size());
        ASSERT_TRUE(writer.saveTo("assets/" + discPath));
    }

private:
    static Heap& processHeap() {
        static Heap heap = [] {
            Heap h;
            h.type = Heap::TopDown;
            h.size = kHeapSize;
            h.base = new std::uint8_t[kHeapSize];
            h.end = h.base + kHeapSize;
            h.low = h.base;
            h.high = h.end;
            h.flags = 256;  // the flags every heap is created with
            h.name = "streamTests";
            return h;
        }();
        return heap;
    }

    Heap savedHeap_;
    int savedCurrent_ = -1;
};

}  // namespace ambrel::test
