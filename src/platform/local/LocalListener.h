// The listening end of a Unix domain stream socket in a folder: clients of this user only.
#pragma once

#include "platform/files/FileDescriptor.h"
#include "platform/local/LocalStream.h"

#include <optional>
#include <stop_token>
#include <string>

namespace Orvane::Platform {

class LocalListener {
public:
    // Listens at `name` in `folder`. A socket file left there by a listener that ended (a copy
    // that crashed, say) is replaced: the caller must be the name's only owner, which the lock it
    // holds says. The socket is made under a temporary name and renamed over the name in one
    // step, so a client finds either the old dead file or the new listener, never nothing.
    static LocalListener Listen(const std::string& folder, const std::string& name);

    // The next client of the effective user; a client of another user is closed before a byte of
    // it is read. None once stop is requested.
    std::optional<LocalStream> Accept(const std::stop_token& stop);

private:
    explicit LocalListener(FileDescriptor socket) : socket_(std::move(socket)) {}

    FileDescriptor socket_;
};

}
