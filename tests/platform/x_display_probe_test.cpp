// The program's own question to an X display, over one end of a socket
// pair whose other end plays the display: what it makes of each answer, of
// an end that comes before the question, and of a display that says
// nothing, or not all of its answer, within the wait; a close signal
// shortens the wait.
#include "platform/x_display_probe.h"

#include "platform/close_signals.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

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
    const char* said;
    bool silent;
    bool refused;
    bool accepted;
};

TEST(XDisplayProbe, TheAnswerOfTheDisplayIsReadWholeOrTheDisplayDoesNotAnswer)
{
    const Answered cases[] = {
        {"closed before the question", "", true, "closed without an answer", false, false, false},
        {"refused, then closed before the question", answer(0, "Authorization required"), true,
         "refused: Authorization required", false, true, false},
        {"asked for more authorization", answer(2, "XDM-AUTHORIZATION-1"), true,
         "asked for more authorization: XDM-AUTHORIZATION-1", false, true, false},
        {"accepted", answer(1, std::string(100, 'v')), false, "accepted", false, false, true},
        {"not the X protocol", "HTTP/1.1 400", true,
         "answered in a way that is not the X protocol's", false, false, false},
        {"closed in the middle of its head", kPartOfAHead, true,
         "closed in the middle of its answer", false, false, false},
        {"says nothing", "", false, "no answer", true, false, false},
        {"stops in the middle of its head", kPartOfAHead, false, "no answer", true, false, false},
        {"stops before the words its head announced", head(1, 0, 2) + "vvvv", false, "no answer",
         true, false, false},
        {"stops in the middle of its reason", head(0, 22, 6) + "Authoriz", false, "no answer", true,
         false, false},
    };
    for (const Answered& c : cases) {
        SCOPED_TRACE(c.name);
        int ends[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
        ASSERT_EQ(::write(ends[1], c.bytes.data(), c.bytes.size()),
                  static_cast<ssize_t>(c.bytes.size()));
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

// The display's end of the pair: it answers once it has had the question
// and then `delayMs` more.
void AnswerLate(int end, int delayMs)
{
    char question[12];
    pollfd ready{end, POLLIN, 0};
    if (::poll(&ready, 1, 10000) <= 0 || ::recv(end, question, sizeof question, 0) <= 0) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    const std::string accepted = answer(1, "vvvv");
    [[maybe_unused]] const ssize_t n = ::send(end, accepted.data(), accepted.size(), MSG_NOSIGNAL);
}

TEST(XDisplayProbe, OnceACloseSignalHasComeADisplayThatAnswersLateDoesNotAnswer)
{
    // Later than the wait left to a close, well within the whole wait.
    constexpr int kLateMs = 400;
    for (const bool closing : {false, true}) {
        SCOPED_TRACE(closing ? "a close signal came" : "no close signal");
        plat::CloseSignals signals;
        if (closing) ::raise(SIGTERM);
        ASSERT_EQ(plat::closeSignalled(), closing);
        int ends[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
        std::thread display(AnswerLate, ends[1], kLateMs);
        {
            const plat::detail::XDisplayProbe probe(ends[0]);
            EXPECT_EQ(probe.silent(), closing) << probe.answer();
            EXPECT_EQ(probe.accepted(), !closing) << probe.answer();
        }
        display.join();
        ::close(ends[1]);
        plat::takeCloseSignal();
    }
}

} // namespace
