// What a registered window follows of its context: the theme, its active state and, when first
// shown, its screen.
#pragma once

#include "toolkit/context/UiEvent.h"

#include <QObject>

#include <memory>
#include <string>

class QWidget;

namespace Tamsel {

class InterfaceStyles;
class UiContext;

// Owned by the window it watches. UI thread only.
class ContextWindowWatch final : public QObject {
public:
    static void Attach(UiContext& context, QWidget& window, const std::string& windowId);
    ~ContextWindowWatch() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ContextWindowWatch(UiContext& context, QWidget& window, std::string windowId);
    // The theme variant again after a style pass; a new theme re-applies every bound control.
    void FollowTheme();
    // Rows, tabs, toggles, the canvas and sheet grids look different in an inactive window.
    void QueueActiveState();

    UiContext& context_;
    InterfaceStyles& styles_;
    const std::weak_ptr<const bool> stylesLifetime_;
    QWidget& window_;
    const std::string windowId_;
    std::string theme_;
    UiEvent<>::Token paintApplied_ = 0;
    bool opened_ = false;
};

}
