// The program's icon file, read for every window the context makes.
#pragma once

#include <QIcon>

#include <vector>

namespace Tamsel {

class ProgramIcon {
public:
    ProgramIcon() = delete;

    static constexpr std::int64_t MaxBytes = 1'048'576;

    // The bytes of "Resources/AppIcon.ico" beside the program: refuses links; over 1 MiB fails with
    // InvalidDataError "Слишком большой значок приложения"; a missing file fails as files do.
    static std::vector<unsigned char> Bytes();
    // The icon made from those bytes; InvalidDataError when they hold no picture.
    static QIcon Icon();
};

}
