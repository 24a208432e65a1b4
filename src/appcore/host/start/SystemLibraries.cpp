// The system libraries whose search order the program would pin.
#include "appcore/host/start/SystemLibraries.h"

namespace Tamsel::SystemLibraries {

void Pin()
{
}

}
