// The barcode kind picker: the kinds in their groups with a sample each, a search over titles and
// usage hints, and for a new barcode the QR code made from a template. It changes nothing itself;
// the caller acts on the kind it gives back.
#include "mainwindow/barcodes/BarcodeKindPicker.h"

#include "appcore/barcodes/BarcodePolicy.h"
#include "barcode/kinds/BarcodeKindGroups.h"
#include "core/json/ValueRules.h"
#include "mainwindow/barcodes/KindSampleTile.h"
#include "mainwindow/ShellServices.h"
#include "toolkit/context/ExceptionFence.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/scrolling/UScroll.h"
#include "toolkit/dialogs/DialogWindow.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/fields/UField.h"
#include "toolkit/layouts/GridLayout.h"
#include "toolkit/layouts/StackLayout.h"
#include "toolkit/pickers/ChoicePicker.h"
#include "toolkit/pickers/ChoiceRows.h"
#include "toolkit/pickers/SymbolFace.h"
#include "toolkit/rows/RecycledRowsPanel.h"
#include "toolkit/windows/AdditionalWindows.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>

#include <memory>
#include <utility>
#include <vector>

namespace Tamsel {
namespace {

constexpr const char* KindPickerTitle = "Тип штрихкода";
constexpr int KindPickerSize = 640;
constexpr int KindPickerLeastWidth = 560;
constexpr int KindPickerLeastHeight = 480;
constexpr int GroupColumnWidth = 230;
constexpr int GroupButtonHeight = 32;
constexpr int KindRowHeight = 44;
constexpr int KindRowWithSubtitleHeight = 52;
constexpr int KindPickerSides = 20;
// An estimate for ChoiceRows only: rows are 44 high, or 52 with a subtitle, and the first row of a
// group adds its header.
constexpr double KindRowEstimate = 48;
constexpr std::size_t KindRowIdDigits = 16;
// Compared with the group titles to find the group that also lists the QR template, so it must
// match the catalogue's title exactly.
constexpr const char* TwoDimensionalGroup = "Двумерные";
// Pick gives this back in place of a barcode kind when the template row is chosen; callers must
// tell it apart.
constexpr const char* QrTemplateResult = "qrTemplate";
constexpr const char* QrTemplateTitle = "QR-код по шаблону";
// Searched with the telephone, shown without it.
constexpr const char* QrTemplateSearchedHint = "Ссылка, Wi-Fi, визитка, звонок, почта, СМС, телефон";
constexpr const char* QrTemplateHint = "Ссылка, Wi-Fi, визитка, звонок, почта, СМС";

// Process-wide: the group a new barcode's picker opens on; -1 is "Все".
int& LastKindGroup()
{
    // Lives as long as the process and is not stored; Pick writes it only after a choice was made.
    static int group = -1;
    return group;
}

// One row of the options list as Fill decided it; the control is made when it scrolls into range.
struct KindRowSpec {
    std::string Id;
    QString Title;
    QString Hint;
    // The kind drawn on the tile. It can differ from Result: the template row shows a "qr" sample
    // but answers "qrTemplate".
    std::string SampleKind;
    std::optional<QString> Subtitle;
    std::string Result;
    // The group's header over the first row of a listed group.
    std::optional<QString> Header;
    bool Selected = false;
};

// The parts of a group's button that change after it is built: Mark sets the selection and
// repaints the face, FillKindPicker writes the count. The widgets belong to the dialog, not to
// this record.
struct KindGroupButton {
    QPointer<UButton> Button;
    SymbolFace* Face = nullptr;
    DesignKit::TokenText* Count = nullptr;
};

// The state of one opening of the picker.
struct KindPickerState {
    // Empty when the picker is opened for a new barcode, and only then is the QR template offered.
    std::optional<std::string> Current;
    // An index into BarcodeKindGroups::Build(), or -1 for "Все". The matching entry of
    // GroupButtons is one higher.
    int Group = -1;
    // Replaced as a whole by each fill. Row callbacks hold an index into it, so they check the
    // range before reading.
    std::vector<KindRowSpec> Rows;
    std::optional<std::size_t> SelectedRow;
    // Turns null when the dialog is destroyed, which a late key or click checks before it answers.
    QPointer<DialogWindow> Dialog;
    UField* Search = nullptr;
    ChoiceRows* RowList = nullptr;
    UScroll* Scroll = nullptr;
    QWidget* Empty = nullptr;
    // "Все" first, then one per group.
    std::vector<KindGroupButton> GroupButtons;
};

// The length is passed along because a string_view need not end in a null character.
QString KindText(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

std::string KindRowId(std::string_view kind)
{
    // The id depends on the kind alone, so a row keeps it whatever search or group brought it up.
    return "author-choice.options."
        + Orvane::Core::ValueRules::Hash("barcode-kind|" + std::string(kind)).substr(0, KindRowIdDigits);
}

bool Found(const QString& search, const QString& title, const QString& hint)
{
    // An empty search finds everything; otherwise the text may stand anywhere in the title or the
    // hint, in either case of letters.
    return search.isEmpty() || title.contains(search, Qt::CaseInsensitive) || hint.contains(search, Qt::CaseInsensitive);
}

// The index of the first group holding the kind, -1 when none does.
int GroupOf(const std::string& kind)
{
    const std::vector<BarcodeKindGroup>& groups = BarcodeKindGroups::Build();
    for (std::size_t index = 0; index < groups.size(); ++index) {
        if (std::ranges::find(groups[index].Kinds, kind) != groups[index].Kinds.end()) {
            return static_cast<int>(index);
        }
    }
    return -1;
}

// Runs the step once, when the dialog is first shown.
class KindPickerShown final : public QObject {
public:
    // The dialog is the parent, so it deletes this object and no caller needs to keep the pointer.
    KindPickerShown(DialogWindow& dialog, std::function<void()> step)
        : QObject(&dialog), step_(std::move(step))
    {
        dialog.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && step_) {
            // The filter is removed and the step emptied before it is called, so a later show, or
            // one caused by the step itself, cannot run it again.
            watched->removeEventFilter(this);
            std::exchange(step_, nullptr)();
        }
        // The event is only watched; returning false lets the dialog handle it as usual.
        return false;
    }

private:
    std::function<void()> step_;
};

void Mark(KindPickerState& state)
{
    // A search looks through all the groups, so no group button is marked while there is text in
    // the field.
    const bool searching = !state.Search->text().isEmpty();
    for (std::size_t index = 0; index < state.GroupButtons.size(); ++index) {
        const KindGroupButton& entry = state.GroupButtons[index];
        // Button 0 is "Все", so the index less one is the group: 0 gives -1, 3 gives group 2. The
        // face is painted after the selection is set, so that it shows the new state.
        entry.Button->SetSelected(!searching && static_cast<int>(index) - 1 == state.Group);
        entry.Face->Paint();
    }
}

// One row of the picker: the button with the id over the kind's sample tile, the title and the
// subtitle as a second line; its tooltip is "title — hint" unless the hint is empty.
QWidget* KindPickerRow(UiContext& context, const std::string& id, const QString& title, const QString& hint,
    const std::string& kind, std::function<void()> action, std::optional<QString> subtitle, bool selected)
{
    const int height = subtitle ? KindRowWithSubtitleHeight : KindRowHeight;
    // Kind titles are the catalogue's own: family "row" with role "contentRow" keeps them as given.
    UButton* button = context.Button(id, title, std::move(action), std::nullopt, "row", "contentRow", height);
    button->setToolTip(hint.isEmpty() ? QString() : title + QStringLiteral(" — ") + hint);
    // The title is drawn by the caption in the face below, so the button must not draw it a second
    // time.
    button->ShowCaption = false;
    button->StretchWidth = true;
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->SetSelected(selected);

    auto* tile = new KindSampleTile(context);
    // A sample made before goes in at once, so refilling the list during a search does not leave
    // its tile blank until a background task runs.
    if (BarcodeKindPicker::SampleCached(kind)) {
        tile->SetPicture(BarcodeKindPicker::Sample(kind));
    } else {
        // Never while the dialog is being built: it shows first and the pictures fill in.
        UiDispatcher::Application().Post(UiPriority::Background, context, tile,
            [tile, kind] { tile->SetPicture(BarcodeKindPicker::Sample(kind)); });
    }
    auto* caption = new DesignKit::TokenText(context, "Text", title, 13);
    auto* texts = new QWidget;
    QVBoxLayout* lines = StackLayout(texts, {}, 2);
    lines->setAlignment(Qt::AlignVCenter);
    lines->addWidget(caption);
    DesignKit::TokenText* second = nullptr;
    if (subtitle) {
        second = new DesignKit::TokenText(context, "TextMuted", *subtitle, 11.5);
        lines->addWidget(second);
    }
    auto* content = new QWidget;
    auto* line = new QHBoxLayout(content);
    line->setContentsMargins(8, 0, 12, 0);
    line->setSpacing(12);
    line->addWidget(tile, 0, Qt::AlignVCenter);
    line->addWidget(texts, 1, Qt::AlignVCenter);

    auto* face = new SymbolFace(context, *button, false, content);
    face->Texts.push_back({caption, "Text", false});
    if (second) {
        face->Texts.push_back({second, "TextMuted", false});
    }
    face->Paint();

    // The button comes second, so it lies over the face and draws its focus ring above it.
    auto* row = new QWidget;
    auto* cell = new GridLayout(row);
    cell->Add(face);
    cell->Add(button);
    // The face and the button share the grid's single cell, and the fixed height keeps the row at
    // the size chosen from the subtitle.
    row->setFixedHeight(height);
    return row;
}

// Rebuilds the whole list from the search text and the chosen group: it collects the rows, writes
// the counts on the group buttons, then hands the new keys to RowList. It dereferences the search
// field, the list, the scroll, the empty state and every group button, so Pick creates all of them
// before the first call.
void FillKindPicker(UiContext& context, const std::shared_ptr<KindPickerState>& state)
{
    const QString search = state->Search->text();
    const std::vector<BarcodeKindGroup>& groups = BarcodeKindGroups::Build();
    std::vector<KindRowSpec> rows;
    std::optional<std::size_t> selected;
    const bool qrOffered = !state->Current
        && Found(search, QString::fromUtf8(QrTemplateTitle), QString::fromUtf8(QrTemplateSearchedHint));
    const auto qrRow = [](std::string id, std::optional<QString> subtitle) {
        return KindRowSpec {std::move(id), QString::fromUtf8(QrTemplateTitle), QString::fromUtf8(QrTemplateHint), "qr",
            std::move(subtitle), QrTemplateResult, std::nullopt, false};
    };
    // Under "Все" or during a search the template also stands on top of the list, above the
    // groups. It then appears twice, here and in its own group, so the two rows have different ids
    // but the same result.
    if (qrOffered && (state->Group == -1 || !search.isEmpty())) {
        rows.push_back(qrRow("author-choice.options.qr-template-first", QString::fromUtf8(QrTemplateHint)));
    }

    int total = 0;
    for (std::size_t index = 0; index < groups.size(); ++index) {
        const BarcodeKindGroup& group = groups[index];
        const bool twoDimensional = group.Title == TwoDimensionalGroup;
        std::vector<KindRowSpec> matching;
        for (const std::string_view kind : group.Kinds) {
            const QString fullTitle = QString::fromStdString(BarcodePolicy::Title(kind));
            QString hint = KindText(BarcodeKindGroups::Hint(kind));
            // A note after " — " (not at the very start) is left out of the row's title.
            const qsizetype note = fullTitle.indexOf(QStringLiteral(" — "));
            // With "A — B" the row is titled "A". Without a dash indexOf gives -1, and with one at
            // the very start 0; both keep the full title.
            const bool cut = note > 0;
            const QString title = cut ? fullTitle.left(note) : fullTitle;
            // The search runs before the note below is added to the hint, so typing words of that
            // note does not bring up every kind that carries it.
            if (!Found(search, title, hint)) {
                continue;
            }
            if (cut) {
                hint += QStringLiteral("; пока не поддерживается");
            }
            const bool isCurrent = state->Current && *state->Current == kind;
            matching.push_back({KindRowId(kind), title, hint, std::string(kind), std::nullopt, std::string(kind),
                std::nullopt, isCurrent});
        }
        const bool withQr = twoDimensional && qrOffered;
        // Counted for every group, listed or not, so the buttons show how many hits each group has
        // for the current search. The template row at the top of the list is left out, which keeps
        // it from being counted twice.
        const int count = static_cast<int>(matching.size()) + (withQr ? 1 : 0);
        total += count;
        state->GroupButtons[index + 1].Count->SetText(QString::number(count));
        // A search overrides the chosen group and lists every group with a hit. Groups with no
        // hits are skipped, so no header stands alone and front() below has a row to take.
        const bool listed
            = count != 0 && (!search.isEmpty() || state->Group == -1 || state->Group == static_cast<int>(index));
        if (!listed) {
            continue;
        }
        // Added before the header is set: when the template is the group's only hit, it is the row
        // that carries the header.
        if (withQr) {
            matching.push_back(qrRow("author-choice.options.qr-template", std::nullopt));
        }
        matching.front().Header = KindText(group.Title);
        for (KindRowSpec& row : matching) {
            if (row.Selected) {
                // The size before the push is the index this row is about to get in the whole
                // list, counted across groups.
                selected = rows.size();
            }
            rows.push_back(std::move(row));
        }
    }
    state->GroupButtons.front().Count->SetText(QString::number(total));

    // The new rows are stored before RowList is set, because its callbacks look the rows up by
    // index in the state.
    state->Rows = std::move(rows);
    state->SelectedRow = selected;
    std::vector<std::string> keys;
    for (const KindRowSpec& row : state->Rows) {
        keys.push_back(row.Id);
    }
    // The callbacks handed to the list hold the state weakly, so they do not keep it alive after
    // Pick has finished and do nothing once it is gone.
    const std::weak_ptr<KindPickerState> weak = state;
    const auto press = [weak](std::size_t index) {
        const std::shared_ptr<KindPickerState> held = weak.lock();
        if (held && held->Dialog && index < held->Rows.size()) {
            // Answers the dialog with the row's result, which Pick then returns. A click on a row
            // and the list's own activation both come through here.
            held->Dialog->Answer(held->Rows[index].Result);
        }
    };
    state->RowList->Set(
        keys,
        [&context, weak, press](std::size_t index) -> QWidget* {
            const std::shared_ptr<KindPickerState> held = weak.lock();
            auto* holder = new QWidget;
            // A row asked for after the state is gone, or past the end of the current rows, gets
            // an empty widget rather than a null pointer.
            if (!held || index >= held->Rows.size()) {
                return holder;
            }
            const KindRowSpec& row = held->Rows[index];
            QVBoxLayout* stack = StackLayout(holder);
            if (row.Header) {
                auto* header = new DesignKit::TokenText(context, "Text", *row.Header, 13);
                header->SetWeight(600);
                auto* headerBox = new QWidget;
                // The header on top of the list has 8 above it; later ones have 16, to set them
                // apart from the group before.
                StackLayout(headerBox, QMargins(12, index == 0 ? 8 : 16, 12, 6))->addWidget(header);
                stack->addWidget(headerBox);
            }
            stack->addWidget(KindPickerRow(context, row.Id, row.Title, row.Hint, row.SampleKind,
                [press, index] { press(index); }, row.Subtitle, row.Selected));
            return holder;
        },
        press);
    // The empty state and the scroll share one cell of the options grid, so exactly one of them is
    // shown.
    state->Empty->setVisible(state->Rows.empty());
    state->Scroll->setVisible(!state->Rows.empty());
    Mark(*state);
}

}

BarcodeKindPicker::BarcodeKindPicker(ShellServices& services, QrTemplates& qr)
    : services_(services), qr_(qr)
{
}

// Builds the dialog around one shared state, fills it and waits for the answer: a kind,
// "qrTemplate", or nothing when it is closed without a choice.
QCoro::Task<std::optional<std::string>> BarcodeKindPicker::Pick(std::optional<std::string> current)
{
    UiContext& context = services_.Context();
    std::unique_ptr<DialogWindow> dialog
        = Dialogs::Create(context, ChoicePicker::WindowId, KindPickerTitle, KindPickerSize, KindPickerSize);
    dialog->setMinimumSize(KindPickerLeastWidth, KindPickerLeastHeight);
    Dialogs::CloseOnly(*dialog);

    const std::vector<BarcodeKindGroup>& groups = BarcodeKindGroups::Build();
    // The coroutine's frame holds the lasting reference to the state through the wait below; the
    // dialog's callbacks hold weak ones.
    auto state = std::make_shared<KindPickerState>();
    state->Current = current;
    // A known kind opens on its own group, or on "Все" if no group holds it; a new barcode opens
    // on the group remembered from the last choice.
    state->Group = current ? GroupOf(*current) : LastKindGroup();
    state->Dialog = dialog.get();
    state->Search = ChoicePicker::ChoiceSearch(context, "Поиск по названию или применению");
    state->RowList = new ChoiceRows(context, KindRowEstimate, dialog.get());
    const ChoiceEmptyState empty = ChoicePicker::ChoiceEmpty(context);
    state->Empty = empty.Panel;
    ChoicePicker::ChooseFromKeyboard(context, *dialog, *state->Search, *state->RowList);

    auto* framed = new QWidget;
    QVBoxLayout* frameStack = StackLayout(framed, QMargins(KindPickerSides, 0, KindPickerSides, 16));
    frameStack->addWidget(DesignKit::ListFrame(context, &state->RowList->Panel()));
    frameStack->addStretch(1);
    state->Scroll = ChoicePicker::ChoiceScroll(context, "author-choice.scroll", framed);

    const std::weak_ptr<KindPickerState> weak = state;
    const auto fill = [&context, weak] {
        if (const std::shared_ptr<KindPickerState> held = weak.lock()) {
            FillKindPicker(context, held);
        }
    };
    const auto choose = [weak, fill](int group) {
        const std::shared_ptr<KindPickerState> held = weak.lock();
        if (!held) {
            return;
        }
        // Set before the search is cleared, since the clearing refills the list at once and must
        // already see the new group.
        held->Group = group;
        if (!held->Search->text().isEmpty()) {
            // The text change refills.
            held->Search->clear();
        } else {
            fill();
        }
        // The new list starts at its top instead of at the scroll position of the one before.
        held->Scroll->verticalScrollBar()->setValue(0);
    };

    auto* groupList = new QWidget;
    QVBoxLayout* groupStack = StackLayout(groupList, QMargins(12, 16, 12, 16), 2);
    // Starting at -1 makes "Все" the first button, which gives GroupButtons the offset of one that
    // Mark and FillKindPicker count on.
    for (int index = -1; index < static_cast<int>(groups.size()); ++index) {
        const QString title = index < 0 ? QStringLiteral("Все") : KindText(groups[static_cast<std::size_t>(index)].Title);
        const std::string id = index < 0 ? "author-choice.groups.all" : "author-choice.groups." + std::to_string(index);
        UButton* button = context.Button(id, title, [choose, index] { choose(index); }, std::nullopt, "row",
            "contentRow", GroupButtonHeight);
        button->setToolTip(QString());
        button->ShowCaption = false;
        button->StretchWidth = true;
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        auto* caption = new DesignKit::TokenText(context, "Text", title, 13);
        // Stays empty until the first fill writes the number of hits.
        auto* count = new DesignKit::TokenText(context, "TextMuted", QString(), 12);
        count->SetAlignment(Qt::AlignRight);
        auto* content = new QWidget;
        auto* line = new QHBoxLayout(content);
        line->setContentsMargins(12, 0, 12, 0);
        line->addWidget(caption, 1, Qt::AlignVCenter);
        line->addWidget(count, 0, Qt::AlignVCenter);
        auto* face = new SymbolFace(context, *button, false, content);
        face->Texts.push_back({caption, "Text", false});
        face->Texts.push_back({count, "TextMuted", false});
        auto* entry = new QWidget;
        auto* cell = new GridLayout(entry);
        cell->Add(face);
        cell->Add(button);
        entry->setFixedHeight(GroupButtonHeight);
        groupStack->addWidget(entry);
        state->GroupButtons.push_back({button, face, count});
    }
    groupStack->addStretch(1);
    UScroll* groupScroll = ChoicePicker::ChoiceScroll(context, "author-choice.groups.scroll", groupList);

    auto* options = new QWidget;
    auto* optionsGrid = new GridLayout(options);
    optionsGrid->SetRows("Auto,*");
    optionsGrid->Add(state->Search, {0, 0}, {QMargins(KindPickerSides, 16, KindPickerSides, 10)});
    optionsGrid->Add(state->Scroll, {1, 0});
    // Placed in the same cell as the scroll; FillKindPicker switches between the two.
    optionsGrid->Add(state->Empty, {1, 0}, {{}, ChildAlignment::Centre, ChildAlignment::Centre});

    auto* body = new QWidget;
    auto* grid = new GridLayout(body);
    grid->SetColumns(std::to_string(GroupColumnWidth) + ",1,*");
    grid->SetRows("*,Auto");
    grid->Add(groupScroll, {0, 0});
    grid->Add(DesignKit::Divider(context, true), {0, 1});
    grid->Add(options, {0, 2});
    // The footer spans the group column, the divider and the options.
    grid->Add(ChoicePicker::ChoiceFooter(context, *dialog), {1, 0, 1, 3});
    UPanel* root = context.Panel("author-choice.root", KindPickerTitle, body, "productDialogBody");
    auto* windowLayout = new QVBoxLayout(dialog.get());
    windowLayout->setContentsMargins(0, 0, 0, 0);
    windowLayout->addWidget(root);

    // The list is the connection's receiver, so no refill runs after it is destroyed. The fence
    // takes what a refill throws, which must not pass through Qt's signal call.
    QObject::connect(state->Search, &QLineEdit::textChanged, state->RowList,
        [this, &context, fill](const QString&) { ExceptionFence::Run(context, &services_.Window(), fill); });
    // The first fill comes only after the group buttons, the scroll and the empty state exist, as
    // it writes to all of them.
    fill();
    // Once shown: the current kind's row takes the focus from the search field.
    new KindPickerShown(*dialog, [&context, weak, owner = QPointer<DialogWindow>(dialog.get())] {
        UiDispatcher::Application().Post(UiPriority::Loaded, context, owner, [weak] {
            const std::shared_ptr<KindPickerState> held = weak.lock();
            // For a new barcode no row is selected, so the focus is left where it was.
            if (held && held->SelectedRow) {
                held->RowList->Focus(*held->SelectedRow);
            }
        });
    });

    std::optional<std::string> result
        = co_await AdditionalWindows::OpenAdditionalDialog(std::move(dialog), &services_.Window());
    // Closing without a choice leaves the remembered group alone. A choice for an existing barcode
    // updates it too, so the next new barcode opens on the group used here.
    if (result) {
        LastKindGroup() = state->Group;
    }
    co_return result;
}

}
