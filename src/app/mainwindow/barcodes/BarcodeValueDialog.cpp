// The barcode value dialog's layout, the check after every change of what is typed, removing the
// bound variable, and the three ways it closes.
#include "mainwindow/barcodes/BarcodeValueDialog.h"

#include "appcore/barcodes/BarcodePolicy.h"
#include "authoring/BarcodeSample.h"
#include "barcode/BarcodeRules.h"
#include "barcode/Gs1ElementStrings.h"
#include "core/document/DocumentFields.h"
#include "core/json/ValueRules.h"
#include "core/services/TamselError.h"
#include "localization/UiLanguage.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/dialogs/DialogWindow.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/fields/UField.h"
#include "toolkit/icons/VectorIcons.h"
#include "toolkit/layouts/StackLayout.h"
#include "toolkit/windows/AdditionalWindows.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace Tamsel {
namespace {

using Orvane::Core::Json;
using Orvane::Core::ValueRules;

constexpr int ValueDialogWidth = 440;
constexpr int ValueDialogHeight = 300;
constexpr int ValueLabelWidth = 100;
constexpr int ValueRowHeight = 28;
constexpr int ValuePreviewHeight = 130;
constexpr int ValueErrorWidth = 280;
constexpr int ValueTextLines = 3;
constexpr int ValueChipHeight = 26;
constexpr int ValueChipTextWidth = 230;
constexpr int ValueCounterWidth = 92;
constexpr int ValueCounterHeight = 22;
// With at most 12 digits the largest typed number is 999999999999, far inside 64 bits, so the
// conversion in TypedCounter cannot overflow.
constexpr std::size_t ValueCounterDigits = 12;

QString ValueText(const std::string& text) { return QString::fromStdString(UiLanguage::Text(text)); }

// Only the exact name "Dark" picks the dark colours; "Light", "Gray" and any other name share the
// light set.
bool ValueDark(const std::string& theme) { return theme == "Dark"; }

// The variable chip's colours: the window's variable colours and the chip's own border.
QColor ValueVarBack(const std::string& theme) { return QColor(ValueDark(theme) ? "#4A3A1C" : "#FFF3DC"); }
QColor ValueVarInk(const std::string& theme) { return QColor(ValueDark(theme) ? "#F5CE85" : "#8A5300"); }
QColor ValueChipBorder(const std::string& theme) { return QColor(ValueDark(theme) ? "#8A6A2A" : "#E7C35A"); }

// The variable icon in the chip's ink rather than a design token's colour.
class ValueChipIcon final : public DesignKit::TokenIcon {
public:
    ValueChipIcon(UiContext& context, std::string theme)
        : TokenIcon(context, "variable", "Icon", 14)
        , theme_(std::move(theme))
    {
    }

protected:
    void Render(QPainter& painter) override
    {
        VectorIcons::Draw(painter, VectorIcons::Get(ValueDark(theme_) ? "dark" : "light", "variable"),
            QRectF(contentsRect()), ValueVarInk(theme_));
    }

private:
    std::string theme_;
};

class ValueChipText final : public TruncatingText {
public:
    ValueChipText(const QString& text, QColor ink)
        : TruncatingText(text)
        , ink_(ink)
    {
    }

protected:
    QFont ShownFont() const override
    {
        QFont font = TruncatingText::ShownFont();
        font.setPixelSize(13);
        return font;
    }
    QColor ShownColour() const override { return ink_; }

private:
    QColor ink_;
};

// The encoder's own words for a value it refuses, else the general text with the kind's title.
QString ValueProblemText(const std::exception_ptr& failure, const std::string& kind)
{
    // Rethrowing is the way to sort a stored exception by its type. A TamselError with another
    // code or an empty field, and any other exception, falls through to the general text below, so
    // the caller gets a message for every failure.
    try {
        std::rethrow_exception(failure);
    } catch (const TamselError& error) {
        if (error.Code() == "BARCODE_ENCODING" && !error.Field().empty()) {
            return QString::fromStdString(error.Field());
        }
    } catch (...) {
    }
    QString text = ValueText("Значение не соответствует типу штрихкода “{0}”.");
    return text.replace(QStringLiteral("{0}"), QString::fromStdString(BarcodePolicy::Title(kind)));
}

}

