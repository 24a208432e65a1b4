// Feeds the element picker from one window's input: previews under the pointer, presses that pick,
// keys that cycle, confirm and cancel, and the window events that end a pick.
#pragma once

#include <QObject>
#include <QPoint>

#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace Tamsel {

class InterfaceStyles;
class UiContext;

// Owned by the window it watches. UI thread only.
class PickerWindowInput final : public QObject {
public:
    // Wires the window for as long as it lives; the context outlives it.
    static void Attach(UiContext& context, QWidget& window, const std::string& windowId);

    // The element ids under the point (window coordinates), innermost first, each once: live bound
    // controls outside the appearance editor.
    static std::vector<std::string> PickCandidates(const InterfaceStyles& styles, QWidget& window, QPoint point);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PickerWindowInput(UiContext& context, QWidget& window, std::string windowId);
    void AddHandlers();
    bool Protected() const;

    UiContext& context_;
    QWidget& window_;
    const std::string windowId_;
    const std::weak_ptr<const bool> stylesLifetime_;
};

}
