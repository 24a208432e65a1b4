// The preflight's last answer per text shaper: an entry lives as long as its shaper.
#pragma once

#include "appcore/preflight/BarcodePreflight.h"
#include "rendering/session/TextShaper.h"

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
        // "<digest of the resolved document>/<dpi>"; empty until the first answer.
        std::string Key;
        BarcodePreflight::Findings Answer;
    };

    PreflightCache() = delete;

    // The shaper's entry, made empty on first use. Entries of shapers that are gone are dropped here.
    static std::shared_ptr<Entry> For(const std::shared_ptr<TextShaper>& shaper);
};

}
