// The notices grammar: headings split into name and kind, text blocks kept as written, blocks
// before the first heading, markers that are not quite markers, an unclosed block; and the file
// shipped beside the program, which must read.
#include "appcore/notices/NoticeSections.h"
#include "core/services/TamselError.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace Tamsel {
namespace {

// Checks how notice text becomes a list of sections with a name, a kind and texts. Parse is tried
// on small strings, with a second argument that serves only to name the file in a failure; Read is
// tried on real files, and last on the file found through DefaultPath. Expected lists are built
// here, where the parameter type makes each inner brace group one section, and
// ExpectNoticeSections compares them field by field.
std::vector<NoticeSection> NoticeSectionList(std::initializer_list<NoticeSection> sections) { return sections; }

void ExpectNoticeSections(const std::vector<NoticeSection>& actual, const std::vector<NoticeSection>& expected)
{
    // Guards the indexing below: with fewer expected sections than actual ones, expected[i] would
    // read past the end. ASSERT leaves only this helper, so the calling test goes on with its next
    // row.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(actual[i].Name, expected[i].Name);
        EXPECT_EQ(actual[i].Kind, expected[i].Kind);
        EXPECT_EQ(actual[i].Texts, expected[i].Texts);
    }
}

TEST(NoticeSections, TheGrammarGivesSectionsInFileOrder)
{
    struct Case {
        const char* what;
        std::string text;
        std::vector<NoticeSection> expected;
    };
    // A heading is split at the first " · " only, so "A · B · C" gives "A" and "B · C". Between
    // two lines of exactly eight tildes everything is text, including headings, inner spaces and
    // trailing spaces. The line ending row reads "a", an empty line and "b", which come back
    // joined by plain LF as "a\n\nb"; its closing marker needs no line end after it.
    const std::vector<Case> cases = {
        {"name and kind", "### Qt · LGPL-3.0\n~~~~~~~~\nline one\n  line two  \n~~~~~~~~\n",
            NoticeSectionList({{"Qt", "LGPL-3.0", {"line one\n  line two  "}}})},
        {"no separator: all is the name", "### zlib licence\n", NoticeSectionList({{"zlib licence", "", {}}})},
        {"two separators: the second stays in the kind", "### A · B · C\n", NoticeSectionList({{"A", "B · C", {}}})},
        {"blocks before the first heading go to it",
            "~~~~~~~~\nearly\n~~~~~~~~\n### First\n~~~~~~~~\nown\n~~~~~~~~\n### Second\n",
            NoticeSectionList({{"First", "", {"early", "own"}}, {"Second", "", {}}})},
        {"blocks with no heading at all are dropped", "~~~~~~~~\nlost\n~~~~~~~~\n", {}},
        {"a marker with a trailing space is an ordinary line",
            "### X\n~~~~~~~~\n~~~~~~~~ \n### not a heading inside a block\n~~~~~~~~\n",
            NoticeSectionList({{"X", "", {"~~~~~~~~ \n### not a heading inside a block"}}})},
        {"lines outside blocks are comments", "free text\n##  no heading\n###no space\n\n### Y\nmore\n",
            NoticeSectionList({{"Y", "", {}}})},
        {"CR, LF and CR LF end lines; a byte-order mark is skipped",
            "\xef\xbb\xbf### Z\r~~~~~~~~\r\na\r\rb\n~~~~~~~~", NoticeSectionList({{"Z", "", {"a\n\nb"}}})},
        {"an empty block is an empty text", "### E\n~~~~~~~~\n~~~~~~~~\n", NoticeSectionList({{"E", "", {""}}})},
        {"an empty heading", "### \n", NoticeSectionList({{"", "", {}}})},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        ExpectNoticeSections(NoticeSections::Parse(row.text, "n.txt"), row.expected);
    }
}

TEST(NoticeSections, AnUnclosedBlockNamesTheFileInRussian)
{
    try {
        NoticeSections::Parse("### Qt\n~~~~~~~~\ntext\n", "Third-party notices window.txt");
        // Reached only when Parse did not throw. FAIL records the failure and returns rather than
        // throwing, so the catch below cannot swallow it.
        FAIL() << "no failure";
    } catch (const InvalidDataError& failure) {
        EXPECT_STREQ(failure.what(), "Незакрытый текст в файле уведомлений: Third-party notices window.txt");
    }
}

TEST(NoticeSections, ReadRefusesAMissingFileAndALinkAndNamesTheFileWithoutItsFolder)
{
    const TempFolder folder;
    EXPECT_ANY_THROW(NoticeSections::Read(folder.Path("missing.txt")));
    const std::string real = folder.Write("real.txt", "### A\n");
    // The link points at a file that reads well by its own path on the next line, so the refusal
    // is about the link and not about its target.
    EXPECT_ANY_THROW(NoticeSections::Read(folder.Link("link.txt", real)));
    ExpectNoticeSections(NoticeSections::Read(real), NoticeSectionList({{"A", "", {}}}));

    // A lone marker opens a block that never closes. Read is given the full path, but the message
    // must carry the bare file name.
    const std::string unclosed = folder.Write("unclosed.txt", "~~~~~~~~\n");
    try {
        NoticeSections::Read(unclosed);
        FAIL() << "no failure";
    } catch (const InvalidDataError& failure) {
        EXPECT_STREQ(failure.what(), "Незакрытый текст в файле уведомлений: unclosed.txt");
    }
}

TEST(NoticeSections, TheShippedFileNamesEveryComponentWithItsLicenceAndAText)
{
    const std::vector<NoticeSection> sections = NoticeSections::Read(NoticeSections::DefaultPath());
    // Compared as a whole list, so order and repeats count as well as presence. A component added
    // to the shipped file, removed or moved there needs the same change here.
    const std::vector<std::string> components = {"Qt", "QCoro", "Cairo", "FreeType", "HarfBuzz", "Fontconfig", "ICU",
        "zint", "GEOS", "libpng", "libjpeg-turbo", "zlib", "libzip", "libxml2", "nlohmann/json", "PCRE2", "OpenSSL",
        "curl", "CUPS", "Inter", "Noto Sans CJK", "DejaVu", "Tabler Icons"};
    std::vector<std::string> names;
    for (const NoticeSection& section : sections) {
        SCOPED_TRACE(section.Name);
        names.push_back(section.Name);
        EXPECT_FALSE(section.Kind.empty());
        // ASSERT, because Texts[0] is read next and would be out of range in a section without a
        // text. A failure here ends the test before the names are compared.
        ASSERT_FALSE(section.Texts.empty());
        EXPECT_NE(section.Texts[0].find("Copyright"), std::string::npos);
    }
    EXPECT_EQ(names, components);
}

}
}
