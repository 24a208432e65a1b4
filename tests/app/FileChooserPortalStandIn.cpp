// The desktop portal's file chooser on a test's own bus.
#include "FileChooserPortalStandIn.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QVariantMap>

#include <stdexcept>

namespace Tamsel {
namespace {

const QString StandInPortalName = QStringLiteral("org.freedesktop.portal.Desktop");
const QString StandInPortalObject = QStringLiteral("/org/freedesktop/portal/desktop");
const QString StandInChooser = QStringLiteral("org.freedesktop.portal.FileChooser");

// The name and patterns of the first filter, "a(sa(us))".
void ReadFilters(const QDBusArgument& filters, FileChooserPortalStandIn::Asked& asked)
{
    // The begin and end calls must follow the signature's nesting exactly: an array of structures,
    // each with a name and an inner array of (kind, pattern). Later filters are read too, as the
    // argument can only be walked in order.
    filters.beginArray();
    while (!filters.atEnd()) {
        QString name;
        filters.beginStructure();
        filters >> name;
        filters.beginArray();
        while (!filters.atEnd()) {
            uint kind = 0;
            QString pattern;
            filters.beginStructure();
            filters >> kind >> pattern;
            filters.endStructure();
            // The name is stored only after its filter has been read, so the first filter's
            // patterns are taken while FilterName is still empty. With filters A and B, A's
            // patterns go in, FilterName becomes A, and B's patterns are then read but dropped.
            if (asked.FilterName.isEmpty() || asked.FilterName == name) {
                asked.Patterns.push_back(pattern);
            }
        }
        filters.endArray();
        filters.endStructure();
        if (asked.FilterName.isEmpty()) {
            asked.FilterName = name;
        }
    }
    filters.endArray();
}

}

class FileChooserPortalStandIn::Object final : public QDBusVirtualObject {
public:
    explicit Object(Answer answer) : answer_(std::move(answer)) {}

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const QList<QVariant> arguments = message.arguments();
        // A property read carries the interface and the property's name. Only the interface is
        // checked, so any property of the chooser reads as 3, wrapped in a variant as a property
        // reply must be.
        if (message.member() == QStringLiteral("Get") && arguments.size() == 2 && arguments[0].toString() == StandInChooser) {
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(3U))));
            return true;
        }
        // Returning false tells QtDBus that the message was not handled here, and the caller then
        // gets an error from it.
        if (message.interface() != StandInChooser || arguments.size() != 3) {
            return false;
        }
        Asked asked;
        asked.Method = message.member();
        asked.Title = arguments[1].toString();
        const QVariantMap options = qdbus_cast<QVariantMap>(arguments[2]);
        asked.CurrentName = options.value(QStringLiteral("current_name")).toString();
        asked.CurrentFolder = options.value(QStringLiteral("current_folder")).toByteArray();
        asked.Multiple = options.value(QStringLiteral("multiple")).toBool();
        asked.Modal = options.value(QStringLiteral("modal")).toBool();
        if (options.contains(QStringLiteral("filters"))) {
            ReadFilters(options.value(QStringLiteral("filters")).value<QDBusArgument>(), asked);
        }
        {
            // The question is recorded before any reply goes out, so a caller that has its answer
            // already finds the call in Calls. The lock is let go before anything is sent.
            const std::scoped_lock held(lock_);
            calls_.push_back(asked);
        }
        // A refused call has been recorded above as well, which lets a test see that the portal
        // was asked first.
        if (answer_.Refuse) {
            connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.Failed"), QStringLiteral("refused")));
            return true;
        }
        // The request's path is built from the caller's bus name by the portal's convention:
        // ":1.42" loses its colon and becomes "1_42", followed by the caller's token. The caller
        // can work out the same path and listen there before the call returns.
        QString sender = message.service().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        const QString request = StandInPortalObject + QStringLiteral("/request/") + sender + QLatin1Char('/')
            + options.value(QStringLiteral("handle_token")).toString();
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
        QDBusMessage response = QDBusMessage::createSignal(request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        QVariantMap results;
        results.insert(QStringLiteral("uris"), answer_.Uris);
        // The order is fixed by the signal's signature: the code as an unsigned number, then the
        // map of results.
        response << answer_.Code << results;
        // Sent after the method's reply on the same connection, so the caller gets the request's
        // path first and the response second.
        connection.send(response);
        return true;
    }

    std::vector<Asked> Calls() const
    {
        const std::scoped_lock held(lock_);
        return calls_;
    }

private:
    const Answer answer_;
    mutable std::mutex lock_;
    std::vector<Asked> calls_;
};

FileChooserPortalStandIn::FileChooserPortalStandIn(QDBusConnection bus, Answer answer)
    : bus_(std::move(bus))
    , object_(std::make_unique<Object>(std::move(answer)))
{
    thread_.start();
    // Moved before it is registered, so that even the first message is handled on the new thread.
    // An object can be moved only while it has no parent.
    object_->moveToThread(&thread_);
    if (!bus_.registerService(StandInPortalName)
        || !bus_.registerVirtualObject(StandInPortalObject, object_.get())) {
        // A constructor that throws gets no destructor call, so the thread is stopped here.
        // Destroying a QThread that still runs would abort the program.
        thread_.quit();
        thread_.wait();
        throw std::runtime_error("the chooser stand-in could not take its name");
    }
}

FileChooserPortalStandIn::~FileChooserPortalStandIn()
{
    // The object leaves the bus before its thread stops, so no new message is sent its way. After
    // the wait the members go in reverse order, object_ first, when its thread no longer runs.
    bus_.unregisterObject(StandInPortalObject);
    bus_.unregisterService(StandInPortalName);
    thread_.quit();
    thread_.wait();
}

std::vector<FileChooserPortalStandIn::Asked> FileChooserPortalStandIn::Calls() const
{
    return object_->Calls();
}

}
