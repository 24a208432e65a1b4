// The values of a barcode sequence: the form's entries expanded, refused as a whole when any is
// not a plain number within its bounds, and the file each value is written to.
#include "appcore/output/SequenceValues.h"

#include "core/json/Json.h"
#include "core/services/TamselError.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Orvane::Core::Json;
using Tamsel::SequenceValues;

// Checks how a sequence form turns into values and file names. The helper keeps all six entries as
// text, as the initial form does, so a test can pass signs, spaces or numbers too large for 64
// bits. Each form goes to SequenceValues::Of, which either gives the whole list or throws:
// InvalidDataError for an entry or a total size out of bounds, overflow_error when the entries are
// fine but a later number is not.
Json SequenceForm(const std::string& prefix, const std::string& start, const std::string& increment,
    const std::string& count, const std::string& postfix, const std::string& padding)
{
    return Json {{"prefix", prefix}, {"start", start}, {"increment", increment}, {"count", count}, {"postfix", postfix},
        {"padding", padding}};
}

TEST(SequenceValues, TheFormStartsWithThreeValuesFromOne)
{
    const Json initial = SequenceValues::Initial();
    EXPECT_EQ(initial.dump(), R"({"prefix":"","start":"1","increment":"1","count":"3","postfix":"","padding":"0"})");
    EXPECT_EQ(SequenceValues::Of(initial), (std::vector<std::string> {"1", "2", "3"}));
}

TEST(SequenceValues, ValuesArePrefixedPaddedAndPostfixed)
{
    struct Case {
        Json Form;
        std::vector<std::string> Values;
    };
    // Padding is a least width for the number alone: 7 and 7 + 5 become 0007 and 0012, while 12345
    // is not cut to 3. Leading zeros are read as decimal, so 007 plus 010 is 17. The largest
    // 64-bit number is allowed while no step follows it.
    const std::vector<Case> cases {
        {SequenceForm("A-", "7", "5", "2", "/X", "4"), {"A-0007/X", "A-0012/X"}},
        {SequenceForm("", "12345", "1", "1", "", "3"), {"12345"}},
        {SequenceForm("", "007", "010", "2", "", "0"), {"7", "17"}},
        {SequenceForm("", "18446744073709551615", "1", "1", "", "0"), {"18446744073709551615"}},
        {SequenceForm("Код ", "1", "1", "1", "", "100"), {"Код " + std::string(99, '0') + "1"}},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.Form.dump());
        EXPECT_EQ(SequenceValues::Of(entry.Form), entry.Values);
    }
    EXPECT_EQ(SequenceValues::Of(SequenceForm("", "1", "1", "10000", "", "0")).back(), "10000");
}

TEST(SequenceValues, EntriesOutsideTheirBoundsAreRefusedWithOneText)
{
    // Several entries sit one step past a bound: counts 0 and 10001 around 1 to 10000, padding
    // 101, and 18446744073709551616, which is 2^64. The last padding is a digit three outside
    // ASCII.
    const std::vector<Json> refused {
        SequenceForm("", "1", "1", "0", "", "0"),
        SequenceForm("", "1", "1", "10001", "", "0"),
        SequenceForm("", "1", "0", "3", "", "0"),
        SequenceForm("", "1", "1", "3", "", "101"),
        SequenceForm("", "+1", "1", "3", "", "0"),
        SequenceForm("", "-1", "1", "3", "", "0"),
        SequenceForm("", " 1", "1", "3", "", "0"),
        SequenceForm("", "1.5", "1", "3", "", "0"),
        SequenceForm("", "", "1", "3", "", "0"),
        SequenceForm("", "18446744073709551616", "1", "1", "", "0"),
        SequenceForm("", "1", "1", "99999999999", "", "0"),
        SequenceForm("", "1", "1", "3", "", "٣"),
    };
    for (const Json& form : refused) {
        SCOPED_TRACE(form.dump());
        try {
            SequenceValues::Of(form);
            ADD_FAILURE() << "accepted";
        } catch (const Tamsel::InvalidDataError& error) {
            EXPECT_STREQ(error.what(), SequenceValues::RangeText);
        }
    }
}

TEST(SequenceValues, TheLastNumberBeyondSixtyFourBitsIsAnOverflowAndHugeTextsAreRefused)
{
    EXPECT_THROW(SequenceValues::Of(SequenceForm("", "18446744073709551615", "1", "2", "", "0")), std::overflow_error);
    // 2 + 2 × 9223372036854775807 is 2^64, one more than fits; a start of 1 would still fit.
    EXPECT_THROW(SequenceValues::Of(SequenceForm("", "2", "9223372036854775807", "3", "", "0")), std::overflow_error);
    // 10,000 × (3,300 + 20 + 64) × 4 bytes is above 128 MiB.
    try {
        SequenceValues::Of(SequenceForm(std::string(3300, 'x'), "1", "1", "10000", "", "0"));
        ADD_FAILURE() << "accepted";
    } catch (const Tamsel::InvalidDataError& error) {
        EXPECT_STREQ(error.what(), SequenceValues::SizeText);
    }
    // 10,000 × (3,200 + 20 + 64) × 4 is 131,360,000 bytes, under the 134,217,728 of 128 MiB.
    EXPECT_EQ(SequenceValues::Of(SequenceForm(std::string(3200, 'x'), "1", "1", "10000", "", "0")).size(), 10000u);
}

TEST(SequenceValues, FilesAreNumberedFromOneInAtLeastFiveDigits)
{
    // The index counts from zero and the name from one; five digits are a minimum, so 123456 keeps
    // all six.
    EXPECT_EQ(SequenceValues::FileName(0), "barcode-00001.png");
    EXPECT_EQ(SequenceValues::FileName(2), "barcode-00003.png");
    EXPECT_EQ(SequenceValues::FileName(9999), "barcode-10000.png");
    EXPECT_EQ(SequenceValues::FileName(123455), "barcode-123456.png");
}

}
