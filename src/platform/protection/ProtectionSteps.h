// The hook point at each named step of making the master key and writing a protected file.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace Orvane::Platform::ProtectionSteps {

using Observer = std::function<void(std::string_view step, const std::string& path)>;

// Has no effect in the program; the kill tests stop a process at a chosen step.
void At(std::string_view step, const std::string& path);

// For tests only: nothing in the program installs an observer. An empty one removes it.
void Observe(Observer observer);

}
