// Not a test: a running copy's side of the object clipboard, for the two-process paste test.
//   clipboard_peer copy FILE    puts FILE's bytes on the clipboard under the object format, prints
//                               "copied" and keeps the clipboard until it is ended
//   clipboard_peer paste FILE   prints "has 1" or "has 0", writes the format's bytes into FILE and
//                               exits 0; 1 when the clipboard holds none, 2 when reading fails
#include "canvas/NativeObjectClipboard.h"

#include <QGuiApplication>
#include <QTimer>

#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    if (argc != 3) {
        std::fputs("usage: clipboard_peer copy|paste FILE\n", stderr);
        return 2;
    }
    const std::string mode = argv[1];
    const std::string file = argv[2];
    if (mode == "copy") {
        std::ifstream input(file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
        Tamsel::NativeObjectClipboard::Write(bytes);
        std::puts("copied");
        std::fflush(stdout);
        return application.exec();
    }
    std::printf("has %d\n", Tamsel::NativeObjectClipboard::Has() ? 1 : 0);
    try {
        const auto bytes = Tamsel::NativeObjectClipboard::Read();
        if (!bytes) {
            return 1;
        }
        std::ofstream(file, std::ios::binary) << *bytes;
        return 0;
    } catch (const std::exception& failure) {
        std::printf("failed %s\n", failure.what());
        return 2;
    }
}
