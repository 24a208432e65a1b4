// Standard base64 writing: the RFC 4648 vectors, and every byte value through Decode and back.
#include "core/text/Base64.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using Orvane::Core::Base64;

// Checks Base64::Encode against known text pairs, then against Decode over all byte values. This
// helper turns readable text into the unsigned bytes that Encode takes.
std::vector<unsigned char> BytesOf(std::string_view text) { return {text.begin(), text.end()}; }

TEST(Base64Encode, Rfc4648Vectors)
{
    const std::vector<std::pair<std::string_view, std::string_view>> rows = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="},
        {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
    for (const auto& [plain, encoded] : rows) {
        SCOPED_TRACE(plain);
        EXPECT_EQ(Base64::Encode(BytesOf(plain)), encoded);
    }
}

TEST(Base64Encode, EveryByteValueRoundTrips)
{
    std::vector<unsigned char> bytes;
    // Bytes run down from 255 to 0, so zero is present only in the full 256-byte length.
    for (int i = 0; i < 256; ++i) {
        bytes.push_back(static_cast<unsigned char>(255 - i));
    }
    // Divided by three, these lengths leave 2, 0 and 1 bytes, which covers every padding case.
    for (std::size_t length : {254u, 255u, 256u}) {
        SCOPED_TRACE(length);
        const std::vector<unsigned char> part(bytes.begin(), bytes.begin() + std::ptrdiff_t(length));
        const std::string text = Base64::Encode(part);
        EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
            std::string::npos);
        EXPECT_EQ(Base64::Decode(text), part);
    }
    // The bits regroup as 62, 63 and 60, which are '+', '/' and '8', so both symbols of the
    // standard alphabet appear.
    EXPECT_EQ(Base64::Encode(std::vector<unsigned char> {0xFB, 0xFF}), "+/8=");
}

}
