// The marking-code card at the top of "Этикетка": the label's code files with their free and total
// codes, their organisation and the products that ran out, and the link that adds a code file.
#include "datapanel/honest/HonestSource.h"

#include "appcore/codes/store/HonestCodeStore.h"
#include "appcore/codes/store/StoreAnswer.h"
#include "appcore/datapanel/HonestCardRows.h"
#include "appcore/datapanel/LabelTables.h"
#include "appearance/styles/InterfaceStyles.h"
#include "codes/HonestCodes.h"
#include "codes/ProgramCodeStore.h"
#include "data/TableData.h"
#include "editor/StageEditor.h"
#include "mainwindow/ShellServices.h"
#include "sources/LabelSources.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/controls/Section.h"

#include <QDateTime>
#include <QGridLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

namespace Tamsel {
namespace {

using Orvane::Core::Json;

// RefreshHonestCard hands this prefix to PruneDynamic. The id of the add link,
// "editor.left.data.honest.card.add", falls under it, while the card's own object name has no
// trailing dot and does not.
constexpr char HonestCardPrefix[] = "editor.left.data.honest.card.";

DesignKit::TokenText* CardText(UiContext& context, const char* token, const std::string& text, double size)
{
    auto* label = new DesignKit::TokenText(context, token, QString::fromStdString(text), size);
    label->SetWrapping(true);
    return label;
}

// A line of the card: its text on the left, the count or the warning on the right at the top.
QWidget* CardLine(QWidget* left, QWidget* right, const QMargins& margins)
{
    auto* line = new QWidget;
    auto* grid = new QGridLayout(line);
    grid->setContentsMargins(margins);
    grid->setHorizontalSpacing(8);
    // Column 0 takes all the spare width, so the count or warning keeps its own width at the right
    // edge however long the left text is.
    grid->setColumnStretch(0, 1);
    grid->addWidget(left, 0, 0, Qt::AlignTop);
    grid->addWidget(right, 0, 1, Qt::AlignTop);
    return line;
}

// The date is that of this computer's time zone, because fromMSecsSinceEpoch gives local time and
// the offset kept in the value is not used: an instant of 22:30 UTC on 1 March reads 02.03 on a
// computer at UTC+3.
std::string CardLocalDate(const OffsetDateTime& loaded)
{
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(loaded.instant.time_since_epoch()).count();
    return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("dd.MM.yyyy")).toStdString();
}

}

void HonestSource::BuildHonestCard(QWidget& parent)
{
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("editor.left.data.honest.card"));
    auto* stack = new QVBoxLayout(card);
    stack->setContentsMargins(0, 0, 0, 8);
    stack->setSpacing(6);
    card->hide();
    // The cast is unchecked, so the parent must already have a box layout. Inserting also makes
    // the parent the owner of the card.
    static_cast<QBoxLayout*>(parent.layout())->insertWidget(0, card);
    // A QPointer: it turns null when Qt deletes the card with its parent, which is what the tests
    // of card_ in the other methods rely on.
    card_ = card;
}