// Builds the window, hangs the dialog object on it and suspends until the window closes, then
// hands back whatever Save or RequestTemplate wrote. Closing by "Отмена" writes nothing, so the
// caller then gets an outcome with no Result and TemplateRequested false.
QCoro::Task<BarcodeValueOutcome> BarcodeValueDialog::Edit(UiContext& context, QWidget* owner, BarcodeValueOpening opening)
{
    std::unique_ptr<DialogWindow> window
        = Dialogs::Create(context, WindowId, "Изменить штрихкод", ValueDialogWidth, ValueDialogHeight);
    window->setFixedWidth(ValueDialogWidth);
    Dialogs::CloseOnly(*window);
    Dialogs::HeightToContent(*window);
    // Shared by this coroutine and the dialog object: the window is moved away below and takes the
    // dialog with it when destroyed, while the answer must still be readable after the await.
    auto outcome = std::make_shared<BarcodeValueOutcome>();
    // The window owns the editing.
    new BarcodeValueDialog(context, *window, std::move(opening), outcome);
    co_await AdditionalWindows::OpenAdditionalDialog(std::move(window), owner);
    co_return *outcome;
}

std::optional<std::int64_t> BarcodeValueDialog::TypedCounter(const QString& text)
{
    // The range test is on the ASCII digits themselves, since QChar::isDigit would also take
    // digits of other scripts. "007" reads as 7; an empty text, "-5", "1 000" and 13 digits all
    // give none.
    if (text.isEmpty() || static_cast<std::size_t>(text.size()) > ValueCounterDigits
        || !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        return std::nullopt;
    }
    return text.toLongLong();
}

// Lays the window out once, from top to bottom, and connects the fields only after all widgets
// exist. bound_ is initialised from the member opening_, not from the parameter, which has been
// moved from by then; this relies on opening_ being declared before bound_.
BarcodeValueDialog::BarcodeValueDialog(UiContext& context, DialogWindow& window, BarcodeValueOpening opening,
    std::shared_ptr<BarcodeValueOutcome> outcome)
    : QObject(&window)
    , context_(context)
    , window_(&window)
    , opening_(std::move(opening))
    , outcome_(std::move(outcome))
    , bound_(opening_.Bound.has_value())
{
    const std::string kind = ValueRules::S(opening_.Element, "kind");
    auto* title = new DesignKit::TokenText(context_, "Text", QString::fromStdString(BarcodePolicy::Title(kind)), 13);
    title->SetWeight(600);

    // Made even when a variable is bound, because Unbind later shows this same field in the chip's
    // place. Until then it stays hidden and Problem does not read it.
    value_ = context_.Field("barcode-value.value", "Данные", QString::fromStdString(ValueRules::S(opening_.Element, "barcodeValue")), "");
    value_->SetPlaceholder(ValueText("Данные штрихкода"));
    value_->HeightOverride = ValueRowHeight;
    value_->setFixedHeight(ValueRowHeight);
    auto* data = new QWidget;
    auto* dataRow = new QHBoxLayout(data);
    dataRow->setContentsMargins(0, 0, 0, 0);
    dataRow->addWidget(value_);
    // Chip also creates counter_ when the variable is a counter, so it has to run before the
    // connections below test that pointer.
    if (bound_) {
        chip_ = Chip();
        dataRow->addWidget(chip_, 0, Qt::AlignLeft | Qt::AlignVCenter);
        value_->hide();
    }

    parts_ = context_.Ziver("barcode-value.parts", QString(), "", std::nullopt, "secondary");
    parts_->SetWrapping(true);
    parts_->SetMaxLines(ValueTextLines);
    parts_->hide();

    preview_ = new BarcodeSample([theme = opening_.Theme] { return theme; });
    preview_->setFixedHeight(ValuePreviewHeight);
    auto* desk = new DesignKit::TokenBox(context_, "Desk", std::nullopt, 8);
    desk->SetChild(preview_);

    auto* body = new QWidget;
    QVBoxLayout* rows = StackLayout(body, QMargins(20, 16, 20, 16), 8);
    rows->addWidget(FormRow("Тип", title));
    rows->addWidget(FormRow("Данные", data));
    rows->addWidget(ErrorLine());
    rows->addWidget(parts_);
    rows->addWidget(desk);

    auto* page = new QWidget;
    QVBoxLayout* stack = StackLayout(page);
    stack->addWidget(body);
    stack->addWidget(DesignKit::Divider(context_, false));
    stack->addWidget(Footer());
    UPanel* root = context_.Panel("barcode-value.root", "Изменить штрихкод", page, "body");
    StackLayout(&window)->addWidget(root);

    // Each edit runs the whole check inside the fence, so an exception thrown by it does not
    // escape into Qt's signal delivery.
    const auto checked = [this] { ExceptionFence::Run(context_, window_, [this] { Check(); }); };
    connect(value_, &QLineEdit::textChanged, this, checked);
    if (counter_) {
        connect(counter_, &QLineEdit::textChanged, this, checked);
    }
    window.installEventFilter(this);
    // Sets the first state of the error line, preview and save button from the opening value. It
    // comes last because Check uses error_, parts_, preview_ and save_ without testing them for
    // null.
    Check();
}

