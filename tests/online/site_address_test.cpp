/*
 * Checks that every page address is built from one site address. That is the build setting when
 * TOLVANE_SITE_URL is unset, and the variable's value when it is set. An empty or unreadable value
 * gives empty strings for every page. Each ScopedEnvironment restores the variable when its scope
 * ends.
 */
#include <gtest/gtest.h>

#include "support/local_http_server.h"
#include "ui/web_targets.h"

namespace tolvane {
namespace {

using testing::ScopedEnvironment;

TEST(SiteAddressTest, TheBuildSettingNamesEveryPage) {
  const ScopedEnvironment site("TOLVANE_SITE_URL", nullptr);
  EXPECT_EQ(SiteAddress(), "https://www.orvandel.example");
  EXPECT_EQ(WebSiteAddress(), "https://www.orvandel.example/");
  EXPECT_EQ(ProductPageAddress(), "https://www.orvandel.example/tolvane/");
  EXPECT_EQ(UpdateFileAddress(), "https://www.orvandel.example/files/tolvane.dat");
  // The two extensions are joined with a hyphen under find/.
  EXPECT_EQ(ConverterSearchAddress("jpg", "png"), "https://www.orvandel.example/find/jpg-png/");
  EXPECT_EQ(UninstallPageAddress(), "https://www.orvandel.example/tolvane/uninstall.html");
  EXPECT_EQ(SupportMailLink(), "mailto:support@orvandel.example");
  EXPECT_EQ(FeedbackMailLink(), "mailto:support@orvandel.example?subject=Kestrova%202.4%20Feedback");
}

TEST(SiteAddressTest, TheEnvironmentReplacesTheSiteForEveryPage) {
  // The slash after the path is kept once, and each page path is appended without doubling it.
  const ScopedEnvironment site("TOLVANE_SITE_URL", "http://127.0.0.1:8080/mirror/");
  EXPECT_EQ(WebSiteAddress(), "http://127.0.0.1:8080/mirror/");
  EXPECT_EQ(ProductPageAddress(), "http://127.0.0.1:8080/mirror/tolvane/");
  EXPECT_EQ(UpdateFileAddress(), "http://127.0.0.1:8080/mirror/files/tolvane.dat");
  EXPECT_EQ(ConverterSearchAddress("ico", "bmp"), "http://127.0.0.1:8080/mirror/find/ico-bmp/");
  EXPECT_EQ(UninstallPageAddress(), "http://127.0.0.1:8080/mirror/tolvane/uninstall.html");
  // The mailbox is not on the site.
  EXPECT_EQ(SupportMailLink(), "mailto:support@orvandel.example");
}

TEST(SiteAddressTest, AnEmptyOrUnreadableSiteMeansNoPages) {
  // The unreadable values include a missing host, a port above 65535 and a value with a space.
  for (const char* bad : {"", "/", "http://", "http://:80", "http://host:99999", "two words"}) {
    const ScopedEnvironment site("TOLVANE_SITE_URL", bad);
    EXPECT_EQ(SiteAddress(), "") << bad;
    EXPECT_EQ(WebSiteAddress(), "") << bad;
    EXPECT_EQ(ProductPageAddress(), "") << bad;
    EXPECT_EQ(UpdateFileAddress(), "") << bad;
    EXPECT_EQ(ConverterSearchAddress("jpg", "png"), "") << bad;
    EXPECT_EQ(UninstallPageAddress(), "") << bad;
  }
}

}  // namespace
}  // namespace tolvane
