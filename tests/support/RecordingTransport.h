// A raw label transport that keeps what it is given, in the place of a printer queue. Header only:
// for test programs that link the application libraries.
#pragma once

#include "appcore/printing/ZiverPrinterTransport.h"

#include <functional>
#include <span>
#include <string>
#include <vector>

// Records each submission; `failure`, when set, is thrown instead of taking the bytes. Read the
// calls only once the dispatch that made them has returned.
class RecordingTransport final : public Tamsel::ZiverPrinterTransport {
public:
    struct Call {
        std::string queue;
        std::vector<unsigned char> bytes;
        std::string jobId;
    };

    void Submit(const Tamsel::ZiverPrinterBinding& binding, const std::string& jobId,
        std::span<const unsigned char> bytes) override
    {
        calls.push_back({binding.Queue, {bytes.begin(), bytes.end()}, jobId});
        if (failure) {
            failure();
        }
    }

    std::vector<Call> calls;
    std::function<void()> failure;
};