// Watches the window only to place the first focus; returning false lets every event go on to its
// normal handling.
bool BarcodeValueDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_ && event->type() == QEvent::Show) {
        // Once the window has taken its own focus on showing.
        QTimer::singleShot(0, this, [this] {
            // isHidden reports an explicit hide() on the field itself, whereas isVisible would
            // also depend on its parents being shown. With a bound counter the value field is
            // hidden, so the number field gets the focus with its text selected, ready to be typed
            // over.
            UField* first = value_->isHidden() && counter_ ? counter_ : value_;
            first->setFocus(Qt::OtherFocusReason);
            first->selectAll();
        });
    }
    return false;
}

QWidget* BarcodeValueDialog::FormRow(const std::string& caption, QWidget* control)
{
    auto* row = new QWidget;
    row->setMinimumHeight(ValueRowHeight);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(0);
    auto* label = new DesignKit::TokenText(context_, "TextMuted", ValueText(caption), 13);
    label->setFixedWidth(ValueLabelWidth);
    line->addWidget(label, 0, Qt::AlignVCenter);
    line->addWidget(control, 1);
    return row;
}

// Builds the chip that stands in for the value field: icon, name, the shown value or an editable
// number, and the button that removes the variable. opening_.Bound must hold a variable, since it
// is dereferenced unchecked; the constructor calls this only when bound_ is true.
QWidget* BarcodeValueDialog::Chip()
{
    const BarcodeBoundVariable& bound = *opening_.Bound;
    const std::string& theme = opening_.Theme;
    const QString name = QString::fromStdString(ValueRules::S(bound.Variable, "name"));
    auto* content = new QWidget;
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(8, 1, 4, 1);
    row->setSpacing(6);
    row->addWidget(new ValueChipIcon(context_, theme), 0, Qt::AlignVCenter);
    // A plain variable "Lot" showing "A7" reads "Lot · A7"; a counter named "Box" reads "Box ·"
    // and its number follows in the field added below.
    const QString text = name + QStringLiteral(" ·") + (bound.Counter ? QString() : QStringLiteral(" ") + QString::fromStdString(bound.Shown));
    auto* label = new ValueChipText(text, ValueVarInk(theme));
    label->setMaximumWidth(ValueChipTextWidth);
    row->addWidget(label, 0, Qt::AlignVCenter);
    if (bound.Counter) {
        counter_ = context_.Field("barcode-value.counter", "Номер счётчика", QString::fromStdString(bound.Shown), "");
        counter_->SetPlaceholder(ValueText("Номер счётчика"));
        counter_->HeightOverride = ValueCounterHeight;
        counter_->setFixedSize(ValueCounterWidth, ValueCounterHeight);
        counter_->setToolTip(ValueText("С этого номера начнёт счётчик «") + name + QStringLiteral("»"));
        row->addWidget(counter_, 0, Qt::AlignVCenter);
    }
    UButton* unbind = context_.Button("barcode-value.unbind", QStringLiteral("Убрать переменную"),
        [this] { Unbind(); }, "close", "icon", "", 20);
    unbind->setFixedWidth(20);
    unbind->setToolTip(ValueText("Убрать переменную: штрихкод будет печатать то, что показывает сейчас"));
    row->addWidget(unbind, 0, Qt::AlignVCenter);
    auto* chip = new RoundedBox(12);
    chip->SetColours(ValueVarBack(theme), ValueChipBorder(theme));
    chip->SetChild(content);
    chip->setFixedHeight(ValueChipHeight);
    return chip;
}

