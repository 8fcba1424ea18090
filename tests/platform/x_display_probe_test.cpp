// The program's own question to an X display, over one end of a socket
// pair whose other end plays the display: what it makes of each answer, of
// an end that comes before the question or leaves it unread, and of a
// display that says nothing, or not all of its answer, within the wait; an
// answer late within the wait is taken; a close signal ends the wait at
// once. The question goes whole, however many sends it takes, to a display
// that reads it, within the same wait. Asked by the display's name, the
// question carries the cookie that the authority file holds for the
// display.
#include "platform/x_display_probe.h"

#include "platform/close_signals.h"
#include "platform/x_authorization.h"

#include "support/fake_x_display_socket.h"
#include "support/mute_x_server.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"
#include "support/x_authority_file.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

// The head of an X server's opening answer: its kind (0 refused, 1
// accepted, 2 more authorization), the reason's length, the protocol's
// version and how many 4-byte words follow.
std::string head(int kind, std::size_t reasonSize, std::size_t words)
{
    std::string bytes(8, '\0');
    bytes[0] = static_cast<char>(kind);
    bytes[1] = static_cast<char>(reasonSize);
    bytes[2] = 11;
    bytes[6] = static_cast<char>(words & 0xFF);
    bytes[7] = static_cast<char>(words >> 8);
    return bytes;
}

// A whole answer with `text` in its words.
std::string answer(int kind, const std::string& text)
{
    const std::size_t words = (text.size() + 3) / 4;
    std::string bytes = head(kind, kind == 0 ? text.size() : 0, words) + text;
    bytes.resize(8 + 4 * words, '\0');
    return bytes;
}

// Three bytes of an accepting head.
const std::string kPartOfAHead("\1\0\13", 3);

struct Answered {
    const char* name;
    std::string bytes; // what the display has written before the question
    bool closed;       // whether it has closed its end then
    bool unread;       // whether it closed it with a question unread (a reset)
    const char* said;
    bool silent;
    bool refused;
    bool accepted;
};

