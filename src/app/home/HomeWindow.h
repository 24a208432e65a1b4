// The home window "Начало работы": three ways to begin, the recent documents with a thumbnail, a
// size and an opening date each, and a large preview of the selected one.
#pragma once

#include "appcore/home/HomePreviewWorker.h"
#include "appcore/home/HomeSceneCache.h"
#include "appcore/recents/RecentDocuments.h"
#include "home/HomeOwner.h"
#include "localization/UiLanguage.h"
#include "toolkit/context/UiEvent.h"
#include "toolkit/dialogs/DialogWindow.h"

#include <QSizeF>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QGraphicsOpacityEffect;
class QEvent;
class QVBoxLayout;

namespace Tamsel {

class FittedPicture;
class HomePaperPreview;
class InterfaceMenus;
class UButton;
class UPanel;
class UScroll;
class UiContext;
class UZiver;
struct RoutedEvent;

// The content "home.root" inside its dialog window. Pictures are made on the preview worker and
// arrive after the rows; a picture for an older rebuild or an older selection is dropped. UI
// thread only; the owner and the context must outlive the window.
class HomeWindow final : public QWidget {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // What a row shows of its document; both sizes absent while no thumbnail was made.
    struct Metadata {
        std::optional<double> Width;
        std::optional<double> Height;
        std::optional<std::chrono::system_clock::time_point> Opened;
    };

    static constexpr const char* WindowId = "home";

    // Makes the dialog window (window id "home", "Начало работы", 900 × 560) holding a new home
    // window, which loads the list and rebuilds it; the dialog is not shown. `made` receives the
    // content, which goes with the dialog.
    static std::unique_ptr<DialogWindow> Create(
        HomeOwner& owner, UiContext& context, HomeWindow*& made, Clock clock = {});
    ~HomeWindow() override;
    HomeWindow(const HomeWindow&) = delete;
    HomeWindow& operator=(const HomeWindow&) = delete;

    // Each time its window is shown.
    UiEvent<> Opened;
    // Its window shown or hidden.
    UiEvent<> VisibilityChanged;
    // Once, when its window closes.
    UiEvent<> Closed;

    // The workspace calls it after every open and save: the document goes first in the list.
    void Remember(const std::string& path);
    // Opens the entry with the id through the owner; nothing for an id not in the list.
    QCoro::Task<> OpenMenuRecent(std::string id);
    std::vector<std::pair<std::string, std::string>> MenuRecents() const;

    // Rebuilds the rows and settles the selection.
    void Reload();
    // Marks the entry's row and asks for its large preview.
    void Select(std::optional<Recent> entry);
    // The rows' detail lines, the preview heading and the error label.
    void RefreshMetadata();
    // Opens the folder of the selected document.
    QCoro::Task<> RevealSelected();

    // The row's detail text: "Файл не найден", "—", or the size and the date.
    QString Detail(const Recent& entry) const;
    static QString Size(double widthMM, double heightMM, const RecentUnits& units);
    // "Сегодня", "Вчера", else the day and the abbreviated month ("12 мар."), in local time.
    static QString RecentDate(std::chrono::system_clock::time_point moment, std::chrono::system_clock::time_point now);

    const std::optional<Recent>& Selected() const noexcept { return selected_; }
    const RecentDocuments& History() const noexcept { return recents_; }
    // The large preview once it arrived; none before, and for a document that could not be drawn.
    HomePaperPreview* Paper() const noexcept { return paper_; }
    // The selected document's size in millimetres, once its preview arrived.
    const std::optional<QSizeF>& PreviewSize() const noexcept { return previewSize_; }
    // The backing of the preview: 1 while it holds the paper, else 0.
    double BackingOpacity() const;
    // The row's thumbnail frame's picture; a null image until it arrived or when it cannot be made.
    QImage Thumbnail(const std::string& id) const;
    std::uint64_t Rebuilds() const noexcept { return rebuild_; }

private:
    HomeWindow(HomeOwner& owner, UiContext& context, Clock clock);

    // The parts of the window, top to bottom.
    QWidget* BuildActions();
    UButton* BuildTile(const std::string& id, const QString& title, const QString& hint, const std::string& icon,
        bool primary, std::function<QCoro::Task<>()> action);
    QWidget* BuildCentre();
    QWidget* BuildLeft();
    QWidget* BuildRight();
    QWidget* BuildFooter();
    QWidget* BuildRow(const Recent& entry, std::uint64_t rebuild);
    void Attach(DialogWindow& dialog);
    // The file name without its extension: a row's title.
    static QString Title(const std::string& path);

    // The pictures coming back from the worker, on the UI thread.
    void Request(const std::string& path, HomePreviewSize size);
    // A thumbnail is taken while its path is still listed; a large preview while its path is still
    // the selection's and waited for.
    void Arrived(HomePreviewResult result, QImage picture);
    void ThumbnailArrived(const HomePreviewResult& result, const QImage& picture);
    void PreviewArrived(const HomePreviewResult& result, QImage picture);
    // The two document actions follow the preview: enabled with it, else saying why not.
    void SyncDocumentActions();

    // Row and footer actions.
    bool RowCurrent(std::uint64_t rebuild) const;
    bool Holds(const std::string& id) const;
    void RemoveEntry(const std::string& id, std::uint64_t rebuild);
    QCoro::Task<> Clear();
    QCoro::Task<> OpenSelected();
    // A native dialog of the context is open or the element picker runs.
    bool Busy() const;
    void Key(QEvent& event, RoutedEvent& routed);
    void Release();

    HomeOwner& owner_;
    UiContext& context_;
    Clock clock_;
    RecentDocuments recents_;
    std::optional<Recent> selected_;
    std::map<std::string, UButton*> rowButtons_;
    std::map<std::string, UZiver*> details_;
    std::map<std::string, Metadata> metadata_;
    std::map<std::string, FittedPicture*> thumbnails_;
    // Raised by every rebuild; a row of an earlier one acts no more.
    std::uint64_t rebuild_ = 0;
    // The selection waits for its large preview.
    bool previewPending_ = false;
    std::optional<QSizeF> previewSize_;
    std::string previewError_;
    std::optional<std::string> notice_;

    std::unique_ptr<InterfaceMenus> menus_;
    UScroll* scroll_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    QWidget* empty_ = nullptr;
    UZiver* previewTitle_ = nullptr;
    UZiver* previewDetail_ = nullptr;
    UZiver* error_ = nullptr;
    UPanel* backing_ = nullptr;
    QGraphicsOpacityEffect* backingOpacity_ = nullptr;
    QVBoxLayout* host_ = nullptr;
    HomePaperPreview* paper_ = nullptr;
    UButton* templates_ = nullptr;
    UButton* reveal_ = nullptr;
    UButton* open_ = nullptr;
    UButton* clear_ = nullptr;
    UiLanguage::HandlerToken languageToken_ {};
    bool closed_ = false;

    HomeSceneCache cache_;
    // Last: it ends first, so that no result arrives into a window being taken apart.
    std::unique_ptr<HomePreviewWorker> worker_;
};

}