QWidget* BarcodeValueDialog::ErrorLine()
{
    errorRow_ = new QWidget;
    auto* line = new QHBoxLayout(errorRow_);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    line->addStretch(1);
    line->addWidget(new DesignKit::TokenIcon(context_, "validation-error", "ErrorIcon", 14), 0, Qt::AlignTop);
    error_ = context_.Ziver("barcode-value.error", QString(), "", std::nullopt, "secondary");
    error_->SetWrapping(true);
    error_->SetMaxLines(ValueTextLines);
    error_->setMaximumWidth(ValueErrorWidth);
    line->addWidget(error_);
    errorRow_->hide();
    return errorRow_;
}

QWidget* BarcodeValueDialog::Footer()
{
    UButton* templateButton = nullptr;
    // Only a "qr" barcode gets the template button; for other kinds the pointer stays null and the
    // footer is built from the other two.
    if (ValueRules::S(opening_.Element, "kind") == "qr") {
        templateButton = context_.Button("barcode-value.template", QStringLiteral("По шаблону"),
            [this] { RequestTemplate(); }, std::nullopt, "button", "", ValueRowHeight);
        Dialogs::FitAction(*templateButton);
    }
    // The lambda holds its own copy of the guarded pointer, which turns null once the window is
    // destroyed, hence the test before closing.
    UButton* cancel = context_.Button("barcode-value.cancel", QStringLiteral("Отмена"),
        [window = window_] {
            if (window) {
                window->close();
            }
        },
        std::nullopt, "button", "", ValueRowHeight);
    save_ = context_.Button("barcode-value.save", QStringLiteral("Сохранить"), [this] { Save(); }, std::nullopt, "button",
        "primary", ValueRowHeight);
    Dialogs::FitAction(*cancel);
    Dialogs::FitAction(*save_);
    return DesignKit::Footer(templateButton, cancel, save_, true);
}

