/*
 * Tests that FetchSmallText sends one fixed HTTP/1.0 GET, built from the parts SplitWebAddress
 * finds, and returns at most the first three characters of the trimmed reply body. It also tests
 * that the fetch gives up within a connect limit and a reply limit that are separate. Each test
 * starts a LocalHttpServer whose handler decides what the client gets: a reply, silence, a
 * trickle, endless data or nothing. The test then checks the returned text and, where it matters,
 * the time taken on the steady clock. One test builds a listener with a full queue by hand, so
 * that the connect limit can be reached alone.
 */
#include "platform/fetch_small_text.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>

#include "support/local_http_server.h"

namespace tolvane {
namespace {

using namespace std::chrono_literals;
using testing::HttpReply;
using testing::LocalHttpServer;
using Clock = std::chrono::steady_clock;

// Short limits, so that a test that waits for one never sleeps for long.
constexpr FetchLimits kShortLimits{.connect = 2000ms, .reply = 300ms};

// Whole milliseconds since start, truncated by duration_cast, so 299.9 ms reads as 299 ms.
std::chrono::milliseconds Since(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
}

// When valid is false, host, port and path stay empty and are never compared.
struct AddressCase {
  std::string address;
  bool valid;
  std::string host{}, port{}, path{};
};

TEST(SplitWebAddressTest, FindsHostPortAndPath) {
  const AddressCase cases[] = {
      {"http://www.example.org/files/tolvane.dat", true, "www.example.org", "80", "/files/tolvane.dat"},
      {"https://www.example.org", true, "www.example.org", "80", "/"},
      {"127.0.0.1:8080/find/jpg-png/", true, "127.0.0.1", "8080", "/find/jpg-png/"},
      {"ftp://host:65535?x=1#part", true, "host", "65535", "/?x=1"},
      {"", false},
      {"http://", false},
      {"http://:80/", false},
      {"http://host:/", false},
      {"http://host:0/", false},
      {"http://host:65536/", false},
      {"http://host:8o/", false},
      {"http://host name/", false},
      {"http://host/a\r\nX-Injected: 1", false},
  };
  for (const AddressCase& test : cases) {
    const std::optional<WebAddressParts> parts = SplitWebAddress(test.address);
    // ASSERT ends the loop at the first row with the wrong validity, before parts is dereferenced
    // below.
    ASSERT_EQ(parts.has_value(), test.valid) << test.address;
    if (!parts) continue;
    EXPECT_EQ(parts->host, test.host) << test.address;
    EXPECT_EQ(parts->port, test.port) << test.address;
    EXPECT_EQ(parts->path, test.path) << test.address;
  }
}

// Both fetches go to one server, which records each request in order. The Host line carries the
// host without the port, and an empty agent is replaced by the default User-Agent text.
TEST(FetchSmallTextTest, SendsTheRequestAsTabledAndNothingElse) {
  LocalHttpServer server([](int client) { testing::SendAll(client, HttpReply("241")); });
  EXPECT_EQ(FetchSmallText(server.Address("/files/tolvane.dat"), "Kestrova 2.4"), "241");
  EXPECT_EQ(FetchSmallText(server.Address(), ""), "241");
  const std::vector<std::string> requests = server.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0],
            "GET /files/tolvane.dat HTTP/1.0\r\nHost: 127.0.0.1\r\nAccept: */*\r\n"
            "User-Agent: Kestrova 2.4\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(requests[1],
            "GET / HTTP/1.0\r\nHost: 127.0.0.1\r\nAccept: */*\r\n"
            "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; en)\r\n"
            "Connection: close\r\n\r\n");
}

struct ReplyCase {
  std::string name;
  std::string reply;
  std::string text;
};

// The body starts only after the blank line that ends the head, so a reply without one gives "".
// Anything after the body's own CR LF is cut by the trimming, so "239\r\n\r\n999" gives "239". A
// zero byte ends the body text, and a zero byte in the head gives nothing at all.
TEST(FetchSmallTextTest, ReadsTheFirstThreeCharactersOfTheTrimmedBody) {
  using namespace std::string_literals;
  const ReplyCase cases[] = {
      {"newer", HttpReply("241"), "241"},
      {"same", HttpReply("240"), "240"},
      {"older", HttpReply("239"), "239"},
      {"decimal point", HttpReply("2.5"), "2.5"},
      {"longer body", HttpReply("2410"), "241"},
      {"blanks and line ends", HttpReply(" \t241 \r\n"), "241"},
      {"empty body", HttpReply(""), ""},
      {"no empty line", "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n241", ""},
      {"second empty line", HttpReply("239\r\n\r\n999"), "239"},
      {"zero byte in the body", HttpReply("2\0"s "41"), "2"},
      {"zero byte in the head", "HTTP/1.0 200\0 OK\r\n\r\n241"s, ""},
      {"binary body", HttpReply("\xff\x01\x02\x03"), "\xff\x01\x02"},
  };
  for (const ReplyCase& test : cases) {
    // The handler captures test by reference, which holds because each server lives only for its
    // own loop round.
    LocalHttpServer server([&](int client) { testing::SendAll(client, test.reply); });
    EXPECT_EQ(FetchSmallText(server.Address("/files/tolvane.dat"), "Kestrova 2.4", kShortLimits),
              test.text)
        << test.name;
  }
}

