/*
 * Checks the online update check and its periodic prompt against LocalHttpServer, whose address
 * becomes the site through TOLVANE_SITE_URL. CheckForUpdate fetches files/tolvane.dat and compares
 * the number in it with this build. It shows one message box, and opens the product page on a Yes
 * to a newer version. Any failure to fetch or read the file becomes one connection-problem error.
 * PeriodicUpdateCheck uses settings.updateRange and updateDate to decide whether to ask, moves
 * updateDate whenever it asks, and runs the check on Yes.
 */
#include "ui/online/update_check.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>

#include "ui/online/periodic_update_check.h"
#include "support/local_http_server.h"
#include "ui/gui_fixture.h"

namespace tolvane {
namespace {

using namespace std::chrono_literals;
using testing::HttpReply;
using testing::LocalHttpServer;
using testing::ScopedEnvironment;
using testing::WindowFixture;

// Short limits let the misbehaving servers below end the check quickly.
constexpr FetchLimits kShortLimits{.connect = 2000ms, .reply = 300ms};
constexpr const char* kConnectionProblem = "Internet connection problems!";
constexpr const char* kNoUpdateText =
    "There is no update of Kestrova yet. You're using the most recent version.";
constexpr const char* kNewUpdateText =
    "A new version of Kestrova is available! Are you ready to download it right now?";
// A fixed clock in seconds; kDay is 86400.
constexpr int32_t kNow = 1'700'000'000;
constexpr int32_t kDay = 24 * 60 * 60;

// A main window whose web site is the test's own server, answering with `reply`.
struct UpdateFixture {
  explicit UpdateFixture(std::string reply)
      : server([reply = std::move(reply)](int client) { testing::SendAll(client, reply); }),
        site("TOLVANE_SITE_URL", server.Address().c_str()) {}

  UpdateOutcome Check(const FetchLimits& limits = {}) {
    return CheckForUpdate(&fixture.window(), fixture.services, fixture.texts, limits);
  }

