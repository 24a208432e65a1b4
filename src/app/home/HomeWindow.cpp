// The home window's construction: the dialog around it, the action band, the recents and the
// preview side by side, the footer, and what it hears of its window.
#include "home/HomeWindow.h"

#include "home/HomePaperPreview.h"
#include "host/FileDropTarget.h"
#include "platform/files/FileSystem.h"
#include "toolkit/context/UiContext.h"
#include "toolkit/context/UiDispatcher.h"
#include "toolkit/kit/DesignKit.h"
#include "toolkit/menus/InterfaceMenus.h"
#include "toolkit/buttons/UButton.h"
#include "toolkit/controls/UPanel.h"
#include "toolkit/controls/UResize.h"
#include "toolkit/scrolling/UScroll.h"
#include "toolkit/controls/UZiver.h"
#include "toolkit/dialogs/Dialogs.h"
#include "toolkit/dialogs/valueforms/FittedPicture.h"
#include "toolkit/input/RoutedInput.h"
#include "toolkit/layouts/DockLayout.h"
#include "toolkit/layouts/GridLayout.h"
#include "toolkit/layouts/SharedSizeScope.h"
#include "toolkit/layouts/StackLayout.h"
#include "toolkit/windows/frame/WindowsTitleBar.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QImage>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <utility>

namespace Tamsel {
namespace {

// Builds the dialog's content and ties it to its surroundings. Create makes the dialog, puts the
// window into it and then lets Attach hook up drops, keys, showing and closing; the constructor
// builds the parts, starts the picture worker, loads the history and rebuilds the rows. Finished
// pictures are decoded in the worker's callback and posted to the UI thread, where Arrived takes
// them. Closing releases the pictures at once, while the rows and the worker stay until
// destruction.
constexpr int HomeWidth = 900;
constexpr int HomeHeight = 560;
constexpr int HomeHeadingHeight = 28;
constexpr int HomeFooterHeight = 56;
constexpr int HomeTileHeight = 68;

// The shown and hidden changes, the activation and the closing of the dialog, told to the window.
class HomeDialogWatch final : public QObject {
public:
    // The dialog is the parent, so the watch lives exactly as long as what it filters and nobody
    // has to keep a pointer to it.
    HomeDialogWatch(DialogWindow& dialog, std::function<void(QEvent::Type)> heard)
        : QObject(&dialog)
        , heard_(std::move(heard))
    {
        dialog.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::Show || type == QEvent::Hide || type == QEvent::WindowActivate) {
            heard_(type);
        }
        // The events are only overheard: true here would keep the dialog from handling its own
        // showing and activation.
        return false;
    }

private:
    std::function<void(QEvent::Type)> heard_;
};

}

std::unique_ptr<DialogWindow> HomeWindow::Create(HomeOwner& owner, UiContext& context, HomeWindow*& made, Clock clock)
{
    std::unique_ptr<DialogWindow> dialog = Dialogs::Create(context, WindowId, "Начало работы", HomeWidth, HomeHeight);
    dialog->setMinimumSize(HomeWidth, HomeHeight - WindowsTitleBar::Extra);
    // The layout hands the window to the dialog as a child, so this pointer and the one given out
    // through made own nothing.
    auto* home = new HomeWindow(owner, context, std::move(clock));
    StackLayout(dialog.get())->addWidget(home);
    home->Attach(*dialog);
    made = home;
    return dialog;
}