TEST(XDisplayProbe, TheAnswerOfTheDisplayIsReadWholeOrTheDisplayDoesNotAnswer)
{
    const Answered cases[] = {
        {"closed before the question", "", true, false, "closed without an answer", false, false,
         false},
        {"closed with the question unread", "", true, true, "closed without an answer", false,
         false, false},
        {"refused, then closed before the question", answer(0, "Authorization required"), true,
         false, "refused: Authorization required", false, true, false},
        {"refused, then closed with the question unread", answer(0, "Authorization required"), true,
         true, "refused: Authorization required", false, true, false},
        {"asked for more authorization", answer(2, "XDM-AUTHORIZATION-1"), true, false,
         "asked for more authorization: XDM-AUTHORIZATION-1", false, true, false},
        {"accepted", answer(1, std::string(100, 'v')), false, false, "accepted", false, false,
         true},
        {"not the X protocol", "HTTP/1.1 400", true, false,
         "answered in a way that is not the X protocol's", false, false, false},
        {"closed in the middle of its head", kPartOfAHead, true, false,
         "closed in the middle of its answer", false, false, false},
        {"closed in the middle of its head with the question unread", kPartOfAHead, true, true,
         "closed in the middle of its answer", false, false, false},
        {"says nothing", "", false, false, "no answer", true, false, false},
        {"stops in the middle of its head", kPartOfAHead, false, false, "no answer", true, false,
         false},
        {"stops before the words its head announced", head(1, 0, 2) + "vvvv", false, false,
         "no answer", true, false, false},
        {"stops in the middle of its reason", head(0, 22, 6) + "Authoriz", false, false,
         "no answer", true, false, false},
    };
    for (const Answered& c : cases) {
        SCOPED_TRACE(c.name);
        int ends[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
        ASSERT_EQ(::write(ends[1], c.bytes.data(), c.bytes.size()),
                  static_cast<ssize_t>(c.bytes.size()));
        // A question of the client's that the display leaves unread as it
        // closes its end: the client reads a reset.
        if (c.unread) {
            ASSERT_EQ(::write(ends[0], "?", 1), 1);
        }
        if (c.closed) ::close(ends[1]);
        {
            const plat::detail::XDisplayProbe probe(ends[0]);
            EXPECT_TRUE(probe.reached());
            EXPECT_EQ(probe.answer(), c.said);
            EXPECT_EQ(probe.silent(), c.silent);
            EXPECT_EQ(probe.refused(), c.refused);
            EXPECT_EQ(probe.accepted(), c.accepted);
        }
        if (!c.closed) ::close(ends[1]);
    }
}

using Clock = std::chrono::steady_clock;

// How a probe went over one end of a socket pair whose other end plays a
// display that does something once it has had the question and a while
// more, and whether that came within the probe's wait, judged from before
// the probe began (a busy machine may run the display late).
struct Round {
    bool accepted, silent, closed;
    std::string answer;
    bool inTime;
};

Round PlayRound(int afterMs, const std::function<void(int display)>& act)
{
    int ends[2];
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    std::optional<Clock::time_point> actedAt; // the display's, until it is joined
    std::thread display([&] {
        char question[12];
        pollfd ready{ends[1], POLLIN, 0};
        if (::poll(&ready, 1, 10000) <= 0 || ::recv(ends[1], question, sizeof question, 0) <= 0)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
        actedAt = Clock::now();
        act(ends[1]);
    });
    const auto began = Clock::now();
    Round round;
    {
        const plat::detail::XDisplayProbe probe(ends[0]);
        round = {probe.accepted(), probe.silent(), probe.closed(), probe.answer(), false};
    }
    display.join();
    ::close(ends[1]);
    round.inTime = actedAt && *actedAt < began + plat::detail::XDisplayProbe::kAnswerWait;
    return round;
}

// Rounds played until one is judged: one in which the display acted
// within the wait.
constexpr int kRounds = 5;

void Accept(int display)
{
    const std::string accepted = answer(1, "vvvv");
    [[maybe_unused]] const ssize_t n =
        ::send(display, accepted.data(), accepted.size(), MSG_NOSIGNAL);
}

TEST(XDisplayProbe, AnAnswerThatComesLateWithinTheWaitIsTaken)
{
    // Late, with most of the wait left for a busy machine.
    constexpr int kLateMs = 300;
    for (int round = 0; round < kRounds; ++round) {
        const Round r = PlayRound(kLateMs, Accept);
        if (!r.inTime) continue;
        EXPECT_TRUE(r.accepted) << r.answer;
        EXPECT_FALSE(r.silent);
        return;
    }
    FAIL() << "the display never answered within the wait in " << kRounds << " rounds";
}

TEST(XDisplayProbe, ACloseSignalEndsTheWaitWithoutTakingTheDisplayForSilent)
{
    plat::CloseSignals signals;
    {
        SCOPED_TRACE("a close signal came before the question");
        ::raise(SIGTERM);
        const Round r = PlayRound(0, [](int) {});
        EXPECT_TRUE(r.closed) << r.answer;
        EXPECT_FALSE(r.silent);
        EXPECT_FALSE(r.accepted);
        // Asked by name, it asks nothing.
        test::MuteXServer display(test::MuteXServer::Kind::Silent);
        ASSERT_TRUE(display.listening());
        const plat::detail::XDisplayProbe probe(display.display(), {});
        EXPECT_TRUE(probe.closed()) << probe.answer();
        EXPECT_FALSE(probe.silent());
        EXPECT_EQ(display.connections(), 0);
        plat::takeCloseSignal();
    }
    SCOPED_TRACE("a close signal came while the display said nothing");
    // A display that never answers, and a close well within the wait.
    constexpr int kCloseAfterMs = 100;
    for (int round = 0; round < kRounds; ++round) {
        const Round r = PlayRound(kCloseAfterMs, [](int) { ::raise(SIGTERM); });
        plat::takeCloseSignal();
        if (!r.inTime) continue;
        EXPECT_TRUE(r.closed) << r.answer;
        EXPECT_FALSE(r.silent);
        return;
    }
    FAIL() << "the close never came within the wait in " << kRounds << " rounds";
}

// A display on a number of its own that keeps the question of its first
// connection and accepts it.
class QuestionKeeper {
public:
    QuestionKeeper() : display_([this] { serve(); }) {}

    bool listening() const { return display_.listening(); }
    std::string display() const { return display_.display(); }
    std::string question() const
    {
        std::lock_guard lock(lock_);
        return question_;
    }

private:
    using Woken = test::FakeXDisplaySocket::Woken;

    void serve()
    {
        if (display_.wait(display_.listener(), 10000) != Woken::Input) return;
        const int client = display_.accept();
        if (client < 0) return;
        if (display_.wait(client, 10000) == Woken::Input) {
            char bytes[256];
            const ssize_t n = ::recv(client, bytes, sizeof bytes, 0);
            {
                std::lock_guard lock(lock_);
                if (n > 0) question_.assign(bytes, static_cast<std::size_t>(n));
            }
            Accept(client);
        }
        // Held until the end, as a server holds a client.
        display_.wait(-1, -1);
        ::close(client);
    }

    mutable std::mutex lock_;
    std::string question_;
    test::FakeXDisplaySocket display_; // last: its thread serves with the members above
};

// How a probe carrying a large cookie went over one end of a socket pair
// with little room for bytes in flight, whose other end plays a display
// that reads the question (unless `reads` is false) and accepts it once it
// has all of it; whether it accepted within the probe's wait.
struct LargeQuestion {
    bool accepted;
    std::string answer, question;
    bool inTime;
};

LargeQuestion AskWithLargeCookie(const std::string& name, const std::string& data, bool reads)
{
    int ends[2];
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    constexpr int kRoomBytes = 4096;
    EXPECT_EQ(::setsockopt(ends[0], SOL_SOCKET, SO_SNDBUF, &kRoomBytes, sizeof kRoomBytes), 0);
    const std::size_t size = test::xOpeningRequest(name, data).size();
    LargeQuestion round{};
    std::optional<Clock::time_point> acceptedAt; // the display's, until it is joined
    std::thread display([&] {
        char bytes[4096];
        pollfd ready{ends[1], POLLIN, 0};
        while (reads && round.question.size() < size && ::poll(&ready, 1, 10000) > 0) {
            const ssize_t n = ::recv(ends[1], bytes, sizeof bytes, 0);
            if (n <= 0) return;
            round.question.append(bytes, static_cast<std::size_t>(n));
        }
        if (round.question.size() < size) return;
        Accept(ends[1]);
        acceptedAt = Clock::now();
    });
    const auto began = Clock::now();
    {
        const plat::detail::XAuthEntry cookie{256, "host", "0", name, data};
        const plat::detail::XDisplayProbe probe(ends[0], cookie);
        round.accepted = probe.accepted();
        round.answer = probe.answer();
    }
    display.join();
    ::close(ends[1]);
    round.inTime = acceptedAt && *acceptedAt < began + plat::detail::XDisplayProbe::kAnswerWait;
    return round;
}

TEST(XDisplayProbe, AQuestionOfManySendsGoesWholeWithinTheWait)
{
    // Many times the connection's room.
    const std::string name = "MIT-MAGIC-COOKIE-1", data(60000, 'c');
    for (int round = 0;; ++round) {
        ASSERT_LT(round, kRounds) << "the display never accepted within the wait";
        const LargeQuestion r = AskWithLargeCookie(name, data, true);
        if (!r.inTime) continue;
        EXPECT_TRUE(r.accepted) << r.answer;
        EXPECT_EQ(r.question, test::xOpeningRequest(name, data));
        break;
    }
    SCOPED_TRACE("a display that never reads it");
    const LargeQuestion unread = AskWithLargeCookie(name, data, false);
    EXPECT_FALSE(unread.accepted);
    EXPECT_EQ(unread.answer, "no answer");
}

TEST(XDisplayProbe, AskedByNameTheQuestionCarriesTheCookieTheAuthorityFileHoldsForTheDisplay)
{
    const std::string cookie = "0123456789abcdef", other = "fedcba9876543210";
    // The cookies the file holds: for the display, for another one, for
    // every display.
    struct Authority {
        const char* name;
        bool byHome; // the default file in the home folder rather than XAUTHORITY's
        bool forThisDisplay, forAnother, forEvery;
        bool carried;
    };
    const Authority cases[] = {
        {"its display's among others", false, true, true, false, true},
        {"every display's", false, false, true, true, true},
        {"only another display's", false, false, true, false, false},
        {"its display's, in the home folder", true, true, false, false, true},
    };
    for (const Authority& c : cases) {
        SCOPED_TRACE(c.name);
        QuestionKeeper display;
        ASSERT_TRUE(display.listening());
        const int number = std::stoi(display.display().substr(1));
        std::vector<test::XCookie> cookies;
        if (c.forAnother) cookies.push_back({number + 1, other});
        if (c.forThisDisplay) cookies.push_back({number, cookie});
        if (c.forEvery) cookies.push_back({-1, cookie});
        const test::TempDir home;
        const auto file = home / (c.byHome ? ".Xauthority" : "authority");
        ASSERT_TRUE(test::writeXAuthority(file, cookies));
        const test::ScopedEnv homeEnv("HOME", home.path().string());
        const test::ScopedEnv authority("XAUTHORITY",
                                        c.byHome ? std::nullopt : std::optional(file.string()));
        // The file that the start reads, found as it finds it.
        const plat::detail::XDisplayProbe probe(
            display.display(), plat::detail::readXAuthority(plat::detail::xAuthorityFile()));
        EXPECT_TRUE(probe.accepted()) << probe.answer();
        EXPECT_EQ(display.question(), c.carried
                                          ? test::xOpeningRequest("MIT-MAGIC-COOKIE-1", cookie)
                                          : test::xOpeningRequest("", ""));
        EXPECT_EQ(probe.cookie().has_value(), c.carried);
    }
}

} // namespace
