// Unicode white space cut from the ends of UTF-8 text: the ASCII runes answered without ICU agree
// with Unicode's White_Space, other runes and malformed bytes as ICU has them.
#include "core/text/WhiteSpaceText.h"

#include <gtest/gtest.h>

#include <string>

TEST(WhiteSpaceText, TrimsUnicodeWhiteSpaceOnly)
{
    struct Case {
        std::string text;
        std::string trimmed;
    } cases[] = {
        {" \t\n\v\f\rA B\r\n ", "A B"},
        // Information separators are no White_Space, though some languages call them blanks.
        {"\x1c" "A" "\x1f", "\x1c" "A" "\x1f"},
        {"\x85" "A", "\x85" "A"},
        {"\u00a0\u3000A\u2009\u0085", "A"},
        {"\u200bA", "\u200bA"},
        {"  ", ""},
        {"\xff A \xc3", "\xff A \xc3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Tamsel::WhiteSpaceText::Trim(c.text), c.trimmed);
    }
}
