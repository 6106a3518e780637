// Best-fit blocks of the board's texture memory.
#include "KVX/KVXvoodoo/KVXglideTexMemory.h"

// Keeps texture memory as an address-ordered linked list of used blocks, with free space existing
// only as the gaps between neighbours. Nodes come from a fixed array by index, and a block's index
// is the handle callers keep. Reset must set the real end before Allocate can find room.
void TexMemoryManager::Reset(uint32_t end) {
    for (Node& node : nodes) {
        node = Node();
    }
    cursor = 0;
    nodes[HEAD].next = TAIL;
    nodes[TAIL].prev = HEAD;
    nodes[TAIL].address = end;
    nodes[HEAD].inUse = nodes[TAIL].inUse = true;
    if (end > KVXGLIDE_FENCE_ADDRESS) {
        // The fence is an ordinary used node, so no gap spans 2 MB. It takes one node of the pool,
        // which is empty here, so TakeNode cannot fail.
        const int fence = TakeNode();
        nodes[fence].address = KVXGLIDE_FENCE_ADDRESS;
        nodes[fence].size = KVXGLIDE_FENCE_SIZE;
        LinkAfter(HEAD, fence);
    }
}

int TexMemoryManager::TakeNode() {
    for (int step = 0; step < KVXGLIDE_MEMORY_NODES; ++step) {
        const int node = cursor;
        // The search resumes after the last node taken and gives up after one full round.
        cursor = (cursor + 1) % KVXGLIDE_MEMORY_NODES;
        if (!nodes[node].inUse) {
            nodes[node].inUse = true;
            return node;
        }
    }
    return -1;
}

void TexMemoryManager::LinkAfter(int after, int node) {
    const int next = nodes[after].next;
    nodes[node].prev = after;
    nodes[node].next = next;
    nodes[after].next = node;
    nodes[next].prev = node;
}

int TexMemoryManager::Allocate(uint32_t size) {
    // Rounds up to a multiple of 8: 13 becomes 16, and 16 stays 16.
    size = (size + KVXGLIDE_BLOCK_ALIGN - 1) & ~(KVXGLIDE_BLOCK_ALIGN - 1);
    int after = -1;
    if (nodes[HEAD].next == TAIL) {
        // NOTE: a block larger than the whole memory is refused rather than placed past its end.
        if (size > End()) {
            return -1;
        }
        after = HEAD;
    } else {
        uint32_t best = 0;
        for (int b = HEAD; b != TAIL; b = nodes[b].next) {
            const Node& n = nodes[b];
            // HEAD has address and size 0 and TAIL sits at the end, so the first and last gaps
            // need no special case.
            const uint32_t gap = nodes[n.next].address - n.address - n.size;
            if (gap >= size && (after < 0 || gap < best)) {
                after = b;
                best = gap;
            }
        }
        if (after < 0) {
            return -1;
        }
    }
    const int block = TakeNode();
    if (block < 0) {
        return -1;
    }
    nodes[block].address = nodes[after].address + nodes[after].size;
    nodes[block].size = size;
    LinkAfter(after, block);
    return block;
}

void TexMemoryManager::Free(int block) {
    // The range check ignores the -1 of a texture without a block and protects HEAD and TAIL.
    if (block < 0 || block >= KVXGLIDE_MEMORY_NODES || !nodes[block].inUse) {
        return;
    }
    Node& n = nodes[block];
    // Unlinking is enough to merge the space with the gaps on both sides.
    nodes[n.prev].next = n.next;
    nodes[n.next].prev = n.prev;
    n = Node();
}

uint32_t TexMemoryManager::LargestGap() const {
    if (nodes[HEAD].next == TAIL) {
        return End();
    }
    uint32_t largest = 0;
    for (int b = HEAD; b != TAIL; b = nodes[b].next) {
        const Node& n = nodes[b];
        const uint32_t gap = nodes[n.next].address - n.address - n.size;
        largest = gap > largest ? gap : largest;
    }
    return largest;
}

int TexMemoryManager::Fragmentation() const {
    const int last = nodes[TAIL].prev;
    if (last == HEAD || nodes[last].size == 0) {
        return 0;
    }
    const int before = nodes[last].prev;
    const uint32_t from = before == HEAD ? 0 : nodes[before].address + nodes[before].size;
    // With 0x800 free bytes before a last block of 0x1000, the result is 50. The 64-bit type keeps
    // the product from overflowing.
    const uint64_t gap = nodes[last].address - from;
    return static_cast<int>(gap * 100 / nodes[last].size);
}

int TexMemoryManager::BlockCount() const {
    int count = 0;
    for (int b = nodes[HEAD].next; b != TAIL; b = nodes[b].next) {
        ++count;
    }
    return count;
}
