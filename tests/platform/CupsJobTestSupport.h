// Helpers the tests of jobs on the private cupsd share: byte patterns, whole jobs and the failure a
// step throws.
#pragma once

#include "platform/spooler/PrintSpooler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace CupsJobTestSupport {

// Long enough for a job to pass cupsd and its backend on a loaded machine.
constexpr auto DeliveryWait = std::chrono::seconds(30);

// Every byte value, repeated to the length asked for.
inline std::string Pattern(std::size_t length)
{
    std::string bytes(length, '\0');
    for (std::size_t i = 0; i < length; ++i) {
        bytes[i] = static_cast<char>(i % 256);
    }
    return bytes;
}

inline std::span<const std::byte> AsBytes(std::string_view text)
{
    return std::as_bytes(std::span(text.data(), text.size()));
}

// One whole job of one document of the format, written in chunks of the given size; returns its id.
inline int Print(Orvane::Platform::SpoolerPrinter& printer, std::string_view bytes, std::size_t chunk,
    const std::string& format = Orvane::Platform::SpoolerPrinter::RawFormat, int copies = 1)
{
    const int jobId = printer.StartJob("Ziver Quorin", copies);
    printer.StartDocument(format);
    for (std::size_t offset = 0; offset < bytes.size(); offset += chunk) {
        printer.Write(AsBytes(bytes.substr(offset, chunk)));
    }
    printer.EndPage();
    printer.EndJob();
    return jobId;
}

// The step text and the CUPS status of the failure that `action` throws.
template <typename Action>
std::pair<std::string, int> Failure(Action action)
{
    try {
        action();
    } catch (const Orvane::Platform::SpoolerError& error) {
        EXPECT_FALSE(error.Cause().Message.empty());
        EXPECT_EQ(error.Code().category().name(), std::string("spooler"));
        return {error.what(), error.Cause().Code};
    }
    return {"no failure", 0};
}

}
