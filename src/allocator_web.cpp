#include <cstddef>
#include <emscripten/fiber.h>

// The one allocation that a run of the web program makes is the buffer in
// which asyncify keeps the program's stack while it waits for the host;
// asyncify frees it once the program runs again, before it can wait once
// more. So the buffer is one, set aside, in place of a general allocator
// that the page would carry for nothing. Each run has an instance of its
// own, and so a buffer of its own. Anything else would be a fault of the
// build, and stops the run.

namespace {

constexpr std::size_t buffer_size = sizeof(asyncify_data_t) + DEC2BIN_ASYNCIFY_STACK_SIZE;
alignas(std::max_align_t) unsigned char buffer[buffer_size];
bool taken;

} // namespace

extern "C" void *malloc(std::size_t size)
{
    if (taken || size > sizeof buffer)
        __builtin_trap();
    taken = true;
    return buffer;
}

extern "C" void free(void *pointer)
{
    if (pointer == buffer)
        taken = false;
}