void HonestSource::RefreshHonestCard()
{
    if (!card_) {
        return;
    }
    // Without the selection the document is null and Read then gives no files, so one path serves
    // both cases: the old lines are removed and the card is hidden.
    const LabelTables::DocumentPtr document = selected_ ? services_.Author().Document()->CurrentShared() : nullptr;
    QLayout* stack = card_->layout();
    // takeAt hands over the layout item alone. The widget would stay a child of the card, drawn
    // under the new lines, so both are deleted.
    while (QLayoutItem* item = stack->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    services_.Context().Styles().PruneDynamic(HonestCardPrefix, {});
    const LabelCodeFiles::ChosenFiles files = Read(document.get()).Files;
    // This test also guards the dereference below: a null document always gives an empty file
    // list, so FillCard is reached only with a label.
    if (files.Files.empty() || codes_.Store == nullptr) {
        card_->hide();
        return;
    }
    FillCard(*document, files);
    card_->show();
}

// Appends to the card's layout and removes nothing, so the layout must be empty on entry, as
// RefreshHonestCard leaves it.
void HonestSource::FillCard(const Json& document, const LabelCodeFiles::ChosenFiles& files)
{
    UiContext& context = services_.Context();
    QLayout* stack = card_->layout();
    auto* heading = new DesignKit::TokenText(context, "Text", QStringLiteral("Коды маркировки"), 15);
    heading->SetWeight(600);
    stack->addWidget(heading);
    stack->addWidget(CardText(context, "TextMuted", "«Честный знак» · файлы с кодами этой этикетки", 12));

    // Articles by GTIN, read from the table of the label's chosen source. The map stays empty when
    // no source is chosen or its table gives nothing, and the rows are still built.
    std::map<std::string, std::string> articles;
    if (const std::optional<Json> item = parts_.Tables.ChosenSource(&document, parts_.Tables.Library())) {
        if (const std::optional<TableData> table = parts_.Tables.ReadTable(*item, &document)) {
            articles = PanelTexts::GtinArticles(*table);
        }
    }
    // One answer is held for the whole fill, so the counts and the product list below come from
    // the same state of the store.
    const std::shared_ptr<const StoreAnswer> answer = Answer();
    const std::vector<PanelTexts::HonestFileRow> rows = PanelTexts::HonestCardRows({.Files = files.Files,
        .Counts =
            [&answer](const HonestFile& file) {
                std::vector<PanelTexts::FileCount> counts;
                for (const HonestFiles::ProductCount& count : answer->Counts(file)) {
                    counts.push_back({.Gtin = count.Gtin, .Free = count.Free, .Total = count.Total});
                }
                return counts;
            },
        .Products = answer->Products(),
        .Articles = &articles,
        .LocalDate = CardLocalDate});
    for (const PanelTexts::HonestFileRow& row : rows) {
        // A file with a product that ran out shows its counts in the warning colour. Its
        // organisation and the products themselves follow on lines of their own.
        stack->addWidget(CardLine(CardText(context, "Text", row.Title, 12),
            new DesignKit::TokenText(context, row.RunOut ? "WarnText" : "TextMuted", QString::fromStdString(row.Counts), 12),
            QMargins(0, 4, 0, 0)));
        if (!row.Organisation.empty()) {
            stack->addWidget(CardText(context, "TextMuted", row.Organisation, 12));
        }
        for (const std::string& product : row.RunOutProducts) {
            stack->addWidget(CardLine(CardText(context, "TextMuted", product, 12),
                new DesignKit::TokenText(context, "WarnText", QStringLiteral("закончились"), 12), QMargins(10, 0, 0, 0)));
        }
    }
    UButton* add = context.Async("editor.left.data.honest.card.add", QStringLiteral("＋ Добавить файл с кодами"),
        [this] { return AddCodeFile(); }, std::nullopt, "link", "button");
    add->setFixedHeight(24);
    // QLayout's own addWidget takes no alignment, hence the cast. It holds because BuildHonestCard
    // gives the card a QVBoxLayout.
    static_cast<QBoxLayout*>(stack)->addWidget(add, 0, Qt::AlignLeft);
    stack->addWidget(DesignKit::Divider(context, false));
}

void HonestSource::RevealCard()
{
    // isHidden looks at the card's own flag and not at what is on screen: a card inside a
    // collapsed section passes and is revealed, while one that RefreshHonestCard hid for lack of
    // files is left alone.
    if (!card_ || card_->isHidden()) {
        return;
    }
    Section::Reveal(*card_);
    // Only the nearest scroll area above the card is moved, and only after the section was
    // revealed, so that the card has its place by then. Without a scroll area nothing more
    // happens.
    for (QWidget* up = card_->parentWidget(); up != nullptr; up = up->parentWidget()) {
        if (auto* scroll = qobject_cast<QScrollArea*>(up)) {
            scroll->ensureWidgetVisible(card_, 0, 0);
            return;
        }
    }
}

// The added files are found by comparing the store's ids before and after the window: with a and b
// before and a, b and c after, c is added. A file removed meanwhile changes nothing here.
QCoro::Task<> HonestSource::AddCodeFile()
{
    const auto ids = [this] {
        std::vector<std::string> listed;
        for (const HonestFile& file : LabelTables::Safe([this] { return codes_.Store->Store().AllFiles(); })) {
            listed.push_back(file.Id);
        }
        return listed;
    };
    const std::vector<std::string> before = ids();
    QCoro::Task<> showing = codes_.Window->ShowHonestCodesAndWait();
    co_await std::move(showing);
    std::vector<std::string> added;
    for (std::string& id : ids()) {
        if (std::find(before.begin(), before.end(), id) == before.end()) {
            added.push_back(std::move(id));
        }
    }
    // Taken after the wait, as another label may have become current while the window was open:
    // the files go to the label that is current now.
    const LabelTables::DocumentPtr document = services_.Author().Document()->CurrentShared();
    if (!added.empty() && document) {
        const std::string documentId = document->value("id", std::string());
        const std::optional<ZiverChoice> record = parts_.Sources.ZiverSources(documentId);
        std::string main = record ? record->Main : std::string();
        // The record is written whole below, so a missing main source is filled with the id of the
        // chosen one. It stays empty if none is chosen.
        if (main.empty()) {
            const std::optional<Json> item = parts_.Tables.ChosenSource(document.get(), parts_.Tables.Library());
            main = item ? item->value("id", std::string()) : std::string();
        }
        // The new ids are appended to the default files, so adding a file does not narrow the
        // label to that file alone. The record's extra sources are passed on as they were.
        std::vector<std::string> files = LabelTables::Safe([&] { return parts_.Sources.DefaultFiles(*document); });
        files.insert(files.end(), added.begin(), added.end());
        parts_.Sources.SetZiverSources(documentId, main, record ? record->Extra : std::vector<std::string>(), files);
    }
    // Runs also when no file was added or no label is open, since the store may have changed in
    // the window in other ways.
    panel_.Changed();
}

}
