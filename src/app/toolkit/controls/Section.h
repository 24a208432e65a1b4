// A collapsible band of a side panel: a header button over the caller's body.
#pragma once

#include "appearance/elements/UiDescriptor.h"

#include <QObject>
#include <QString>

#include <functional>
#include <string>

class QWidget;

namespace Tamsel {

class UButton;
class UPanel;
class UiContext;

// Lives as long as its band: it is owned by Root, which the owner places. UI thread only; the
// context must outlive it.
class Section final : public QObject {
public:
    // `toggled` hears each new expanded state the header's click sets. A wide header keeps room at
    // its right for a control the owner lays over it.
    Section(UiContext& context, const std::string& id, const QString& title, QWidget* body, bool expanded,
        std::function<void(bool)> toggled = {}, bool wideHeader = false);

    UPanel* Root() const noexcept { return root_; }
    UButton* Header() const noexcept { return header_; }
    // Made and registered for the band's reordering; the section places it nowhere.
    UButton* DragHandle() const noexcept { return dragHandle_; }
    QWidget* Body() const noexcept { return body_; }

    bool Expanded() const noexcept { return expanded_; }
    void SetExpanded(bool expanded);
    // Hides the body whatever the expanded state; the state itself is kept.
    bool Suppressed() const noexcept { return suppressed_; }
    void SetSuppressed(bool suppressed);

    // The body shows exactly when expanded and not suppressed; the chevron tells which.
    void Sync();

    // The backing of a disclosure header: "backing" styled in the states "normal" and "hover".
    static UiDescriptor HeaderBacking(const std::string& backingId, const QString& title);
    // A side-bar panel's title band: a disclosure button 36 high across the panel, on its styled
    // backing "<id>.backing" with a bottom margin of 1.
    static QWidget* TitleBand(UiContext& context, const std::string& id, const QString& title, std::function<void()> action);

    // Opens every section the control lies in, so that it can be shown.
    static void Reveal(QWidget& control);

private:
    void Toggle();

    QWidget* body_;
    std::function<void(bool)> toggled_;
    bool expanded_;
    bool suppressed_ = false;
    UButton* header_ = nullptr;
    UButton* dragHandle_ = nullptr;
    UPanel* root_ = nullptr;
};

}
