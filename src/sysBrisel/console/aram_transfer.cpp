// Transfers between main and auxiliary memory. The data stays in main memory on this
// platform, so a transfer is bookkeeping only: it reserves addresses, takes a transfer block
// and completes at once.
#include <map>
#include <new>

#include "src/sysBrisel/console/os.h"
#include "src/sysBrisel/render/texture.h"
#include "src/sysBrisel/system/module_log.h"
#include "src/sysBrisel/system/system.h"

namespace {

const ambrel::ModuleLog kLog{"System"};

// Transfers being completed, by their id.
std::map<std::uint32_t, AramTransferBlock*> gTransfers;
std::uint32_t gNextTransferId = 0;

void unlink(AramTransferBlock* block) {
    block->prev->next = block->next;
    block->next->prev = block->prev;
    block->prev = block->next = nullptr;
}

void insertLast(AramTransferBlock& list, AramTransferBlock* block) {
    block->next = &list;
    block->prev = list.prev;
    list.prev->next = block;
    list.prev = block;
}

void insertFirst(AramTransferBlock& list, AramTransferBlock* block) {
    block->prev = &list;
    block->next = list.next;
    list.next->prev = block;
    list.next = block;
}

// The first free block, moved to the in-use list; fatal with `exhausted` when there is none.
AramTransferBlock* takeBlock(System& system, const char* exhausted) {
    AramTransferBlock* const block = system.transfersFree.next;
    if (block == &system.transfersFree) kLog.error("%s", exhausted);
    unlink(block);
    insertLast(system.transfersInUse, block);
    return block;
}

void queueTransfer(System& system, AramTransferBlock* block) {
    const std::uint32_t id = gNextTransferId++;
    gTransfers[id] = block;
    AramTransferBlock* const done = gTransfers[id];
    unlink(done);
    insertLast(system.transfersFree, done);
    system.transferComplete = 1;
    gTransfers.erase(id);
}

}  // namespace

void System::makeTransferBlocks() {
    auto* blocks = static_cast<AramTransferBlock*>(alloc(sizeof(AramTransferBlock) * kTransferBlockCount));
    transfersInUse.prev = transfersInUse.next = &transfersInUse;
    transfersFree.prev = transfersFree.next = &transfersFree;
    for (int i = 0; i < kTransferBlockCount; ++i) insertLast(transfersFree, new (&blocks[i]) AramTransferBlock);
}

std::uint32_t System::aramStore(void* ram, std::uint32_t length, std::uint32_t aux) {
    waitAramTransfer();
    if (aux == 0) {
        aux = archiveRegion.cursor;
        if (std::uint64_t(archiveRegion.cursor) + length > std::uint64_t(archiveRegion.base) + archiveRegion.size) {
            kLog.error("Cannot fit data into aram!\n");
        }
        archiveRegion.cursor += length;
        if (aux == 0) kLog.error("Cannot fit data into aram!\n");
    }
    AramTransferBlock* const block = takeBlock(*this, "NO ARAM TRANS BLOCKS LEFT !!!\n");
    transferComplete = 0;
    ambrel::dc::flushRange(ram, length);
    queueTransfer(*this, block);
    return aux;
}

void System::aramFetch(std::uint32_t /*aux*/, void* /*ram*/, std::uint32_t /*length*/) {
    waitAramTransfer();
    AramTransferBlock* const block = takeBlock(*this, "NO ARAM TRANS BLOCKS LEFT !!!\n");
    transferComplete = 0;
    queueTransfer(*this, block);
}

int System::waitAramTransfer() {
    // Transfers complete inside the call that starts them, so the flag is always set here.
    while (transferComplete == 0) ambrel::os::yieldThread();
    return transferComplete;
}

void System::aramFetchTexture(CacheTexture* texture) {
    AramTransferBlock* const block = takeBlock(*this, "NO TEXTURE ARAM TRANS BLOCKS LEFT!!!\n");
    if (texture->pendingTransfer != nullptr) kLog.error("Already transfering texture!!!!\n");
    texture->pendingTransfer = block;
    textureTransfer = 0;
    unlink(block);
    insertFirst(transfersFree, block);
    texture->pendingTransfer = nullptr;
    texture->texels = texture->image->data;
    textureTransfer = 1;
    while (textureTransfer == 0) ambrel::os::yieldThread();
}
