#include "platform/window_handover.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "support/temp_dir.h"

namespace tolvane {
namespace {

using namespace std::chrono_literals;
using testing::TempDir;

// What a listener received, for the test to wait on.
class Received {
 public:
  HandoverListener::Receiver Receiver() {
    return [this](std::vector<std::string> paths) {
      const std::lock_guard<std::mutex> guard(lock_);
      handOvers_.push_back(std::move(paths));
      arrived_.notify_all();
    };
  }
  std::vector<std::vector<std::string>> All() {
    const std::lock_guard<std::mutex> guard(lock_);
    return handOvers_;
  }

 private:
  std::mutex lock_;
  std::condition_variable arrived_;
  std::vector<std::vector<std::string>> handOvers_;
};

// A private folder, as the runtime folder is.
struct PrivateFolder {
  PrivateFolder() { chmod(dir.path().c_str(), 0700); }
  std::string Socket() const { return dir / "Kestrova 2.4.socket"; }
  TempDir dir;
};

TEST(WindowHandoverTest, OnlyAStartWithPathsAloneHandsThemOver) {
  EXPECT_EQ(PathsToOpen({}), std::vector<std::string>{});
  EXPECT_EQ(PathsToOpen({"/a/b/../c.ico", "/x y.ico"}),
            (std::vector<std::string>{"/a/c.ico", "/x y.ico"}));
  EXPECT_EQ(PathsToOpen({"rel.ico"}),
            std::vector<std::string>{(std::filesystem::current_path() / "rel.ico").string()});
  EXPECT_EQ(PathsToOpen({"a.ico", "-i"}), std::nullopt);
  EXPECT_EQ(PathsToOpen({""}), std::nullopt);
  EXPECT_EQ(HandoverSocketPath("/run/user/1/Kestrova 2.4.lock"), "/run/user/1/Kestrova 2.4.socket");
  EXPECT_EQ(HandoverSocketPath("/run/user/1/other"), "");
}

// Every path arrives as it was given, whatever bytes it holds, and many at once.
TEST(WindowHandoverTest, PathsArriveWholeAndTheSocketGoesWithTheListener) {
  PrivateFolder folder;
  Received received;
  std::string reason;
  {
    auto listener = HandoverListener::Start(folder.Socket(), received.Receiver(), reason);
    ASSERT_NE(listener, nullptr) << reason;
    struct stat info {};
    ASSERT_EQ(lstat(folder.Socket().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    const std::vector<std::string> odd = {"/in/a b.ico", "/in/line\nbreak.ico", "/in/\x1b[31mred.ico"};
    ASSERT_TRUE(HandOverPaths(folder.Socket(), odd, reason)) << reason;
    std::vector<std::string> many;
    for (int i = 0; i < 20000; ++i) many.push_back("/in/many/" + std::to_string(i) + ".ico");
    ASSERT_TRUE(HandOverPaths(folder.Socket(), many, reason)) << reason;
    ASSERT_TRUE(HandOverPaths(folder.Socket(), {}, reason)) << reason;
    EXPECT_EQ(received.All(), (std::vector<std::vector<std::string>>{odd, many, {}}));
  }
  EXPECT_FALSE(std::filesystem::exists(folder.Socket()));
  EXPECT_FALSE(HandOverPaths(folder.Socket(), {"/in/a.ico"}, reason));
}

// A runtime folder whose path is too long for a socket address (one of 200 characters)
// still holds the socket, reached through the folder's descriptor; the socket is where
// the lock is, with the same checks of its folder.
TEST(WindowHandoverTest, ALongRuntimeFolderStillHandsOver) {
  PrivateFolder base;
  std::string folder = base.dir.path();
  while (folder.size() < 200) folder += "/" + std::string(40, 'r');
  std::filesystem::create_directories(folder);
  chmod(folder.c_str(), 0700);
  const std::string socket = folder + "/Kestrova 2.4.socket";
  ASSERT_GT(socket.size(), sizeof(sockaddr_un::sun_path));
  Received received;
  std::string reason;
  {
    auto listener = HandoverListener::Start(socket, received.Receiver(), reason);
    ASSERT_NE(listener, nullptr) << reason;
    EXPECT_TRUE(std::filesystem::is_socket(socket));
    ASSERT_TRUE(HandOverPaths(socket, {"/in/a.ico"}, reason)) << reason;
    EXPECT_EQ(received.All(), (std::vector<std::vector<std::string>>{{"/in/a.ico"}}));
  }
  EXPECT_FALSE(std::filesystem::exists(socket));

  // A folder others may enter is refused, however it is reached.
  chmod(folder.c_str(), 0755);
  EXPECT_EQ(HandoverListener::Start(socket, received.Receiver(), reason), nullptr);
  EXPECT_EQ(reason, folder + " is open to other users");
}

// Peers that send something else, or nothing, are dropped; the next hand-over works.
TEST(WindowHandoverTest, MessagesThatAreNotAHandOverAreDropped) {
  PrivateFolder folder;
  Received received;
  std::string reason;
  auto listener = HandoverListener::Start(folder.Socket(), received.Receiver(), reason, 300ms);
  ASSERT_NE(listener, nullptr) << reason;
  const auto connect = [&] {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, folder.Socket().c_str());
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    return fd;
  };
  const int garbage = connect();
  ASSERT_EQ(write(garbage, "GET / HTTP/1.0\r\n\r\n", 18), 18);
  shutdown(garbage, SHUT_WR);
  char answer = 0;
  EXPECT_EQ(read(garbage, &answer, 1), 0);  // closed without an answer
  close(garbage);
  const int silent = connect();  // says nothing and never closes: given up after the patience
  ASSERT_TRUE(HandOverPaths(folder.Socket(), {"/in/a.ico"}, reason)) << reason;
  close(silent);
  EXPECT_EQ(received.All(), (std::vector<std::vector<std::string>>{{"/in/a.ico"}}));
}

// Nothing that is not this user's own socket in a folder of its own is used, removed
// or followed.
TEST(WindowHandoverTest, ASocketPathThatIsNotOursIsLeftAlone) {
  Received received;
  std::string reason;
  {
    PrivateFolder folder;
    testing::WriteFile(folder.Socket(), "a user's file");
    EXPECT_EQ(HandoverListener::Start(folder.Socket(), received.Receiver(), reason), nullptr);
    EXPECT_NE(reason.find("exists and is not a socket of this user"), std::string::npos) << reason;
    EXPECT_EQ(testing::ReadFile(folder.Socket()), "a user's file");
    EXPECT_FALSE(HandOverPaths(folder.Socket(), {"/in/a.ico"}, reason));
  }
  {
    PrivateFolder folder;
    testing::WriteFile(folder.dir / "target", "kept");
    std::filesystem::create_symlink(folder.dir / "target", folder.Socket());
    EXPECT_EQ(HandoverListener::Start(folder.Socket(), received.Receiver(), reason), nullptr);
    EXPECT_TRUE(std::filesystem::is_symlink(folder.Socket()));
    EXPECT_EQ(testing::ReadFile(folder.dir / "target"), "kept");
    EXPECT_FALSE(HandOverPaths(folder.Socket(), {"/in/a.ico"}, reason));
  }
  {
    PrivateFolder folder;  // a socket left behind by a copy that ended is replaced
    const int leftBehind = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, folder.Socket().c_str());
    ASSERT_EQ(bind(leftBehind, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(leftBehind);
    EXPECT_FALSE(HandOverPaths(folder.Socket(), {"/in/a.ico"}, reason));  // nobody answers
    auto listener = HandoverListener::Start(folder.Socket(), received.Receiver(), reason);
    ASSERT_NE(listener, nullptr) << reason;
    EXPECT_TRUE(HandOverPaths(folder.Socket(), {"/in/a.ico"}, reason)) << reason;
  }
  {
    TempDir open;  // a folder that others may enter holds no socket
    chmod(open.path().c_str(), 0755);
    EXPECT_EQ(HandoverListener::Start(open / "s.socket", received.Receiver(), reason), nullptr);
    EXPECT_NE(reason.find("is open to other users"), std::string::npos) << reason;
  }
  EXPECT_EQ(received.All(), (std::vector<std::vector<std::string>>{{"/in/a.ico"}}));
}

}  // namespace
}  // namespace tolvane
