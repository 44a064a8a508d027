#include "engine/input/identify_file.h"

#include <algorithm>
#include <string_view>

#include "engine/input/animated_cursor.h"
#include "engine/input/pe_resources.h"
#include "platform/file_io.h"

namespace tolvane {
namespace {

constexpr size_t kHeaderSize = 20;

// Bytes expected at an offset of the file's header.
struct ByteTest {
  size_t offset;
  std::string_view bytes;
};

// A format and the tests that must all hold; unused test slots are empty and always
// hold. Every row's first test starts at offset 0, so the rows fall into groups by the
// file's first byte.
struct Signature {
  ByteTest tests[3];
  std::string_view name;
};

using namespace std::string_view_literals;

// Grouped by first byte. Within a group a later row that holds replaces an earlier
// one, so a more specific form (CR2 within TIFF) follows the general one.
constexpr Signature kSignatures[] = {
    {{{0, "\x00\x00\x01\x00"sv}}, "ICO"},
    {{{0, "\x00\x00\x02\x00"sv}}, "CUR"},
    {{{0, "\x00\x00\x01\xB3"sv}}, "MPEG"},
    {{{0, "\x00\x00\x01\xBA"sv}}, "MPG/VOB"},
    {{{0, "\x1A\x45\xDF\xA3"sv}}, "MKV/MKA/WEBM"},
    {{{0, "\x1BLua"sv}}, "LUAC"},
    {{{0, "\x1F\x8B"sv}}, "GZ"},
    {{{0, "%!PS"sv}}, "PS"},
    {{{0, "%PDF"sv}, {4, "-"sv}}, "PDF"},
    {{{0, "**ACE**"sv}}, "ACE"},
    {{{0, "/* XPM */"sv}}, "XPM"},
    {{{0, "\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C"sv}}, "ASF/WMA/WMV"},
    {{{0, "1\n00"sv}}, "SRT"},
    {{{0, "7z\xBC\xAF\x27\x1C"sv}}, "7Z"},
    {{{0, "8BPS"sv}}, "PSD"},
    {{{0, "AGD3"sv}}, "FH8"},
    {{{0, "AT&TFORM"sv}, {12, "DJ"sv}, {14, "V"sv}}, "DJVU"},
    {{{0, "BLENDER"sv}}, "BLEND"},
    {{{0, "BM"sv}}, "BMP"},
    {{{0, "BPG\xFB"sv}}, "BPG"},
    {{{0, "BZh"sv}}, "BZ2"},
    {{{0, "CWS"sv}}, "SWF"},
    {{{0, "DRACO"sv}}, "DRC"},
    {{{0, "FLIF"sv}}, "FLIF"},
    {{{0, "FWS"sv}}, "SWF"},
    {{{0, "FLV"sv}}, "FLV"},
    {{{0, "GIF87a"sv}}, "GIF87A"},
    {{{0, "GIF89a"sv}}, "GIF89A"},
    {{{0, "II*\x00"sv}}, "TIFF (LE)"},
    {{{0, "II*\x00"sv}, {4, "\x10\x00\x00\x00"sv}, {8, "CR"sv}}, "CR2"},
    {{{0, "ITSF"sv}, {4, "\x03\x00\x00\x00"sv}, {8, "\x60\x00\x00\x00"sv}}, "CHM"},
    {{{0, "ID3"sv}}, "MP3/ID3V2"},
    {{{0, "ISc("sv}}, "CAB (IS)"},
    {{{0, "LZIP"sv}}, "LZ"},
    {{{0, "MLVI"sv}}, "MLV"},
    {{{0, "MM\x00*"sv}}, "TIFF (BE)"},
    {{{0, "MSCF"sv}}, "CAB"},
    {{{0, "MThd"sv}}, "MID/MIDI"},
    {{{0, "MZ"sv}}, "EXE/DLL (MZ/PE/NE)"},
    {{{0, "NURUIMG"sv}}, "NUI"},
    {{{0, "NURUPAL"sv}}, "NUP"},
    {{{0, "OggS"sv}}, "OGG/OGA/OGV"},
    {{{0, "P1\n"sv}}, "PBM"},
    {{{0, "P2\n"sv}}, "PGM"},
    {{{0, "P3\n"sv}}, "PPM"},
    {{{0, "PK\x03\x04"sv}}, "ZIP"},
    {{{0, "PK\x05\x06"sv}}, "ZIP (E)"},
    {{{0, "PK\x07\x08"sv}}, "ZIP (S)"},
    {{{0, "RIFF"sv}, {8, "ACON"sv}}, "ANI"},
    {{{0, "RIFF"sv}, {8, "AVI "sv}}, "AVI"},
    {{{0, "RIFF"sv}, {8, "WAVE"sv}}, "WAV"},
    {{{0, "RIFF"sv}, {8, "WEBP"sv}}, "WEBP"},
    {{{0, "Rar!\x1A\x07\x00"sv}}, "RAR (1.5+)"},
    {{{0, "Rar!\x1A\x07\x01\x00"sv}}, "RAR (5.0+)"},
    {{{0, "SDPX"sv}}, "DPX (BE)"},
    {{{0, "SQLite format 3\x00"sv}}, "SQLITE/DB"},
    {{{0, "XPDS"sv}}, "DPX (LE)"},
    {{{0, "ZM"sv}}, "EXE (ZM)"},
    {{{0, "\x60\xEA"sv}}, "ARJ"},
    {{{0, "fLaC"sv}}, "FLAC"},
    {{{0, "ftyp3g"sv}}, "3GP"},
    {{{0, "gimp xcf"sv}}, "XCF"},
    {{{0, "tox3"sv}}, "TOX"},
    {{{0, "v/1\x01"sv}}, "EXR"},
    {{{0, "xar!"sv}}, "XAR"},
    {{{0, "{\\rtf1"sv}}, "RTF"},
    {{{0, "\x80\x2A\x5F\xD7"sv}}, "CIN"},
    {{{0, "\x89PNG\r\n\x1A\n"sv}}, "PNG"},
    {{{0, "\xCA\xFE\xBA\xBE"sv}}, "CLASS"},
    {{{0, "\xCF\x84\x01"sv}}, "LEP"},
    {{{0, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"sv}}, "DOC/XLS/PPT"},
    {{{0, "\xD7\xCD\xC6\x9A"sv}}, "WMF"},
    {{{0, "\xFD\x37zXZ\x00"sv}}, "XZ"},
    {{{0, "\xFF\xD8\xFF\xDB"sv}}, "JPG"},
    {{{0, "\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01"sv}}, "JPEG/JFIF"},
    {{{0, "\xFF\xD8\xFF\xEE"sv}}, "JPEG"},
    {{{0, "\xFF\xD8\xFF\xE1"sv}, {6, "Exif"sv}, {10, "\x00\x00"sv}}, "JPEG/EXIF"},
    {{{0, "\xFF\xF2"sv}}, "MP3"},
    {{{0, "\xFF\xF3"sv}}, "MP3"},
    {{{0, "\xFF\xFB"sv}}, "MP3"},
};

// A test holds only on bytes the file really has: a short file does not match a
// signature that reaches past its end, even where that signature expects zeros.
bool Holds(const ByteTest& test, std::string_view header) {
  return test.offset + test.bytes.size() <= header.size() &&
         header.substr(test.offset, test.bytes.size()) == test.bytes;
}

}  // namespace

InputContainer ContainerOf(std::string_view head) {
  if (LooksLikePe(head)) return InputContainer::Program;
  if (LooksLikeAni(head)) return InputContainer::AnimatedCursor;
  return InputContainer::Icon;
}

std::string IdentifyFile(const std::string& path) {
  const std::optional<std::string> header = ReadFileBytes(path, kHeaderSize);
  if (!header || header->empty()) return std::string(kUnrecognizedFile);
  std::string_view result = kUnrecognizedFile;
  for (const Signature& signature : kSignatures) {
    if (std::ranges::all_of(signature.tests,
                            [&](const ByteTest& test) { return Holds(test, *header); }))
      result = signature.name;
  }
  return std::string(result);
}

}  // namespace tolvane
