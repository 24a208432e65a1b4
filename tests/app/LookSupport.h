// Windows saved as pictures for looking at: when ZQ_LOOK_FOLDER names a folder, each grab goes there.
#pragma once

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QString>
#include <QWidget>

#include <cstdlib>

namespace LookSupport {

inline void Look(const QImage& picture, const QString& name)
{
    if (const char* folder = std::getenv("ZQ_LOOK_FOLDER")) {
        picture.save(QString::fromLocal8Bit(folder) + "/" + name + ".png");
    }
}

inline void Look(QWidget& window, const QString& name) { Look(window.grab().toImage(), name); }

// A sheet for pictures of controls, filled with the colour of the desk under them.
inline QWidget* DeskSheet(const QColor& desk)
{
    auto* sheet = new QWidget;
    sheet->setAutoFillBackground(true);
    QPalette palette = sheet->palette();
    palette.setColor(QPalette::Window, desk);
    sheet->setPalette(palette);
    return sheet;
}

}
