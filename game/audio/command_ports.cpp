/*
 * Commands reach a track through writePort, called directly or by pumpCommandPorts, which walks
 * one linked list of nodes in the order they were linked. The nodes belong to the callers and are
 * chained through their own next field, so each must stay alive while it is linked. A port's
 * inFlag is the handshake: writePort sets it, and the pump holds back further commands for that
 * port until it is 0 again.
 */
#include "game/audio/command_ports.h"

namespace vaudio {

namespace {
constexpr std::uint8_t kPortZeroChange = 0x08;
constexpr std::uint8_t kPortOneChange = 0x10;
PortRing* gFirst = nullptr;
}  // namespace

void writePort(SeqTrack* track, int port, std::uint16_t value) {
    if (track == nullptr || port < 0 || port >= kPortCount) return;
    track->ports[port].value = value;
    track->ports[port].inFlag = 1;
    if (port == 0 && (track->intEnable & kPortZeroChange)) track->intPending |= kPortZeroChange;
    if (port == 1 && (track->intEnable & kPortOneChange)) track->intPending |= kPortOneChange;
}

namespace {

bool isLinked(const PortRing& ring) {
    for (const PortRing* at = gFirst; at != nullptr; at = at->next) {
        if (at == &ring) return true;
    }
    return false;
}

// Fills a node; a node already in the list keeps its place (and the nodes after it).
void fillNode(PortRing& node, SeqTrack* track, int port, CommandRing* external) {
    const bool linked = isLinked(node);
    // Saved before the reset wipes it; otherwise relinking a node would cut off those after it.
    // The reset also drops commands still waiting in the node.
    PortRing* next = node.next;
    node = {};
    node.target = track;
    node.port = port;
    node.external = external;
    if (linked) {
        node.next = next;
        return;
    }
    PortRing** at = &gFirst;
    while (*at != nullptr) at = &(*at)->next;
    *at = &node;
}

}  // namespace

void linkPortRing(PortRing& ring, SeqTrack* track, int port) { fillNode(ring, track, port, nullptr); }

void linkExternalRing(PortRing& node, CommandRing& ring, SeqTrack* track, int port) {
    fillNode(node, track, port, &ring);
}

void unlinkPortRing(PortRing& ring) {
    // Walks the links rather than the nodes, so removing the head needs no special case.
    for (PortRing** at = &gFirst; *at != nullptr; at = &(*at)->next) {
        if (*at != &ring) continue;
        *at = ring.next;
        break;
    }
    ring.next = nullptr;
}

bool pushCommandDropNew(PortRing& ring, std::uint16_t command) {
    if (ring.count >= kPortRingCapacity) return false;
    // The write slot follows from read and count: with read 14 and count 3 it is 17 % 16 = 1.
    ring.commands[(ring.read + ring.count) % kPortRingCapacity] = command;
    ++ring.count;
    return true;
}

void clearCommandPorts() { gFirst = nullptr; }

int pumpCommandPorts(void* /*unused*/) {
    for (PortRing* ring = gFirst; ring != nullptr; ring = ring->next) {
        if (CommandRing* events = ring->external) {
            // A skipped command stays in its ring. When two nodes share a port, the first delivery
            // sets inFlag, so the second waits for a later pass.
            if (ring->target == nullptr || events->count == 0 || ring->target->ports[ring->port].inFlag != 0) continue;
            const std::uint16_t size = events->size != 0 ? events->size : kCommandRingCapacity;
            const std::uint16_t command = events->entries[events->read];
            events->read = static_cast<std::uint16_t>((events->read + 1) % size);
            --events->count;
            writePort(ring->target, ring->port, command);
            continue;
        }
        if (ring->target == nullptr || ring->count == 0 || ring->target->ports[ring->port].inFlag != 0) continue;
        const std::uint16_t command = ring->commands[ring->read];
        ring->read = (ring->read + 1) % kPortRingCapacity;
        --ring->count;
        writePort(ring->target, ring->port, command);
    }
    return 0;
}

}  // namespace vaudio
