// The home window's list: rebuilding the rows of the recent documents and placing the thumbnails
// as the worker sends them.
#include "home/HomeWindow.h"

#include "toolkit/context/UiContext.h"
#include "toolkit/kit/RoundedBox.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/dialogs/valueforms/FittedPicture.h"
#include "toolkit/input/DoubleClick.h"
#include "toolkit/layouts/GridLayout.h"
#include "toolkit/layouts/StackLayout.h"

#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

#include <qcoro/qcorotimer.h>

#include <algorithm>

namespace Tamsel {
namespace {

// Reload throws all rows away and builds them again from the recents list, then selects an entry
// and posts the preview requests. Results come back through Arrived, which hands a thumbnail to
// its row and a large picture to the preview. The maps keyed by entry id link the rows to later
// updates and hold bare pointers, so they are emptied whenever the rows are deleted. Callbacks of
// a row carry the rebuild number they were made under and do nothing once it is out of date.
constexpr int HomeRowHeight = 72;
const QColor HomeThumbnailBorder = QColor::fromRgba(0x2414283C);

// The ids under "home.recents." that are not rows.
constexpr const char* HomeRecentsFixedIds[] = {"home.recents.clear", "home.recents.empty", "home.recents.heading",
    "home.recents.viewport", "home.recents.scroll"};

// A wider target behind a small button: presses on it are taken, and a release presses the button
// when it is enabled.
class HomeRemoveTarget final : public QWidget {
public:
    explicit HomeRemoveTarget(UButton& button)
        : button_(&button)
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    // Accepting the press keeps it from the row beneath, which would select the entry, and brings
    // the release to this widget.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        event->accept();
        // A release outside the target cancels the press, as on an ordinary button.
        if (button_ && button_->isEnabled() && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            button_->click();
        }
    }

private:
    QPointer<UButton> button_;
};

}

void HomeWindow::Reload()
{
    // Raised first, so that from here on RowCurrent turns away callbacks of the rows about to be
    // deleted.
    ++rebuild_;
    const Recents& list = recents_.List();
    std::vector<std::string> paths;
    std::vector<std::string> present(std::begin(HomeRecentsFixedIds), std::end(HomeRecentsFixedIds));
    for (const Recent& entry : list) {
        paths.push_back(entry.Path);
        present.push_back("home.recents." + entry.Id);
    }
    worker_->DropPending();
    cache_.RetainPaths(paths);
    details_.clear();
    metadata_.clear();
    context_.Styles().PruneDynamic("home.recents.", present);

    // The rows go at once: the new ones take the same element ids.
    for (auto& [id, button] : rowButtons_) {
        delete button;
    }
    // These maps pointed into the rows just deleted; Select and Arrived look things up in them
    // later.
    rowButtons_.clear();
    thumbnails_.clear();
    empty_->setVisible(list.empty());

    for (const Recent& entry : list) {
        // The layout's last item stays last: with one item present the first row goes to index 0,
        // the second to index 1, which keeps the list's order.
        rows_->insertWidget(rows_->count() - 1, BuildRow(entry, rebuild_));
    }

    // The selection is taken anew from the list by id. If its entry is gone, the first one is
    // chosen; an empty list leaves none.
    std::optional<Recent> settled;
    for (const Recent& entry : list) {
        if (selected_ && entry.Id == selected_->Id) {
            settled = entry;
        }
    }
    if (!settled && !list.empty()) {
        settled = list.front();
    }
    // The selection's preview is asked for first: it is what the user looks at.
    Select(settled);
    for (const Recent& entry : list) {
        Request(entry.Path, HomePreviewSize::Thumbnail);
    }
}

