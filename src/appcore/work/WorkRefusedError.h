// The failure of handing work to worker threads that have begun to shut down.
#pragma once

#include <stdexcept>

namespace Tamsel {

// The program is ending: the work was not started and never will be.
class WorkRefusedError : public std::runtime_error {
public:
    WorkRefusedError();
};

}
