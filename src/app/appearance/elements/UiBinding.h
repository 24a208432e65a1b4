// The link of one styled control, held weakly, to its element descriptor and the style engine.
#pragma once

#include "appearance/elements/UiDescriptor.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <string>

namespace Tamsel {

class InterfaceStyles;

// Lives as long as its control holds it; the style engine must outlive it. UI thread only.
class UiBinding final : public QObject {
public:
    // Takes true when metrics are to be applied as well as paint.
    using ApplyCallback = std::function<void(bool metrics)>;

    // Registers with the style engine (its failures leave the constructor), then attaches the
    // descriptor to the control's place in the widget tree each time the control is shown.
    UiBinding(InterfaceStyles& styles, QWidget* control, UiDescriptor descriptor, ApplyCallback apply);
    // The callback runs for paint and metrics alike.
    UiBinding(InterfaceStyles& styles, QWidget* control, UiDescriptor descriptor, std::function<void()> apply);
    UiBinding(const UiBinding&) = delete;
    UiBinding& operator=(const UiBinding&) = delete;

    const UiDescriptor& Descriptor() const noexcept { return descriptor_; }
    InterfaceStyles& Styles() const noexcept { return styles_; }
    // The control, or none once it is gone.
    QWidget* View() const noexcept { return control_.data(); }
    // The control exists, is attached and is effectively visible.
    bool Live() const;
    bool Attached() const;

    // The element shows user content: it loses the text and font parts.
    void ContentField(InterfaceStyles& styles);
    // Shares the style of another element; InvalidDataError for the element itself, an unknown owner
    // or one that has an owner of its own.
    void SetStyleOwner(InterfaceStyles& styles, const std::string& ownerId);
    void SetRole(InterfaceStyles& styles, const std::string& role);
    // Moves the control to the id and name of `named` (a recycled row showing another row): the old
    // id stops finding it, and the place in the tree is learned again under the new one. The
    // engine's failures are Register's.
    void Rename(const UiDescriptor& named);
    // Invalidates the control's layout with metrics, then calls the callback; nothing for a control
    // that is gone or not attached.
    void Apply(bool metrics);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AttachToTree();

    InterfaceStyles& styles_;
    UiDescriptor descriptor_;
    QPointer<QWidget> control_;
    ApplyCallback apply_;
    // Attached once shown in a widget tree; the place is learned again at every show.
    bool attached_ = false;
};

}
