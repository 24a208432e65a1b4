// The program's configuration of the storage layer.
#include "documents/host/DocumentsConfiguration.h"

#include "core/document/CompleteValues.h"
#include "documents/host/DocumentsHost.h"
#include "documents/host/UiMeasurement.h"

namespace Tamsel {

void DocumentsConfiguration::Configure()
{
    DocumentsHost::Configure(UiMeasurement::Write, CompleteValues::Validate);
}

}
