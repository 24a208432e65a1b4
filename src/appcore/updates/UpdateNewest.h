// The newest newer release of the update feed, read with the program's feed downloader.
#pragma once

#include "appcore/updates/UpdateState.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>

namespace Tamsel::UpdateNewest {

// The feed client's limits.
inline constexpr std::chrono::seconds FeedTimeout {20};
inline constexpr std::int64_t FeedLimit = 1'048'576;

// `Newest` for the state's setup, stopping early when the token stops. The network, cancellation and
// input/output failures of its downloads are kept as the state's last feed failure.
std::optional<UpdateRelease> Find(UpdateState& state, const std::string& source, std::stop_token stop);

}
