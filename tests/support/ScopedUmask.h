// The process's file-creation mask set for one test, the old one put back afterwards. umask 0, the
// widest a user can leave behind, shows what a file or folder gets when nothing narrows its mode.
#pragma once

#include <sys/stat.h>

class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : old_(umask(mask)) {}
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;
    ~ScopedUmask() { umask(old_); }

private:
    mode_t old_;
};
