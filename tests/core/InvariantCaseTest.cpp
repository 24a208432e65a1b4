// Case mapping of the invariant culture and equality ignoring case, ASCII and beyond.
#include "core/text/InvariantCase.h"

#include <gtest/gtest.h>

#include <string>

// Checks that case mapping replaces single characters without changing their number, so ß stays ß,
// and that comparison ignores case in either order of its arguments.
TEST(InvariantCase, MapsOneCharacterAtATime)
{
    EXPECT_EQ(Orvane::Core::InvariantCase::Upper("ёлка-5 straße"), "ЁЛКА-5 STRAßE");
    EXPECT_EQ(Orvane::Core::InvariantCase::Lower("ЁЛКА Ǆ"), "ёлка ǆ");
    // A byte that is not valid UTF-8 passes through unchanged. The literal is split because b
    // would otherwise be read as a hex digit.
    EXPECT_EQ(Orvane::Core::InvariantCase::Upper("a\xff" "b"), "A\xff" "B");
    EXPECT_EQ(Orvane::Core::InvariantCase::Fold("ΣΑΣ"), Orvane::Core::InvariantCase::Fold("σας"));
}

TEST(InvariantCase, EqualIgnoringCase)
{
    struct Row {
        const char* a;
        const char* b;
        bool equal;
    };
    // "@" and "`" differ by 0x20 just as ASCII letters do, so flipping that bit blindly would call
    // them equal.
    const Row rows[] = {
        {"nm_ID", "NM_id", true},
        {"abc", "abd", false},
        {"abc", "ab", false},
        {"@[`{", "@[`{", true},
        {"@", "`", false},
        {"Шапка", "шАПКА", true},
        {"Шапка", "Шапки", false},
        {"K", "\u212a", true},
        {"straße", "STRASSE", false},
        {"", "", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.a) + " / " + row.b);
        EXPECT_EQ(Orvane::Core::InvariantCase::EqualIgnoringCase(row.a, row.b), row.equal);
        EXPECT_EQ(Orvane::Core::InvariantCase::EqualIgnoringCase(row.b, row.a), row.equal);
    }
}
