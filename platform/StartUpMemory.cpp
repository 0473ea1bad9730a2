#include "StartUpMemory.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>

void StartUpMemory::reserve(std::size_t bytes)
{
    // Blocks below the threshold (the reserve itself included) are carved from the heap instead of being
    // mapped one by one, freed room stays for the next block, and all threads share the one heap.
    mallopt(M_MMAP_THRESHOLD, int(bytes + (std::size_t(1) << 20)));
    mallopt(M_TRIM_THRESHOLD, int(bytes * 2));
    mallopt(M_ARENA_MAX, 1);
    void* room = std::malloc(bytes);
    if (!room)
        return;
    const std::uintptr_t hugePage = std::uintptr_t(2) << 20;
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(room) + hugePage - 1) & ~(hugePage - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(room) + bytes) & ~(hugePage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE); // a refusal changes nothing
    std::free(room);
}

void StartUpMemory::releaseFreed()
{
    malloc_trim(0);
}