// An empty clock is replaced by the system's, so clock_ can be called without a check. recents_ is
// given clock_, which therefore has to stay declared before it in the class.
HomeWindow::HomeWindow(HomeOwner& owner, UiContext& context, Clock clock)
    : owner_(owner)
    , context_(context)
    , clock_(clock ? std::move(clock) : Clock([] { return std::chrono::system_clock::now(); }))
    , recents_(owner.ProfileFolder(), clock_)
{
    setObjectName(QStringLiteral("home.window"));
    auto* column = new QWidget;
    auto* dock = new DockLayout(column);
    // The menus' host serves the window's popups; its bar takes no room.
    menus_ = std::make_unique<InterfaceMenus>(context_, *this, WindowId);
    menus_->Bar()->hide();
    dock->Add(menus_->Bar(), DockSide::Top);
    dock->Add(BuildActions(), DockSide::Top);
    dock->Add(context_.Line("home.actions.separator", false), DockSide::Top);
    dock->Add(BuildFooter(), DockSide::Bottom);
    dock->Add(context_.Line("home.footer.separator", false), DockSide::Bottom);
    dock->Add(BuildCentre(), DockSide::Top);
    StackLayout(this)->addWidget(context_.Panel("home.root", "Начало работы", column, "body"));

    // Pictures are posted back to this thread; the dispatcher drops them once the window is gone.
    UiDispatcher* dispatcher = &UiDispatcher::Application();
    // Started after the parts are built, because an arriving picture needs the labels, the rows
    // and the backing to be there.
    worker_ = std::make_unique<HomePreviewWorker>([dispatcher, this](HomePreviewResult result) {
        // Decoded here, so that the UI thread only places the picture.
        auto arrived = std::make_shared<std::pair<HomePreviewResult, QImage>>(std::move(result), QImage());
        // A failed result travels on with a null image, so Arrived hears of failures as well as of
        // pictures.
        if (!arrived->first.Failure) {
            arrived->second = QImage::fromData(arrived->first.Png.data(), static_cast<int>(arrived->first.Png.size()), "PNG");
        }
        // The closure shares the pair rather than owning it, so copying the closure copies no
        // picture; Arrived then moves the contents out, which allows for one run only.
        dispatcher->Post(UiPriority::Normal, context_, this,
            [this, arrived] { Arrived(std::move(arrived->first), std::move(arrived->second)); });
    });

    // Loading comes before the notice is taken, so that what loading has to say is kept in notice_
    // by the time the first rebuild runs.
    recents_.LoadHistory();
    notice_ = recents_.TakeNotice();
    languageToken_ = UiLanguage::AddChanged([alive = QPointer<HomeWindow>(this)](const std::string&) {
        // The refresh is posted, not made inside the language event, and the window may be gone
        // when its turn comes; hence the guarded pointer instead of this.
        UiDispatcher::PostToApplication(UiPriority::Normal, [alive] {
            if (alive) {
                alive->RefreshMetadata();
            }
        });
    });
    Reload();
}

HomeWindow::~HomeWindow()
{
    // The handler is registered outside this window and would stay there after it, so it is taken
    // back by its token.
    UiLanguage::RemoveChanged(languageToken_);
    // No picture may arrive while the rows go.
    worker_.reset();
}

void HomeWindow::Attach(DialogWindow& dialog)
{
    // The dialog's hooks may outlive the content by a moment while the dialog is taken apart.
    const QPointer<HomeWindow> alive(this);
    FileDrops::Accept(
        dialog, context_, [alive] { return !alive || alive->Busy(); },
        [](const std::string& path, const QDropEvent&) {
            // The extension is compared exactly, case included: "tea.ov" passes, "tea.OV" and
            // "tea.ov.bak" do not. The existence check also turns away a path that leads nowhere.
            return std::filesystem::path(path).extension() == ".ov" && Orvane::Platform::FileSystem::FileExists(path);
        },
        [alive](std::string path, const QDropEvent&) -> QCoro::Task<> {
            // This lambda is itself a coroutine with a capture, but it never suspends: the task
            // has finished when it is returned. An await added here would need the pointer copied
            // into a local first.
            if (alive) {
                alive->owner_.OpenPath(path);
            }
            co_return;
        });
    RoutedInput::Add(context_, dialog, RoutedKind::KeyDown, RoutedPhase::Preview,
        [alive](QEvent& event, RoutedEvent& routed) {
            if (alive) {
                alive->Key(event, routed);
            }
        });
    new HomeDialogWatch(dialog, [alive](QEvent::Type type) {
        if (!alive) {
            return;
        }
        // Coming back to the window refreshes the texts, since a listed file may have been moved
        // or deleted while another program was in front. Visibility has not changed, so neither
        // event is raised.
        if (type == QEvent::WindowActivate) {
            alive->RefreshMetadata();
            return;
        }
        // On showing, VisibilityChanged is raised first and Opened second; on hiding,
        // VisibilityChanged alone.
        alive->VisibilityChanged.Raise();
        if (type == QEvent::Show) {
            alive->Opened.Raise();
        }
    });
    // With this as the context object, Qt drops the connection together with the window, so the
    // plain capture cannot outlive it.
    QObject::connect(&dialog, &QDialog::finished, this, [this] {
        if (closed_) {
            return;
        }
        // The flag is set before anything is raised, so a dialog finished again, even from a
        // Closed handler, does not release or announce twice. Listeners of Closed find the
        // pictures already released.
        closed_ = true;
        Release();
        Closed.Raise();
    });
}

