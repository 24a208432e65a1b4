// The program's configuration of the storage layer.
#include "documents/DocumentsConfiguration.h"

#include "core/CompleteValues.h"
#include "documents/DocumentsHost.h"
#include "documents/UiMeasurement.h"

namespace Tamsel {

void DocumentsConfiguration::Configure()
{
    DocumentsHost::Configure(UiMeasurement::Write, CompleteValues::Validate);
}

}
