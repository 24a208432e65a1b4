// The reader of label document files: strict parsing, removal of declared features of newer
// versions, then the storage layer's document validator.
#include "documents/editing/DocumentCodec.h"

#include "core/json/StrictJson.h"
#include "core/json/ValueRules.h"
#include "documents/editing/DocumentCompat.h"
#include "documents/host/DocumentsHost.h"

#include <string_view>

namespace Orvane::Documents {

namespace {

// Per thread, so that reads on different threads never show each other's removals.
thread_local std::vector<std::string> lastRemovedFeatures;

}

Core::Json DocumentCodec::Read(std::span<const unsigned char> bytes)
{
    lastRemovedFeatures.clear();
    Core::Json document
        = Core::StrictJson::ParseDocument(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    lastRemovedFeatures = Core::DocumentCompat::Strip(document);
    Tamsel::DocumentsHost::ValidateDocument(document);
    return document;
}

std::vector<std::string> DocumentCodec::LastRemovedFeatures()
{
    return lastRemovedFeatures;
}

std::string DocumentCodec::Write(const Core::Json& document)
{
    return Core::ValueRules::WriteIndented(document);
}

}
