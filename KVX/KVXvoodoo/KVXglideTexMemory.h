// The board's texture memory as the Glide driver manages it: blocks ordered by address between
// a head and a tail, a fence at 2 MB that no texture may cross, best-fit allocation from a
// fixed pool of nodes, and the figures the driver reports and ages memory by.
#pragma once

#include <cstdint>

constexpr int KVXGLIDE_MEMORY_NODES = 1024;
constexpr uint32_t KVXGLIDE_FENCE_ADDRESS = 0x200000; // textures never straddle 2 MB
constexpr uint32_t KVXGLIDE_FENCE_SIZE = 8;
constexpr uint32_t KVXGLIDE_BLOCK_ALIGN = 8;

class TexMemoryManager {
  public:
    TexMemoryManager() { Reset(0); }

    // Empties the memory; end is the address after the last byte (grTexMaxAddress).
    void Reset(uint32_t end);
    // A block of at least size bytes (rounded up to 8) in the smallest gap that holds it, the
    // first on a tie; -1 when no gap or no node is left.
    int Allocate(uint32_t size);
    void Free(int block);
    uint32_t Address(int block) const { return nodes[block].address; }
    uint32_t End() const { return nodes[TAIL].address; }
    // The largest gap between blocks; the whole memory when no block is allocated.
    uint32_t LargestGap() const;
    // 100 x (gap just before the last block) / (size of the last block), the fence counting as
    // a block; 0 without any block.
    int Fragmentation() const;
    int BlockCount() const;

  private:
    static constexpr int HEAD = KVXGLIDE_MEMORY_NODES;
    static constexpr int TAIL = KVXGLIDE_MEMORY_NODES + 1;

    struct Node {
        uint32_t address = 0;
        uint32_t size = 0;
        bool inUse = false;
        int prev = -1;
        int next = -1;
    };

    int TakeNode();
    void LinkAfter(int after, int node);

    Node nodes[KVXGLIDE_MEMORY_NODES + 2];
    int cursor = 0;
};
