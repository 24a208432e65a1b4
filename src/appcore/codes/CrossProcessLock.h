// Keeps two copies of the program from changing one data file at once: a companion lock file
// held open under an exclusive lock, counted per process so that a holder may take it again.
#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace Tamsel {

// No exclusion between threads of one process: every user enters a monitor of its own first.
class CrossProcessLock {
public:
    // One hold of a lock; the last hold given back closes the lock file.
    class Release {
    public:
        explicit Release(std::string path) : path_(std::move(path)) {}
        Release(Release&& other) noexcept;
        Release& operator=(Release&&) = delete;
        Release(const Release&) = delete;
        Release& operator=(const Release&) = delete;
        ~Release() { Dispose(); }

        // Gives the hold back; a second call does nothing.
        void Dispose() noexcept;

        const std::string& Path() const noexcept { return path_; }

    private:
        std::string path_;
        bool released_ = false;
    };

    // How Take waits for a busy lock; tests pass their own so that nobody sleeps 15 s for real.
    struct Waiting {
        std::function<std::chrono::steady_clock::time_point()> now;
        std::function<void(std::chrono::milliseconds)> sleep;

        static Waiting System();
    };

    static constexpr std::chrono::seconds Patience {15};
    static constexpr std::chrono::milliseconds Pause {50};
    // Appended to the caller's busy message; it begins with a space.
    static constexpr const char* BusySuffix = " Закройте её или подождите и повторите.";

    CrossProcessLock() = delete;

    // Takes the lock of `path` (a link on it is refused, its folder made when missing), trying
    // again every 50 ms for up to 15 s while another process holds it; then fails with
    // InvalidDataError(message + BusySuffix). A path this process already holds is shared at once.
    static Release Take(const std::string& path, const std::string& message);
    static Release Take(const std::string& path, const std::string& message, const Waiting& waiting);

    // True only while another process holds the lock; never waits, never takes it.
    static bool HeldElsewhere(const std::string& path);
};

}
