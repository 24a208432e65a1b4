// The first window of the program, shown until the main editor window exists.
#include "host/StartWindow.h"

#include <QLabel>

namespace Tamsel {

std::unique_ptr<QMainWindow> CreateStartWindow()
{
    auto window = std::make_unique<QMainWindow>();
    window->setWindowTitle(QStringLiteral("Ziver Quorin"));
    window->setObjectName(QStringLiteral("startWindow"));
    auto* caption = new QLabel(QStringLiteral("Ziver Quorin"), window.get());
    caption->setAlignment(Qt::AlignCenter);
    window->setCentralWidget(caption);
    window->resize(1024, 720);
    return window;
}

}
