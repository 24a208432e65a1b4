// The workspace client against the service's stand-in: sessions opened, reused and renewed, local
// mode for an hour, a moved station, and answers that cannot be used.
#include "CodeStoreTestSupport.h"
#include "WorkspaceStandIn.h"

#include "appcore/host/start/Program.h"
#include "appcore/pool/WorkspaceClient.h"
#include "appcore/pool/WorkspaceDevice.h"
#include "appcore/pool/WorkspaceSettings.h"
#include "core/json/Json.h"
#include "core/json/ValueRules.h"
#include "core/services/ScopedServices.h"
#include "documents/paths/Paths.h"
#include "platform/system/DeviceIdentity.h"
#include "rendering/pdf/CancelledError.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <optional>
#include <stop_token>
#include <string>
#include <thread>

using Orvane::Core::Json;
using Tamsel::WorkspaceClient;
using WorkspaceTests::WorkspaceStandIn;

namespace {

struct ClientFixture {
    ClientFixture()
    {
        standIn.devices["dev-1"] = {};
        Tamsel::WorkspaceSettings::Configure(standIn.Settings());
    }

    // The failure's code; "" when the call succeeded.
    template <typename Call> std::string CodeOf(Call&& call)
    {
        try {
            call();
        } catch (const WorkspaceClient::Failure& failure) {
            // The text is the same for all failures in these tests; callers can tell them apart
            // only by the code.
            EXPECT_STREQ(failure.what(), "Нет связи с сервером");
            return failure.Code();
        }
        return {};
    }
    Json Ops() { return client.Ops("pool", Json::array({Json {{"type", "spend"}}}), {}); }
    // Read from the store and not from the client, so a test can compare what was saved with what
    // the client reports. It needs a snapshot that already holds a station.
    std::string Station() const { return store.store.PoolSnapshot()->at("station").get<std::string>(); }

    // Declared first, so it is constructed before the members below and destroyed after them; they
    // live wholly within this set of services.
    const Orvane::Core::ScopedServices services;
    // The ops handler answers with the number of operations it got, 1 for the fixture's Ops; the
    // changes handler answers with a fixed sequence of 7.
    WorkspaceStandIn standIn {{{"ops", [](const nlohmann::json& body, const httplib::Request&) {
                                   return nlohmann::json {{"accepted", body.at("ops").size()}};
                               }},
        {"changes", [](const nlohmann::json&, const httplib::Request&) { return nlohmann::json {{"seq", 7}}; }}}};
    CodeStoreTests::StoreFixture store;
    // A clock in milliseconds that moves only when a test moves it, which lets the limits of an
    // hour or less be tested to the millisecond.
    std::int64_t now = 5'000'000;
    std::optional<Json> identity = Json {{"deviceId", "dev-1"}, {"fingerprint", "fp-1"}, {"name", "Склад-2"}};
    // Both functions read the fixture's fields at the time of the call, so a changed identity or
    // time counts from the next request on. They hold this, so the fixture must not be moved.
    WorkspaceClient client {store.store, {[this] { return identity; }, [this] { return now; }}};
};

}

TEST(WorkspaceClient, AFirstRequestOpensASessionThatLaterRequestsReuseWhileFresh)
{
    ClientFixture fixture;
    EXPECT_EQ(fixture.Ops(), (Json {{"accepted", 1}}));
    EXPECT_EQ(fixture.Ops(), (Json {{"accepted", 1}}));
    const auto seen = fixture.standIn.Requests();
    // Two calls make three requests: one session, then the two ops that share it.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].target, "/api/v1/workspace/session");
    // The session request can't be signed, since its answer is what brings the token.
    EXPECT_EQ(seen[0].authorization, "");
    const Json session = Json::parse(seen[0].body);
    const std::string station = fixture.Station();
    EXPECT_EQ(session, (Json {{"deviceId", "dev-1"}, {"fingerprint", "fp-1"}, {"name", "Склад-2"}, {"station", station},
                           {"platform", "Linux"}, {"version", std::to_string(Tamsel::Program::Build)}}));
    // The store keeps a hash of the fingerprint as its mark of the machine, not the fingerprint
    // itself.
    EXPECT_EQ(fixture.store.store.PoolSnapshot()->at("machine"), Orvane::Core::ValueRules::Hash(std::string_view("fp-1")));
    for (std::size_t i = 1; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].method, "POST");
        EXPECT_EQ(seen[i].target, "/api/v1/workspace/ops");
        EXPECT_EQ(seen[i].authorization, "Device token-1");
        EXPECT_EQ(Json::parse(seen[i].body), (Json {{"stream", "pool"}, {"ops", Json::array({Json {{"type", "spend"}}})}}));
    }
    for (const auto& one : seen) {
        EXPECT_EQ(one.client, "desktop");
    }
    EXPECT_EQ(fixture.client.Station(), station);
    // The stand-in's JSON writes members in name order.
    EXPECT_EQ(fixture.client.Workspace(), (Json {{"epoch", 1}, {"id", "ws-1"}, {"salt", "c2FsdC1mb3ItcG9vbA"}}));

    // Fresh until the last millisecond, then asked again.
    fixture.now += WorkspaceClient::FreshFor - 1;
    EXPECT_TRUE(fixture.client.Session({}));
    EXPECT_EQ(fixture.standIn.Count("session"), 1);
    // Together with the line before, this fixes the boundary: at FreshFor - 1 the session is
    // reused, at exactly FreshFor it is asked for again.
    fixture.now += 1;
    EXPECT_TRUE(fixture.client.Session({}));
    EXPECT_EQ(fixture.standIn.Count("session"), 2);

    // Another device id on the same computer: a session of its own at once.
    fixture.standIn.devices["dev-2"] = {};
    fixture.identity->at("deviceId") = "dev-2";
    // The session opened just above is still fresh, so the third request is due to the changed
    // device id alone.
    EXPECT_TRUE(fixture.client.Session({}));
    EXPECT_EQ(fixture.standIn.Count("session"), 3);
}

