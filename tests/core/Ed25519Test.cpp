// Ed25519 checks: RFC 8032's own vector, signatures of a key made for the run, and what must not verify.
#include "core/digests/Ed25519.h"
#include "core/text/Base64.h"

#include "support/TestSigningKey.h"
#include "support/TextBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Orvane::Core::Base64;
using Orvane::Core::Ed25519;
using TestSupport::BytesOf;

// Checks signature verification in two ways: against a published vector written as hex, and
// against keys generated for the run whose public key and signature arrive as Base64 and are
// decoded first. The second test proves that the untouched triple verifies, then alters one part
// of it per case and expects a refusal.
std::vector<unsigned char> FromHex(std::string_view hex)
{
    std::vector<unsigned char> bytes;
    // Two digits make one byte, so "d75a" gives D7 and 5A. Comparing i + 1 keeps an empty string
    // from underflowing and drops an odd last digit.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<unsigned char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return bytes;
}

TEST(Ed25519, VerifiesTheRfcVectorOfTheEmptyMessage)
{
    // RFC 8032, section 7.1, TEST 1.
    const auto publicKey = FromHex("d75a980182b10ab7d54bfed3c964073a0ee172f3daa62325af021a68f707511a");
    const auto signature = FromHex("e5564300c360ac729086e2cc806e828a84877f1eb8e5d974d873e06522490155"
                                   "5fb8821590a33bacc61e39701cf9b46bd25bf5f0595bbe24655141438e7a100b");
    EXPECT_TRUE(Ed25519::Verify(publicKey, {}, signature));
    EXPECT_FALSE(Ed25519::Verify(publicKey, BytesOf("x"), signature));
}

TEST(Ed25519, AcceptsOnlyTheSignatureOfTheSameBytesBySameKey)
{
    const TestSigningKey key;
    const TestSigningKey otherKey;
    const std::vector<unsigned char> message = BytesOf("<feed version=\"1.2.3\">Обновление</feed>");
    const std::vector<unsigned char> publicKey = Base64::Decode(key.PublicKey());
    const std::vector<unsigned char> signature = Base64::Decode(key.Sign(message));
    // These stop the test on a wrong size, because byte 40 of the signature and the last byte of
    // both vectors are touched below.
    ASSERT_EQ(publicKey.size(), 32U);
    ASSERT_EQ(signature.size(), 64U);
    EXPECT_TRUE(Ed25519::Verify(publicKey, message, signature));

    std::vector<unsigned char> changedMessage = message;
    changedMessage[7] ^= 0x01;
    std::vector<unsigned char> changedSignature = signature;
    // Byte 40 lies in the second half of the signature, the scalar; the first 32 bytes, the
    // encoded point, stay as signed.
    changedSignature[40] ^= 0x80;
    std::vector<unsigned char> longerMessage = message;
    longerMessage.push_back('\n');
    const std::vector<unsigned char> wrongKey = Base64::Decode(otherKey.PublicKey());
    const std::vector<unsigned char> shortKey(publicKey.begin(), publicKey.end() - 1);
    std::vector<unsigned char> longKey = publicKey;
    // The first 32 bytes are still the right key, so only the length can cause the refusal.
    longKey.push_back(0);
    const std::vector<unsigned char> shortSignature(signature.begin(), signature.end() - 1);
    std::vector<unsigned char> longSignature = signature;
    longSignature.push_back(0);

    struct Case {
        const char* name;
        // References save copying the vectors. The temporaries that {} makes in the last row live
        // as long as the array, because it is initialized as an aggregate.
        const std::vector<unsigned char>& publicKey;
        const std::vector<unsigned char>& message;
        const std::vector<unsigned char>& signature;
    };
    const Case cases[] = {
        {"a changed byte of the message", publicKey, changedMessage, signature},
        {"a byte added to the message", publicKey, longerMessage, signature},
        {"a changed bit of the signature", publicKey, message, changedSignature},
        {"another key", wrongKey, message, signature},
        {"a key of 31 bytes", shortKey, message, signature},
        {"a key of 33 bytes", longKey, message, signature},
        {"a signature of 63 bytes", publicKey, message, shortSignature},
        {"a signature of 65 bytes", publicKey, message, longSignature},
        {"an empty key and signature", {}, message, {}},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(Ed25519::Verify(row.publicKey, row.message, row.signature));
    }
    // A refusal leaves nothing behind: the good signature still verifies.
    EXPECT_TRUE(Ed25519::Verify(publicKey, message, signature));
}

}
