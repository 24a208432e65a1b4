// The marking-code row of the data panel, its selection and the free codes of a label.
#include "datapanel/honest/HonestSource.h"

#include "appcore/codes/store/HonestCodeStore.h"
#include "appcore/codes/store/LoadedFilesCache.h"
#include "appcore/datapanel/DataNoteCache.h"
#include "appcore/datapanel/LabelTables.h"
#include "appcore/datapanel/RowFreeCodes.h"
#include "appcore/datapanel/Thousands.h"
#include "appcore/sources/SourceTimes.h"
#include "codes/HonestCodes.h"
#include "codes/ProgramCodeStore.h"
#include "datapanel/SourceRows.h"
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
#include <span>

namespace Tamsel {
namespace {

using Orvane::Core::Json;

std::string HonestDocumentId(const Json& document)
{
    const auto id = document.is_object() ? document.find("id") : document.end();
    return id != document.end() && id->is_string() ? id->get<std::string>() : std::string();
}

// The label's code lines as the data cards read them.
std::vector<LabelCodeProduct> HonestCardLines(LabelSources& sources, const Json& document)
{
    std::vector<LabelCodeProduct> products;
    for (const LabelCodeFiles::CodeLine& line : sources.ZiverCodes(document)) {
        products.push_back({.Gtin = line.Gtin, .Name = line.Name, .Free = line.Free, .Loaded = line.Loaded});
    }
    return products;
}

}

HonestSource::HonestSource(ShellServices& services, Parts parts, Codes codes, Panel panel)
    : services_(services)
    , parts_(parts)
    , codes_(codes)
    , panel_(std::move(panel))
{
    if (codes_.Store != nullptr) {
        cards_ = std::make_unique<StoreCardCodes>(codes_.Store->Files(),
            [&sources = parts_.Sources](const Json& document) { return HonestCardLines(sources, document); });
    }
}

HonestSource::LabelCodes HonestSource::Read(const Json* document)
{
    if (document == nullptr) {
        return {};
    }
    LabelCodes codes;
    codes.Files = LabelTables::Safe([&] { return parts_.Sources.ZiverFiles(*document); });
    codes.Lines = LabelTables::Safe([&] { return parts_.Sources.ZiverCodes(*document); });
    return codes;
}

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
    return [lines = codes.Lines](const std::string& gtin) {
        return std::any_of(lines.begin(), lines.end(), [&gtin](const LabelCodeFiles::CodeLine& line) { return line.Gtin == gtin && line.Free > 0; });
    };
}

QWidget* HonestSource::Row(const Json& document, const LabelCodes& codes, const TableData* table)
{
    if (codes.Files.Files.empty() || codes_.Store == nullptr || codes_.Window == nullptr) {
        return nullptr;
    }
    std::int64_t free = 0;
    std::int64_t total = 0;
    std::optional<OffsetDateTime> latest;
    for (const HonestFile* file : codes.Files.Files) {
        for (const HonestFiles::ProductCount& count : LabelTables::Safe([&] { return codes_.Store->Files().Counts(*file); })) {
            free += count.Free;
            total += count.Total;
        }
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
    HoldRefresh(*actions, document);
    HoverRow* row = parts_.Rows.SourceCardRow("source-honest", QStringLiteral("Честный знак"), lines, std::nullopt, actions,
        NotesBadge(document, codes, table), [this] { SelectHonest(); }, selected_);
    row->setToolTip(QStringLiteral("Подробности — справа, в «Свойствах»"));
    return row;
}

void HonestSource::HoldRefresh(QWidget& actions, const Json& document)
{
    if (codes_.Window->HonestRefreshable(document)) {
        return;
    }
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
    if (const std::optional<std::vector<std::string>> taken = LabelCodeFiles::TakenFrom(parts_.Sources.ZiverSources(HonestDocumentId(document)))) {
        for (const std::string& id : *taken) {
            key += "#" + id;
        }
    } else {
        key += "#*";
    }
    const std::vector<PanelTexts::DataNoteGroup>& groups = parts_.Notes.Honest(document, table, key, FreeCodes(document));
    return NoteBadge::Make(services_.Context(), "honest", groups, table, [this, groups](QWidget& badge, std::int64_t count) {
        parts_.Flyout.Show(badge, "Честный знак", groups, count);
    });
}

PanelTexts::FreeCodeCount HonestSource::FreeCodes(const Json& document)
{
    if (codes_.Store == nullptr) {
        return [](const std::string&) -> std::int64_t { return 0; };
    }
    struct Stock {
        std::shared_ptr<const std::vector<HonestFile>> Files;
        std::optional<std::vector<const HonestFile*>> Chosen;
    };
    auto stock = std::make_shared<Stock>();
    if (const std::optional<std::vector<std::string>> taken = LabelCodeFiles::TakenFrom(parts_.Sources.ZiverSources(HonestDocumentId(document)))) {
        stock->Files = LabelTables::Safe([this] { return codes_.Store->Files().Files(); });
        stock->Chosen.emplace();
        // Pointers into the cached list, which the stock keeps alive.
        for (const HonestFile& file : stock->Files ? *stock->Files : std::span<const HonestFile>()) {
            if (std::find(taken->begin(), taken->end(), file.Id) != taken->end()) {
                stock->Chosen->push_back(&file);
            }
        }
    }
    const HonestCodeStore* store = &codes_.Store->Store();
    return [store, stock, document](const std::string& gtin) -> std::int64_t {
        return PanelTexts::RowFreeCodes(document, gtin,
            {.FreeCount = [store](std::string_view g, bool remark) { return static_cast<std::int64_t>(store->FreeCodes(g, remark)->size()); },
                .FreeKeys = [store](std::string_view g, bool remark) { return store->FreeKeys(g, remark); },
                .Chosen = stock->Chosen ? &*stock->Chosen : nullptr});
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
    services_.Author().SelectSet({});
    // Rebuilt after the row's click is over: the rebuild deletes the row.
    services_.Context().Styles().Dispatcher().Post(UiPriority::Normal, services_.Context(), &services_.Window(), [this] {
        panel_.Changed();
        RefreshHonestCard();
        RevealCard();
    });
}

void HonestSource::Deselect()
{
    if (selected_) {
        selected_ = false;
        RefreshHonestCard();
    }
}

bool HonestSource::FollowSelection()
{
    if (!selected_ || services_.Author().Selection().empty()) {
        return false;
    }
    Deselect();
    return true;
}

}