TEST(WorkspaceClient, AnExpiredTokenMakesOneNewSessionAndOneRepeatedRequest)
{
    ClientFixture fixture;
    fixture.Ops();
    fixture.standIn.ExpireTokens();
    EXPECT_EQ(fixture.Ops(), (Json {{"accepted", 1}}));
    EXPECT_EQ(fixture.standIn.Count("session"), 2);
    // One from the first call, one refused for its token and one repeated after the new session
    // make three.
    EXPECT_EQ(fixture.standIn.Count("ops"), 3);
    EXPECT_EQ(fixture.standIn.Requests().back().authorization, "Device token-4");

    // Refused again after the new session: the service's code, and nothing more is tried.
    fixture.standIn.refusals = 2;
    EXPECT_EQ(fixture.CodeOf([&] { fixture.Ops(); }), "AUTH_EXPIRED");
    EXPECT_EQ(fixture.standIn.Count("session"), 3);
    // The earlier three plus the refused try and its refused repeat; a sixth would mean that the
    // client keeps trying.
    EXPECT_EQ(fixture.standIn.Count("ops"), 5);
}

TEST(WorkspaceClient, AComputerTheServiceDoesNotKnowWorksLocallyForAnHour)
{
    ClientFixture fixture;
    ASSERT_TRUE(fixture.client.Session({}));
    // The pool is bound by hand so that the loss of the binding can be seen when local mode
    // begins.
    fixture.store.store.BindPool(fixture.Station(), *fixture.client.Workspace());
    ASSERT_TRUE(fixture.store.store.Pooled());

    fixture.standIn.devices.clear();
    // Without this step the session would still be fresh, and the service would not be asked about
    // the device.
    fixture.now += WorkspaceClient::FreshFor;
    // An unknown computer makes Session return false and not throw. The same answer also unbinds
    // the pool and drops the workspace.
    EXPECT_FALSE(fixture.client.Session({}));
    EXPECT_FALSE(fixture.store.store.Pooled());
    EXPECT_FALSE(fixture.client.Workspace());
    // The count is remembered to show that nothing is sent during the hour, not even by a call
    // that fails.
    const auto asked = fixture.standIn.Requests().size();
    fixture.now += WorkspaceClient::LocalFor - 1;
    // Ops has no result to give in local mode, so it fails with a code of its own, where Session
    // just returns false.
    EXPECT_EQ(fixture.CodeOf([&] { fixture.Ops(); }), "FEATURE_OFF");
    EXPECT_FALSE(fixture.client.Session({}));
    EXPECT_EQ(fixture.standIn.Requests().size(), asked);

    // The hour is over: asked again, and a known device is bound again.
    fixture.now += 1;
    fixture.standIn.devices["dev-1"] = {};
    EXPECT_EQ(fixture.Ops(), (Json {{"accepted", 1}}));
    // Two more requests: the session that ends local mode and the ops sent with it.
    EXPECT_EQ(fixture.standIn.Requests().size(), asked + 2);

    // A device id the service does not know by that message is a refusal, not local mode.
    fixture.standIn.unknownDeviceMessage = true;
    fixture.identity->at("deviceId") = "dev-9";
    EXPECT_EQ(fixture.CodeOf([&] { fixture.client.Session({}); }), "DEVICE_UNKNOWN");
    fixture.standIn.unknownDeviceMessage = false;
    // The same unknown id without that message leads to local mode again, so it is the message
    // that makes the difference.
    EXPECT_FALSE(fixture.client.Session({}));
    // A change of device id ends local mode at once.
    fixture.identity->at("deviceId") = "dev-1";
    // The clock has not moved since dev-9 went local, so the hour belongs to the device id that
    // was refused.
    EXPECT_TRUE(fixture.client.Session({}));
}

