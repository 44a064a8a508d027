/*
 * Tests IdentifyFile, which names a file's format from its first bytes or returns
 * kUnrecognizedFile. Table-driven rows cover each signature, near misses that must not match, and
 * files too short to hold a whole signature. Further tests cover empty, missing and directory
 * paths and a large file. Every file is named by the test, never by its content, so the result
 * must come from the bytes alone.
 */
#include "engine/input/identify_file.h"

#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"

namespace tolvane {
namespace {

using namespace std::string_literals;
using testing::TempDir;
using testing::WriteFile;

// Held as a std::string so that it fits the expected column of the row tables alongside literal
// names.
const std::string kNone(kUnrecognizedFile);

TEST(IdentifyFileTest, NamesFormatsFromTheirFirstBytes) {
  const struct {
    std::string what;
    std::string bytes;
    std::string expected;
  } rows[] = {
      {"icon", "\0\0\1\0\1\0\x20\x20\0\0\1\0\x20\0"s, "ICO"},
      {"cursor", "\0\0\2\0\1\0\x20\x20\0\0"s, "CUR"},
      {"icon header of type 3", "\0\0\3\0\1\0\x20\x20\0\0"s, kNone},
      {"png", "\x89PNG\r\n\x1A\n\0\0\0\rIHDR"s, "PNG"},
      {"exe", "MZ\x90\0\3\0"s, "EXE/DLL (MZ/PE/NE)"},
      {"bmp of three bytes", "BM\6", "BMP"},
      {"mp3 with id3 tag", "ID3\4\0\0"s, "MP3/ID3V2"},
      {"mp3 frame", "\xFF\xFB\x90\x64", "MP3"},
      {"flash video", "FLV\1\5\0"s, "FLV"},
      {"asf (16-byte test)", "\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\0\xAA\0\x62\xCE\x6C\1"s,
       "ASF/WMA/WMV"},
      {"sqlite", "SQLite format 3\0\x10\0"s, "SQLITE/DB"},
      {"sqlite without nul", "SQLite format 3!", kNone},
      {"jfif", "\xFF\xD8\xFF\xE0\0\x10JFIF\0\1\1\0"s, "JPEG/JFIF"},
      {"exif",
       "\xFF\xD8\xFF\xE1\x12\x34"
       "Exif\0\0MM\0*"s,
       "JPEG/EXIF"},
      {"app1 without exif",
       "\xFF\xD8\xFF\xE1\x12\x34"
       "Xmp!\0\0"s,
       kNone},
      {"exif without padding",
       "\xFF\xD8\xFF\xE1\x12\x34"
       "Exif\0\1"s,
       kNone},
      {"tiff", "II*\0\x08\0\0\0"s, "TIFF (LE)"},
      {"cr2 replaces tiff", "II*\0\x10\0\0\0CR\2\0"s, "CR2"},
      {"chm", "ITSF\3\0\0\0\x60\0\0\0\1\0"s, "CHM"},
      {"chm of another version", "ITSF\2\0\0\0\x60\0\0\0"s, kNone},
      {"djvu", "AT&TFORM\0\0\1\0DJVU"s, "DJVU"},
      {"djvu without V", "AT&TFORM\0\0\1\0DJXU"s, kNone},
      {"pdf", "%PDF-1.7\n", "PDF"},
      {"pdf without hyphen", "%PDF 1.7\n", kNone},
      {"riff webp", "RIFF\x10\0\0\0WEBPVP8 "s, "WEBP"},
      {"riff ani",
       "RIFF\x10\0\0\0"
       "ACONanih"s,
       "ANI"},
      {"riff of unknown kind",
       "RIFF\x10\0\0\0"
       "XXXX"s,
       kNone},
      {"rar 1.5", "Rar!\x1A\x07\0\xCF"s, "RAR (1.5+)"},
      {"rar 5", "Rar!\x1A\x07\1\0"s, "RAR (5.0+)"},
      {"pbm", "P1\n1 1\n0\n", "PBM"},
      {"pbm without line feed", "P1 1 1 0", kNone},
      {"xz",
       "\xFD"
       "7zXZ\0\0\4"s,
       "XZ"},
      {"rtf", "{\\rtf1\\ansi", "RTF"},
      {"plain text", "hello world", kNone},
  };
  TempDir dir;
  for (const auto& row : rows) {
    // Every file gets a .ico name, whatever its bytes, so a match based on the name would fail the
    // other rows.
    const std::string path = dir / (row.what + ".ico");
    WriteFile(path, row.bytes);
    EXPECT_EQ(IdentifyFile(path), row.expected) << row.what;
  }
}

// A signature that reaches past the end of a short file does not match, even where it
// expects zero bytes there: a truncated file is not reported as the whole format.
TEST(IdentifyFileTest, ShortFilesMatchOnlyTheBytesTheyHave) {
  const struct {
    std::string what;
    std::string bytes;
    std::string expected;
  } rows[] = {
      {"three icon bytes", "\0\0\1"s, kNone},
      {"three tiff bytes", "II*", kNone},
      {"tiff header only", "II*\0"s, "TIFF (LE)"},
      {"tiff cut inside cr2 test", "II*\0\x10\0\0\0C"s, "TIFF (LE)"},
      {"rar cut before last nul", "Rar!\x1A\x07", kNone},
      {"exif cut before padding",
       "\xFF\xD8\xFF\xE1\x12\x34"
       "Exif"s,
       kNone},
  };
  TempDir dir;
  for (const auto& row : rows) {
    const std::string path = dir / row.what;
    WriteFile(path, row.bytes);
    EXPECT_EQ(IdentifyFile(path), row.expected) << row.what;
  }
}

TEST(IdentifyFileTest, UnreadableInputsAreUnrecognized) {
  TempDir dir;
  // An empty file, a missing path and a directory all come back unrecognized rather than as an
  // error.
  WriteFile(dir / "empty.ico", "");
  EXPECT_EQ(IdentifyFile(dir / "empty.ico"), kNone);
  EXPECT_EQ(IdentifyFile(dir / "missing.ico"), kNone);
  EXPECT_EQ(IdentifyFile(dir.path()), kNone);
}

TEST(IdentifyFileTest, ReadsOnlyTheHeader) {
  TempDir dir;
  // Only the first four bytes form the signature. The 100000 bytes after them must not change the
  // answer.
  WriteFile(dir / "big.ico", "\0\0\1\0"s + std::string(100000, '\xAB'));
  EXPECT_EQ(IdentifyFile(dir / "big.ico"), "ICO");
}

}  // namespace
}  // namespace tolvane
