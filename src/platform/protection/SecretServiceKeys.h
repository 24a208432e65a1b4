// Keys kept in the desktop's Secret Service (GNOME Keyring, KWallet) through libsecret: one item
// per key id in the default collection, never unlocked by a prompt of ours.
#pragma once

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace Orvane::Platform::SecretServiceKeys {

// The service did not answer, refused, or its collection is locked; the message is libsecret's.
class ServiceFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Whether a Secret Service answers on the session bus and its default collection is unlocked,
// so that a key stored now can be read without asking the user.
bool Ready();

// The key stored under the id, or none when the service holds no such item. ServiceFailure when
// the service does not answer.
std::optional<std::vector<unsigned char>> Find(const std::string& id);

// Stores the key under the id in the default collection; ServiceFailure when it cannot.
void Store(const std::string& id, std::span<const unsigned char> key);

}