  LocalHttpServer server;
  ScopedEnvironment site;
  WindowFixture fixture;
};

struct OutcomeCase {
  std::string body;
  UpdateOutcome outcome;
  MessageIcon icon;
  std::string title;
  std::string text;
};

TEST(CheckForUpdateTest, ComparesTheNumberInTheUpdateFileWithThisBuild) {
  // The number is compared with 240 as a whole integer: 241 and 2410 are newer, while 240 and 239
  // are not. "2.5" is not taken as newer. An empty body or a leading letter counts as a connection
  // problem.
  const OutcomeCase cases[] = {
      {"241", UpdateOutcome::kNewerVersion, MessageIcon::kQuestion, "New Update", kNewUpdateText},
      {"2410", UpdateOutcome::kNewerVersion, MessageIcon::kQuestion, "New Update", kNewUpdateText},
      {"240", UpdateOutcome::kNoUpdate, MessageIcon::kInformation, "No Update", kNoUpdateText},
      {"239", UpdateOutcome::kNoUpdate, MessageIcon::kInformation, "No Update", kNoUpdateText},
      {"2.5", UpdateOutcome::kNoUpdate, MessageIcon::kInformation, "No Update", kNoUpdateText},
      {"", UpdateOutcome::kConnectionProblem, MessageIcon::kError, "Error", kConnectionProblem},
      {"v241", UpdateOutcome::kConnectionProblem, MessageIcon::kError, "Error", kConnectionProblem},
  };
  for (const OutcomeCase& test : cases) {
    UpdateFixture update(HttpReply(test.body));
    // Every box is answered No, so even a newer version opens nothing.
    update.fixture.messages.answers = {false};
    EXPECT_EQ(update.Check(), test.outcome) << test.body;
    ASSERT_EQ(update.fixture.messages.shown.size(), 1u) << test.body;
    const testing::ScriptedMessageBoxes::Shown& box = update.fixture.messages.shown[0];
    EXPECT_EQ(box.icon, test.icon) << test.body;
    EXPECT_EQ(box.title, test.title) << test.body;
    EXPECT_EQ(box.text, test.text) << test.body;
    EXPECT_TRUE(update.fixture.opened.empty()) << test.body;  // No was answered
    const std::vector<std::string> requests = update.server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    // The request is an HTTP/1.0 GET of the update file, sent with the program's name and version
    // as User-Agent.
    EXPECT_TRUE(requests[0].starts_with("GET /files/tolvane.dat HTTP/1.0\r\n")) << requests[0];
    EXPECT_NE(requests[0].find("\r\nUser-Agent: Kestrova 2.4\r\n"), std::string::npos);
  }
}

TEST(CheckForUpdateTest, YesToANewerVersionOpensTheProductPage) {
  UpdateFixture update(HttpReply("241"));
  update.fixture.messages.answers = {true};
  EXPECT_EQ(update.Check(), UpdateOutcome::kNewerVersion);
  EXPECT_EQ(update.fixture.opened, std::vector<std::string>{update.server.Address("/tolvane/")});
}

TEST(CheckForUpdateTest, ServersThatDoNotAnswerWellEndInAConnectionProblem) {
  // Four failures: a server that never answers, one that closes at once, one that sends no blank
  // line after the status line, and one that sends a full reply too slowly.
  const std::pair<std::string, LocalHttpServer::Answer> servers[] = {
      {"silent", [](int client) { testing::WaitForClose(client, 5s); }},
      {"closes early", [](int) {}},
      {"no empty line", [](int client) { testing::SendAll(client, "HTTP/1.0 200 OK\r\n241"); }},
      {"slow trickle", [](int client) { testing::Trickle(client, HttpReply("241"), 40ms); }},
  };
  for (const auto& [name, answer] : servers) {
    LocalHttpServer server(answer);
    const ScopedEnvironment site("TOLVANE_SITE_URL", server.Address().c_str());
    WindowFixture fixture;
    EXPECT_EQ(CheckForUpdate(&fixture.window(), fixture.services, fixture.texts, kShortLimits),
              UpdateOutcome::kConnectionProblem)
        << name;
    ASSERT_EQ(fixture.messages.shown.size(), 1u) << name;
    EXPECT_EQ(fixture.messages.shown[0].text, kConnectionProblem) << name;
  }
}

TEST(CheckForUpdateTest, AnEmptyOrUnreadableSiteIsAConnectionProblem) {
  // With no readable site no request is made. One error box still appears, and its Yes answer
  // opens nothing.
  for (const char* bad : {"", "http://", "no site at all"}) {
    const ScopedEnvironment site("TOLVANE_SITE_URL", bad);
    WindowFixture fixture;
    fixture.messages.answers = {true};
    EXPECT_EQ(CheckForUpdate(&fixture.window(), fixture.services, fixture.texts),
              UpdateOutcome::kConnectionProblem)
        << bad;
    ASSERT_EQ(fixture.messages.shown.size(), 1u);
    EXPECT_EQ(fixture.messages.shown[0].text, kConnectionProblem);
    EXPECT_TRUE(fixture.opened.empty());
  }
}

TEST(CheckForUpdateTest, TheWindowRepaintsButTakesNoInputWhileTheCheckWaits) {
  // The reply is held for 300 ms, so the default limits must wait longer than that.
  LocalHttpServer server([](int client) {
    std::this_thread::sleep_for(300ms);
    testing::SendAll(client, HttpReply("240"));
  });
  const ScopedEnvironment site("TOLVANE_SITE_URL", server.Address().c_str());
  WindowFixture fixture;
  fixture.Start();
  MainWindow& window = fixture.window();
  int ticks = 0;
  // Stays true only if the window was enabled at every tick; it turns false once any tick sees the
  // window disabled.
  bool enabledWhileWaiting = true;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    ++ticks;
    enabledWhileWaiting = enabledWhileWaiting && window.isEnabled();
  });
  timer.start(20);
  window.RunCommand(Command::kCheckUpdates);  // command 23
  timer.stop();
  EXPECT_GT(ticks, 3);  // the event loop ran while the reply was awaited
  EXPECT_FALSE(enabledWhileWaiting);
  // The window is enabled again once the check returns.
  EXPECT_TRUE(window.isEnabled());
  ASSERT_EQ(fixture.messages.shown.size(), 1u);
  EXPECT_EQ(fixture.messages.shown[0].title, "No Update");
}

TEST(PeriodicUpdateCheckTest, PeriodsInDaysByUpdateRange) {
  // Ranges 0 to 4 map to 1, 7, 30, 90 and 180 days, and 5 to never. Values outside, such as 6 and
  // -1, fall back to 30 days.
  const std::pair<int, std::optional<int>> cases[] = {
      {0, 1}, {1, 7}, {2, 30}, {3, 90}, {4, 180}, {5, std::nullopt}, {6, 30}, {-1, 30}};
  for (const auto& [range, days] : cases) EXPECT_EQ(UpdatePeriodDays(range), days) << range;
}

