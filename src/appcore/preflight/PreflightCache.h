// The preflight's last answer per text shaper: an entry lives as long as its shaper.
#pragma once

#include "appcore/preflight/BarcodePreflight.h"
#include "rendering/session/TextShaper.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace Tamsel {

// One table per process; safe from any thread.
class PreflightCache {
public:
    // Held while its shaper's answer is looked up or computed, so that one shaper never computes
    // twice at once; entries of other shapers do not wait for it.
    struct Entry {
        std::mutex Lock;
        // The document last asked about and the values its variables had then. It is held, so
        // that no sole owner may rewrite it in place while it stands for the answer.
        Orvane::Core::DocumentFields::DocumentPtr Document;
        Orvane::Core::DocumentFields::ValueMap Values;
        // Of the resolved document; an equal label asked as another document keeps the answer.
        std::string Digest;
        std::int32_t Dpi = 0;
        BarcodePreflight::Findings Answer;
    };

    PreflightCache() = delete;

    // The shaper's entry, made empty on first use. Entries of shapers that are gone are dropped here.
    static std::shared_ptr<Entry> For(const std::shared_ptr<TextShaper>& shaper);
};

}
