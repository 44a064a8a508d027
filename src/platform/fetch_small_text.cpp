#include "platform/fetch_small_text.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <span>
#include <system_error>
#include <thread>
#include <utility>

namespace tolvane {
namespace {

using Clock = std::chrono::steady_clock;

// How often the reply is looked for while none has come.
constexpr std::chrono::milliseconds kPollInterval{20};
constexpr std::string_view kBodyStart = "\r\n\r\n";

// Owns a socket descriptor.
class Socket {
 public:
  explicit Socket(int fd) : fd_(fd) {}
  ~Socket() {
    if (fd_ >= 0) close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  Socket(Socket&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

  int fd() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

 private:
  int fd_;
};

struct AddressListDeleter {
  void operator()(addrinfo* list) const { freeaddrinfo(list); }
};
using AddressList = std::unique_ptr<addrinfo, AddressListDeleter>;

// One name look-up, shared by the caller and the thread that does it, so that the
// caller can give up at its deadline and the thread still finishes safely.
struct Lookup {
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  AddressList result;
};

// Rounded up, so that a wait never ends before its deadline.
int MillisecondsUntil(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, 1'000'000));
}

// The addresses of `host`, or nothing when it does not resolve before `deadline`. The
// system's resolver has no time limit of its own, so it runs on a thread of its own.
AddressList Resolve(const WebAddressParts& address, Clock::time_point deadline) {
  auto lookup = std::make_shared<Lookup>();
  try {
    std::thread([lookup, host = address.host, port = address.port] {
      addrinfo hints{};
      hints.ai_family = AF_UNSPEC;
      hints.ai_socktype = SOCK_STREAM;
      hints.ai_flags = AI_NUMERICSERV;
      addrinfo* found = nullptr;
      if (getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0) found = nullptr;
      {
        const std::lock_guard lock(lookup->mutex);
        lookup->result.reset(found);
        lookup->done = true;
      }
      lookup->finished.notify_all();
    }).detach();
  } catch (const std::system_error&) {
    return {};
  }
  std::unique_lock lock(lookup->mutex);
  if (!lookup->finished.wait_until(lock, deadline, [&] { return lookup->done; })) return {};
  return std::move(lookup->result);
}

// A non-blocking socket connected to `candidate`, or an invalid one when the
// connection is refused or not made before `deadline`.
Socket ConnectTo(const addrinfo& candidate, Clock::time_point deadline) {
  Socket socket(::socket(candidate.ai_family, candidate.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                         candidate.ai_protocol));
  if (!socket.valid()) return socket;
  if (connect(socket.fd(), candidate.ai_addr, candidate.ai_addrlen) == 0) return socket;
  if (errno != EINPROGRESS) return Socket(-1);
  pollfd watch{.fd = socket.fd(), .events = POLLOUT, .revents = 0};
  int ready;
  do {
    ready = poll(&watch, 1, MillisecondsUntil(deadline));
  } while (ready < 0 && errno == EINTR);
  if (ready <= 0) return Socket(-1);
  int error = 0;
  socklen_t size = sizeof error;
  if (getsockopt(socket.fd(), SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0)
    return Socket(-1);
  return socket;
}

// The first address of the host that accepts the connection before the deadline.
Socket Connect(const WebAddressParts& address, std::chrono::milliseconds limit) {
  const Clock::time_point deadline = Clock::now() + limit;
  const AddressList list = Resolve(address, deadline);
  for (const addrinfo* candidate = list.get(); candidate; candidate = candidate->ai_next) {
    if (Clock::now() >= deadline) break;
    Socket socket = ConnectTo(*candidate, deadline);
    if (socket.valid()) return socket;
  }
  return Socket(-1);
}

// Reads into `buffer` until the server closes, an error occurs, the buffer is full or
// the deadline passes; returns the number of bytes read.
size_t ReadReply(const Socket& socket, std::span<char> buffer, Clock::time_point deadline) {
  size_t used = 0;
  while (used < buffer.size()) {
    const int left = MillisecondsUntil(deadline);
    if (left <= 0) break;
    pollfd watch{.fd = socket.fd(), .events = POLLIN, .revents = 0};
    const int ready = poll(&watch, 1, std::min(left, static_cast<int>(kPollInterval.count())));
    if (ready < 0 && errno != EINTR) break;
    if (ready <= 0) continue;
    const ssize_t got = recv(socket.fd(), buffer.data() + used, buffer.size() - used, 0);
    if (got > 0) {
      used += static_cast<size_t>(got);
    } else if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
      break;
    }
  }
  return used;
}

bool IsBlankOrLineEnd(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::optional<WebAddressParts> SplitWebAddress(std::string_view address) {
  if (address.empty()) return std::nullopt;
  for (unsigned char c : address)
    if (c <= ' ' || c == 0x7F) return std::nullopt;
  if (const size_t scheme = address.find("://"); scheme != std::string_view::npos)
    address.remove_prefix(scheme + 3);
  const size_t pathStart = std::min(address.find_first_of("/?#"), address.size());
  std::string_view authority = address.substr(0, pathStart);
  std::string_view path = address.substr(pathStart);
  path = path.substr(0, path.find('#'));

  WebAddressParts parts;
  parts.port = "80";
  if (const size_t colon = authority.find(':'); colon != std::string_view::npos) {
    const std::string_view port = authority.substr(colon + 1);
    unsigned number = 0;
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), number);
    if (port.empty() || error != std::errc() || end != port.data() + port.size() || number == 0 ||
        number > 65535)
      return std::nullopt;
    parts.port = std::to_string(number);
    authority = authority.substr(0, colon);
  }
  if (authority.empty()) return std::nullopt;
  parts.host = std::string(authority);
  parts.path = path.starts_with('/') ? std::string(path) : "/" + std::string(path);
  return parts;
}

std::string SmallTextRequest(const WebAddressParts& address, std::string_view userAgent) {
  if (userAgent.empty()) userAgent = kDefaultUserAgent;
  return "GET " + address.path + " HTTP/1.0\r\n" + "Host: " + address.host + "\r\n" +
         "Accept: */*\r\n" + "User-Agent: " + std::string(userAgent) + "\r\n" +
         "Connection: close\r\n" + "\r\n";
}

std::string SmallTextFromReply(std::string_view reply) {
  reply = reply.substr(0, reply.find('\0'));
  const size_t start = reply.find(kBodyStart);
  if (start == std::string_view::npos) return {};
  std::string_view body = reply.substr(start + kBodyStart.size());
  body = body.substr(0, body.find(kBodyStart));
  while (!body.empty() && IsBlankOrLineEnd(body.front())) body.remove_prefix(1);
  while (!body.empty() && IsBlankOrLineEnd(body.back())) body.remove_suffix(1);
  return std::string(body.substr(0, 3));
}

std::string FetchSmallText(std::string_view address, std::string_view userAgent,
                           const FetchLimits& limits) {
  const std::optional<WebAddressParts> parts = SplitWebAddress(address);
  if (!parts) return {};
  std::array<char, kFetchBufferSize> buffer{};

  const Socket socket = Connect(*parts, limits.connect);
  if (!socket.valid()) return {};
  const std::string request = SmallTextRequest(*parts, userAgent);
  const ssize_t sent = send(socket.fd(), request.data(), request.size(), MSG_NOSIGNAL);
  if (sent != static_cast<ssize_t>(request.size())) return {};

  const size_t used = ReadReply(socket, buffer, Clock::now() + limits.reply);
  return SmallTextFromReply(std::string_view(buffer.data(), used));
}

}  // namespace tolvane
