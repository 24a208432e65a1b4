// Records of a traced text field's input, within its budget.
#include "toolkit/fields/FieldInputTrace.h"

#include "toolkit/context/UiMeasurement.h"
#include "toolkit/input/RoutedInput.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaEnum>

namespace Tamsel {
namespace {

// Turns what happens in one line edit into diagnostic records. Routed handlers and Qt signals both
// end in Event, which counts the occurrence and, while the budget lasts, has Evidence take a
// snapshot of the field and passes it to UiMeasurement. The selection ends last seen are kept
// between signals, so that a change can be put down to the end that moved.
std::string Cut(const QString& text) { return text.left(FieldInputTrace::MaxText).toStdString(); }

// Qt's own names: "Key_A/38/ShiftModifier".
QString KeyText(const QKeyEvent& key)
{
    // valueToKey gives null for a key code without a name in the enum, hence the fallback below.
    const char* name = QMetaEnum::fromType<Qt::Key>().valueToKey(key.key());
    const QByteArray modifiers = QMetaEnum::fromType<Qt::KeyboardModifiers>().valueToKeys(static_cast<int>(key.modifiers()));
    return QString::fromLatin1(name ? name : "Key_unknown") + "/" + QString::number(key.nativeScanCode()) + "/"
        + QString::fromLatin1(modifiers);
}

// The text an input event brings: a key's characters or an input method's commit.
QString InputText(const QEvent& event)
{
    if (event.type() == QEvent::InputMethod) {
        return static_cast<const QInputMethodEvent&>(event).commitString();
    }
    // Whatever is not an input-method event is cast to a key event unchecked, so this may be used
    // only by handlers for those two kinds.
    return static_cast<const QKeyEvent&>(event).text();
}

}

FieldInputTrace::FieldInputTrace(UiContext& context, QLineEdit& field, std::string target, std::function<bool()> imeActive)
    : QObject(&field)
    , field_(field)
    , target_(std::move(target))
    , imeActive_(std::move(imeActive))
{
    // The starting selection is read before listening begins, so the first change has something to
    // be compared with. This already calls the composition callback, which must therefore work
    // during construction.
    const FieldInputEvidence now = Evidence({}, {});
    selectionStart_ = now.SelectionStart;
    selectionEnd_ = now.SelectionEnd;
    Listen(context);
}

void FieldInputTrace::Listen(UiContext& context)
{
    const auto add = [&](RoutedKind kind, RoutedPhase phase, RoutedHandler handler) {
        RoutedInput::Add(context, field_, kind, phase, std::move(handler), HandledEvents::Heard);
    };
    add(RoutedKind::KeyDown, RoutedPhase::Preview, [this](QEvent& event, RoutedEvent&) {
        Event("key-down", KeyText(static_cast<const QKeyEvent&>(event)));
    });
    // Typed characters come as key downs with their text, composed ones as committed text.
    for (const RoutedKind kind : {RoutedKind::KeyDown, RoutedKind::TextInput}) {
        add(kind, RoutedPhase::Preview, [this](QEvent& event, RoutedEvent&) {
            // Keys without characters, such as the arrows, leave only their key-down record, and
            // an input-method event that merely updates the pre-edit text leaves none here.
            if (const QString text = InputText(event); !text.isEmpty()) {
                Event("text-before", text);
            }
        });
        add(kind, RoutedPhase::Bubble, [this](QEvent& event, RoutedEvent&) {
            if (const QString text = InputText(event); !text.isEmpty()) {
                Event("text-after", text);
            }
        });
    }
    connect(&field_, &QLineEdit::textChanged, this, [this] { Event("property", "Text"); });
    connect(&field_, &QLineEdit::cursorPositionChanged, this, [this] { Event("property", "CaretIndex"); });
    // Qt's signal does not say which end moved, so both are compared: growing a selection from 2–4
    // to 2–6 records only "SelectionEnd".
    connect(&field_, &QLineEdit::selectionChanged, this, [this] {
        const FieldInputEvidence now = Evidence({}, {});
        if (now.SelectionStart != selectionStart_) {
            Event("property", "SelectionStart");
        }
        if (now.SelectionEnd != selectionEnd_) {
            Event("property", "SelectionEnd");
        }
        // Stored after both comparisons, which need the previous ends.
        selectionStart_ = now.SelectionStart;
        selectionEnd_ = now.SelectionEnd;
    });
}

void FieldInputTrace::Event(const std::string& phase, const QString& input)
{
    // The count goes on past the budget: the 1000th event is still written, the 1001st only
    // counted, so Count() can exceed MaxEvents.
    if (count_++ >= MaxEvents) {
        return;
    }
    UiMeasurement::Write(Evidence(phase, input));
}

FieldInputEvidence FieldInputTrace::Evidence(const std::string& phase, const QString& input) const
{
    FieldInputEvidence record;
    record.target = target_;
    record.phase = phase;
    record.input = Cut(input);
    record.value = Cut(field_.text());
    record.CaretIndex = field_.cursorPosition();
    // Without a selection both ends are the caret, as the selection's start and end read elsewhere.
    record.SelectionStart = field_.hasSelectedText() ? field_.selectionStart() : field_.cursorPosition();
    // The end is the position after the last selected character: "bc" selected in "abcd" gives 1
    // and 3, wherever the caret stands.
    record.SelectionEnd = field_.hasSelectedText() ? field_.selectionEnd() : field_.cursorPosition();
    record.IsFocused = field_.hasFocus();
    // An empty callback counts as no composition, as calling an empty std::function would throw.
    record.ImeActive = imeActive_ && imeActive_();
    return record;
}

}
