/*
 * Runs device names through PrintSpooler::Virtual and checks which of them count as virtual.
 */
#include "platform/spooler/PrintSpooler.h"

#include <gtest/gtest.h>

#include <string>

using Orvane::Platform::PrintSpooler;

TEST(PrintSpoolerTest, VirtualDevices)
{
    struct Row {
        std::string device;
        bool isVirtual;
    };
    // Case matters for the port names, as nul: and NUL: show, but not for OneNote and cups-pdf.
    // OneNote matches by its beginning: the suffix _16: still counts, a name one letter short does
    // not.
    const Row rows[] = {
        {"FILE:", true},
        {"file:", false}, // only the exact spelling of the Windows port
        {"file:///tmp/out.bin", false},
        {"PORTPROMPT:", true},
        {"portprompt:", false},
        {"XPSPort:", true},
        {"SHRFAX:", true},
        {"nul:", true},
        {"NUL:", false},
        {"Microsoft.Office.OneNote", true},
        {"microsoft.office.onenote_16:", true},
        {"MICROSOFT.OFFICE.ONENOTE anything", true},
        {"Microsoft.Office.OneNot", false},
        {"cups-pdf:/", true},
        {"CUPS-PDF:/", true},
        {"socket://10.0.0.5:9100", false},
        {"usb://Zebra/ZD421", false},
        {"", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.device);
        EXPECT_EQ(PrintSpooler::Virtual(row.device), row.isVirtual);
    }
}
