// The marking-code source of the data panel: the "Честный знак" row with its counts, its notes
// badge and its refresh from the files, the card of the label's code files at the top of
// "Этикетка", a code file added through the codes window, and the free codes a label has per GTIN.
#pragma once

#include "appcore/datapanel/CardCodes.h"
#include "appcore/datapanel/DataNotes.h"
#include "appcore/sources/LabelCodeFiles.h"
#include "core/json/Json.h"

#include <QPointer>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace Tamsel {

class DataNotesFlyout;
class HonestAnswers;
class HonestCodes;
class LabelSources;
class LabelTables;
class ProgramCodeStore;
class ShellServices;
class SourceRows;
class StoreAnswer;
class TableData;

namespace PanelTexts {
class DataNoteCache;
}

// UI thread only; what it is given outlives it.
class HonestSource {
public:
    // The program's marking-code store and its window; without them no label shows code files.
    struct Codes {
        ProgramCodeStore* Store = nullptr;
        HonestCodes* Window = nullptr;
    };
    struct Panel {
        // The panel's signature cleared and the panel refreshed.
        std::function<void()> Changed;
        // Another source row is no longer the selected one.
        std::function<void()> ClearSelectedSource;
        // A newer answer of the store arrived: the panel and the data cards shown again.
        std::function<void()> Answered;
    };
    struct Parts {
        LabelSources& Sources;
        LabelTables& Tables;
        SourceRows& Rows;
        PanelTexts::DataNoteCache& Notes;
        DataNotesFlyout& Flyout;
    };

    // The label's code files and code lines, read once per refresh of the panel.
    struct LabelCodes {
        LabelCodeFiles::ChosenFiles Files;
        std::vector<LabelCodeFiles::CodeLine> Lines;
    };

    HonestSource(ShellServices& services, Parts parts, Codes codes, Panel panel);
    ~HonestSource();
    HonestSource(const HonestSource&) = delete;
    HonestSource& operator=(const HonestSource&) = delete;

    // From the last answer of the store, a read of the next begun when the store changed on disk;
    // a damaged store gives no files and no lines.
    LabelCodes Read(const Orvane::Core::Json* document);
    // The last answer of the store: what everything the panel shows of it counts on. Empty without
    // the store and before the first answer.
    std::shared_ptr<const StoreAnswer> Answer() const;
    // Null without the store.
    HonestAnswers* Answers() const noexcept { return answers_.get(); }
    // The code lines as the content signature holds them: "GTIN:free:loaded" joined by ",".
    static std::string Signature(const LabelCodes& codes);
    // The label's products that have free codes, for the canvas's badges.
    static std::function<bool(const std::string& gtin)> CodesLeft(const LabelCodes& codes);

    // The "Честный знак" row, only when the label has code files: "Обновлено …" and
    // "Свободно n из m", the refresh from the files, the notes badge of products without codes.
    QWidget* Row(const Orvane::Core::Json& document, const LabelCodes& codes, const TableData* table);
    // The free codes the label has for the GTIN, over its chosen files; 0 when the store cannot
    // be read.
    std::int64_t RowFreeCodes(const Orvane::Core::Json& document, const std::string& gtin);
    // The same count for many GTINs of one label, the label's files looked up once.
    PanelTexts::FreeCodeCount FreeCodes(const Orvane::Core::Json& document);
    // "dataMatrix" for a product of pack codes, else (and when the store cannot tell)
    // "gs1DataMatrix": the symbol dropped codes of the product are placed in.
    std::string MatrixKind(const std::string& gtin) const;
    // What the data cards and the bind menu read of the store; null without the store.
    const CardCodes* Cards() const noexcept { return cards_.get(); }

    // The card, hidden, as the first child of the label section's body. Once.
    void BuildHonestCard(QWidget& parent);
    // The row's action: the marking-code source selected, the canvas selection and the selected
    // source row cleared, the panel rebuilt, the card filled and shown in view.
    void SelectHonest();
    bool Selected() const noexcept { return selected_; }
    // Another source row was chosen, or objects were selected on the canvas: the card hides.
    void Deselect();
    // A new selection of objects clears the marking-code selection; at every panel refresh. True
    // when it did, so that the row shows itself no longer selected.
    bool FollowSelection();
    // The card filled for the current label while the marking-code source is selected, else
    // emptied and hidden.
    void RefreshHonestCard();
    // "＋ Добавить файл с кодами": the codes window, then the files it loaded bound to the label.
    QCoro::Task<> AddCodeFile();

    QWidget* Card() const noexcept { return card_.data(); }

private:
    // The refresh button of the row disabled when none of the label's files can be read again.
    static void HoldRefresh(QWidget& actions, const LabelCodes& codes);
    QWidget* NotesBadge(const Orvane::Core::Json& document, const LabelCodes& codes, const TableData* table);
    void FillCard(const Orvane::Core::Json& document, const LabelCodeFiles::ChosenFiles& files);
    void RevealCard();

    ShellServices& services_;
    Parts parts_;
    Codes codes_;
    Panel panel_;
    std::unique_ptr<HonestAnswers> answers_;
    std::unique_ptr<CardCodes> cards_;
    QPointer<QWidget> card_;
    bool selected_ = false;
};

}
