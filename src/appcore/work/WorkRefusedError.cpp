// The refusal of work by worker threads that shut down.
#include "appcore/work/WorkRefusedError.h"

namespace Tamsel {

WorkRefusedError::WorkRefusedError()
    : std::runtime_error("the worker threads are shut down and take no more work")
{
}

}
