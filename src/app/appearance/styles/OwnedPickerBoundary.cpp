// The presses the picker took and the releases that belong to them.
#include "appearance/styles/OwnedPickerBoundary.h"

#include "appearance/styles/InterfaceStyles.h"
#include "toolkit/context/UiDispatcher.h"

#include <algorithm>
#include <chrono>

namespace Tamsel {
namespace {

// Remembers the presses the element picker took for one second, so that each release can be
// matched to its press. PressAndSelect previews the elements under the pointer, records the press
// and confirms the pick; Release removes the matching press and hands it to the style service only
// if the same pick is still current. ConsumesRelease has to be asked before Release, which erases
// the record it looks for.
constexpr std::int64_t OriginLifetimeMs = 1000;

}

OwnedPickerBoundary::OwnedPickerBoundary(InterfaceStyles& styles)
    : styles_(styles)
{
}

std::int64_t OwnedPickerBoundary::NowMilliseconds() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        styles_.Dispatcher().Clock().Now().time_since_epoch()).count();
}

void OwnedPickerBoundary::Drain()
{
    const std::int64_t now = NowMilliseconds();
    // A press 999 ms old is kept and one 1000 ms old is dropped.
    std::erase_if(origins_, [now](const Origin& origin) { return now - origin.At >= OriginLifetimeMs; });
}

bool OwnedPickerBoundary::HasOrigin(int pointer)
{
    Drain();
    return std::any_of(origins_.begin(), origins_.end(), [pointer](const Origin& origin) { return origin.Pointer == pointer; });
}

bool OwnedPickerBoundary::ConsumesRelease(int pointer, const std::string& windowId)
{
    // A recorded press claims its release even after the picker has stopped. Without one, a
    // running picker still claims releases outside the protected windows.
    return HasOrigin(pointer) || (styles_.PickerRunning() && !InterfaceStyles::PickerProtectedWindow(windowId));
}

void OwnedPickerBoundary::Press(int pointer, int button, const std::string& windowId,
    const std::vector<std::string>& ids, std::uint64_t timestamp)
{
    Drain();
    const std::int64_t token = styles_.PickerToken();
    // Token 0 records nothing, and a pick records only its first press.
    if (token == 0
        || std::any_of(origins_.begin(), origins_.end(), [token](const Origin& origin) { return origin.Token == token; })) {
        return;
    }
    // Trimming to one before the append keeps at most two presses.
    while (origins_.size() > 1) {
        origins_.erase(origins_.begin());
    }
    origins_.push_back(Origin {token, styles_.Epoch(), pointer, button, windowId, NowMilliseconds(), timestamp});
    styles_.Press(token, pointer, ids);
    // Every press drains a second after itself: a later press must not put off an earlier one's drain.
    std::erase_if(drainTimers_, [](const UiTimer& timer) { return !timer.Pending(); });
    drainTimers_.push_back(styles_.Dispatcher().After(
        std::chrono::milliseconds(OriginLifetimeMs), UiPriority::Normal, [this] { Drain(); }));
}

bool OwnedPickerBoundary::PressAndSelect(int pointer, int button, const std::string& windowId,
    const std::vector<std::string>& ids, std::uint64_t timestamp)
{
    if (!styles_.PickerRunning() || InterfaceStyles::PickerProtectedWindow(windowId)) {
        return false;
    }
    const std::int64_t token = styles_.PickerToken();
    styles_.PreviewPicker(ids);
    // The preview may end or replace the pick. The token read beforehand shows this, and then no
    // press is recorded.
    if (styles_.PickerToken() != token) {
        return false;
    }
    Press(pointer, button, windowId, ids, timestamp);
    // The token is compared again because Press also calls into the style service; a pick that
    // changed there is not confirmed.
    return styles_.PickerToken() == token && styles_.ConfirmPicker();
}

bool OwnedPickerBoundary::Release(
    int pointer, const std::string& windowId, const std::vector<std::string>& ids, int button, std::uint64_t timestamp)
{
    Drain();
    auto chosen = origins_.end();
    for (auto origin = origins_.begin(); origin != origins_.end(); ++origin) {
        // Button 0 matches any press. With both timestamps known, a press later than the release
        // cannot be its start.
        const bool buttonMatches = button == 0 || origin->Button == button;
        const bool inTime = timestamp == 0 || origin->Timestamp == 0 || origin->Timestamp <= timestamp;
        if (origin->Pointer != pointer || !buttonMatches || !inTime) {
            continue;
        }
        // The latest press, or the first when the release has no timestamp.
        if (chosen == origins_.end() || (timestamp != 0 && origin->Timestamp > chosen->Timestamp)) {
            chosen = origin;
        }
    }
    if (chosen == origins_.end()) {
        return false;
    }
    // Copied first, because the erase invalidates the iterator. The record goes even when its pick
    // is no longer current.
    const Origin origin = *chosen;
    origins_.erase(chosen);
    if (origin.Token != styles_.PickerToken() || origin.Epoch != styles_.Epoch()) {
        return false;
    }
    // A release in another window than the press is reported with no elements.
    return styles_.Release(origin.Token, pointer, origin.Window == windowId ? ids : std::vector<std::string>());
}

}
