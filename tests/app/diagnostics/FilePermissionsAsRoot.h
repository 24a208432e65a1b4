// Makes file permissions bind the calling thread even under root, as they bind an ordinary user:
// while it lives, the thread's effective capabilities lack CAP_DAC_OVERRIDE and
// CAP_DAC_READ_SEARCH. They stay permitted and come back when it goes. Capabilities are per thread,
// so only the thread that made it is held.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <stdexcept>

class FilePermissionsAsRoot {
public:
    FilePermissionsAsRoot()
    {
        if (syscall(SYS_capget, Header(), saved_.data()) != 0) {
            throw std::runtime_error("capget failed");
        }
        std::array<__user_cap_data_struct, _LINUX_CAPABILITY_U32S_3> reduced = saved_;
        reduced[0].effective &= ~((1U << CAP_DAC_OVERRIDE) | (1U << CAP_DAC_READ_SEARCH));
        if (syscall(SYS_capset, Header(), reduced.data()) != 0) {
            throw std::runtime_error("capset failed");
        }
    }
    ~FilePermissionsAsRoot() { syscall(SYS_capset, Header(), saved_.data()); }
    FilePermissionsAsRoot(const FilePermissionsAsRoot&) = delete;
    FilePermissionsAsRoot& operator=(const FilePermissionsAsRoot&) = delete;

private:
    __user_cap_header_struct* Header()
    {
        header_ = {_LINUX_CAPABILITY_VERSION_3, 0};
        return &header_;
    }

    __user_cap_header_struct header_ {};
    std::array<__user_cap_data_struct, _LINUX_CAPABILITY_U32S_3> saved_ {};
};
