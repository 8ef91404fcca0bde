// The simulator's heap. A batch makes and drops the same small objects run after run (event
// subscriptions and their records, snapshots and candidate lists, loot pieces, shop offers), and
// the general allocator's bins cost more than the rules' own work for many of them. Freed blocks
// of up to 512 bytes are kept by size class, a list per thread, and handed out again; larger
// blocks go to the general allocator. A block is never given back while the program runs, so
// the heap stays at the batch's largest need.
//
// Only the simulator's program replaces the global allocation functions: the game, the tests and
// the benchmarks keep the general allocator. Under the address sanitizer the sanitizer's own
// functions stay, so that it sees every block.

#include <cstddef>
#include <cstdlib>
#include <new>

#if !defined(__SANITIZE_ADDRESS__)

namespace {

constexpr std::size_t granule = 16;
// Blocks of up to kinds * granule bytes are kept.
constexpr std::size_t kinds = 32;

// Every block starts with its size class, which the unsized release needs; 0 marks a block of
// the general allocator. The header keeps the blocks at the alignment operator new promises.
struct alignas(__STDCPP_DEFAULT_NEW_ALIGNMENT__) Header {
    std::size_t kind;
};

struct FreeBlock {
    FreeBlock* next;
};

// Trivial and zero at the start, so that it needs no construction and is never destroyed: a
// block freed by a static object's destructor at the program's end is still taken in.
thread_local FreeBlock* freeBlocks[kinds + 1];

void* Allocate(std::size_t size) {
    const std::size_t kind = (size + granule - 1) / granule;
    if (kind != 0 && kind <= kinds) {
        if (FreeBlock* block = freeBlocks[kind]) {
            freeBlocks[kind] = block->next;
            return block;
        }
    }
    const bool kept = kind != 0 && kind <= kinds;
    void* raw = std::malloc(sizeof(Header) + (kept ? kind * granule : size));
    if (raw == nullptr)
        throw std::bad_alloc();
    auto* header = static_cast<Header*>(raw);
    header->kind = kept ? kind : 0;
    return header + 1;
}

void Release(void* block) noexcept {
    if (block == nullptr)
        return;
    Header* header = static_cast<Header*>(block) - 1;
    if (header->kind == 0) {
        std::free(header);
        return;
    }
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = freeBlocks[header->kind];
    freeBlocks[header->kind] = freed;
}

}  // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}

void* operator new[](std::size_t size) {
    return Allocate(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}

void operator delete(void* block) noexcept {
    Release(block);
}

void operator delete[](void* block) noexcept {
    Release(block);
}

void operator delete(void* block, std::size_t) noexcept {
    Release(block);
}

void operator delete[](void* block, std::size_t) noexcept {
    Release(block);
}

void operator delete(void* block, const std::nothrow_t&) noexcept {
    Release(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept {
    Release(block);
}

#endif
