// The barcode value dialog "Изменить штрихкод": what a barcode encodes typed with a live preview and
// the encoder's complaint, or, for a value that is one document variable, that variable's chip with
// the counter's next number.
#pragma once

#include "barcode/BarcodeRecord.h"
#include "core/json/Json.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Tamsel {

class BarcodeSample;
class DialogWindow;
class UButton;
class UField;
class UiContext;
class UZiver;

// The document variable whose token alone is the barcode's value.
struct BarcodeBoundVariable {
    Orvane::Core::Json Variable;
    // What it shows now: a counter's next number as the counter writes it.
    std::string Shown;
    bool Counter = false;
};

struct BarcodeValueOpening {
    // The barcode as it was when the dialog opened.
    Orvane::Core::Json Element;
    std::optional<BarcodeBoundVariable> Bound;
    // The window's theme name ("Dark", "Light", "Gray").
    std::string Theme;
};

struct BarcodeValueOutcome {
    // The barcode with its new value, on "Сохранить" only.
    std::optional<Orvane::Core::Json> Result;
    bool TemplateRequested = false;
    // The variable was still bound when the dialog closed.
    bool Bound = false;
    // The counter's next number typed, when it reads as one.
    std::optional<std::int64_t> Counter;
};

// Lives as long as its window, which it lays out when made. UI thread only.
class BarcodeValueDialog final : public QObject {
public:
    static constexpr char WindowId[] = "barcode-value";

    // Modal over the owner; completes when the dialog has closed.
    static QCoro::Task<BarcodeValueOutcome> Edit(UiContext& context, QWidget* owner, BarcodeValueOpening opening);

    // 1 to 12 ASCII digits, as the number they spell; none otherwise.
    static std::optional<std::int64_t> TypedCounter(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    BarcodeValueDialog(UiContext& context, DialogWindow& window, BarcodeValueOpening opening,
        std::shared_ptr<BarcodeValueOutcome> outcome);

    struct Checked {
        Orvane::Core::Json Candidate = {};
        std::optional<QString> Message = {};
        std::optional<BarcodeRecord> Record = {};
    };

    QWidget* FormRow(const std::string& caption, QWidget* control);
    QWidget* Chip();
    QWidget* ErrorLine();
    QWidget* Footer();
    Checked Problem() const;
    void Check();
    void Unbind();
    void Save();
    void RequestTemplate();

    UiContext& context_;
    QPointer<DialogWindow> window_;
    const BarcodeValueOpening opening_;
    const std::shared_ptr<BarcodeValueOutcome> outcome_;
    bool bound_;

    UField* value_ = nullptr;
    QWidget* chip_ = nullptr;
    UField* counter_ = nullptr;
    QWidget* errorRow_ = nullptr;
    UZiver* error_ = nullptr;
    UZiver* parts_ = nullptr;
    BarcodeSample* preview_ = nullptr;
    UButton* save_ = nullptr;
};

}
