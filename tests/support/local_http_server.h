// A web server of the test's own on 127.0.0.1, for the update check and the fetch of
// small texts. It never listens on another address.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tolvane::testing {

// Accepts connections one after another; of each it records what the client sent up
// to the end of its request (the first empty line), then hands the connected socket to
// the test's answer and closes it.
class LocalHttpServer {
 public:
  using Answer = std::function<void(int client)>;

  explicit LocalHttpServer(Answer answer);
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  int port() const { return port_; }
  // "http://127.0.0.1:PORT" followed by `path`.
  std::string Address(std::string_view path = "") const;
  // The requests received so far, in the order they came.
  std::vector<std::string> Requests() const;
  // Whether the server was asked to stop; long answers end early when it is.
  bool stopping() const { return stopping_; }

 private:
  void Serve();

  Answer answer_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::vector<std::string> requests_;
  std::thread thread_;
};

// "HTTP/1.0 200 OK", a content type, an empty line and `body`.
std::string HttpReply(std::string_view body);

// Sends all of `bytes`; false when the client has gone.
bool SendAll(int client, std::string_view bytes);
// Sends `bytes` one at a time with `pause` after each, until done or the client has gone.
void Trickle(int client, std::string_view bytes, std::chrono::milliseconds pause);
// Keeps the connection open without sending until the client closes it or `cap` passes.
void WaitForClose(int client, std::chrono::milliseconds cap);
// Sends `start`, then data without end, until the client stops taking it or `cap` passes.
void SendEndlessly(int client, std::string_view start, std::chrono::milliseconds cap);

// A port on 127.0.0.1 where nothing listens (it was just bound and released).
int UnusedLocalPort();

// Sets an environment variable for the span of a test and restores it afterwards.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value);  // value null: unset
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::string name_;
  std::string old_;
  bool hadOld_;
};

}  // namespace tolvane::testing
