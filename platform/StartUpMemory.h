#pragma once

#include <cstddef>

// Lets the first window's memory come in huge pages. Every first touch of a fresh 4 KiB page costs a page
// fault, and the first frame touches thousands of them (the window's backing store and the full-window
// background are almost 3 MB each); in a virtual machine a fault can cost over ten microseconds. This keeps
// large blocks in the heap, reserves heap room for the start and asks the kernel to back it with 2 MiB
// pages where transparent huge pages are enabled on request. Call it first in main, before any thread.
namespace StartUpMemory
{
    void reserve(std::size_t bytes);
    // Once the start's work is done: the heap's free pages go back to the system (the reserve keeps them
    // while the start runs). Main thread.
    void releaseFreed();
}
