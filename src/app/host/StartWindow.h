// The first window of the program, shown until the main editor window exists: it opens the label
// documents handed to the program and lists them.
#pragma once

#include "appearance/styles/InterfaceStyles.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/windows/DensityManager.h"
#include "toolkit/windows/WindowGeometryStore.h"

#include <QMainWindow>

#include <memory>
#include <string>

class QListWidget;

namespace Tamsel {

class StartWindow : public QMainWindow {
public:
    // In the theme of the run ("Dark", "Light" or "Gray").
    explicit StartWindow(const std::string& theme);

    // Reads and checks the label document and lists it; a document already listed is listed once.
    // Fails with the errors of reading a document (file, size, format, validation).
    void OpenDocument(const std::string& path);
    // The listed documents' rows: the title, then the label's name and size.
    QStringList Documents() const;

    UiContext& Context() noexcept { return context_; }

private:
    InterfaceStyles styles_;
    UiContext context_{styles_};
    // Before the window attaches to it and after the context, which it serves.
    WindowGeometryStore geometry_{context_, WindowGeometryStore::PathBeside(styles_)};
    DensityManager density_{context_, DensityManager::DefaultPath()};
    QListWidget* documents_;
};

std::unique_ptr<StartWindow> CreateStartWindow(const std::string& theme);

}
