// The first window of the program, shown until the main editor window exists.
#pragma once

#include <QMainWindow>
#include <memory>

namespace Tamsel {

std::unique_ptr<QMainWindow> CreateStartWindow();

}
