/*
 * Tests the capture of messages posted by the image libraries. A LibraryMessageCapture collects
 * the messages posted on its own thread as "source: text" lines. A nested capture keeps its
 * messages from the outer one unless PassOn hands them outward. Messages are flattened into one
 * trimmed line, and repeats are bounded.
 */
#include "engine/core/library_messages.h"

#include <IL/il.h>
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/writers/encoded_bytes.h"
#include "engine/core/image_libraries.h"
#include "support/image_fixtures.h"

namespace tolvane {
namespace {

// A substring match is used because library messages carry more text than the part checked.
bool Contains(const std::vector<std::string>& messages, const std::string& part) {
  for (const std::string& message : messages)
    if (message.find(part) != std::string::npos) return true;
  return false;
}

TEST(LibraryMessagesTest, FreeImageAndLibtiffSpeakIntoTheCaptureNotOnStandardError) {
  const ImageHandle image = testing::MakeImage(4, 4, 24);
  ::testing::internal::CaptureStderr();
  LibraryMessageCapture capture;
  // FreeImage refuses icons of one pixel and says why.
  EXPECT_FALSE(EncodeWithFreeImage(FIF_ICO, testing::MakeImage(1, 1, 32).get(), 0));
  // libtiff warns about the legacy Deflate identifier on every such file.
  EXPECT_TRUE(EncodeWithFreeImage(FIF_TIFF, image.get(), TIFF_DEFLATE));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(Contains(capture.messages(), "FreeImage (ICO): Unsupported icon size"))
      << capture.Joined();
  EXPECT_TRUE(Contains(capture.messages(), "libtiff warning: TIFFWriteDirectorySec: Creating TIFF "
                                           "with legacy Deflate codec identifier"))
      << capture.Joined();
}

// The first message on the other thread is posted before any capture exists there, so it is
// dropped rather than reaching this thread's capture.
TEST(LibraryMessagesTest, EachThreadKeepsItsOwnMessagesAndMessagesWithoutACaptureAreDropped) {
  LibraryMessageCapture mine;
  std::vector<std::string> theirs;
  std::thread other([&] {
    PostLibraryMessage("test", "said where nobody listens");
    LibraryMessageCapture capture;
    PostLibraryMessage("test", "said on the other thread");
    theirs = capture.messages();
  });
  other.join();
  PostLibraryMessage("test", "said here");
  EXPECT_EQ(mine.messages(), std::vector<std::string>{"test: said here"});
  EXPECT_EQ(theirs, std::vector<std::string>{"test: said on the other thread"});
}

TEST(LibraryMessagesTest, InnerCapturesKeepTheirMessagesUntilTheyPassThemOn) {
  LibraryMessageCapture outer;
  {
    // A capture that ends without PassOn takes its messages with it. PassOn moves them to the
    // outer capture in order and leaves the inner one empty.
    LibraryMessageCapture kept;
    PostLibraryMessage("test", "a failed first attempt");
  }
  {
    LibraryMessageCapture passed;
    PostLibraryMessage("test", "the reason that counts");
    passed.PassOn();
    EXPECT_TRUE(passed.messages().empty());
  }
  PostLibraryMessage("test", "after the inner ones");
  EXPECT_EQ(outer.messages(),
            (std::vector<std::string>{"test: the reason that counts", "test: after the inner ones"}));
}

TEST(LibraryMessagesTest, MessagesBecomeOneTrimmedLineAndRepetitionIsBounded) {
  LibraryMessageCapture capture;
  PostLibraryMessage("lib", "  Error: first line\n\tsecond line  \n");
  // A message that is only whitespace adds no line.
  PostLibraryMessage("lib", " \n ");
  EXPECT_EQ(capture.messages(), std::vector<std::string>{"lib: Error: first line second line"});
  EXPECT_EQ(ReasonWithMessages("cannot write", capture),
            "cannot write: lib: Error: first line second line");
  for (int i = 0; i < 1000; ++i) PostLibraryMessage("lib", "again");
  // A thousand repeats leave at most 25 lines, the last of which is a note that more were left
  // out.
  EXPECT_LE(capture.messages().size(), 25u);
  EXPECT_EQ(capture.messages().back(), "(further messages left out)");

  const LibraryMessageCapture quiet;
  EXPECT_EQ(ReasonWithMessages("cannot write", quiet), "cannot write");
}

TEST(LibraryMessagesTest, DevilErrorsArePostedWithTheirText) {
  InitialiseImageLibraries();
  // The loop drains errors left from earlier DevIL calls, so the capture sees only this failed
  // load. PostDevilErrors must leave DevIL's error stack empty.
  while (ilGetError() != IL_NO_ERROR) {
  }
  LibraryMessageCapture capture;
  ILuint name = 0;
  ilGenImages(1, &name);
  ilBindImage(name);
  const char junk[] = "not an image";
  EXPECT_FALSE(ilLoadL(IL_BMP, junk, sizeof junk));
  ilDeleteImages(1, &name);
  PostDevilErrors();
  ASSERT_FALSE(capture.messages().empty());
  EXPECT_EQ(capture.messages().front().rfind("DevIL: ", 0), 0u) << capture.Joined();
  EXPECT_EQ(ilGetError(), static_cast<ILenum>(IL_NO_ERROR));
}

}  // namespace
}  // namespace tolvane
