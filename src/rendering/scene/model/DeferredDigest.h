// A scene's digest: given as it is, or computed on its first read and kept.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace Tamsel {

// Batches that never read a label's digest then never write and hash its rows. Copies share the
// computation, so it runs at most once however many scenes hold it. Safe to read from several
// threads at once.
class DeferredDigest {
public:
    using Compute = std::function<std::string()>;

    DeferredDigest() = default;
    DeferredDigest(std::string digest);
    DeferredDigest(const char* digest) : DeferredDigest(std::string(digest)) {}
    // Computed by `compute` on the first Text().
    static DeferredDigest Later(Compute compute);

    // Empty for a default digest. A computation that fails passes its failure on and runs again on
    // the next read.
    const std::string& Text() const;

    friend bool operator==(const DeferredDigest& digest, const std::string& text) { return digest.Text() == text; }

private:
    struct State {
        std::mutex mutex;
        std::atomic<bool> done{false};
        Compute compute;
        std::string digest;
    };

    std::shared_ptr<State> state_;
};

}
