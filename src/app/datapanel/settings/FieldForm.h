// The one look and behaviour of every field settings dialog: a 480-wide window, labelled rows whose
// labels line up, a message line under each input and one general line, a footer of buttons, and
// messages held back until the user has typed or confirms.
#pragma once

#include "core/json/Json.h"

#include "toolkit/context/UiTimer.h"
#include "toolkit/kit/DesignKit.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class QLineEdit;
class QVBoxLayout;
class QWidget;

namespace Tamsel {

class DialogWindow;
class TruncatingText;
class UButton;
class UField;
class UiContext;

// Lives as a child of its dialog window. UI thread only; the context outlives the window.
class FieldForm final : public QObject {
public:
    static constexpr int Width = 480;
    static constexpr int LabelWidth = 150;
    // Text set while the window opens is the program's, not the user's typing.
    static constexpr int ReadyDelayMs = 400;

    // The modal dialog under the window id: exactly 480 wide, its height following its content.
    static std::unique_ptr<DialogWindow> Create(UiContext& context, const std::string& windowId, const std::string& title);
    // That dialog over `owner` with a form whose ids start with the window id and ".", its content
    // made by `build`; the result the form was closed with.
    static QCoro::Task<std::optional<Orvane::Core::Json>> Open(UiContext& context, QWidget* owner, const std::string& windowId,
        const std::string& title, const std::function<QWidget*(FieldForm& form)>& build);

    // Every control id of the form is `prefix` + its key.
    FieldForm(UiContext& context, std::string prefix, DialogWindow& window);

    // The kind tabs as the first row: "column", "counter", "date"; choosing another closes the
    // dialog with {"switchKind": kind}, "date" sent as "bestBefore".
    void Tabs(const std::string& selected);
    // A labelled row added to the body.
    QWidget* Row(const std::string& key, const QString& label, QWidget* control);
    // A text field in a row with its message line under it; typing after the ready delay touches
    // the form.
    UField* Field(const std::string& key, const QString& label, const QString& text);
    // Text changes of a field the caller made touch the form as the form's own fields do.
    void Track(QLineEdit& field);
    // A message line for the key; a standalone one goes into the body at once.
    DesignKit::FieldNote* Note(const std::string& key, QWidget* control, bool standalone);
    // A caption and a value text at its right, empty until the caller sets it.
    TruncatingText* Pair(const QString& label);
    // A muted wrapping note under the rows.
    void Hint(const QString& text);
    // Shows the message under the input of the key (or on the general line for no or an unknown
    // key) when forced or once the user has typed; every other note hidden.
    void Problem(const std::optional<std::string>& key, const std::optional<std::string>& message, bool force);
    // The field that takes the focus, its text selected, when the window opens.
    void FocusOnOpen(QLineEdit& field);
    // The general line ends the body; the footer holds the buttons under the scrolled body.
    QWidget* Page(QWidget* deleteButton, QWidget* cancel, QWidget* confirm);

    // Sets the result and closes the window.
    void Finish(Orvane::Core::Json result);
    // The result the window closed with, none when it closed otherwise; outlives the form.
    std::shared_ptr<const std::optional<Orvane::Core::Json>> Result() const { return result_; }

    // "Удалить поле": asks "Удалить поле «name»?" and on yes closes with {"delete": true}.
    UButton* DeleteFieldButton(const Orvane::Core::Json& field);

    const std::string& Prefix() const noexcept { return prefix_; }
    DialogWindow& Window() const noexcept { return window_; }
    bool Ready() const noexcept { return ready_; }
    bool Touched() const noexcept { return touched_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static QCoro::Task<> AskDelete(QPointer<FieldForm> form, std::string name);

    struct NoteEntry {
        DesignKit::FieldNote* Note;
        QWidget* Control;
        // What the note shows now, so that the field's look is applied again only on a change.
        bool Showing = false;
    };

    UiContext& context_;
    const std::string prefix_;
    DialogWindow& window_;
    QWidget* body_;
    QVBoxLayout* rows_;
    std::map<std::string, NoteEntry> notes_;
    DesignKit::FieldNote* general_;
    QPointer<QLineEdit> first_;
    UiTimer readyTimer_;
    bool ready_ = false;
    bool touched_ = false;
    const std::shared_ptr<std::optional<Orvane::Core::Json>> result_ = std::make_shared<std::optional<Orvane::Core::Json>>();
};

}