TEST(WorkspaceClient, AMovedStationIsRenewedOnce)
{
    ClientFixture fixture;
    // Creates the station ahead of the client under the same machine hash the client uses, so the
    // first request is known to carry it.
    const std::string first = fixture.store.store.PoolStation(Orvane::Core::ValueRules::Hash(std::string_view("fp-1")), false);
    fixture.standIn.moves = 1;
    EXPECT_TRUE(fixture.client.Session({}));
    const auto seen = fixture.standIn.Requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(Json::parse(seen[0].body).at("station"), first);
    const std::string renewed = fixture.Station();
    // The refused station is replaced in the store as well as in the request; otherwise the next
    // start would offer the moved one again.
    EXPECT_NE(renewed, first);
    EXPECT_EQ(Json::parse(seen[1].body).at("station"), renewed);
    EXPECT_EQ(fixture.client.Station(), renewed);

    // Now the renewed station is refused too. The client renews once per call and then reports the
    // code, which adds two session requests to the earlier two.
    fixture.standIn.moves = 2;
    fixture.now += WorkspaceClient::FreshFor;
    EXPECT_EQ(fixture.CodeOf([&] { fixture.client.Session({}); }), "STATION_MOVED");
    EXPECT_EQ(fixture.standIn.Count("session"), 4);
}

TEST(WorkspaceClient, ASessionAnswerForAnotherStationTakesOverNothing)
{
    ClientFixture fixture;
    fixture.standIn.otherStation = "0b0e3c4e-0000-4000-8000-000000000000";
    EXPECT_EQ(fixture.CodeOf([&] { fixture.client.Session({}); }), "UNAVAILABLE");
    // The station is compared before anything is kept, so a mismatch leaves the client as if no
    // session had been asked for.
    EXPECT_FALSE(fixture.client.Workspace());
    EXPECT_EQ(fixture.client.Station(), "");
    fixture.standIn.otherStation.clear();
    EXPECT_TRUE(fixture.client.Session({}));
    // The failed answer sets no waiting time: the very next call asks again.
    EXPECT_EQ(fixture.standIn.Count("session"), 2);
}

TEST(WorkspaceClient, AnswersThatCannotBeUsedAreUnavailable)
{
    const std::pair<const char*, WorkspaceStandIn::Broken> rows[] = {
        {"not JSON", WorkspaceStandIn::Broken::NotJson},
        {"a JSON array", WorkspaceStandIn::Broken::Array},
        {"2 MiB and a byte", WorkspaceStandIn::Broken::TooLarge},
    };
    for (const auto& [name, broken] : rows) {
        SCOPED_TRACE(name);
        ClientFixture fixture;
        fixture.standIn.broken = broken;
        EXPECT_EQ(fixture.CodeOf([&] { fixture.client.Session({}); }), "UNAVAILABLE");
        fixture.standIn.broken = WorkspaceStandIn::Broken::None;
        // A good session comes first, so that the broken answer below meets the ops request and
        // not the session. Both paths must refuse it alike.
        ASSERT_TRUE(fixture.client.Session({}));
        fixture.standIn.broken = broken;
        EXPECT_EQ(fixture.CodeOf([&] { fixture.Ops(); }), "UNAVAILABLE");
    }
}

TEST(WorkspaceClient, ATokenAHeaderCannotCarryIsRefusedBeforeAnyUse)
{
    // A line break would end the header and begin another one; the rest are control characters,
    // text outside ASCII, a byte that is not valid UTF-8, and an empty token.
    const char* tokens[] = {"tok\r\nX-Station: other", "tok\nen", "tok\x01", "tok\x7f", "токен", "tok\xff", ""};
    for (const char* token : tokens) {
        // The replace handler is needed for the token with the byte 0xff: by default dump throws
        // on text that is not valid UTF-8.
        SCOPED_TRACE(Json(std::string(token)).dump(-1, ' ', true, Json::error_handler_t::replace));
        ClientFixture fixture;
        fixture.standIn.issuedToken = token;
        EXPECT_EQ(fixture.CodeOf([&] { fixture.Ops(); }), "UNAVAILABLE");
        EXPECT_FALSE(fixture.client.Workspace());
        // The token is checked when the session's answer arrives, so no request is ever built with
        // it.
        EXPECT_EQ(fixture.standIn.Count("ops"), 0);
    }
}

