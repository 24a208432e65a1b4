// Reading label document files: strict parsing, then stripping, then the configured validator,
// with the removed features kept per thread for the code that opens the document.
#include "documents/editing/DocumentCodec.h"

#include "StorageTestEnvironment.h"
#include "support/Failures.h"
#include "support/ShippedPolicy.h"

#include "core/json/Json.h"
#include "core/services/TamselError.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using Orvane::Core::Json;
using Orvane::Documents::DocumentCodec;
using Descriptions = std::vector<std::string>;

Json ReadText(std::string_view text)
{
    return DocumentCodec::Read({reinterpret_cast<const unsigned char*>(text.data()), text.size()});
}

// The code of the coded error the read fails with.
std::string FailureOf(std::string_view text)
{
    return TestSupport::CodeOf([&] { ReadText(text); });
}

class DocumentCodecTest : public testing::Test {
protected:
    void SetUp() override { TestSupport::InstallShippedPolicy(); }
};

// Accepted by the test validator, which asks only for "format".
constexpr std::string_view Layered
    = R"({"format": "f", "elements": [], "layers": [1], "featureNames": {"layers": "Слои"}, "variables": []})";

TEST_F(DocumentCodecTest, ReadsStripsAndKeepsWhatWentForThisThread)
{
    const Json document = ReadText(Layered);
    EXPECT_EQ(document, Json::parse(R"({"format": "f", "elements": [], "featureNames": {"layers": "Слои"}})"));
    EXPECT_EQ(DocumentCodec::LastRemovedFeatures(), (Descriptions{"Слои"}));

    Descriptions otherThread{"unset"};
    std::thread([&] {
        ReadText(R"({"format": "f", "ink": 1, "featureNames": {"ink": "Краска"}})");
        otherThread = DocumentCodec::LastRemovedFeatures();
    }).join();
    EXPECT_EQ(otherThread, (Descriptions{"Краска"}));
    EXPECT_EQ(DocumentCodec::LastRemovedFeatures(), (Descriptions{"Слои"}));

    // Every read replaces the slot, one that fails before stripping too.
    EXPECT_EQ(FailureOf(R"({"format": "f", "format": "g"})"), "DUPLICATE_KEY");
    EXPECT_TRUE(DocumentCodec::LastRemovedFeatures().empty());
}

TEST_F(DocumentCodecTest, RefusalsOfTheReaderAndTheValidatorReachTheCaller)
{
    EXPECT_EQ(FailureOf("[1]"), "ROOT_OBJECT");
    EXPECT_EQ(FailureOf(R"({"layers": 1, "featureNames": {"layers": "Слои"}})"),
        StorageTestEnvironment::InvalidDocumentCode);
    EXPECT_THROW(ReadText(R"({"format": )"), Tamsel::JsonParseError);
    // A NUL byte would end nlohmann's input: the text after it is still after the root value.
    EXPECT_THROW(ReadText(std::string(Layered) + '\0' + "x"), Tamsel::JsonParseError);
}

TEST_F(DocumentCodecTest, WrittenTextReadsBackTheSameDocument)
{
    const Json document = ReadText(Layered);
    const std::string text = DocumentCodec::Write(document);
    EXPECT_NE(text.find("\r\n  \"featureNames\""), std::string::npos);
    EXPECT_EQ(ReadText(text), document);
}

}
