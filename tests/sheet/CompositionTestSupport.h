// Helpers of the composition tests: small label documents with a fake validator, the real
// label validator over the shipped policy, and failure capture.
#pragma once

#include "support/Failures.h"
#include "support/Files.h"
#include "support/Guids.h"
#include "support/ShippedPolicy.h"

#include "core/document/CompleteValues.h"
#include "core/json/Json.h"
#include "core/json/StrictJson.h"
#include "core/services/TamselError.h"
#include "sheet/Composition.h"
#include "sheet/CompositionSchema.h"

#include <gtest/gtest.h>

#include <string>

namespace SheetTests {

using Orvane::Core::Json;
using Orvane::SheetComposition::Composition;
using Orvane::SheetComposition::DocumentValidator;
using TestSupport::Guid;
using TestSupport::ReadFile;

// The smallest document the fake validator accepts: an id and a label size.
inline Json Label(double width, double height, unsigned long long id = 1)
{
    return Json {{"id", Guid(id)}, {"ziver", {{"widthMM", width}, {"heightMM", height}}}};
}

// Stands in for the label validator where only the composition's own rules matter: a document
// holding "bad" is refused, everything else passes.
inline const DocumentValidator FakeValidator = [](const Json& document) {
    if (document.contains("bad")) {
        throw Tamsel::TamselError("DOCUMENT", "bad");
    }
};

// The message of the finished-text failure that `call` throws, or "" when it passes.
template <typename Call> std::string FailureOf(Call&& call)
{
    return TestSupport::MessageOf<Tamsel::InvalidDataError>(call);
}

// The coded error's "CODE: field", or "" when the call passes.
template <typename Call> std::string CodedFailureOf(Call&& call)
{
    return TestSupport::MessageOf<Tamsel::TamselError>(call);
}

// A source object as the composition writes it, for a label of the given size.
inline Json Source(unsigned long long id, double width, double height, const char* category = "native")
{
    return Json {
        {"id", Guid(id)},
        {"name", "Источник " + std::to_string(id)},
        {"kind", "Этикетка"},
        {"document", Label(width, height, 1000 + id)},
        {"previewPNGBase64", ""},
        {"sourceCategory", category},
        {"sourceWidthMM", width},
        {"sourceHeightMM", height},
    };
}

// A placement of a 58 × 40 mm label from source 7, as the composition writes it.
inline Json PlacementOf(unsigned long long id)
{
    return Json {{"id", Guid(id)}, {"sourceDocumentID", Guid(7)}, {"sourceName", "Молоко"}, {"colorHex", "#008EFF"},
        {"document", Label(58, 40)}, {"previewPNGBase64", ""}};
}

// The real label validator over the shipped schema policy, and the valid label of the core tests.
class RealLabels : public testing::Test {
protected:
    void SetUp() override
    {
        TestSupport::InstallShippedPolicy();
        label = Orvane::Core::StrictJson::ParseDocument(
            ReadFile(ZQ_TEST_DATA_DIR "/../../core/data/documents/valid-label.json"));
    }

    static inline const DocumentValidator validator = Tamsel::CompleteValues::Validate;
    Json label;
};

}
