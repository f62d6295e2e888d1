#pragma once
// The game heaps of the application and its section flow, and the blocks they live in.
namespace ambrel::flow {

enum AppHeap : int {
    kSystemHeap = 0,    // "sys", made by the System
    kOverlayHeap = 1,   // "ovl"
    kAppHeap = 2,       // "app", made anew at every section change
    kLoadHeap = 3,      // "load": the loading banners
    kEnemyHeap = 4,     // "teki"
    kMovieHeap = 5,     // "movie": tutorial and menu windows
    kMessageHeap = 6,   // "message": the map select's and the screen test's message screens
    kLanguageHeap = 7,  // "language", inside heap 1
};

constexpr int kLoadHeapBytes = 8 << 20;
constexpr int kLanguageHeapBytes = 8 << 20;
constexpr int kEnemyHeapBytes = 10 << 20;
constexpr int kMovieHeapBytes = 256 << 10;
constexpr int kMessageHeapBytes = 0x19800;

// Makes heap `index` over a new block of its own (pages are only committed when used), first
// emptying the heap it replaces (its destructors run) and giving that heap's block back.
void makeOwnedHeap(int index, const char* name, int size, int type);
// Empties every heap above heap 0 (their destructors run), gives back every block makeOwnedHeap
// made and forgets those heaps.
void releaseOwnedHeaps();

}  // namespace ambrel::flow
