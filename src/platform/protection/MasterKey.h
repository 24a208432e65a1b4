// The user's 32-byte master key of the protected store: in the Secret Service when one answers
// with an unlocked default collection, else in a key file 0600 in the 0700 key folder.
#pragma once

#include <array>
#include <stdexcept>
#include <string>

namespace Orvane::Platform::MasterKey {

using Key = std::array<unsigned char, 32>;

// No key can be had. `RecordedPlaceSilent`: a key was made before and the place recorded for it
// (the Secret Service) does not give it now; nothing new is made then.
class Unavailable : public std::runtime_error {
public:
    Unavailable(const std::string& cause, bool recordedPlaceSilent)
        : std::runtime_error(cause), recordedPlaceSilent_(recordedPlaceSilent)
    {
    }
    bool RecordedPlaceSilent() const noexcept { return recordedPlaceSilent_; }

private:
    bool recordedPlaceSilent_;
};

// The key folder: "ziver-quorin/keys" under the configuration folder.
std::string Folder();

// The key, made first when `create` is set and neither a key nor the record of one exists.
// Making it runs under the folder's lock file and reads again after taking it, so two processes
// never make two keys; a key that opens is never replaced. Nothing is kept between calls: each
// reads the key where it lies. Throws Unavailable.
Key Get(bool create);

}
