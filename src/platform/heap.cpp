// The heap: a budget standing in for DOS conventional memory. Blocks are
// placed first fit, in whole 16-byte paragraphs, on a map of the budget, so
// the free total and the largest free block behave as they would there
// (fragmentation included); each block's bytes are a separate host
// allocation, so the sanitizers see any access outside it.
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <map>
#include <string>

#include "platform/machine_internal.h"

namespace Machine {
namespace {

constexpr uint32_t kParagraph = 16;

struct Block {
    uint32_t start;   // offset in the budget
    uint32_t length;  // bytes taken from the budget
    uint16_t size;
};

struct Heap {
    std::map<uint32_t, uint32_t> free;  // start -> length, in bytes
    std::map<uint8_t*, Block> blocks;
};

Heap heap;

uint32_t BytesFor(uint16_t size) {
    return std::max<uint32_t>(1, (size + kParagraph - 1) / kParagraph) * kParagraph;
}

void GiveBack(uint32_t start, uint32_t length) {
    auto next = heap.free.lower_bound(start);
    if (next != heap.free.end() && start + length == next->first) {
        length += next->second;
        next = heap.free.erase(next);
    }
    if (next != heap.free.begin()) {
        auto before = std::prev(next);
        if (before->first + before->second == start) {
            before->second += length;
            return;
        }
    }
    heap.free.emplace(start, length);
}

}  // namespace

void Internal::ResetHeap(uint32_t budgetBytes) {
    for (auto& [pointer, block] : heap.blocks) std::free(pointer);
    heap = Heap{};
    if (budgetBytes > 0) heap.free.emplace(0, budgetBytes);
}

uint8_t* HeapAllocate(uint16_t size) {
    const uint32_t need = BytesFor(size);
    for (auto it = heap.free.begin(); it != heap.free.end(); ++it) {
        if (it->second < need) continue;
        const uint32_t start = it->first;
        const uint32_t rest = it->second - need;
        heap.free.erase(it);
        if (rest > 0) heap.free.emplace(start + need, rest);
        auto* pointer = static_cast<uint8_t*>(std::malloc(std::max<size_t>(size, 1)));
        heap.blocks.emplace(pointer, Block{start, need, size});
        Trace("alloc " + std::to_string(size));
        return pointer;
    }
    Trace("alloc " + std::to_string(size) + " failed");
    return nullptr;
}

void HeapRelease(uint8_t* block, uint16_t size) {
    auto it = heap.blocks.find(block);
    if (it == heap.blocks.end() || it->second.size != size) {
        WriteLine("Heap error: release of " + std::to_string(size) +
                  " bytes that were not allocated so");
        Exit(1);
    }
    GiveBack(it->second.start, it->second.length);
    heap.blocks.erase(it);
    std::free(block);
    Trace("release " + std::to_string(size));
}

uint32_t HeapFreeTotal() {
    uint32_t total = 0;
    for (const auto& [start, length] : heap.free) total += length;
    return total;
}

uint32_t HeapLargestFree() {
    uint32_t largest = 0;
    for (const auto& [start, length] : heap.free) largest = std::max(largest, length);
    return largest;
}

}  // namespace Machine
