// The inspector's authoring controls between its typed rows: toggles, line choices, colour buttons,
// text alignment, the font pickers and the text style toggles, each changing the selection at once
// as one undo step after the typed values are applied; and the working colours new shapes are drawn
// with, with the saved colours of the colour popups. A part of the main window: it reaches the
// label and the window through the services.
#pragma once

#include "core/json/Json.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QWidget;

namespace Tamsel {

class MyColorStore;
class PropertyInspector;
class ShellServices;
class StageEditor;
class UButton;
class UiContext;
struct InspectorRow;

// UI thread only; the services and the inspector outlive the part. Its controls are the window's,
// which deletes them before the part.
class AuthoringControls {
public:
    // Each control's refresh runs with the inspector's; each change applies its typed values first.
    AuthoringControls(ShellServices& services, PropertyInspector& inspector);
    ~AuthoringControls();
    AuthoringControls(const AuthoringControls&) = delete;
    AuthoringControls& operator=(const AuthoringControls&) = delete;

    // The row of the authoring control the row of the table names.
    QWidget* Build(const InspectorRow& row);

    // --- Colours ---

    // "my-colors.json" of the profile folder, read on first use.
    MyColorStore& MyColors();
    // Whether the row edits a working colour now: "fill" or "stroke" with a label open and nothing
    // selected or a shape tool chosen.
    bool UsesWorkingColor(const std::string& key) const;
    // The working fill for "fill", else the working stroke; the element's default until chosen.
    Orvane::Core::Json WorkingColor(const std::string& key) const;
    // The working fill ("fill") or stroke chosen; the colour buttons show it, and a colour popup
    // that stood meanwhile is dropped.
    void ChooseWorkingColor(const std::string& key, const Orvane::Core::Json& colour);
    // A new element drawn with the working colours, once one was chosen.
    void ApplyWorkingColors(Orvane::Core::Json& element) const;

private:
    QWidget* Toggle(const InspectorRow& row);
    QWidget* Choice(const InspectorRow& row);
    QWidget* Colour(const InspectorRow& row);
    QWidget* Segments(const InspectorRow& row);
    QWidget* Font(const InspectorRow& row);
    QWidget* Styles();
    void PressToggle(const std::string& key);
    QCoro::Task<> PickChoice(std::string key, QPointer<UButton> button);
    QCoro::Task<> PickFontFamily();
    QCoro::Task<> PickFontFace();
    // The colour popup of a colour row beside its button: the selected objects it paints previewed
    // live and painted as one edit, or the working colour set. Dropped when the label, the
    // selection, the tool or a working colour changed while the popup stood.
    QCoro::Task<> EditColor(std::string key, std::string title, QPointer<QWidget> anchor);

    ShellServices& services_;
    UiContext& context_;
    StageEditor& author_;
    PropertyInspector& inspector_;
    // The working colours once chosen, raised with each choice, and the saved colours.
    std::optional<Orvane::Core::Json> workingFill_;
    std::optional<Orvane::Core::Json> workingStroke_;
    std::uint64_t workingRevision_ = 0;
    std::unique_ptr<MyColorStore> myColors_;
    // Expires with the part: a choice that awaits a picker stops when the window went.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}
