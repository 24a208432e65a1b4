// The program's process-wide services, made and filled as it starts.
#include "appcore/services/ProgramServices.h"

#include "documents/host/DocumentsConfiguration.h"

namespace Tamsel {

ProgramServices::ProgramServices()
{
    DocumentsConfiguration::Configure();
}

}
