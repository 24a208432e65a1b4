// The texts of the desktop files: Exec arguments quoted and escaped by the Desktop Entry rules,
// and mimeapps.list edited for our key alone.
#include "appcore/host/desktop/DesktopEntries.h"
#include "appcore/host/desktop/MimeAppsList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace DesktopEntries = Tamsel::DesktopEntries;
namespace MimeAppsList = Tamsel::MimeAppsList;

// Two passes in a fixed order. For /a"b, quoting gives /a\"b and the value's escaping then /a\\"b;
// a single backslash becomes two and then four. A tab is touched by the second pass alone and so
// has one backslash, and a percent sign is doubled because it would otherwise start a field code.
TEST(DesktopEntries, ExecArgumentQuotesThenEscapesTheValue)
{
    const struct {
        std::string path;
        std::string argument;
    } cases[] = {
        {"/opt/zq/ziver-quorin", R"("/opt/zq/ziver-quorin")"},
        {"/home/u/Мои программы/zq", R"("/home/u/Мои программы/zq")"},
        // Inside quotes ", `, $ and \ take a backslash; the value's own escaping then doubles every backslash.
        {R"(/a"b)", R"("/a\\"b")"},
        {"/a`b$c", R"("/a\\`b\\$c")"},
        {R"(/a\b)", R"("/a\\\\b")"},
        {"/100%/zq", R"("/100%%/zq")"},
        {"/a\tb", R"("/a\tb")"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(DesktopEntries::ExecArgument(row.path), row.argument);
    }
}

TEST(DesktopEntries, ApplicationEntryOpensLabelDocumentsOnly)
{
    // The %f makes the desktop pass one file per start. The sheet type is left out of MimeType, so
    // the desktop does not offer the program for sheets.
    EXPECT_EQ(DesktopEntries::ApplicationEntry("/opt/zq/ziver-quorin", "ziver-quorin"),
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name=Ziver Quorin\n"
        "Comment=Оформление и печать этикеток для товаров\n"
        "Exec=\"/opt/zq/ziver-quorin\" %f\n"
        "Icon=ziver-quorin\n"
        "Terminal=false\n"
        "MimeType=application/x-ziver-quorin-document;\n"
        "Categories=Office;\n");
    // Without an icon name the whole line is dropped, rather than written with an empty value.
    EXPECT_EQ(DesktopEntries::ApplicationEntry("/opt/zq/ziver-quorin", std::nullopt).find("Icon="), std::string::npos);
    // The order is compared too: the fixed sizes from small to large, then the scalable drawing.
    // The paths are relative to the hicolor theme folder.
    EXPECT_EQ(DesktopEntries::IconFiles(),
        (std::vector<std::string> {"16x16/apps/ziver-quorin.png", "24x24/apps/ziver-quorin.png",
            "32x32/apps/ziver-quorin.png", "48x48/apps/ziver-quorin.png", "256x256/apps/ziver-quorin.png",
            "scalable/apps/ziver-quorin.svg"}));
}

TEST(MimeAppsList, OnlyOurKeyChanges)
{
    const std::string ours = "application/x-ziver-quorin-document=ziver-quorin.desktop";
    // The expected text is the whole file, so a change to any line of another program shows up.
    // The rows also fix the details: a missing group is appended after a blank line, a found entry
    // keeps its place but loses its odd spacing, a second one disappears, and a commented-out
    // entry does not count as ours.
    const struct {
        const char* name;
        std::string before;
        std::string after;
    } cases[] = {
        {"empty file", "", "[Default Applications]\n" + ours + "\n"},
        {"already ours", "[Default Applications]\n" + ours + "\n", "[Default Applications]\n" + ours + "\n"},
        {"other group only", "[Added Associations]\ntext/plain=a.desktop;\n",
            "[Added Associations]\ntext/plain=a.desktop;\n\n[Default Applications]\n" + ours + "\n"},
        {"added after the group's last entry, before the next group",
            "[Default Applications]\nimage/png=v.desktop\n\ntext/html=b.desktop\n\n[Removed Associations]\nx/y=z\n",
            "[Default Applications]\nimage/png=v.desktop\n\ntext/html=b.desktop\n" + ours
                + "\n\n[Removed Associations]\nx/y=z\n"},
        {"replaced in place, spaces around the key",
            "[Default Applications]\na/b=c\n application/x-ziver-quorin-document = old.desktop;\nd/e=f\n",
            "[Default Applications]\na/b=c\n" + ours + "\nd/e=f\n"},
        {"a second entry of the key dropped",
            "[Default Applications]\napplication/x-ziver-quorin-document=a\napplication/x-ziver-quorin-document=b\n",
            "[Default Applications]\n" + ours + "\n"},
        {"same key in another group kept",
            "[Added Associations]\napplication/x-ziver-quorin-document=a;\n",
            "[Added Associations]\napplication/x-ziver-quorin-document=a;\n\n[Default Applications]\n" + ours + "\n"},
        {"comments and a missing final line feed", "# mine\n[Default Applications]\n#application/x-ziver-quorin-document=x",
            "# mine\n[Default Applications]\n#application/x-ziver-quorin-document=x\n" + ours + "\n"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        const std::string after =
            MimeAppsList::WithDefault(row.before, DesktopEntries::DocumentType, DesktopEntries::DesktopFileName);
        EXPECT_EQ(after, row.after);
        // Editing the result once more must change nothing. Registration depends on this to see
        // that the file is current, and would otherwise rewrite it at each start.
        EXPECT_EQ(MimeAppsList::WithDefault(after, DesktopEntries::DocumentType, DesktopEntries::DesktopFileName), after);
    }
}

}
