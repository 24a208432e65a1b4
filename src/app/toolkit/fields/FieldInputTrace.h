// The optional diagnostics trace of one text field's input: keys, committed text and the edits they made.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <string>

class QLineEdit;

namespace Tamsel {

class UiContext;

// One trace record, as UiMeasurement::Write takes it.
struct FieldInputEvidence {
    std::string kind = "field-input-evidence";
    std::string target;
    std::string phase;
    std::string input;
    std::string value;
    int CaretIndex = 0;
    int SelectionStart = 0;
    int SelectionEnd = 0;
    bool IsFocused = false;
    bool ImeActive = false;
    std::string method = "one-use explicit synthetic field request; finite input provenance only";
};

// Hears the field's key downs and committed text before and after the field handles them, and its
// text, caret and selection changes. A field records at most 1000 events; texts are cut to 256
// UTF-16 units. UI thread only.
class FieldInputTrace final : public QObject {
public:
    static constexpr int MaxEvents = 1000;
    static constexpr int MaxText = 256;

    // The composition flag is asked for at every record.
    FieldInputTrace(UiContext& context, QLineEdit& field, std::string target, std::function<bool()> imeActive);

    int Count() const noexcept { return count_; }
    // Counts the event and, within the budget, writes its record.
    void Event(const std::string& phase, const QString& input);

    // What the field shows now, for the phase and input.
    FieldInputEvidence Evidence(const std::string& phase, const QString& input) const;

private:
    void Listen(UiContext& context);

    QLineEdit& field_;
    std::string target_;
    std::function<bool()> imeActive_;
    int count_ = 0;
    int selectionStart_ = 0;
    int selectionEnd_ = 0;
};

}