// The server keeps the connection open and silent for 5 s. The fetch must return "" no sooner than
// the reply limit and long before the server lets go.
TEST(FetchSmallTextTest, GivesUpWhenNoReplyComesWithinTheLimit) {
  LocalHttpServer server([](int client) { testing::WaitForClose(client, 5s); });
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(FetchSmallText(server.Address("/"), "", kShortLimits), "");
  EXPECT_GE(Since(start), kShortLimits.reply);
  EXPECT_LT(Since(start), 3s);
}

TEST(FetchSmallTextTest, EndsAtTheLimitWhileTheServerTricklesOneByteAtATime) {
  // Fast enough: every byte arrives, one at a time, and the body is read.
  LocalHttpServer quick([](int client) { testing::Trickle(client, HttpReply("241"), 1ms); });
  // At 1 ms a byte, the whole reply arrives well within the 5 s reply limit.
  EXPECT_EQ(FetchSmallText(quick.Address("/"), "", {.connect = 2000ms, .reply = 5000ms}), "241");

  // Too slow: the fetch stops at its limit with what it has, which holds no body.
  LocalHttpServer slow([](int client) { testing::Trickle(client, HttpReply("241"), 40ms); });
  const Clock::time_point start = Clock::now();
  // At 40 ms a byte, the 300 ms reply limit lets in only about seven bytes.
  EXPECT_EQ(FetchSmallText(slow.Address("/"), "", kShortLimits), "");
  EXPECT_LT(Since(start), 3s);
}

TEST(FetchSmallTextTest, ReadsNoMoreThanItsBufferFromEndlessData) {
  LocalHttpServer server([](int client) { testing::SendEndlessly(client, HttpReply("241"), 5s); });
  const Clock::time_point start = Clock::now();
  // The server would write for 5 s under a 5 s limit, so returning in under 3 s shows that the
  // full buffer ended the read.
  EXPECT_EQ(FetchSmallText(server.Address("/"), "", {.connect = 2000ms, .reply = 5000ms}), "241");
  EXPECT_LT(Since(start), 3s);  // the full buffer ends the reading, not the limit

  // A head longer than the buffer: the body is never reached.
  const std::string longHead = "HTTP/1.0 200 OK\r\nX-Padding: " + std::string(kFetchBufferSize, 'p') + "\r\n";
  LocalHttpServer padded([&](int client) { testing::SendEndlessly(client, longHead + "\r\n241", 5s); });
  EXPECT_EQ(FetchSmallText(padded.Address("/"), "", kShortLimits), "");
}

// Each of these must fail without waiting out a limit. The cases are a server that closes at once,
// a port with no listener, an empty address and an address with a space that splitting refuses.
TEST(FetchSmallTextTest, FailsAtOnceWhenTheConnectionCannotBeMade) {
  // The handler sends nothing and returns at once.
  LocalHttpServer closesEarly([](int) {});
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(FetchSmallText(closesEarly.Address("/"), "", {.connect = 2000ms, .reply = 5000ms}), "");
  EXPECT_EQ(FetchSmallText("http://127.0.0.1:" + std::to_string(testing::UnusedLocalPort()) + "/", "",
                           {.connect = 2000ms, .reply = 5000ms}),
            "");
  EXPECT_EQ(FetchSmallText("", ""), "");
  EXPECT_EQ(FetchSmallText("http://bad host/", ""), "");
  EXPECT_LT(Since(start), 2s);  // no limit was waited for
}

TEST(FetchSmallTextTest, TheConnectionAttemptHasItsOwnLimit) {
  // A listener whose queue of waiting connections is full: further attempts are not
  // answered at all, as with a host that drops them.
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 0), 0);
  // Binding to port 0 lets the system choose a free port, and getsockname reads that port back
  // into address.
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size), 0);
  // This connection is never accepted, so it fills the queue of the listener with backlog 0 until
  // both are closed at the end.
  const int waiting = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_EQ(connect(waiting, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

  const Clock::time_point start = Clock::now();
  EXPECT_EQ(FetchSmallText("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/", "",
                           {.connect = 300ms, .reply = 10000ms}),
            "");
  // With a 10 s reply limit, only the 300 ms connect limit can explain a return in under 3 s.
  EXPECT_GE(Since(start), 300ms);
  EXPECT_LT(Since(start), 3s);
  close(waiting);
  close(listener);
}

}  // namespace
}  // namespace tolvane