// Works on two copies of the barcode. Candidate is what Save hands back; tested is what gets
// encoded. Without a variable both carry the typed text. With one, Candidate keeps the opening
// value, so the binding survives, and only tested receives the text the variable shows. On return
// either Message or Record is set, never both.
BarcodeValueDialog::Checked BarcodeValueDialog::Problem() const
{
    const std::string kind = ValueRules::S(opening_.Element, "kind");
    Checked checked {.Candidate = opening_.Element};
    if (!bound_) {
        checked.Candidate["barcodeValue"] = value_->text().toStdString();
    }
    Json tested = checked.Candidate;
    if (bound_) {
        const BarcodeBoundVariable& bound = *opening_.Bound;
        if (bound.Counter) {
            const std::optional<std::int64_t> typed = TypedCounter(counter_->text());
            if (!typed) {
                checked.Message = ValueText("Номер счётчика — только цифры.");
                return checked;
            }
            // The typed number goes through the counter's own formatting first, so the check and
            // the preview see the text the counter would write and not the bare digits.
            tested["barcodeValue"] = Orvane::Core::DocumentFields::CounterText(bound.Variable, *typed);
        } else {
            tested["barcodeValue"] = bound.Shown;
        }
    }
    try {
        BarcodeRecord record = Orvane::Barcode::BarcodeRules::Encode(BarcodePolicy::Shown(tested));
        // Called only for the exception it may throw; the result is dropped. Record is filled
        // after this line, so a barcode that encodes but fails here shows a message and no preview
        // record.
        BarcodePolicy::CustomFrame(tested);
        checked.Record = std::move(record);
    } catch (...) {
        checked.Message = ValueProblemText(std::current_exception(), kind);
    }
    return checked;
}

// Brings the widgets in line with one run of Problem: message, error row, field marking, preview
// and save button all follow from the same result. It runs after every text change, after Unbind
// and once at construction.
void BarcodeValueDialog::Check()
{
    const Checked checked = Problem();
    error_->SetText(checked.Message.value_or(QString()));
    errorRow_->setVisible(checked.Message.has_value());
    value_->SetInvalid(checked.Message.has_value());
    preview_->SetRecord(checked.Record);
    save_->setEnabled(!checked.Message);
    // Hidden before each attempt, so when Readable throws, the line of an earlier value does not
    // stay on screen.
    parts_->hide();
    if (ValueRules::S(opening_.Element, "kind") == "gs1DataMatrix") {
        try {
            parts_->SetText(QString::fromStdString(Orvane::Barcode::Gs1ElementStrings::Readable(value_->text().toStdString())));
            parts_->show();
        } catch (...) {
            // A value that is no GS1 element strings has no line to show; the check above tells why.
        }
    }
}

// Turns the bound value into ordinary text, starting from the number now in the counter field or,
// for other variables, from the text they showed. Nothing here sets bound_ back, so the step
// cannot be undone within the dialog.
void BarcodeValueDialog::Unbind()
{
    // Must precede setText: that call emits textChanged, whose check would otherwise still take
    // the bound branch and ignore the new text.
    bound_ = false;
    value_->setText(counter_ ? counter_->text() : QString::fromStdString(opening_.Bound->Shown));
    chip_->hide();
    value_->show();
    value_->setFocus();
    // Needed although setText usually triggers a check: QLineEdit emits textChanged only when the
    // text differs, so an equal text would leave the earlier state standing.
    Check();
}

// Checks once more instead of relying on the button's enabled state, and on a problem keeps the
// window open with the focus in the field to correct.
void BarcodeValueDialog::Save()
{
    const Checked checked = Problem();
    if (checked.Message) {
        error_->SetText(*checked.Message);
        errorRow_->show();
        (value_->isHidden() && counter_ ? counter_ : value_)->setFocus();
        return;
    }
    outcome_->Result = checked.Candidate;
    outcome_->Bound = bound_;
    // counter_ outlives Unbind, merely hidden with its chip, so a number can be reported even when
    // Bound is false; Bound tells whether the variable is still in use.
    outcome_->Counter = counter_ ? TypedCounter(counter_->text()) : std::nullopt;
    // The outcome is complete before the window is answered, because Edit reads it as soon as the
    // dialog has finished.
    if (window_) {
        window_->Answer("save");
    }
}

void BarcodeValueDialog::RequestTemplate()
{
    // Result stays empty on this path, so text typed before pressing the button is not handed
    // back.
    outcome_->TemplateRequested = true;
    if (window_) {
        window_->close();
    }
}

}
