// The single-guide form's rows, its reading of the position and its closing with the value.
#include "guides/SingleGuideForm.h"

#include "appcore/guides/GuideLayout.h"
#include "core/json/ValueRules.h"
#include "core/text/CultureNumbers.h"
#include "guides/GuideColorButton.h"
#include "guides/GuideFormFrame.h"
#include "localization/UiLanguage.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/dialogs/formkit/WindowKit.h"
#include "toolkit/fields/UField.h"
#include "toolkit/layouts/StackLayout.h"
#include "toolkit/windows/AdditionalWindows.h"

#include <QPointer>
#include <QVBoxLayout>

#include <memory>
#include <utility>
#include <vector>

namespace Tamsel {

using Orvane::Core::Json;
namespace {

// Edits one guide in a small modal form. Show makes an empty shared result and passes it to
// SingleGuideWindow, which puts the given value into one shared object that the orientation
// segments and the colour button write to directly. The position stays as text in its field until
// the apply button parses it; only then is the value copied to the result and the window answered.
// Any other way of closing leaves the result empty, so the edits are simply dropped.
const std::string SingleGuideId = SingleGuideForm::WindowId;
constexpr int SingleGuideLabelColumn = 110;
constexpr int SingleGuideRowSpacing = 8;
constexpr int SingleGuideFieldHeight = 28;
constexpr int SingleGuideColourWidth = 112;

// The segmented choice of the orientation, marking the chosen segment itself.
QWidget* OrientationSegments(UiContext& context, const std::shared_ptr<Json>& value)
{
    // The first string of each pair is what is stored as the orientation, and GuidePreview
    // compares against the same words; the second is only shown.
    const std::vector<KitChoice> choices {
        {"vertical", QStringLiteral("Вертикальная")}, {"horizontal", QStringLiteral("Горизонтальная")}};
    const std::string prefix = SingleGuideId + ".orientation";
    // The handler needs the buttons, but they exist only once Segmented has returned. It therefore
    // captures this shared list while it is empty, and the loop below fills it.
    auto segments = std::make_shared<std::vector<QPointer<UButton>>>();
    QWidget* strip = WindowKit::Segmented(
        context, prefix, choices, Orvane::Core::ValueRules::S(*value, "orientation"),
        [value, segments, prefix](const std::string& picked) {
            (*value)["orientation"] = picked;
            for (const QPointer<UButton>& segment : *segments) {
                if (segment) {
                    // Relies on the segments' ids being the prefix, a dot and the choice, as in
                    // "guide-dialog.orientation.vertical". Both segments are set on each pick, so
                    // choosing one clears the other.
                    segment->SetSelected(segment->Descriptor().Id == prefix + "." + picked);
                }
            }
        },
        [](const std::string& choice) { return choice; });
    for (UButton* segment : strip->findChildren<UButton*>()) {
        segments->push_back(segment);
    }
    return strip;
}

// The pointers own nothing. Row carries the other two, so all three are valid only until the
// window that takes the row is destroyed.
struct PositionEditor {
    UField* Field;
    DesignKit::FieldNote* Note;
    QWidget* Row;
};

// The position's row: the field, and under it, clear of the label column, its message, which typing
// clears; with no message the row keeps the field's height.
PositionEditor MakePositionEditor(UiContext& context, const QString& shown, const QString& unit)
{
    UField* field = context.Field(SingleGuideId + ".position", "Положение", shown, "");
    field->SetPlaceholder(QStringLiteral("Положение"));
    field->setFixedHeight(SingleGuideFieldHeight);
    field->HeightOverride = SingleGuideFieldHeight;
    auto* note = new DesignKit::FieldNote(context);
    note->TextPart().setObjectName(QString::fromStdString(SingleGuideId + ".position.note"));
    // The note is the context object, so the connection ends with it. Any edit clears the error,
    // but the text is not checked again until the next press of the apply button.
    QObject::connect(field, &QLineEdit::textChanged, note, [field, note] {
        note->Error(std::nullopt);
        field->SetInvalid(false);
    });

    auto* row = new QWidget;
    QVBoxLayout* stack = StackLayout(row);
    stack->addWidget(WindowKit::Row(context, SingleGuideId + ".labels.position", QStringLiteral("Положение, ") + unit,
        field, QString(), SingleGuideLabelColumn, true));
    // The left margin equals the label column, which lines the message up with the field above it.
    auto* notePlace = new QWidget;
    StackLayout(notePlace, QMargins(SingleGuideLabelColumn, 0, 0, 0))->addWidget(note);
    stack->addWidget(notePlace);
    return {field, note, row};
}

// The window, not yet shown; "Добавить" or "Сохранить" leaves the value in the result.
std::unique_ptr<DialogWindow> SingleGuideWindow(UiContext& context, bool edit, Json formValue, const std::string& units,
    MyColorStore& colors, const std::shared_ptr<std::optional<Json>>& result)
{
    const std::string title = edit ? "Изменить направляющую" : "Новая направляющая";
    std::unique_ptr<DialogWindow> window = Dialogs::Create(context, SingleGuideId, title, SingleGuideForm::Width,
        SingleGuideForm::Height);
    // A fixed size, with the title bar's room added so that the content keeps its full height.
    window->setFixedSize(SingleGuideForm::Width, SingleGuideForm::Height + GuideFormFrame::TitleBarRoom(*window));
    Dialogs::CloseOnly(*window);

    // Shared by the segments, the colour button and the apply handler, so that each sees the
    // others' changes and the object lives as long as the last of them.
    const auto value = std::make_shared<Json>(std::move(formValue));
    const QString shown
        = QString::fromStdString(SingleGuideForm::PositionText(Orvane::Core::ValueRules::N(*value, "positionMM"), units));
    const PositionEditor editor = MakePositionEditor(context, shown, GuideFormFrame::UnitCaption(units));
    UField* position = editor.Field;
    DesignKit::FieldNote* note = editor.Note;

    const QPointer<DialogWindow> dialog = window.get();
    const GuideFormActions actions = GuideFormFrame::Actions(context, *window, SingleGuideId,
        edit ? QStringLiteral("Сохранить") : QStringLiteral("Добавить"), [dialog, position, note, shown, value, result] {
            // Parsing comes first, so a text that is no number leaves both the value and the
            // result untouched.
            const std::optional<double> typed = GuideLayout::TypedNumber(position->text().toStdString());
            if (!typed) {
                note->Error(QString::fromStdString(UiLanguage::Text(SingleGuideForm::NotANumber)));
                position->SetInvalid(true);
                return;
            }
            // The shown text may be rounded: 12.3456 cm appears as "12,346", and taking that back
            // would store 12.346. Text changed and then restored also counts as untouched.
            if (position->text() != shown) {
                (*value)["positionMM"] = *typed;
            }
            *result = *value;
            // Answered only after the result is filled, since the answer lets Show go on and read
            // it.
            if (dialog) {
                dialog->Answer("apply");
            }
        });

    // No callback is given, as nothing else in this form shows the colour; the button writes it to
    // the shared value by itself.
    UButton* colour = GuideColorButton::Make(context, SingleGuideId, *window, value, nullptr, colors);
    colour->setFixedWidth(SingleGuideColourWidth);

    auto* content = new QWidget;
    QVBoxLayout* rows = StackLayout(content, QMargins(20, 16, 20, 14), SingleGuideRowSpacing);
    rows->addWidget(WindowKit::Row(context, SingleGuideId + ".labels.orientation", QStringLiteral("Направление"),
        OrientationSegments(context, value), QString(), SingleGuideLabelColumn, false));
    rows->addWidget(editor.Row);
    rows->addWidget(WindowKit::Row(context, SingleGuideId + ".labels.color", QStringLiteral("Цвет"), colour, QString(),
        SingleGuideLabelColumn, false));
    rows->addStretch(1);
    GuideFormFrame::LayOut(context, *window, SingleGuideId, title, content, actions);

    // Done once the field is in the window; with the whole text selected, the first key typed
    // replaces the old position.
    position->setFocus(Qt::OtherFocusReason);
    position->selectAll();
    return window;
}

}

// The position is already in the given units and is only rounded, not converted: 12.3456 gives
// "12,346" for "cm" and "12,3456" for "in". Any other unit is treated like millimetres and gives
// "12".
std::string SingleGuideForm::PositionText(double position, std::string_view units)
{
    const int decimals = units == "cm" ? 3 : units == "in" ? 4 : 0;
    return Orvane::Core::CultureNumbers::AtMost(position, decimals);
}

QCoro::Task<std::optional<Json>> SingleGuideForm::Show(
    UiContext& context, QWidget* owner, bool edit, Json value, std::string units, MyColorStore& colors)
{
    // Shared with the apply handler, so it stays readable here after the window, which is moved
    // away below, has been destroyed.
    const auto result = std::make_shared<std::optional<Json>>();
    std::unique_ptr<DialogWindow> window = SingleGuideWindow(context, edit, std::move(value), units, colors, result);
    co_await AdditionalWindows::OpenAdditionalDialog(std::move(window), owner);
    co_return *result;
}

}