void HomeWindow::Release()
{
    // Waiting requests go first, so the worker does not go on making pictures for a closed window.
    // The worker itself stays until the destructor.
    worker_->DropPending();
    // Deleting a widget also takes it out of its layout; the pointer is cleared because Paper()
    // hands it out.
    delete paper_;
    paper_ = nullptr;
    for (auto& [id, thumbnail] : thumbnails_) {
        // The frames stay in their rows and in the map; only the images they hold are let go.
        thumbnail->SetImage({});
    }
    cache_.Dispose();
}

QWidget* HomeWindow::BuildActions()
{
    auto* band = new QWidget;
    auto* grid = new GridLayout(band);
    // The gaps are columns of their own, so the tiles stand in columns 0, 2 and 4. In a band 900
    // wide, 900 - 40 of margins - 32 of gaps leaves 828, or 276 for each tile.
    grid->SetColumns("*,16,*,16,*");
    grid->setContentsMargins(20, 16, 20, 16);
    grid->Add(BuildTile("home.actions.new", QStringLiteral("Новая этикетка"), QStringLiteral("Пустой макет"), "add",
                  true, [this] { return owner_.NewZiverManual(); }),
        {0, 0});
    templates_ = BuildTile("home.actions.templates", QStringLiteral("Выбрать шаблон"),
        QStringLiteral("Готовые и сохранённые шаблоны"), "templates", false, [this] { return owner_.ChooseFormat(); });
    grid->Add(templates_, {0, 2});
    grid->Add(BuildTile("home.actions.open", QStringLiteral("Открыть файл"), QStringLiteral("Файл на этом компьютере"),
                  "folder-open", false, [this] { return owner_.OpenDocument(); }),
        {0, 4});
    return context_.Panel("home.actions.band", "Главные действия", band, "body");
}

UButton* HomeWindow::BuildTile(const std::string& id, const QString& title, const QString& hint,
    const std::string& icon, bool primary, std::function<QCoro::Task<>()> action)
{
    // The primary flag picks the look here and in the labels below; what Enter does is settled
    // separately by the tile's Primary property.
    UButton* tile = context_.Async(id, title, std::move(action), std::nullopt, primary ? "primary" : "welcome", "button");
    tile->SetHeight(HomeTileHeight);
    tile->StretchWidth = true;
    // The caption is not drawn by the tile, because the title and hint labels laid over it show
    // the text; drawn as well, it would lie under them.
    tile->ShowCaption = false;
    // Enter opens the selected document, not the first tile.
    tile->Primary = false;

    auto* content = new GridLayout(tile);
    // A margin of 14, the glyph's 24 and a gap of 12 put the texts 50 from the tile's left edge.
    content->SetColumns("14,24,12,*");
    // A button used for its picture alone: it has no action, takes no focus and lets the mouse
    // through, so that a click on it presses the tile.
    UButton* glyph = context_.Button(id + ".icon", QString(), {}, icon, "icon", primary ? "primary" : "", 24);
    glyph->Primary = false;
    glyph->IconSize = 24;
    glyph->setFixedSize(24, 24);
    glyph->setFocusPolicy(Qt::NoFocus);
    glyph->setAttribute(Qt::WA_TransparentForMouseEvents);
    content->Add(glyph, {0, 1}, {{}, ChildAlignment::Stretch, ChildAlignment::Centre});

    auto* texts = new QWidget;
    // Without this a click on the words would stop at the labels' box and not reach the tile.
    texts->setAttribute(Qt::WA_TransparentForMouseEvents);
    QVBoxLayout* stack = StackLayout(texts, {}, 1);
    stack->addWidget(context_.Ziver(id + ".title", title, primary ? "primary" : "title", std::nullopt, "caption"));
    stack->addWidget(context_.Ziver(id + ".hint", hint, primary ? "primary" : "secondary", std::nullopt, "caption"));
    content->Add(texts, {0, 3}, {{}, ChildAlignment::Stretch, ChildAlignment::Centre});
    return tile;
}