TEST(PeriodicUpdateCheckTest, AsksOncePerPeriodWhateverTheAnswer) {
  WindowFixture fixture;
  fixture.settings.updateRange = 1;
  // The last check was eight days ago on a weekly range, so the first call asks.
  fixture.settings.updateDate = kNow - 8 * kDay;
  fixture.messages.answers = {false};
  const auto check = [&](int32_t now) {
    return PeriodicUpdateCheck(&fixture.window(), fixture.settings, fixture.services, fixture.texts, now);
  };
  EXPECT_TRUE(check(kNow));
  ASSERT_EQ(fixture.messages.shown.size(), 1u);
  EXPECT_EQ(fixture.messages.shown[0].icon, MessageIcon::kQuestion);
  EXPECT_EQ(fixture.messages.shown[0].title, "Check for Updates");
  EXPECT_EQ(fixture.messages.shown[0].text, "Do you want to check for updates?");
  EXPECT_EQ(fixture.settings.updateDate, kNow);  // moved although the answer was No

  // The next starts within the week ask nothing, up to the week's last second.
  EXPECT_FALSE(check(kNow + kDay));
  // Exactly 604800 s after the last check does not ask; the period has to be exceeded, so one
  // second more does.
  EXPECT_FALSE(check(kNow + 7 * kDay));
  EXPECT_EQ(fixture.messages.shown.size(), 1u);
  EXPECT_EQ(fixture.settings.updateDate, kNow);
  EXPECT_TRUE(check(kNow + 7 * kDay + 1));
  EXPECT_EQ(fixture.settings.updateDate, kNow + 7 * kDay + 1);
}

TEST(PeriodicUpdateCheckTest, NeverAsksWithUpdateRangeFiveButCommand23StillChecks) {
  UpdateFixture update(HttpReply("240"));
  Settings& settings = update.fixture.settings;
  settings.updateRange = 5;
  // A date of 0 would be overdue for any period, yet range 5 still neither asks nor sends a
  // request.
  settings.updateDate = 0;
  EXPECT_FALSE(PeriodicUpdateCheck(&update.fixture.window(), settings, update.fixture.services,
                                   update.fixture.texts, kNow));
  EXPECT_EQ(settings.updateDate, 0);
  EXPECT_TRUE(update.fixture.messages.shown.empty());
  EXPECT_TRUE(update.server.Requests().empty());

  // The manual command ignores the range and fetches at once.
  update.fixture.window().RunCommand(Command::kCheckUpdates);
  ASSERT_EQ(update.fixture.messages.shown.size(), 1u);
  EXPECT_EQ(update.fixture.messages.shown[0].title, "No Update");
}

TEST(PeriodicUpdateCheckTest, YesRunsTheCheck) {
  UpdateFixture update(HttpReply("241"));
  update.fixture.settings.updateRange = 0;
  update.fixture.settings.updateDate = kNow - 2 * kDay;
  // The first answer is to the prompt and the second to the New Update box, which then opens the
  // product page.
  update.fixture.messages.answers = {true, true};
  EXPECT_TRUE(PeriodicUpdateCheck(&update.fixture.window(), update.fixture.settings,
                                  update.fixture.services, update.fixture.texts, kNow));
  ASSERT_EQ(update.fixture.messages.shown.size(), 2u);
  EXPECT_EQ(update.fixture.messages.shown[1].title, "New Update");
  EXPECT_EQ(update.fixture.opened, std::vector<std::string>{update.server.Address("/tolvane/")});
}

TEST(PeriodicUpdateCheckTest, StartsOnceTheWindowIsShownAndNeverInScreenshotMode) {
  for (const RunMode mode : {RunMode::Normal, RunMode::Screenshots}) {
    WindowFixture fixture;
    fixture.Start();
    // The mode is set before StartPeriodicUpdateCheck, which reads it when its deferred step runs.
    fixture.run.mode = mode;
    fixture.settings.updateRange = 0;
    fixture.settings.updateDate = 0;
    StartPeriodicUpdateCheck(fixture.window());
    EXPECT_TRUE(fixture.messages.shown.empty());  // not before the event loop runs
    // The check is queued on the event loop, so it runs only during this wait; in screenshot mode
    // the settings stay untouched.
    QTest::qWait(50);
    const bool normal = mode == RunMode::Normal;
    EXPECT_EQ(fixture.messages.shown.size(), normal ? 1u : 0u) << normal;
    EXPECT_EQ(fixture.settings.updateDate != 0, normal) << normal;
  }
}

}  // namespace
}  // namespace tolvane
