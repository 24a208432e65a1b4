// The marking-code row of the data panel, its selection and the free codes of a label.
#include "datapanel/honest/HonestSource.h"

#include "appcore/codes/store/HonestCodeStore.h"
#include "appcore/codes/store/StoreAnswer.h"
#include "appcore/datapanel/DataNoteCache.h"
#include "appcore/datapanel/LabelTables.h"
#include "appcore/datapanel/RowFreeCodes.h"
#include "appcore/datapanel/Thousands.h"
#include "appcore/sources/SourceTimes.h"
#include "codes/HonestCodes.h"
#include "codes/ProgramCodeStore.h"
#include "datapanel/SourceRows.h"
#include "datapanel/honest/HonestAnswers.h"
#include "datapanel/problems/DataNotesFlyout.h"
#include "datapanel/problems/NoteBadge.h"
#include "editor/StageEditor.h"
#include "mainwindow/ShellServices.h"
#include "sources/LabelSources.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/rows/HoverRow.h"

#include <algorithm>
#include <chrono>
#include <optional>

namespace Tamsel {
namespace {

using Orvane::Core::Json;

// Gives an empty string when the label is not an object, has no id, or has an id that is not a
// string, so callers need no check of their own.
std::string HonestDocumentId(const Json& document)
{
    const auto id = document.is_object() ? document.find("id") : document.end();
    return id != document.end() && id->is_string() ? id->get<std::string>() : std::string();
}

}

HonestSource::HonestSource(ShellServices& services, Parts parts, Codes codes, Panel panel)
    : services_(services)
    , parts_(parts)
    , codes_(codes)
    , panel_(std::move(panel))
{
    // Without a store neither answers_ nor cards_ is made. The other methods test for this: Read
    // gives nothing, Answer gives an empty answer, and Answers and Cards return null.
    if (codes_.Store == nullptr) {
        return;
    }
    answers_ = std::make_unique<HonestAnswers>(services_.Context(), codes_.Store->Files(), [this] {
        if (panel_.Answered) {
            panel_.Answered();
        }
    });
    // The cards get functions rather than data, so each question they ask is put to the answer
    // that is the last one at that moment.
    cards_ = std::make_unique<StoreCardCodes>([this] { return Answer(); },
        [this](const Json& document) {
            std::vector<LabelCodeProduct> products;
            // The loop's reference to Lines keeps the whole temporary returned by Read alive until
            // the loop ends.
            for (const LabelCodeFiles::CodeLine& line : Read(&document).Lines) {
                products.push_back({.Gtin = line.Gtin, .Name = line.Name, .Free = line.Free, .Loaded = line.Loaded});
            }
            return products;
        });
}

// Defined here because the header only declares HonestAnswers, and unique_ptr needs the complete
// type to delete it.
HonestSource::~HonestSource() = default;

std::shared_ptr<const StoreAnswer> HonestSource::Answer() const
{
    // One empty answer shared by all calls, so that callers can use the result without a null test
    // when there is no store.
    static const std::shared_ptr<const StoreAnswer> none = std::make_shared<const StoreAnswer>();
    return answers_ ? answers_->Last() : none;
}

HonestSource::LabelCodes HonestSource::Read(const Json* document)
{
    if (document == nullptr || !answers_) {
        return {};
    }
    // Asked before the answer is taken. Everything below works on the answer held here, and a
    // newer one is reported through panel_.Answered.
    answers_->Follow();
    const std::shared_ptr<const StoreAnswer> answer = Answer();
    LabelCodes codes;
    codes.Files = LabelTables::Safe([&] {
        return LabelCodeFiles::Files(answer->Files(), parts_.Sources.ZiverSources(HonestDocumentId(*document)), *document);
    });
    // Counted over the files chosen just above, so the files must be set first. Both steps use the
    // same answer, which keeps lines and files in agreement.
    codes.Lines = LabelCodeFiles::Codes(codes.Files, *document, answer->Products());
    return codes;
}

// Product A with 5 free of 10 loaded and product B with 0 of 20 give "A:5:10,B:0:20". The order of
// the lines counts too: the same lines in another order give another signature.
std::string HonestSource::Signature(const LabelCodes& codes)
{
    std::string signature;
    for (const LabelCodeFiles::CodeLine& line : codes.Lines) {
        signature += (signature.empty() ? "" : ",") + line.Gtin + ":" + std::to_string(line.Free) + ":" + std::to_string(line.Loaded);
    }
    return signature;
}

std::function<bool(const std::string& gtin)> HonestSource::CodesLeft(const LabelCodes& codes)
{
    // The function owns a copy of the lines, so it may outlive the codes it was made from. A GTIN
    // that is not among them has no codes left.
    return [lines = codes.Lines](const std::string& gtin) {
        return std::any_of(lines.begin(), lines.end(), [&gtin](const LabelCodeFiles::CodeLine& line) { return line.Gtin == gtin && line.Free > 0; });
    };
}

QWidget* HonestSource::Row(const Json& document, const LabelCodes& codes, const TableData* table)
{
    if (codes.Files.Files.empty() || codes_.Store == nullptr || codes_.Window == nullptr) {
        return nullptr;
    }
    const std::shared_ptr<const StoreAnswer> answer = Answer();
    std::int64_t free = 0;
    std::int64_t total = 0;
    std::optional<OffsetDateTime> latest;
    // Sums over the label's chosen files and all their products. A product found in two files adds
    // both of its counts.
    for (const HonestFile* file : codes.Files.Files) {
        for (const HonestFiles::ProductCount& count : answer->Counts(*file)) {
            free += count.Free;
            total += count.Total;
        }
        // The file "earlier" and files with the smallest possible date do not take part in the
        // load time, though their codes are counted above. Instants are compared, so files loaded
        // under different offsets sort correctly. If no file qualifies, the line with the time is
        // left out.
        if (file->Id != "earlier" && file->Loaded != OffsetDateTime::Smallest() && (!latest || latest->instant < file->Loaded.instant)) {
            latest = file->Loaded;
        }
    }
    std::vector<std::string> lines;
    if (latest) {
        lines.push_back("Обновлено\u00a0" + SourceTimes::Stamp(std::chrono::floor<std::chrono::seconds>(latest->instant)));
    }
    lines.push_back("Свободно " + PanelTexts::Thousands(free) + " из " + PanelTexts::Thousands(total));

    QWidget* actions = parts_.Rows.RowActions("honest", QStringLiteral("Обновить коды из файлов"),
        [this] { return codes_.Window->RefreshHonestFiles(); }, {});
    // Needs the finished actions, since it looks for the button inside them.
    HoldRefresh(*actions, codes);
    HoverRow* row = parts_.Rows.SourceCardRow("source-honest", QStringLiteral("Честный знак"), lines, std::nullopt, actions,
        NotesBadge(document, codes, table), [this] { SelectHonest(); }, selected_);
    row->setToolTip(QStringLiteral("Подробности — справа, в «Свойствах»"));
    return row;
}

void HonestSource::HoldRefresh(QWidget& actions, const LabelCodes& codes)
{
    if (LabelCodeFiles::Refreshable(codes.Files)) {
        return;
    }
    // The button is found by its object name. If RowActions named it differently, the search would
    // give null and the button would silently stay enabled.
    if (auto* refresh = actions.findChild<UButton*>(QStringLiteral("editor.left.data.source.refresh.honest"))) {
        refresh->setEnabled(false);
        refresh->setToolTip(QStringLiteral("Нет файлов с кодами для обновления. Откройте коды маркировки и добавьте файл."));
    }
}

QWidget* HonestSource::NotesBadge(const Json& document, const LabelCodes& codes, const TableData* table)
{
    // The notes stand on the label's files and counts: they are found again when those change.
    std::string key = Signature(codes);
    for (const std::string& id : LabelCodeFiles::Ids(codes.Files)) {
        key += "|" + id;
    }
    // An explicit choice of files and no choice must give different keys. Line A:5:10 with files
    // f1 and f2 gives "A:5:10|f1|f2#f1" when f1 is chosen, and "A:5:10|f1|f2#*" without a choice.
    if (const std::optional<std::vector<std::string>> taken = LabelCodeFiles::TakenFrom(parts_.Sources.ZiverSources(HonestDocumentId(document)))) {
        for (const std::string& id : *taken) {
            key += "#" + id;
        }
    } else {
        key += "#*";
    }
    const std::vector<PanelTexts::DataNoteGroup>& groups = parts_.Notes.Honest(document, table, key, FreeCodes(document));
    // The groups are captured by copy, so a click shows the notes the badge was made with, even if
    // the cache has replaced its own by then.
    return NoteBadge::Make(services_.Context(), "honest", groups, table, [this, groups](QWidget& badge, std::int64_t count) {
        parts_.Flyout.Show(badge, "Честный знак", groups, count);
    });
}

PanelTexts::FreeCodeCount HonestSource::FreeCodes(const Json& document)
{
    if (codes_.Store == nullptr) {
        return [](const std::string&) -> std::int64_t { return 0; };
    }
    const std::shared_ptr<const StoreAnswer> answer = Answer();
    // Pointers into the answer's list, which the answer kept here keeps alive.
    std::shared_ptr<const std::vector<const HonestFile*>> chosen;
    // Without a choice the list stays null and the whole store is counted. A choice of no files
    // gives an empty list, which is not null, and counts over nothing. Chosen ids the store does
    // not know are passed over.
    if (const std::optional<std::vector<std::string>> taken = LabelCodeFiles::TakenFrom(parts_.Sources.ZiverSources(HonestDocumentId(document)))) {
        auto files = std::make_shared<std::vector<const HonestFile*>>();
        for (const HonestFile& file : *answer->Files()) {
            if (std::find(taken->begin(), taken->end(), file.Id) != taken->end()) {
                files->push_back(&file);
            }
        }
        chosen = std::move(files);
    }
    // The document, the answer and the list are captured by value, so the function may be kept
    // after this call. It goes on counting by the label and the answer of the moment it was made.
    return [answer, chosen, document](const std::string& gtin) -> std::int64_t {
        return PanelTexts::RowFreeCodes(document, gtin, [&answer, &chosen](std::string_view g, bool remark) {
            return chosen ? answer->FreeAmong(*chosen, g, remark) : answer->FreeCount(g, remark);
        });
    };
}

std::int64_t HonestSource::RowFreeCodes(const Json& document, const std::string& gtin)
{
    return FreeCodes(document)(gtin);
}

std::string HonestSource::MatrixKind(const std::string& gtin) const
{
    const std::string kind =
        codes_.Store != nullptr ? LabelTables::Safe([&] { return codes_.Store->Store().MatrixKind(gtin); }) : std::string();
    return kind.empty() ? "gs1DataMatrix" : kind;
}

void HonestSource::SelectHonest()
{
    selected_ = true;
    if (panel_.ClearSelectedSource) {
        panel_.ClearSelectedSource();
    }
    // The canvas selection has to be emptied here: FollowSelection, called at a panel refresh,
    // would otherwise find objects selected and clear the choice just made.
    services_.Author().SelectSet({});
    // Rebuilt after the row's click is over: the rebuild deletes the row.
    services_.Context().Styles().Dispatcher().Post(UiPriority::Normal, services_.Context(), &services_.Window(), [this] {
        panel_.Changed();
        // The card is filled before it is revealed, since RevealCard ignores a hidden card. If the
        // selection was cleared before this task ran, the refresh hides the card and the reveal
        // does nothing.
        RefreshHonestCard();
        RevealCard();
    });
}

void HonestSource::Deselect()
{
    if (selected_) {
        // Cleared before the refresh, which reads the flag to decide whether to empty the card. A
        // repeated call finds it cleared and does no work.
        selected_ = false;
        RefreshHonestCard();
    }
}

// True at most once per selection of the source: Deselect clears the flag, so the next call
// returns false until SelectHonest sets it again.
bool HonestSource::FollowSelection()
{
    if (!selected_ || services_.Author().Selection().empty()) {
        return false;
    }
    Deselect();
    return true;
}

}
