// Unix domain sockets in a folder: deep folders, stale socket files, late listeners, deadlines,
// stopping, and clients of another user.
#include "platform/local/LocalListener.h"
#include "platform/local/LocalStream.h"

#include "PlatformTestSupport.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using Orvane::Platform::LocalListener;
using Orvane::Platform::LocalStream;
using PlatformTestSupport::ErrorOf;
using namespace std::chrono_literals;

namespace {

// Runs listeners and clients over a socket file in a temporary folder, mostly with both ends in
// this one process. A test listens in a folder, connects by the same folder and name, accepts, and
// passes bytes between the two streams. Failures come as an IoError, whose errno ErrorOf turns
// into a std::errc to compare. Reads and writes take a point in time as their deadline, while
// connecting takes a duration.
constexpr const char* SocketName = "test.sock";

// Counts from the moment of the call, so each read or write gets two seconds of its own.
LocalStream::Clock::time_point Soon()
{
    return LocalStream::Clock::now() + 2s;
}

LocalStream ConnectTo(const std::string& folder)
{
    return LocalStream::Connect(folder, SocketName, 2s, 10ms);
}

// A listener with one client connected to it: the client's end and the accepted end.
struct ConnectedPair {
    // One thread is enough, because a connection completes in the listen queue before it is
    // accepted. The stop token is empty and can't end the wait, so Accept relies on the client
    // being there already.
    explicit ConnectedPair(const std::string& folder)
        : listener(LocalListener::Listen(folder, SocketName)), client(ConnectTo(folder)),
          served(*listener.Accept(std::stop_token()))
    {
    }

