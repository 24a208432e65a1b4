// The calling thread's stack through glibc's backtrace.
#include "platform/processes/StackTrace.h"

#include <cstdlib>
#include <memory>

#include <execinfo.h>

namespace Orvane::Platform {

namespace {

// Deep enough for the event loop, a slot and the failing code below it.
constexpr int MaxFrames = 128;

// backtrace_symbols gives one malloc'ed block holding the pointers and the strings.
struct FreeBlock {
    void operator()(char** block) const noexcept { std::free(block); }
};

}

std::string StackTrace::Current()
{
    void* frames[MaxFrames];
    const int count = backtrace(frames, MaxFrames);
    const std::unique_ptr<char*, FreeBlock> symbols(backtrace_symbols(frames, count));
    if (!symbols) {
        return {};
    }
    std::string text;
    for (int frame = 1; frame < count; ++frame) {
        if (frame > 1) {
            text += '\n';
        }
        text += symbols.get()[frame];
    }
    return text;
}

}
