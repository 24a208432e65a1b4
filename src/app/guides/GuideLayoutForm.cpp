// The layout form's sections, fields and preview, its refresh after every change and "Создать".
#include "guides/GuideLayoutForm.h"

#include "appcore/guides/GuideLayout.h"
#include "appcore/shell/MeasurementUnits.h"
#include "core/json/ValueRules.h"
#include "core/text/CultureNumbers.h"
#include "guides/GuideColorButton.h"
#include "guides/GuideFormFrame.h"
#include "guides/GuidePreview.h"
#include "localization/UiLanguage.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/buttons/CaptionToggle.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/scrolling/UScroll.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/dialogs/formkit/WindowKit.h"
#include "toolkit/fields/UField.h"
#include "toolkit/layouts/GridLayout.h"
#include "toolkit/layouts/StackLayout.h"
#include "toolkit/windows/AdditionalWindows.h"

#include <QPointer>
#include <QVBoxLayout>

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace Tamsel {

using Orvane::Core::Json;
namespace {

// Lets the user set up columns, rows and margins of guides and returns the settings. Show creates
// the window and a shared GuideLayoutEditing, whose Build makes the controls from the section
// table, and then waits for the window to close. Toggles and the colour button write straight into
// the shared settings, while typed texts stay in their fields and are read into a copy on each
// Refresh, which drives the errors, the preview and the apply button. Only Create reads the texts
// into the settings themselves, and it stores the result before it answers the window.
const std::string GuideLayoutId = GuideLayoutForm::WindowId;
constexpr int GuideLayoutFormColumn = 262;
constexpr int GuideLayoutLabelColumn = 110;
constexpr int GuideLayoutFieldWidth = 112;
constexpr int GuideLayoutFieldHeight = 28;
constexpr int GuideLayoutToggleHeight = 28;
constexpr int GuideLayoutSectionGap = 6;

// Key names the setting, ends the ids of the row's controls and is matched against the field named
// by a read error, so the three must stay equal. Label is UTF-8 text without the unit, which
// FieldRow adds for lengths.
struct GuideLayoutField {
    const char* Key;
    const char* Label;
};

struct GuideLayoutSection {
    const char* Toggle;
    const char* Title;
    std::vector<GuideLayoutField> Fields;
};

// The table is built on the first call and the same object is returned each time. FormScroll
// depends on that, as it compares the addresses of sections from separate calls.
const std::vector<GuideLayoutSection>& GuideLayoutSections()
{
    static const std::vector<GuideLayoutSection> sections {
        {"columnsEnabled", "Столбцы", {{"columns", "Количество"}, {"columnWidthMM", "Ширина"}, {"gapX", "Интервал"}}},
        {"rowsEnabled", "Строки", {{"rows", "Количество"}, {"rowHeightMM", "Высота"}, {"gapY", "Интервал"}}},
        {"marginsEnabled", "Поля", {{"top", "Сверху"}, {"left", "Слева"}, {"bottom", "Снизу"}, {"right", "Справа"}}},
    };
    return sections;
}

// One open layout form. Lives as long as the longest of its controls and the caller's wait.
class GuideLayoutEditing final : public std::enable_shared_from_this<GuideLayoutEditing> {
public:
    // Members are initialised in the order of their declaration, so unit_ can be made from units_
    // only while units_ is declared before it. The parameter of the same purpose has been moved
    // from by then.
    GuideLayoutEditing(UiContext& context, DialogWindow& window, Json label, std::string units)
        : context_(context)
        , window_(&window)
        , label_(std::move(label))
        , units_(std::move(units))
        , unit_(GuideFormFrame::UnitCaption(units_))
    {
    }

    // Fills the window and reads the form once.
    void Build(MyColorStore& colors)
    {
        // shared_from_this works only once a shared_ptr owns the object, which is why the controls
        // are made here and not in the constructor. The handlers' copies of the pointer keep this
        // object alive as long as the controls that hold them.
        const GuideFormActions actions = GuideFormFrame::Actions(
            context_, *window_, GuideLayoutId, QStringLiteral("Создать"), [self = shared_from_this()] { self->Create(); });
        apply_ = actions.Apply;
        auto* columns = new QWidget;
        auto* grid = new GridLayout(columns);
        // The form and the dividing line take a fixed 262 + 1 pixels and the preview gets the
        // rest, so widening the window enlarges only the preview: 457 pixels remain of 720.
        grid->SetColumns(std::to_string(GuideLayoutFormColumn) + ",1,*");
        grid->Add(FormScroll(colors), {0, 0});
        grid->Add(DesignKit::Divider(context_, true), {0, 1});
        grid->Add(PreviewSide(), {0, 2});
        GuideFormFrame::LayOut(context_, *window_, GuideLayoutId, window_->windowTitle().toStdString(), columns, actions);
        // Must stay last: it uses the fields, the preview and the apply button, which the calls
        // above create.
        Refresh();
    }

    const std::optional<Json>& Result() const noexcept { return result_; }

private:
    // The pointers are weak because the window owns the controls. With the controls' handlers
    // holding this object strongly, owning pointers here would make a cycle that is never freed.
    struct FieldParts {
        std::string Key;
        QPointer<UField> Field;
        QPointer<DesignKit::FieldNote> Note;
    };

    QWidget* FormScroll(MyColorStore& colors)
    {
        auto* form = new QWidget;
        QVBoxLayout* rows = StackLayout(form, QMargins(16, 16, 12, 16));
        for (const GuideLayoutSection& section : GuideLayoutSections()) {
            // Puts the gap before each section but the first, recognised by its address in the
            // table.
            if (&section != &GuideLayoutSections().front()) {
                rows->addSpacing(GuideLayoutSectionGap);
            }
            rows->addWidget(Toggle(section.Toggle, QString::fromUtf8(section.Title)), 0, Qt::AlignLeft);
            for (const GuideLayoutField& field : section.Fields) {
                rows->addWidget(FieldRow(field));
            }
        }
        UButton* colour = GuideColorButton::Make(
            context_, GuideLayoutId, *window_, settings_, [self = shared_from_this()] { self->Refresh(); }, colors);
        colour->setFixedWidth(GuideLayoutFieldWidth);
        rows->addWidget(WindowKit::Row(
            context_, GuideLayoutId + ".color", QStringLiteral("Цвет"), colour, QString(), GuideLayoutLabelColumn, false));
        rows->addWidget(ReplaceRow());
        // The scroller stretches the form to its height: the rows stay at the top.
        rows->addStretch(1);

        auto* scroll = new UScroll(context_, GuideLayoutId + ".scroll");
        scroll->SetHorizontalPolicy(ScrollBarPolicy::Disabled);
        scroll->SetVerticalPolicy(ScrollBarPolicy::Auto);
        scroll->SetContent(form);
        return scroll;
    }

    // A check box of a settings flag; a click flips the flag and refreshes the form.
    UButton* Toggle(const std::string& key, const QString& text)
    {
        // The key must already hold a boolean in the settings, as the read has no fallback; a new
        // toggle needs its flag among GuideLayout::Defaults.
        UButton* toggle = WindowKit::Check(
            context_, GuideLayoutId + "." + key, text, (*settings_)[key].get<bool>(), [self = shared_from_this(), key] {
                (*self->settings_)[key] = !(*self->settings_)[key].get<bool>();
                // Comes after the flip, since Refresh starts from a copy of the settings and would
                // otherwise show the old state.
                self->Refresh();
            });
        toggle->SetHeight(GuideLayoutToggleHeight);
        return toggle;
    }

    QWidget* FieldRow(const GuideLayoutField& spec)
    {
        const std::string key = spec.Key;
        const bool count = GuideLayout::IsCount(key);
        const double stored = Orvane::Core::ValueRules::N(*settings_, key);
        // Settings keep lengths in millimetres and the field shows the window's units, so 50.8 mm
        // appears as 2 in inches. Counts have no unit and are shown as stored.
        const double shown = count ? stored : FromMM(units_, stored);
        const QString text = QString::fromStdString(Orvane::Core::CultureNumbers::AtMost(shown, 9));
        const QString label = QString::fromUtf8(spec.Label) + (count ? QString() : QStringLiteral(", ") + unit_);
        UField* field = context_.Field(GuideLayoutId + ".fields." + key, label.toStdString(), text, "");
        UField::Numeric(*field, {{GuideLayoutId + ".fields." + key, count || units_ == "mm" ? 1.0 : 0.1, {}}, {}}, false);
        field->HeightOverride = GuideLayoutFieldHeight;
        // Connected only after the field has its first text, so that building the form does not
        // run Refresh while preview_ is still null. With the field as the context object, the
        // connection and its hold on this object end with the field.
        QObject::connect(field, &QLineEdit::textChanged, field, [self = shared_from_this()] { self->Refresh(); });
        auto* note = new DesignKit::FieldNote(context_);
        note->TextPart().setObjectName(QString::fromStdString(GuideLayoutId + ".notes." + key));
        fields_.push_back({key, field, note});

        auto* row = new QWidget;
        QVBoxLayout* stack = StackLayout(row);
        stack->addWidget(WindowKit::Row(
            context_, GuideLayoutId + ".labels." + key, label, field, QString(), GuideLayoutLabelColumn, false));
        // Across the whole row: under the field alone a message would wrap into a column of words.
        stack->addWidget(note);
        return row;
    }

    // The "replace" toggle with its wrapping text beside it, which switches it too.
    QWidget* ReplaceRow()
    {
        // The toggle has no caption of its own; the separate text can wrap in the narrow column,
        // and Attach makes a click on it count as one on the toggle.
        UButton* toggle = Toggle("replace", QString());
        UZiver* text = context_.Ziver(GuideLayoutId + ".replace.ziver", QStringLiteral("Удалить существующие направляющие"),
            "", std::nullopt, "caption");
        text->SetWrapping(true);
        CaptionToggle::Attach(*text, *toggle);
        auto* row = new QWidget;
        auto* grid = new GridLayout(row);
        grid->SetColumns("Auto,*");
        grid->Add(toggle, {0, 0}, {{0, 0, 8, 0}, ChildAlignment::Start, ChildAlignment::Centre});
        grid->Add(text, {0, 1}, {{}, ChildAlignment::Stretch, ChildAlignment::Centre});
        return row;
    }

    QWidget* PreviewSide()
    {
        const QString caption = QString::fromStdString(UiLanguage::Text("Как будет на этикетке") + ", "
            + Orvane::Core::CultureNumbers::AtMost(Orvane::Core::ValueRules::N(label_, "widthMM"), 2) + " × "
            + Orvane::Core::CultureNumbers::AtMost(Orvane::Core::ValueRules::N(label_, "heightMM"), 2) + " мм");
        auto* heading = new DesignKit::TokenText(context_, "Text", caption, 13);
        heading->setObjectName(QString::fromStdString(GuideLayoutId + ".caption"));
        heading->SetWeight(600);
        auto* preview = new GuidePreview(context_, label_);
        preview->setObjectName(QString::fromStdString(GuideLayoutId + ".preview"));
        preview_ = preview;
        auto* desk = new DesignKit::TokenBox(context_, "Desk", std::nullopt, 8);
        desk->SetMargin(QMargins(20, 0, 20, 20));
        desk->SetChild(preview);

        auto* side = new QWidget;
        QVBoxLayout* stack = StackLayout(side);
        auto* headingPlace = new QWidget;
        StackLayout(headingPlace, QMargins(20, 16, 20, 8))->addWidget(heading);
        stack->addWidget(headingPlace);
        stack->addWidget(desk, 1);
        return side;
    }

    std::map<std::string, std::string> Texts() const
    {
        // Call only while the window lives, as the field pointers are used unchecked; Refresh and
        // Create test window_ first. The texts are passed on as typed, in the window's units.
        std::map<std::string, std::string> texts;
        for (const FieldParts& part : fields_) {
            texts.emplace(part.Key, part.Field->text().toStdString());
        }
        return texts;
    }

    // Reads a copy of the settings and shows what it gives: the error under its field, the guides in
    // the preview and whether "Создать" can run.
    void Refresh()
    {
        // A handler can still hold this object after the window has gone, when the control
        // pointers are null and there is nothing left to update.
        if (!window_) {
            return;
        }
        // Read writes the parsed values into its last argument. Giving it a copy keeps half-typed
        // input out of the settings, which change here only through the toggles and the colour
        // button.
        Json copy = *settings_;
        const std::optional<GuideFormError> error = GuideLayout::Read(Texts(), units_, label_, copy);
        for (const FieldParts& part : fields_) {
            // Every field is visited, not just the failing one, so that a message from an earlier
            // read is cleared once its field is right or another field fails first.
            const bool failing = error && error->Field == part.Key;
            part.Note->Error(failing ? std::optional<QString>(QString::fromStdString(UiLanguage::Text(error->Message)))
                                     : std::nullopt);
            part.Field->SetInvalid(failing);
        }
        // On an error the copy may be only partly read, so no guides are built from it and an
        // empty list clears the old ones. The list can be empty without an error too; the button
        // is then disabled with no message.
        Json built = error ? Json::array() : GuideLayout::Build(label_, copy);
        // Taken before the list is moved into the preview, after which built can no longer be
        // asked.
        const bool none = built.empty();
        preview_->SetGuides(std::move(built), copy["guideColor"]);
        apply_->setEnabled(!error && !none);
    }

    // Reads the texts once more, this time into the settings themselves, so the result holds what
    // the fields say at the click. If that fails, Refresh shows the error and the window stays
    // open without a result.
    void Create()
    {
        if (!window_) {
            return;
        }
        if (GuideLayout::Read(Texts(), units_, label_, *settings_)) {
            Refresh();
            return;
        }
        // Stored before the answer, because the answer ends the wait in Show, which then takes the
        // result. Closing by another way leaves it empty.
        result_ = *settings_;
        window_->Answer("apply");
    }

    UiContext& context_;
    QPointer<DialogWindow> window_;
    const Json label_;
    const std::string units_;
    const QString unit_;
    // Shared with the colour button, which writes "guideColor" into it.
    const std::shared_ptr<Json> settings_ = std::make_shared<Json>(GuideLayout::Defaults());
    std::vector<FieldParts> fields_;
    QPointer<GuidePreview> preview_;
    QPointer<UButton> apply_;
    std::optional<Json> result_;
};

// The window, not yet shown, with the form read once.
std::unique_ptr<DialogWindow> GuideLayoutWindow(
    UiContext& context, Json label, std::string units, MyColorStore& colors, std::shared_ptr<GuideLayoutEditing>& editing)
{
    std::unique_ptr<DialogWindow> window = Dialogs::Create(
        context, GuideLayoutId, "Новый макет направляющих", GuideLayoutForm::Width, GuideLayoutForm::Height);
    // The form's minimum height leaves out the program's own title bar, so its room is added here;
    // without it the content would lose that height.
    window->setMinimumSize(
        GuideLayoutForm::MinimumWidth, GuideLayoutForm::MinimumHeight + GuideFormFrame::TitleBarRoom(*window));
    editing = std::make_shared<GuideLayoutEditing>(context, *window, std::move(label), std::move(units));
    editing->Build(colors);
    return window;
}

}

// The label and units are taken by value, as a coroutine may go on after the caller's arguments
// are gone. The context and the store are references and must last until it completes.
QCoro::Task<std::optional<Json>> GuideLayoutForm::Show(
    UiContext& context, QWidget* owner, Json label, std::string units, MyColorStore& colors)
{
    // Held here across the wait, so that the result can still be read after the window and its
    // controls are destroyed.
    std::shared_ptr<GuideLayoutEditing> editing;
    std::unique_ptr<DialogWindow> window = GuideLayoutWindow(context, std::move(label), std::move(units), colors, editing);
    co_await AdditionalWindows::OpenAdditionalDialog(std::move(window), owner);
    co_return editing->Result();
}

}
