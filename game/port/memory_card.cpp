/*
 * Keeps one program-wide pointer to the worker's body, null until something is installed.
 */
#include "game/port/memory_card.h"

namespace ambrel::card {

namespace {
WorkerBody gWorker = nullptr;
}  // namespace

void setWorkerThread(WorkerBody body) { gWorker = body; }

WorkerBody workerThread() { return gWorker; }

}  // namespace ambrel::card
