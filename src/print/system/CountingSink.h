// A page sink that counts what it passed on: the PDF's cross-reference table needs every object's
// byte offset.
#pragma once

#include "print/system/SystemPageWriter.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <utility>

namespace Orvane::Print {

class CountingSink {
public:
    explicit CountingSink(SystemPageSink sink)
        : sink_(std::move(sink))
    {
    }

    void Write(std::span<const std::byte> bytes)
    {
        sink_(bytes);
        offset_ += bytes.size();
    }
    void Write(std::string_view text) { Write(std::as_bytes(std::span(text))); }

    // The bytes passed on so far: the offset of the next one.
    std::uint64_t Offset() const noexcept { return offset_; }

private:
    SystemPageSink sink_;
    std::uint64_t offset_ = 0;
};

}
