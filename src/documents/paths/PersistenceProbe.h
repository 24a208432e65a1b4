// The hook point at each named step of writing a stored file.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace Tamsel {

class PersistenceProbe {
public:
    using Observer = std::function<void(std::string_view step, const std::string& target)>;

    // Has no effect in the program. Fault-injection tests observe it to fail or stop the
    // process at a chosen step; an observer's exception leaves At as a failure of that step.
    static void At(std::string_view step, const std::string& target);

    // For tests only: nothing in the program installs an observer. An empty one removes it.
    static void Observe(Observer observer);
};

}
