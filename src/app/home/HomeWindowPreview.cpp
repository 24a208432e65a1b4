// The home window's selection and its large preview, which the worker makes after the row is
// marked.
#include "home/HomeWindow.h"

#include "home/HomePaperPreview.h"
#include "localization/R.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/scrolling/UScroll.h"

#include <QGraphicsOpacityEffect>
#include <QVBoxLayout>

namespace Tamsel {

// Selecting an entry throws the old preview away, posts a Large request and leaves the pane
// transparent until Arrived hands the answer on. The picture or an error text is put in then. Both
// steps finish by syncing the buttons and then the labels, which read paper_, previewPending_ and
// previewError_, so these must be settled first.
void HomeWindow::Select(std::optional<Recent> entry)
{
    selected_ = std::move(entry);
    for (auto& [id, row] : rowButtons_) {
        const bool chosen = selected_ && id == selected_->Id;
        row->SetSelected(chosen);
        // Up and Down may choose a row out of sight.
        if (chosen) {
            scroll_->ensureWidgetVisible(row, 0, 0);
        }
    }
    // The pointer is cleared with the delete because a non-null paper_ is what enables the buttons
    // below.
    delete paper_;
    paper_ = nullptr;
    previewSize_.reset();
    previewError_.clear();
    // With no selection nothing is pending, so a late Large result is dropped in Arrived.
    previewPending_ = selected_.has_value();
    if (selected_) {
        Request(selected_->Path, HomePreviewSize::Large);
    }
    backingOpacity_->setOpacity(0);
    SyncDocumentActions();
    RefreshMetadata();
}

void HomeWindow::PreviewArrived(const HomePreviewResult& result, QImage picture)
{
    previewPending_ = false;
    if (result.Failure) {
        previewError_ = R::Error(result.Failure);
    } else if (picture.isNull()) {
        previewError_ = "Не удалось показать предпросмотр документа.";
    } else {
        // Nothing is overwritten: Select deleted the former paper, and previewPending_ lets one
        // result through per selection.
        paper_ = new HomePaperPreview(std::move(picture), context_.Styles());
        host_->addWidget(paper_);
        previewSize_ = QSizeF(result.WidthMm, result.HeightMm);
    }
    backingOpacity_->setOpacity(paper_ ? 1 : 0);
    SyncDocumentActions();
    RefreshMetadata();
}

void HomeWindow::SyncDocumentActions()
{
    const bool ready = paper_ != nullptr;
    QString why;
    if (!selected_) {
        why = QStringLiteral("Выберите документ в списке");
    } else if (previewPending_) {
        why = QStringLiteral("Документ ещё готовится к показу");
    } else if (!ready) {
        why = QStringLiteral("Документ недоступен или формат не поддерживается");
    }
    for (UButton* action : {reveal_, open_}) {
        action->setEnabled(ready);
        action->setToolTip(why);
    }
}

}