    // Members are built in the order they are declared, and that order matters: the client needs a
    // listener to reach, and Accept would block this thread if no client had connected.
    LocalListener listener;
    LocalStream client;
    LocalStream served;
};

std::string Text(std::span<const unsigned char> bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// A view, not a copy: the text must outlive its use. A literal passed here becomes a temporary
// string that lasts to the end of the full expression, which covers the WriteAll it feeds.
std::span<const unsigned char> Bytes(const std::string& text)
{
    return {reinterpret_cast<const unsigned char*>(text.data()), text.size()};
}

}

TEST(LocalSocket, CarriesBytesBothWaysInAFolderDeeperThanASocketPathMayBe)
{
    TempFolder folder;
    // Deeper than the 108 bytes of sun_path.
    const std::string deep = folder.Folder(std::string(60, 'a') + "/" + std::string(60, 'b') + "/" + std::string(60, 'c'));
    // The three names and two slashes alone make 182 bytes, so the full path can't fit, whatever
    // the temporary folder is called.
    ASSERT_GT(deep.size() + 1 + std::string(SocketName).size(), 108u);
    ConnectedPair pair(deep);
    pair.client.WriteAll(Bytes("hello"), Soon());
    std::array<unsigned char, 5> request {};
    pair.served.ReadExact(request, Soon());
    EXPECT_EQ(Text(request), "hello");
    pair.served.WriteAll(Bytes("ok"), Soon());
    std::array<unsigned char, 2> reply {};
    pair.client.ReadExact(reply, Soon());
    EXPECT_EQ(Text(reply), "ok");
    EXPECT_EQ(pair.served.PeerUser(), geteuid());
    struct stat info {};
    ASSERT_EQ(lstat((deep + "/" + SocketName).c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
}

TEST(LocalSocket, ReplacesTheSocketFileOfAListenerThatEnded)
{
    TempFolder folder;
    // The result is not kept, so this listener ends with the statement.
    LocalListener::Listen(folder.Path(), SocketName);
    // The dead listener's file is still there and refuses: the client tries until its limit.
    const auto started = LocalStream::Clock::now();
    EXPECT_EQ(ErrorOf([&] { LocalStream::Connect(folder.Path(), SocketName, 100ms, 10ms); }), std::errc::timed_out);
    // Leaves 10 ms of slack below the limit; a client that gave up at the first refusal would be
    // back far sooner.
    EXPECT_GE(LocalStream::Clock::now() - started, 90ms);
    ConnectedPair pair(folder.Path());
    pair.client.WriteAll(Bytes("x"), Soon());
    std::array<unsigned char, 1> byte {};
    pair.served.ReadExact(byte, Soon());
    EXPECT_EQ(Text(byte), "x");
}

TEST(LocalSocket, ConnectWaitsForAListenerThatStartsLate)
{
    TempFolder folder;
    // Connecting blocks until a listener answers, so it needs a thread of its own; get() below
    // rethrows here whatever it threw there.
    auto client = std::async(std::launch::async, [&] { return LocalStream::Connect(folder.Path(), SocketName, 5s, 5ms); });
    // Long enough for the client to find nothing there at least once.
    std::this_thread::sleep_for(50ms);
    LocalListener listener = LocalListener::Listen(folder.Path(), SocketName);
    std::optional<LocalStream> served = listener.Accept(std::stop_token());
    LocalStream connected = client.get();
    connected.WriteAll(Bytes("late"), Soon());
    std::array<unsigned char, 4> request {};
    served->ReadExact(request, Soon());
    EXPECT_EQ(Text(request), "late");
}

TEST(LocalSocket, ReadsEndAtTheirDeadlineAtAStopOrWhenThePeerEnds)
{
    TempFolder folder;
    {
        ConnectedPair pair(folder.Path());
        std::array<unsigned char, 4> buffer {};
        const auto started = LocalStream::Clock::now();
        EXPECT_EQ(ErrorOf([&] { pair.served.ReadExact(buffer, started + 100ms); }), std::errc::timed_out);
        // No slack is needed: the deadline was counted from the same starting point.
        EXPECT_GE(LocalStream::Clock::now() - started, 100ms);

        std::stop_source stop;
        std::jthread stopper([&] {
            std::this_thread::sleep_for(20ms);
            stop.request_stop();
        });
        // The stop comes after about 20 ms and the deadline after 2 s, so the error shows which of
        // the two ended the read.
        EXPECT_EQ(ErrorOf([&] { pair.served.ReadExact(buffer, Soon(), stop.get_token()); }), std::errc::operation_canceled);
    }
    ConnectedPair pair(folder.Path());
    pair.client.WriteAll(Bytes("ab"), Soon());
    pair.client.Close();
    std::array<unsigned char, 4> buffer {};
    // Two of the four bytes arrive before the stream ends, and a partly filled buffer still counts
    // as a failure.
    EXPECT_EQ(ErrorOf([&] { pair.served.ReadExact(buffer, Soon()); }), std::errc::connection_reset);
    // The error has to come back as EPIPE; a SIGPIPE would by default end the whole test program.
    EXPECT_EQ(ErrorOf([&] { pair.served.WriteAll(Bytes("late reply"), Soon()); }), std::errc::broken_pipe);
}

TEST(LocalSocket, AcceptEndsWhenStopped)
{
    TempFolder folder;
    LocalListener listener = LocalListener::Listen(folder.Path(), SocketName);
    std::stop_source stop;
    auto accepted = std::async(std::launch::async, [&] { return listener.Accept(stop.get_token()); });
    // Still waiting after 50 ms with no client, so the end below is the work of the stop.
    EXPECT_EQ(accepted.wait_for(50ms), std::future_status::timeout);
    stop.request_stop();
    EXPECT_FALSE(accepted.get().has_value());
}

TEST(LocalSocket, DropsAClientOfAnotherUserBeforeReadingIt)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "a client of another user needs root to become that user";
    }
    TempFolder folder;
    // Reachable by the other user here, so that only the peer check keeps it out.
    chmod(folder.Path().c_str(), 0755);
    LocalListener listener = LocalListener::Listen(folder.Path(), SocketName);
    // Connecting to a Unix socket needs write permission on its file.
    chmod(folder.Path(SocketName).c_str(), 0777);
    std::stop_source stop;
    auto accepted = std::async(std::launch::async, [&] { return listener.Accept(stop.get_token()); });
    const int outcome = TestSupport::ChildProcess::Run([&] {
        // The group goes first, since after setuid the process may no longer change it. Neither
        // can be taken back, hence the child process.
        if (setgid(65534) != 0 || setuid(65534) != 0) {
            throw std::runtime_error("setuid");
        }
        LocalStream stranger = ConnectTo(folder.Path());
        // Dropped already, or about to be.
        const std::errc written = ErrorOf([&] { stranger.WriteAll(Bytes("request"), Soon()); });
        if (written != std::errc() && written != std::errc::broken_pipe && written != std::errc::connection_reset) {
            throw std::runtime_error("write");
        }
        std::array<unsigned char, 1> reply {};
        // Closed unanswered: the end of the stream, not a time-out.
        if (ErrorOf([&] { stranger.ReadExact(reply, Soon()); }) != std::errc::connection_reset) {
            throw std::runtime_error("not dropped");
        }
    });
    EXPECT_EQ(outcome, TestSupport::ChildProcess::Succeeded);
    // The Accept started above is still waiting after the stranger, so this second client is the
    // one it returns.
    LocalStream own = ConnectTo(folder.Path());
    own.WriteAll(Bytes("mine"), Soon());
    std::optional<LocalStream> served = accepted.get();
    ASSERT_TRUE(served.has_value());
    EXPECT_EQ(served->PeerUser(), geteuid());
    std::array<unsigned char, 4> request {};
    served->ReadExact(request, Soon());
    EXPECT_EQ(Text(request), "mine");
}
