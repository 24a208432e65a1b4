// The portal's file chooser: the question as the portal's options, the request's "Response" signal
// awaited, and its "uris" taken as the chosen files.
#include "toolkit/dialogs/files/PortalFileChooser.h"

#include "core/text/GuidText.h"
#include "toolkit/dialogs/files/FileChoice.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QObject>
#include <QVariantMap>
#include <QWidget>

#include <qcoro/qcorosignal.h>

#include <cstdint>
#include <memory>

namespace {

// One rule of a filter, "(us)": kind 0 is a glob pattern.
struct PortalFilterRule {
    std::uint32_t Kind = 0;
    QString Pattern;
};

// A named filter, "(sa(us))".
struct PortalFilter {
    QString Name;
    QList<PortalFilterRule> Rules;
};

}

Q_DECLARE_METATYPE(PortalFilterRule)
Q_DECLARE_METATYPE(PortalFilter)

namespace {

QDBusArgument& operator<<(QDBusArgument& argument, const PortalFilterRule& rule)
{
    argument.beginStructure();
    argument << static_cast<uint>(rule.Kind) << rule.Pattern;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalFilterRule& rule)
{
    uint kind = 0;
    argument.beginStructure();
    argument >> kind >> rule.Pattern;
    argument.endStructure();
    rule.Kind = kind;
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const PortalFilter& filter)
{
    argument.beginStructure();
    argument << filter.Name << filter.Rules;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalFilter& filter)
{
    argument.beginStructure();
    argument >> filter.Name >> filter.Rules;
    argument.endStructure();
    return argument;
}

const QString ChooserPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString ChooserPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString ChooserInterface = QStringLiteral("org.freedesktop.portal.FileChooser");
const QString ChooserRequestInterface = QStringLiteral("org.freedesktop.portal.Request");

// An activatable portal may take a moment to start; past this the program's own dialog shows.
constexpr int ChooserAvailableWaitMs = 3000;
// The call only hands the question over; the answer comes with the request's signal.
constexpr int ChooserAskWaitMs = 10000;

// The window the portal puts its chooser over: "x11:<id>" on X11; elsewhere none is named.
QString ChooserParentWindow(QWidget* owner)
{
    if (owner == nullptr || QGuiApplication::platformName() != QStringLiteral("xcb")) {
        return {};
    }
    return QStringLiteral("x11:") + QString::number(owner->window()->winId(), 16);
}

// The portal names the request object after the caller's unique name and the token.
QString ChooserRequestPath(const QDBusConnection& bus, const QString& token)
{
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return ChooserPortalPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

QVariantMap ChooserOptions(const Tamsel::FileQuestion& question, const QString& token, bool save, bool several)
{
    QVariantMap options;
    options.insert(QStringLiteral("handle_token"), token);
    options.insert(QStringLiteral("modal"), true);
    if (!question.FilterName.empty()) {
        PortalFilter filter {QString::fromStdString(question.FilterName), {}};
        for (const std::string& pattern : question.Patterns) {
            filter.Rules.push_back({0, QString::fromStdString(pattern)});
        }
        options.insert(QStringLiteral("filters"), QVariant::fromValue(QList<PortalFilter> {filter}));
        options.insert(QStringLiteral("current_filter"), QVariant::fromValue(filter));
    }
    if (question.Folder) {
        // A byte string closed by NUL, as the portal takes paths.
        QByteArray folder = QByteArray::fromStdString(*question.Folder);
        folder.append('\0');
        options.insert(QStringLiteral("current_folder"), folder);
    }
    if (save) {
        options.insert(QStringLiteral("current_name"), QString::fromStdString(question.Name));
    } else {
        options.insert(QStringLiteral("multiple"), several);
        if (question.Folders) {
            options.insert(QStringLiteral("directory"), true);
        }
    }
    return options;
}

void RegisterChooserPortalTypes()
{
    static const bool registered = [] {
        qDBusRegisterMetaType<PortalFilterRule>();
        qDBusRegisterMetaType<QList<PortalFilterRule>>();
        qDBusRegisterMetaType<PortalFilter>();
        qDBusRegisterMetaType<QList<PortalFilter>>();
        return true;
    }();
    (void)registered;
}

}

namespace Tamsel {

// The portal's answer to one request.
class PortalResponse final : public QObject {
    Q_OBJECT

public:
    // 0 chosen, 1 cancelled, 2 ended otherwise: the portal's own codes.
    std::uint32_t Code = 2;
    QStringList Uris;
    // Set once the answer came, which may be before anyone waits for it.
    bool Done = false;

signals:
    void Ended();

public slots:
    void Answer(uint code, const QVariantMap& results)
    {
        Code = code;
        Uris = results.value(QStringLiteral("uris")).toStringList();
        Done = true;
        emit Ended();
    }
    void Vanished()
    {
        Code = 2;
        Done = true;
        emit Ended();
    }
};

namespace {

// The request's "Response" reaches the receiver while this lives.
class HeardResponse {
public:
    HeardResponse(QDBusConnection bus, PortalResponse& response, QString path)
        : bus_(std::move(bus)), response_(response), path_(std::move(path))
    {
        Listen(true);
    }
    ~HeardResponse() { Listen(false); }
    HeardResponse(const HeardResponse&) = delete;
    HeardResponse& operator=(const HeardResponse&) = delete;

