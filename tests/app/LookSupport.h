// Windows saved as pictures for looking at: when ZQ_LOOK_FOLDER names a folder, each grab goes there.
#pragma once

#include <QString>
#include <QWidget>

#include <cstdlib>

namespace LookSupport {

inline void Look(QWidget& window, const QString& name)
{
    if (const char* folder = std::getenv("ZQ_LOOK_FOLDER")) {
        window.grab().save(QString::fromLocal8Bit(folder) + "/" + name + ".png");
    }
}

}
