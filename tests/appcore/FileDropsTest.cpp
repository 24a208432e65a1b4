// The classes of dropped files by extension, in any letter case.
#include "appcore/host/desktop/FileDrops.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FileDrops, ExtensionsTellPicturesAndOldTables)
{
    const struct {
        std::string path;
        bool picture;
        bool oldTable;
    } cases[] = {
        {"/home/u/photo.JPEG", true, false},
        {"/home/u/photo.jpg", true, false},
        {"/home/u/logo.Png", true, false},
        {"/home/u/scan.pdf", true, false},
        {"/home/u/scan.tif", false, false},
        {"/home/u/table.XLS", false, true},
        {"/home/u/table.ods", false, true},
        {"/home/u/table.xlsx", false, false},
        {"/home/u/archive.png.zip", false, false},
        {"/home/u/.png", true, false},
        {"/home/u/folder.png/noextension", false, false},
        {"/home/u/picture", false, false},
        // No culture's rules: the Turkish dotted capital does not lower to an ASCII i.
        {"/home/u/table.\xC4\xB0LS", false, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(Tamsel::FileDrops::Picture(row.path), row.picture);
        EXPECT_EQ(Tamsel::FileDrops::OldTable(row.path), row.oldTable);
    }
}

}