    // An older portal names the request otherwise than the token foretold.
    void MoveTo(const QString& path)
    {
        if (path != path_) {
            Listen(false);
            path_ = path;
            Listen(true);
        }
    }

private:
    void Listen(bool on)
    {
        const QString member = QStringLiteral("Response");
        const char* slot = SLOT(Answer(uint, QVariantMap));
        if (on) {
            bus_.connect(QString(), path_, ChooserRequestInterface, member, &response_, slot);
        } else {
            bus_.disconnect(QString(), path_, ChooserRequestInterface, member, &response_, slot);
        }
    }

    QDBusConnection bus_;
    PortalResponse& response_;
    QString path_;
};

}

PortalFileChooser::PortalFileChooser(QDBusConnection bus)
    : bus_(std::move(bus))
{
}

QCoro::Task<bool> PortalFileChooser::Available()
{
    if (!bus_.isConnected()) {
        co_return false;
    }
    QDBusMessage get = QDBusMessage::createMethodCall(
        ChooserPortalService, ChooserPortalPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << ChooserInterface << QStringLiteral("version");
    QDBusPendingCallWatcher watcher(bus_.asyncCall(get, ChooserAvailableWaitMs));
    co_await qCoro(&watcher, &QDBusPendingCallWatcher::finished);
    const QDBusPendingReply<QDBusVariant> version = watcher;
    co_return !version.isError() && version.value().variant().toUInt() > 0;
}

QCoro::Task<std::optional<std::vector<QUrl>>> PortalFileChooser::Ask(QWidget* owner, FileQuestion question, bool save, bool several)
{
    RegisterChooserPortalTypes();
    const QString token = QStringLiteral("ziver") + QString::fromStdString(Orvane::Core::GuidText::NewCompact());
    // Heard from before the call: the portal may answer before its reply arrives.
    PortalResponse response;
    HeardResponse heard(bus_, response, ChooserRequestPath(bus_, token));
    QDBusServiceWatcher gone(ChooserPortalService, bus_, QDBusServiceWatcher::WatchForUnregistration);
    QObject::connect(&gone, &QDBusServiceWatcher::serviceUnregistered, &response, &PortalResponse::Vanished);

    QDBusMessage ask = QDBusMessage::createMethodCall(
        ChooserPortalService, ChooserPortalPath, ChooserInterface, save ? QStringLiteral("SaveFile") : QStringLiteral("OpenFile"));
    ask << ChooserParentWindow(owner) << QString::fromStdString(question.Title) << ChooserOptions(question, token, save, several);
    QDBusPendingCallWatcher watcher(bus_.asyncCall(ask, ChooserAskWaitMs));
    co_await qCoro(&watcher, &QDBusPendingCallWatcher::finished);
    const QDBusPendingReply<QDBusObjectPath> handle = watcher;
    if (handle.isError()) {
        co_return std::nullopt;
    }
    heard.MoveTo(handle.value().path());
    if (!response.Done) {
        co_await qCoro(&response, &PortalResponse::Ended);
    }
    if (response.Code == 1) {
        co_return std::vector<QUrl>();
    }
    if (response.Code != 0) {
        co_return std::nullopt;
    }
    std::vector<QUrl> chosen;
    for (const QString& uri : response.Uris) {
        chosen.emplace_back(uri);
    }
    co_return chosen;
}

}

#include "PortalFileChooser.moc"
