#include "toolkit/windows/frame/CaptionButtonLook.h"

#include <QApplication>
#include <QObject>

#include <optional>

namespace Tamsel {
namespace {

std::optional<CaptionButtonLook>& Installed()
{
    static std::optional<CaptionButtonLook> look;
    return look;
}

CaptionButtonLook ProgramLook()
{
    CaptionButtonLook look;
    look.Width = 46;
    look.Spacing = 0;
    // A window that cannot minimise or maximise shows no such button.
    look.HideDisabled = true;
    look.CloseGlyphHover = Qt::white;
    look.Light = {QColor("#C3E4FC"), QColor("#ADD8FE")};
    look.Dark = {QColor("#343B45"), QColor("#4B5561")};
    return look;
}

}

const CaptionButtonLook& CaptionButtonLook::Current()
{
    static const CaptionButtonLook stock;
    const auto& installed = Installed();
    return installed ? *installed : stock;
}

void CaptionButtonLook::Install(QApplication& application)
{
    if (Installed()) {
        return;
    }
    Installed() = ProgramLook();
    // The look is the application's resource: it goes with it, and a later application starts stock.
    QObject::connect(&application, &QObject::destroyed, [] { Installed().reset(); });
}

}
