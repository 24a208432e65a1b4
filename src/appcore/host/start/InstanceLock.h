// The lock file runtime/profile/instance.lock, held by the running copy for the life of its process.
#pragma once

#include "platform/IoError.h"

namespace Tamsel::InstanceLock {

// Takes the lock without waiting and keeps it until the process ends (the kernel drops it then,
// also after a crash): true when taken, false while another process holds it. A link on the path
// fails with SYMLINK_REFUSED; other failures to open the file pass to the caller.
bool Take();

// Whether the failure to take a lock file means another process holds it: EWOULDBLOCK (EAGAIN).
bool HeldByAnother(const Orvane::Platform::IoError& failure);

}
