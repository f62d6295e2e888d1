/*
 * Holds the process-wide card-error flag, clear at start, and the worker-start hook, null until
 * one is installed.
 */
#include "game/port/card/memory_card.h"

namespace ambrel::card {

namespace {
std::atomic<std::uint8_t> gCardError{0};
WorkerStart gWorkerStart = nullptr;
}  // namespace

std::atomic<std::uint8_t>& cardErrorFlag() { return gCardError; }

void setWorkerStart(WorkerStart start) { gWorkerStart = start; }

WorkerStart workerStart() { return gWorkerStart; }

}  // namespace ambrel::card
