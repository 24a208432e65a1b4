// What the store driver tells the kill tests about itself, one whole line per event.
#include "StoreDriverTrace.h"

#include "documents/paths/PersistenceProbe.h"

#include <csignal>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

namespace StoreDriver {

Trace::Trace(const std::string& path)
{
    if (path.empty()) {
        return;
    }
    descriptor_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (descriptor_ < 0) {
        throw std::runtime_error("cannot open the trace " + path);
    }
}

Trace::~Trace()
{
    Tamsel::PersistenceProbe::Observe(nullptr);
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

void Trace::Line(std::string_view text) const
{
    if (descriptor_ < 0) {
        return;
    }
    std::string line(text);
    line += '\n';
    // One write of a short line to a file opened for appending is never split.
    if (::write(descriptor_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
        throw std::runtime_error("cannot write the trace");
    }
}

void Trace::KillAt(std::string step, int hit) const
{
    auto passed = std::make_shared<int>(0);
    Tamsel::PersistenceProbe::Observe([this, step = std::move(step), hit, passed](std::string_view reached, const std::string& target) {
        Line("step " + std::string(reached) + " " + std::filesystem::path(target).filename().string());
        if (reached == step && ++*passed == hit) {
            ::raise(SIGKILL);
        }
    });
}

void Trace::FollowSteps() const
{
    KillAt({}, 0);
}

}