QWidget* HomeWindow::BuildCentre()
{
    auto* centre = new QWidget;
    auto* grid = new GridLayout(centre);
    grid->SetColumns("352,16,*");
    QWidget* left = BuildLeft();
    left->setMinimumWidth(312);
    // The limits hold whatever the divider is dragged to. In a centre 900 wide the right side's
    // 480 and the divider's 16 leave the left at most 404; the full 432 needs 928.
    left->setMaximumWidth(432);
    QWidget* right = BuildRight();
    right->setMinimumWidth(480);
    grid->Add(left, {0, 0});
    grid->Add(right, {0, 2});
    // Both headings take the height of the taller one, so that they line up.
    SharedSizeScope::Mark(*centre);
    auto* divider = new UResize(context_, "home.divider", 1);
    grid->Add(divider, {0, 1}, {{}, ChildAlignment::Centre, ChildAlignment::Stretch});
    // Drawn above its neighbours.
    divider->raise();
    return centre;
}

QWidget* HomeWindow::BuildLeft()
{
    auto* area = new QWidget;
    auto* grid = new GridLayout(area);
    grid->SetRows("Auto,*");
    grid->setContentsMargins(0, 16, 0, 0);

    auto* heading = new QWidget;
    heading->setObjectName(QStringLiteral("home.recents.headingBox"));
    heading->setFixedHeight(HomeHeadingHeight);
    auto* headingLine = new GridLayout(heading);
    headingLine->Add(context_.Ziver("home.recents.heading", QStringLiteral("Недавние документы"), "title", std::nullopt,
                         "caption"),
        {}, {QMargins(20, 0, 0, 0), ChildAlignment::Start, ChildAlignment::Centre});
    // BuildRight gives its first row the same group name; the two must match for the scope marked
    // in BuildCentre to join them.
    grid->SetRowSharedSizeGroup(0, "HomeHeadings");
    // At the top of the shared row, level with the preview's title.
    grid->Add(heading, {0, 0}, {{}, ChildAlignment::Stretch, ChildAlignment::Start});

    auto* list = new QWidget;
    auto* listGrid = new GridLayout(list);
    listGrid->setContentsMargins(20, 0, 12, 12);
    auto* scroll = new UScroll(context_, "home.recents.scroll");
    scroll_ = scroll;
    scroll->SetHorizontalPolicy(ScrollBarPolicy::Disabled);
    auto* stack = new QWidget;
    rows_ = StackLayout(stack, QMargins(0, 0, 16, 0), 4);
    // The stretch takes the spare height and keeps a short list at the top. Rows have to be
    // inserted before it: one added behind it would sink to the bottom.
    rows_->addStretch(1);
    scroll->SetContent(stack);
    listGrid->Add(scroll);
    // Laid out in a column of its own: its wrapped text is measured at the width it gets.
    empty_ = new QWidget;
    QVBoxLayout* emptyColumn = StackLayout(empty_);
    emptyColumn->addStretch(1);
    QWidget* state = DesignKit::EmptyState(
        context_, "Нет недавних документов", "Здесь появятся этикетки, которые вы открывали.", "home.recents.empty", "document");
    // As high as its text needs at the width it is given.
    state->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    emptyColumn->addWidget(state, 0, Qt::AlignHCenter);
    emptyColumn->addStretch(1);
    // The empty state goes into the same cell as the scroll area, so either can fill the whole
    // space of the list.
    listGrid->Add(empty_);
    grid->Add(list, {1, 0});
    return context_.Panel("home.left", "Действия и документы", area, "body");
}

