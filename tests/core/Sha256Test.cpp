// Incremental SHA-256: pieces hash like the whole, and a finished hasher starts over.
#include "core/digests/Sha256.h"
#include "core/json/ValueRules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Orvane::Core::Sha256;
using Orvane::Core::ValueRules;

// One hasher takes four messages in turn, the first two checked against known digests and the
// others against the whole-text hash, so each later result also relies on the Final before it.
TEST(Sha256, KnownDigestsInPiecesAndWhole)
{
    Sha256 hasher;
    EXPECT_EQ(hasher.Final(), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");

    hasher.Update("a");
    hasher.Update("");
    hasher.Update("bc");
    EXPECT_EQ(hasher.Final(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // Final started the hasher over.
    hasher.Update("abc");
    EXPECT_EQ(hasher.Final(), ValueRules::Hash("abc"));

    std::string text;
    for (int i = 0; i < 10000; ++i) {
        text += std::to_string(i) + "Ж";
    }
    // The text is 58890 bytes: 59 pieces of 997 and a last one of 67, which substr cuts short by
    // itself.
    for (std::size_t at = 0; at < text.size(); at += 997) {
        hasher.Update(std::string_view(text).substr(at, 997));
    }
    EXPECT_EQ(hasher.Final(), ValueRules::Hash(text));
}

}
