// The program's configuration of the storage layer, made once as it starts.
#pragma once

namespace Tamsel {

class DocumentsConfiguration {
public:
    // Configures DocumentsHost with the diagnostic writer UiMeasurement::Write and the document
    // validator CompleteValues::Validate; fails as DocumentsHost::Configure does when the set of
    // services in force is configured already.
    static void Configure();
};

}