TEST(WorkspaceClient, WithoutADeviceIdentityNoSessionIsAsked)
{
    ClientFixture fixture;
    fixture.identity.reset();
    EXPECT_EQ(fixture.CodeOf([&] { fixture.Ops(); }), "AUTH_REQUIRED");
    // The identity is looked at before the network, because a session request without a device id
    // would have nothing to identify it.
    EXPECT_TRUE(fixture.standIn.Requests().empty());
}

TEST(WorkspaceClient, TheChangeFeedsAddressEscapesTheStreamAndSignsTheSequence)
{
    ClientFixture fixture;
    EXPECT_EQ(fixture.client.Changes("pool stream/ё~", -1, {}), (Json {{"seq", 7}}));
    const auto seen = fixture.standIn.Requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].method, "GET");
    // The stream is escaped as a query value: the space becomes %20, the slash %2F and ё its two
    // UTF-8 bytes D1 91, while ~ may stay as it is. The minus of -1 is kept.
    EXPECT_EQ(seen[1].target, "/api/v1/workspace/changes?stream=pool%20stream%2F%D1%91~&since=-1");
    EXPECT_EQ(seen[1].body, "");
}

TEST(WorkspaceClient, ARequestPastItsTimeIsUnavailableAndTheCallersStopACancellation)
{
    ClientFixture fixture;
    // Opening the session now leaves the ops request as the one that meets the held service.
    ASSERT_TRUE(fixture.client.Session({}));
    // The service holds the answer until the test is done: the client's own time-out ends the wait.
    auto settings = fixture.standIn.Settings();
    settings.Timeout = std::chrono::milliseconds(300);
    // The client was built before this change and still obeys it, so the time-out is read per
    // request and not kept from construction.
    Tamsel::WorkspaceSettings::Configure(settings);
    fixture.standIn.Hold();
    EXPECT_EQ(fixture.CodeOf([&] { fixture.Ops(); }), "UNAVAILABLE");

    std::stop_source stop;
    std::thread stopper([&stop] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        stop.request_stop();
    });
    // The usual time-out is put back so that the caller's stop, 50 ms after the thread starts,
    // ends the wait and not the 300 ms limit.
    Tamsel::WorkspaceSettings::Configure(fixture.standIn.Settings());
    EXPECT_THROW(fixture.client.Ops("pool", Json::array(), stop.get_token()), Tamsel::CancelledError);
    // The thread uses the local stop source and must be joined before it goes out of scope;
    // destroying a joinable std::thread ends the process.
    stopper.join();
    fixture.standIn.Release();
}

TEST(WorkspaceClient, TheServicesHostIsASettingOfTheProfile)
{
    TempFolder folder;
    const auto read = [&folder](const char* text) {
        return Tamsel::WorkspaceSettings::Read(folder.Write("workspace.json", text)).Root();
    };
    EXPECT_EQ(Tamsel::WorkspaceSettings::Read(folder.Path("missing.json")).Root(), "https://workspace.ziver-quorin.ru/api/v1");
    // The setting names the host with an optional port; the scheme and the /api/v1 path are added
    // by the program.
    EXPECT_EQ(read(R"({"host":"pool.example.ru:8443"})"), "https://pool.example.ru:8443/api/v1");
    // An empty host, a host that is not text, broken JSON and JSON that is not an object all count
    // as no setting, and reading them does not throw.
    for (const char* ignored : {R"({"host":""})", R"({"host":7})", "{", "[]"}) {
        SCOPED_TRACE(ignored);
        EXPECT_EQ(read(ignored), "https://workspace.ziver-quorin.ru/api/v1");
    }
}

TEST(WorkspaceClient, TheDeviceIdentityKeepsItsIdInTheProfile)
{
    const auto identity = Tamsel::WorkspaceDevice::Identity();
    if (!identity) {
        GTEST_SKIP() << "this system has no machine id";
    }
    const std::string id = identity->at("deviceId").get<std::string>();
    // The file holds the bare id and a line feed. It is read after the first Identity call, which
    // has to have written it by then.
    EXPECT_EQ(TempFolder::Read(Tamsel::Paths::At(Tamsel::WorkspaceDevice::FileName)), id + "\n");
    // The second call must find the saved id; a newly made one would look like another device to
    // the service.
    EXPECT_EQ(Tamsel::WorkspaceDevice::Identity(), identity);
    // The value differs from machine to machine, so the test can fix its length but not its
    // content.
    EXPECT_EQ(identity->at("fingerprint").get<std::string>().size(), 64u);
    EXPECT_EQ(identity->at("name"), Orvane::Platform::DeviceIdentity::DeviceName());
}
