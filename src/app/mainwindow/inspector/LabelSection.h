// The label section's own controls at the top of its rows: the orientation choice, which follows
// the typed width and height and swaps the label's sides, the shape menu "Форма этикетки", and the
// label fill "Фон макета" of the tool "fill". A part of the main window: it reaches the label and the
// window through the services.
#pragma once

#include <QPointer>

#include <qcoro/qcorotask.h>

#include <memory>
#include <string>

class QWidget;

namespace Tamsel {

class AuthoringControls;
class PropertyInspector;
class ShellServices;
class UButton;

// UI thread only; the services and the parts it is given outlive it. Its controls are the window's,
// which deletes them before the part.
class LabelSection {
public:
    // The label fill becomes the working fill of the authoring controls.
    LabelSection(ShellServices& services, PropertyInspector& inspector, AuthoringControls& controls);
    LabelSection(const LabelSection&) = delete;
    LabelSection& operator=(const LabelSection&) = delete;

    // The orientation choice and the shape row put at the top of the rows the inspector built for
    // the label section; once, after the inspector.
    void Build();
    // The orientation the label section shows: "portrait", "landscape", empty without a label.
    const std::string& ShownOrientation() const noexcept { return shownOrientation_; }
    // The label fill's colour popup "Фон макета", previewed live and painted as one edit; dropped
    // when the editor holds another label by then.
    QCoro::Task<> EditFill();

private:
    // Shows the orientation the label or the typed sides give, when it changed.
    void UpdateOrientation();
    // A new choice showing the orientation ("portrait" for none), enabled when there is one.
    void ShowOrientation(const std::string& orientation);
    void PickOrientation(const std::string& orientation);
    QCoro::Task<> ChooseShape(QPointer<UButton> button);

    ShellServices& services_;
    PropertyInspector& inspector_;
    AuthoringControls& controls_;
    std::string shownOrientation_;
    QWidget* orientationHost_ = nullptr;
    // Expires with the part: a choice that awaits a menu or a popup stops when the window went.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}