// Builds one row and enters its button, thumbnail, metadata and detail label in the maps under the
// entry's id. The caller puts the row into the layout.
QWidget* HomeWindow::BuildRow(const Recent& entry, std::uint64_t rebuild)
{
    const std::string id = "home.recents." + entry.Id;
    const QString title = Title(entry.Path);
    UButton* row = context_.Button(id, title, [this, entry, rebuild] {
        if (RowCurrent(rebuild) && Holds(entry.Id)) {
            Select(entry);
        }
    }, std::nullopt, "row", "contentRow", HomeRowHeight);
    row->StretchWidth = true;
    row->ShowCaption = false;
    rowButtons_[entry.Id] = row;

    auto* content = new GridLayout(row);
    // Columns count from 0: the frame sits in column 1 (80), the texts in the flexible column 3,
    // the remove button in column 5 (16). The fixed ones take 144 together, so a row 400 wide
    // leaves 256 for the texts.
    content->SetColumns("12,80,12,*,4,16,20");
    auto* frame = new RoundedBox(5);
    frame->SetColours(Qt::white, HomeThumbnailBorder);
    frame->SetClipContent(true);
    frame->setFixedSize(80, 52);
    // Lets clicks on the picture fall through to the row; the texts below do the same.
    frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* picture = new FittedPicture;
    frame->SetChild(picture);
    thumbnails_[entry.Id] = picture;
    content->Add(frame, {0, 1}, {{}, ChildAlignment::Centre, ChildAlignment::Centre});

    auto* texts = new QWidget;
    texts->setAttribute(Qt::WA_TransparentForMouseEvents);
    QVBoxLayout* stack = StackLayout(texts, {}, 2);
    stack->addWidget(context_.Ziver(id + ".title", title, "", std::nullopt, "rowCaption"));
    // Stored before Detail is called, which would otherwise find no metadata and return a lone
    // dash without the date. The size stays empty until the thumbnail arrives.
    metadata_[entry.Id] = Metadata {std::nullopt, std::nullopt, recents_.OpenedAt(entry.Path)};
    UZiver* detail = context_.Ziver(id + ".detail", Detail(entry), "", std::nullopt, "rowCaption");
    stack->addWidget(detail);
    details_[entry.Id] = detail;
    content->Add(texts, {0, 3}, {{}, ChildAlignment::Stretch, ChildAlignment::Centre});

    UButton* remove = context_.Async(id + ".remove", QStringLiteral("Удалить из списка"),
        [this, entryId = entry.Id, rebuild]() -> QCoro::Task<> {
            // The rebuild deletes this button: first let its click finish.
            const QPointer<HomeWindow> alive(this);
            // Even a zero wait resumes through the event loop, and the window may be gone by then.
            co_await QCoro::sleepFor(std::chrono::milliseconds(0));
            if (alive) {
                RemoveEntry(entryId, rebuild);
            }
        },
        std::string("close"), "rowAccessory", "icon");
    remove->SetHeight(16);
    remove->setFixedSize(16, 16);
    remove->IconSize = 8;
    auto* target = new HomeRemoveTarget(*remove);
    target->setFixedSize(24, 24);
    // The target is 24 wide in a column of 16, so margins of -4 let it overhang by 4 on each side.
    content->Add(target, {0, 5}, {QMargins(-4, -4, -4, -4), ChildAlignment::Centre, ChildAlignment::Centre});
    content->Add(remove, {0, 5}, {{}, ChildAlignment::Centre, ChildAlignment::Centre});
    // Button and target overlap in one cell; the button must lie on top to get its own presses.
    remove->raise();

    DoubleClick::Attach(context_, *row,
        [this, entryId = entry.Id, rebuild] {
            // A double click opens only the selected row, and only while its preview is ready,
            // since open_ is enabled by that.
            return RowCurrent(rebuild) && selected_ && selected_->Id == entryId && open_->isEnabled();
        },
        [alive = QPointer<UButton>(open_)] {
            if (alive) {
                alive->click();
            }
        });
    return row;
}

bool HomeWindow::RowCurrent(std::uint64_t rebuild) const
{
    return rebuild == rebuild_ && window()->isVisible();
}

bool HomeWindow::Holds(const std::string& id) const
{
    const Recents& list = recents_.List();
    return std::any_of(list.begin(), list.end(), [&id](const Recent& entry) { return entry.Id == id; });
}

// Takes the entry out and rebuilds the list. Remove is told the current selection and names the
// entry to select next.
void HomeWindow::RemoveEntry(const std::string& id, std::uint64_t rebuild)
{
    if (!RowCurrent(rebuild) || !recents_.Usable()) {
        return;
    }
    const std::optional<std::string> next
        = recents_.Remove(id, selected_ ? std::optional<std::string>(selected_->Id) : std::nullopt);
    // Cleared first: if no entry matches the next id, Reload falls back to the first row.
    selected_.reset();
    for (const Recent& entry : recents_.List()) {
        if (next && entry.Id == *next) {
            selected_ = entry;
        }
    }
    Reload();
}

void HomeWindow::Request(const std::string& path, HomePreviewSize size)
{
    worker_->Post({path, size, cache_.Lookup(path)});
}

void HomeWindow::Arrived(HomePreviewResult result, QImage picture)
{
    // The entry may have been removed while the worker was busy, so the path is looked up in the
    // current list.
    const Recents& list = recents_.List();
    const bool listed
        = std::any_of(list.begin(), list.end(), [&result](const Recent& entry) { return entry.Path == result.Path; });
    if (closed_ || !listed) {
        return;
    }
    // Settled before the size is looked at, so a large result that is no longer wanted still
    // reaches the cache.
    cache_.Settle(result);
    if (result.Size == HomePreviewSize::Thumbnail) {
        // After selecting A and then B, the answer for A is ignored here because the paths differ.
        ThumbnailArrived(result, picture);
    } else if (previewPending_ && selected_ && selected_->Path == result.Path) {
        PreviewArrived(result, std::move(picture));
    }
}

void HomeWindow::ThumbnailArrived(const HomePreviewResult& result, const QImage& picture)
{
    // A thumbnail that cannot be made leaves the frame empty and the row without a size.
    if (result.Failure || picture.isNull()) {
        return;
    }
    // The loop runs on after a match, so entries that share a path all get the picture.
    for (const Recent& entry : recents_.List()) {
        if (entry.Path != result.Path || !thumbnails_.contains(entry.Id)) {
            continue;
        }
        thumbnails_.at(entry.Id)->SetImage(picture);
        Metadata& metadata = metadata_[entry.Id];
        metadata.Width = result.WidthMm;
        metadata.Height = result.HeightMm;
        details_.at(entry.Id)->SetText(Detail(entry));
    }
}

}
