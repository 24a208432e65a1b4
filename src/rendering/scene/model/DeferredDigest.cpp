// A scene's digest: given as it is, or computed on its first read and kept.
#include "rendering/scene/model/DeferredDigest.h"

#include <utility>

namespace Tamsel {

DeferredDigest::DeferredDigest(std::string digest)
    : state_(std::make_shared<State>())
{
    state_->digest = std::move(digest);
    state_->done.store(true, std::memory_order_relaxed);
}

DeferredDigest DeferredDigest::Later(Compute compute)
{
    DeferredDigest deferred;
    deferred.state_ = std::make_shared<State>();
    deferred.state_->compute = std::move(compute);
    return deferred;
}

const std::string& DeferredDigest::Text() const
{
    static const std::string none;
    if (!state_) {
        return none;
    }
    State& state = *state_;
    if (!state.done.load(std::memory_order_acquire)) {
        const std::lock_guard lock(state.mutex);
        if (!state.done.load(std::memory_order_relaxed)) {
            state.digest = state.compute();
            // What the digest was computed from is no longer held.
            state.compute = nullptr;
            state.done.store(true, std::memory_order_release);
        }
    }
    return state.digest;
}

}