QWidget* HomeWindow::BuildRight()
{
    auto* area = new QWidget;
    auto* grid = new GridLayout(area);
    grid->SetRows("Auto,*");
    grid->setContentsMargins(12, 16, 0, 0);

    auto* headings = new QWidget;
    QVBoxLayout* stack = StackLayout(headings, QMargins(0, 0, 20, 8), 2);
    auto* titleBox = new QWidget;
    titleBox->setFixedHeight(HomeHeadingHeight);
    auto* titleLine = new GridLayout(titleBox);
    previewTitle_ = context_.Ziver("home.preview.title", QStringLiteral("Предварительный просмотр"), "title",
        std::nullopt, "caption");
    titleLine->Add(previewTitle_, {}, {{}, ChildAlignment::Start, ChildAlignment::Centre});
    stack->addWidget(titleBox);
    previewDetail_ = context_.Ziver("home.preview.detail", QString(), "secondary", std::nullopt, "caption");
    previewDetail_->SetWrapping(true);
    context_.Localization().Bind(*previewDetail_, QString(), true);
    stack->addWidget(previewDetail_);
    error_ = context_.Ziver("home.preview.error", QString(), "secondary", std::nullopt, "caption");
    // A long message wraps and makes this heading row taller, and through the shared group the
    // left one too, so both lists of content still start level.
    error_->SetWrapping(true);
    context_.Localization().Bind(*error_, QString(), true);
    stack->addWidget(error_);
    grid->SetRowSharedSizeGroup(0, "HomeHeadings");
    grid->Add(headings, {0, 0});

    auto* host = new QWidget;
    host->setObjectName(QStringLiteral("home.preview.host"));
    host_ = StackLayout(host);
    // The padding is what the paper loses against the backing: 80 of its width and 64 of its
    // height.
    backing_ = context_.Panel("home.preview.backing", "Область предпросмотра", host, "preview", QMargins(40, 32, 40, 32));
    backingOpacity_ = new QGraphicsOpacityEffect(backing_);
    // Transparent rather than hidden: a hidden backing would give up its place in the grid, a
    // transparent one keeps the layout still until a paper comes.
    backingOpacity_->setOpacity(0);
    backing_->setGraphicsEffect(backingOpacity_);
    grid->Add(backing_, {1, 0}, {QMargins(0, 0, 20, 12)});

    return context_.Panel("home.right", "Предпросмотр", area, "body");
}

QWidget* HomeWindow::BuildFooter()
{
    auto* footer = new QWidget;
    auto* grid = new GridLayout(footer);
    // The middle column takes the spare width, which pushes clearing to the left edge and the two
    // document actions to the right.
    grid->SetColumns("Auto,*,Auto");
    grid->setContentsMargins(20, 0, 20, 0);
    // This lambda and the next two merely return a member's task and are not coroutines
    // themselves, so no suspended frame leans on their captures.
    clear_ = context_.Async("home.recents.clear", QStringLiteral("Очистить историю"), [this] { return Clear(); },
        std::nullopt, "", "button");
    reveal_ = context_.Async("home.preview.reveal", QStringLiteral("Показать в папке"),
        [this] { return RevealSelected(); }, std::nullopt, "", "button");
    open_ = context_.Async("home.preview.open", QStringLiteral("Открыть документ"), [this] { return OpenSelected(); },
        std::nullopt, "primary", "button");
    const ChildPlacement centred {{}, ChildAlignment::Stretch, ChildAlignment::Centre};
    for (UButton* button : {clear_, reveal_, open_}) {
        Dialogs::FitAction(*button);
    }
    grid->Add(clear_, {0, 0}, centred);
    auto* right = new QWidget;
    auto* line = new QHBoxLayout(right);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    line->addWidget(reveal_, 0, Qt::AlignVCenter);
    line->addWidget(open_, 0, Qt::AlignVCenter);
    grid->Add(right, {0, 2}, centred);
    UPanel* panel = context_.Panel("home.footer", "Действия с документом", footer, "body");
    panel->setFixedHeight(HomeFooterHeight);
    return panel;
}

double HomeWindow::BackingOpacity() const { return backingOpacity_->opacity(); }

QString HomeWindow::Title(const std::string& path)
{
    // Only the last extension goes: "labels/tea.v2.ov" gives "tea.v2".
    return QString::fromStdString(std::filesystem::path(path).stem().string());
}

QImage HomeWindow::Thumbnail(const std::string& id) const
{
    // Looked up with find, as indexing would add an empty frame pointer for an unknown id.
    const auto found = thumbnails_.find(id);
    return found == thumbnails_.end() ? QImage() : found->second->Image();
}

}
