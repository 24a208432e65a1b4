// The user texts of failed checks and downloads, and the feed reader's refusals.
#include "appcore/updates/ProgramUpdates.h"
#include "appcore/updates/UpdateFeed.h"
#include "core/services/ScopedServices.h"
#include "core/services/TamselError.h"
#include "platform/https/HttpFailure.h"
#include "platform/IoError.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using Orvane::Platform::HttpFailure;
using Orvane::Platform::HttpFailureKind;
using Orvane::Platform::SocketFailure;
using Tamsel::ProgramUpdates;

template <typename Failure> std::exception_ptr Thrown(const Failure& failure)
{
    return std::make_exception_ptr(failure);
}

// The outer failure with the inner one nested in it, as std::throw_with_nested leaves them.
template <typename Outer> std::exception_ptr Wrapping(const Outer& outer, const std::exception_ptr& inner)
{
    try {
        try {
            std::rethrow_exception(inner);
        } catch (...) {
            std::throw_with_nested(outer);
        }
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

HttpFailure Http(HttpFailureKind kind, SocketFailure socket = SocketFailure::None, bool authentication = false,
    bool inputOutput = false)
{
    return HttpFailure(kind, "failed", socket, authentication, inputOutput);
}

TEST(ProgramUpdatesFailureTextTest, EachFailureGivesItsText)
{
    const Orvane::Core::ScopedServices services;
    Tamsel::UpdateSetup setup;
    setup.source = "https://mirror.example/updates";
    ProgramUpdates::Configure(setup);
    const std::string secure = "Не удалось установить защищённое соединение с сервером mirror.example. Проверьте дату и "
                               "время на компьютере. Если VPN или антивирус проверяет защищённые соединения, отключите "
                               "эту проверку для mirror.example.";
    const std::string interrupted =
        "Соединение с сервером mirror.example прервалось. Повторите. Если ошибка повторится, проверьте работу VPN или прокси.";
    const std::string noConnection = "Нет подключения к интернету. Подключитесь и повторите.";
    const std::string incomplete = "Сервер mirror.example прислал неполный список обновлений. Повторите позже.";
    const std::string silent = "Сервер mirror.example не ответил за 20 секунд. Проверьте подключение к интернету и повторите.";
    const struct {
        const char* name;
        std::exception_ptr failure;
        std::string text;
    } rows[] = {
        {"503", Thrown(HttpFailure::FromStatus(503)),
            "Сервер mirror.example временно не работает. Повторите через несколько минут."},
        {"500", Thrown(HttpFailure::FromStatus(500)),
            "Сервер mirror.example временно не работает. Повторите через несколько минут."},
        {"404", Thrown(HttpFailure::FromStatus(404)),
            "Сервер mirror.example отклонил запрос. Повторите позже. Если ошибка повторится, обратитесь в поддержку."},
        {"status inside another failure", Wrapping(std::runtime_error("outer"), Thrown(HttpFailure::FromStatus(502))),
            "Сервер mirror.example временно не работает. Повторите через несколько минут."},
        {"cancelled", Thrown(Http(HttpFailureKind::Cancelled)), silent},
        {"timed out", Thrown(Http(HttpFailureKind::TimedOut)), silent},
        {"time-out nested", Wrapping(std::runtime_error("outer"), Thrown(Http(HttpFailureKind::TimedOut))), silent},
        {"input/output alone", Thrown(Orvane::Platform::IoError(std::make_error_code(std::errc::io_error), "io")),
            interrupted},
        {"nothing known", Thrown(std::runtime_error("odd")),
            "Не удалось отправить запрос серверу mirror.example. Повторите. Если ошибка повторится, обратитесь в поддержку."},
        {"name", Thrown(Http(HttpFailureKind::NameResolution)),
            "Не удалось найти сервер mirror.example. Проверьте подключение к интернету. Если включён VPN, проверьте его "
            "работу."},
        {"network down", Thrown(Http(HttpFailureKind::Connection, SocketFailure::NetworkDown)), noConnection},
        {"network unreachable", Thrown(Http(HttpFailureKind::Connection, SocketFailure::NetworkUnreachable)),
            noConnection},
        {"connect timed out", Thrown(Http(HttpFailureKind::Connection, SocketFailure::TimedOut)),
            "Сервер mirror.example не ответил. Проверьте подключение к интернету. Если включён VPN, проверьте его работу."},
        {"host unreachable", Thrown(Http(HttpFailureKind::Connection, SocketFailure::HostUnreachable)),
            "Сервер mirror.example не ответил. Проверьте подключение к интернету. Если включён VPN, проверьте его работу."},
        {"refused", Thrown(Http(HttpFailureKind::Connection, SocketFailure::Refused)),
            "Сервер mirror.example не принял подключение. Повторите через несколько минут. Если включён VPN или прокси, "
            "проверьте его работу."},
        {"connection, no socket error", Thrown(Http(HttpFailureKind::Connection)), interrupted},
        {"connection, other socket error", Thrown(Http(HttpFailureKind::Connection, SocketFailure::Other)), interrupted},
        {"certificate", Thrown(Http(HttpFailureKind::SecureConnection, SocketFailure::None, true)), secure},
        {"handshake, nothing said", Thrown(Http(HttpFailureKind::SecureConnection)), secure},
        {"certificate and broken", Thrown(Http(HttpFailureKind::SecureConnection, SocketFailure::None, true, true)),
            secure},
        {"handshake broken", Thrown(Http(HttpFailureKind::SecureConnection, SocketFailure::None, false, true)),
            "Соединение с сервером mirror.example прервалось при установке защищённого соединения. Проверьте подключение к "
            "интернету. Если включён VPN или прокси, проверьте его работу."},
        {"proxy", Thrown(Http(HttpFailureKind::ProxyTunnel)),
            "Прокси-сервер не пропустил подключение к mirror.example. Проверьте настройки прокси или VPN."},
        {"transfer", Thrown(Http(HttpFailureKind::Transfer)), interrupted},
        {"invalid data", Thrown(Tamsel::InvalidDataError("bad")), incomplete},
        {"XML", Thrown(Tamsel::UpdateFeedXmlError("bad")), incomplete},
        {"XML around a network failure", Wrapping(Tamsel::UpdateFeedXmlError("bad"), Thrown(HttpFailure::FromStatus(503))),
            incomplete},
        {"invalid data around a network failure",
            Wrapping(Tamsel::InvalidDataError("bad"), Thrown(HttpFailure::FromStatus(503))),
            "Сервер mirror.example временно не работает. Повторите через несколько минут."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ProgramUpdates::FailureTextFor(row.failure), row.text);
    }
}

TEST(ProgramUpdatesFailureTextTest, FeedReaderTakesTheAppcastAttributesOfLinuxReleases)
{
    const std::string feed = R"(<?xml version="1.0"?>
<rss version="2.0" xmlns:sparkle="http://www.andymatuschak.org/xml-namespaces/sparkle" xmlns:x="urn:other">
<channel>
<item><description>Новое</description><enclosure url="https://a/1.zip" length="42" sparkle:version="1.0.1130"
  sparkle:shortVersionString="1.0.12" sparkle:os="LINUX" sparkle:edSignature="c2ln"/></item>
<item><enclosure url="https://a/2.zip" length="42" sparkle:version="1.0.1131" sparkle:edSignature="c2ln"/></item>
<item><enclosure url="https://a/3.zip" length="42" sparkle:version="1.0.1132" sparkle:os="windows" sparkle:edSignature="c2ln"/></item>
<item><enclosure url="https://a/4.zip" length="42" sparkle:version="1.0.1133"/></item>
<item><enclosure url="https://a/5.zip" length="42" sparkle:version="1.0.1134" x:edSignature="c2ln"/></item>
<item><enclosure url="https://a/6.zip" length="-3" sparkle:version="1.0.1135" sparkle:edSignature="c2ln"/></item>
</channel></rss>)";
    const auto releases = Tamsel::UpdateFeed::Parse(feed);
    ASSERT_EQ(releases.size(), 3U);
    EXPECT_EQ(releases[0], (Tamsel::UpdateRelease {.Version = "1.0.1130",
                               .DisplayVersion = "1.0.12",
                               .Url = "https://a/1.zip",
                               .Length = 42,
                               .Signature = "c2ln",
                               .Os = "LINUX",
                               .Notes = "Новое"}));
    EXPECT_EQ(releases[1].Url, "https://a/2.zip");
    EXPECT_EQ(releases[1].Os, "");
    EXPECT_EQ(releases[2].Length, 0);
}

TEST(ProgramUpdatesFailureTextTest, FeedReaderRefusesWhatIsNoPlainRssChannel)
{
    const struct {
        const char* name;
        const char* feed;
    } rows[] = {
        {"not XML", "<rss><channel>"},
        {"document type", "<!DOCTYPE rss [<!ENTITY a \"b\">]><rss><channel/></rss>"},
        {"no channel", "<rss/>"},
        {"another root", "<feed><channel/></feed>"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_THROW(Tamsel::UpdateFeed::Parse(row.feed), Tamsel::UpdateFeedXmlError);
    }
    EXPECT_TRUE(Tamsel::UpdateFeed::Parse("<rss><channel/></rss>").empty());
}

}
