#include "support/local_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace tolvane::testing {
namespace {

using Clock = std::chrono::steady_clock;

// Upper bound on how long one request is read before it is recorded as it stands.
constexpr std::chrono::milliseconds kRequestCap{2000};

int ListenOnLoopback(int& port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port; getsockname then reads back which one.
  address.sin_port = 0;
  socklen_t size = sizeof address;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, 8) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    close(fd);
    return -1;
  }
  port = ntohs(address.sin_port);
  return fd;
}

bool Readable(int fd, int milliseconds) {
  pollfd watch{.fd = fd, .events = POLLIN, .revents = 0};
  return poll(&watch, 1, milliseconds) > 0;
}

// What the client sends up to and including its first empty line (or until it stops).
std::string ReadRequest(int client) {
  std::string request;
  const Clock::time_point end = Clock::now() + kRequestCap;
  // Reading stops at the blank line that ends the headers, when the client closes or fails, or
  // after kRequestCap.
  while (request.find("\r\n\r\n") == std::string::npos && Clock::now() < end) {
    if (!Readable(client, 20)) continue;
    char piece[512];
    const ssize_t got = recv(client, piece, sizeof piece, 0);
    if (got <= 0) break;
    request.append(piece, static_cast<size_t>(got));
  }
  return request;
}

}  // namespace

LocalHttpServer::LocalHttpServer(Answer answer) : answer_(std::move(answer)) {
  listener_ = ListenOnLoopback(port_);
  // The thread starts only if listening succeeded, and port_ is already set by then.
  if (listener_ >= 0) thread_ = std::thread([this] { Serve(); });
}

LocalHttpServer::~LocalHttpServer() {
  // Serve sees the flag within one 20 ms poll once the current answer returns; the listener is
  // closed only after the thread has joined.
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
  if (listener_ >= 0) close(listener_);
}

std::string LocalHttpServer::Address(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

std::vector<std::string> LocalHttpServer::Requests() const {
  const std::lock_guard lock(mutex_);
  return requests_;
}

void LocalHttpServer::Serve() {
  while (!stopping_) {
    if (!Readable(listener_, 20)) continue;
    const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    std::string request = ReadRequest(client);
    {
      const std::lock_guard lock(mutex_);
      // The request is stored before the answer runs, so a test can read it while the answer is
      // still sending.
      requests_.push_back(std::move(request));
    }
    if (answer_) answer_(client);
    close(client);
  }
}

std::string HttpReply(std::string_view body) {
  return "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n" + std::string(body);
}

bool SendAll(int client, std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a closed peer into a failed send instead of a SIGPIPE.
    const ssize_t sent = send(client, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(sent));
  }
  return true;
}

void Trickle(int client, std::string_view bytes, std::chrono::milliseconds pause) {
  for (const char byte : bytes) {
    if (!SendAll(client, std::string_view(&byte, 1))) return;
    std::this_thread::sleep_for(pause);
  }
}

void WaitForClose(int client, std::chrono::milliseconds cap) {
  const Clock::time_point end = Clock::now() + cap;
  while (Clock::now() < end) {
    if (!Readable(client, 20)) continue;
    char piece[256];
    if (recv(client, piece, sizeof piece, 0) <= 0) return;
  }
}

void SendEndlessly(int client, std::string_view start, std::chrono::milliseconds cap) {
  if (!SendAll(client, start)) return;
  const std::string filler(1024, 'x');
  const Clock::time_point end = Clock::now() + cap;
  while (Clock::now() < end) {
    pollfd watch{.fd = client, .events = POLLOUT, .revents = 0};
    if (poll(&watch, 1, 20) <= 0) continue;
    if (watch.revents & (POLLERR | POLLHUP)) return;
    // Sends never block; a full socket buffer (EAGAIN or EWOULDBLOCK) just waits for the next
    // poll, and any other error ends the loop.
    if (send(client, filler.data(), filler.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0 &&
        errno != EAGAIN && errno != EWOULDBLOCK)
      return;
  }
}

// Returns 0 when no socket could be bound.
int UnusedLocalPort() {
  int port = 0;
  const int fd = ListenOnLoopback(port);
  if (fd >= 0) close(fd);
  return port;
}

ScopedEnvironment::ScopedEnvironment(const char* name, const char* value) : name_(name) {
  const char* old = std::getenv(name);
  hadOld_ = old != nullptr;
  // The old value is copied because setenv may invalidate the pointer getenv returned.
  if (old) old_ = old;
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
}

ScopedEnvironment::~ScopedEnvironment() {
  if (hadOld_)
    setenv(name_.c_str(), old_.c_str(), 1);
  else
    unsetenv(name_.c_str());
}

}  // namespace tolvane::testing
