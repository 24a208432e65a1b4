// Which failures of a check or a download become an update state, and the user text they give.
#pragma once

#include "appcore/updates/UpdateState.h"

#include <exception>
#include <string>

namespace Tamsel::UpdateFailureText {

// How long the feed client waits, as the texts tell it.
inline constexpr int FeedTimeoutSeconds = 20;

// Network (cancellation included), input/output or access, invalid data, address and XML failures:
// a check that fails so gives 2. Anything else is a fault.
bool OfCheck(const std::exception_ptr& failure);
// Network (cancellation included), input/output or access, argument and address failures of a
// download: state 4 with the text. Invalid data is not among them: it makes the update invalid.
bool OfDownload(const std::exception_ptr& failure);

// The text for the failure itself, the server host in it; never empty.
std::string For(const std::exception_ptr& failure, const std::string& host);

// The text for the state's last feed failure when there is one, else for the failure, with the
// host of the state's source.
std::string ForState(UpdateState& state, const std::exception_ptr& failure);
// Sets the state's failure text to that (`Failed`). UI thread.
void Failed(UpdateState& state, const std::exception_ptr& failure);

}
