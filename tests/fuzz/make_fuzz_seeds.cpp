// Writes small seed files for the fuzz targets of programs and animated cursors:
//   make_fuzz_seeds pe FOLDER    programs of 32 and 64 bits with icon and cursor groups,
//                                and smaller kin of the hostile libraries
//   make_fuzz_seeds ani FOLDER   animated cursors with icon, cursor and raw frames, and
//                                one of many frames
#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "support/ani_writer.h"
#include "support/hostile_inputs.h"
#include "support/icon_writer.h"
#include "support/pe_writer.h"

namespace {

using namespace tolvane::testing;

BitmapEntrySpec Small(int side, int bpp, uint8_t shade) {
  return {.width = side,
          .height = side,
          .bpp = bpp,
          .pixel =
              [shade](int x, int y) {
                return Rgba{static_cast<uint8_t>(x * 16 + shade), static_cast<uint8_t>(y * 16),
                            shade, 200};
              },
          .masked = [](int x, int y) { return x == y; }};
}

std::map<std::string, std::string> ProgramSeeds() {
  std::map<std::string, std::string> seeds;
  for (const bool wide : {false, true}) {
    PeContents contents{.wide = wide};
    AddIconGroup(contents, {0, "APP"}, IconOf({Small(8, 32, 1), Small(4, 4, 2)}), 1);
    AddIconGroup(contents, {2}, IconOf({Small(4, 1, 3)}), 5);
    AddIconGroup(contents, {3}, CursorOf({Small(8, 8, 4)}, 2, 3), 7);
    seeds[wide ? "program64.dll" : "program32.dll"] = WritePe(contents).bytes;
  }
  // One group in two languages, each with its own icon of the same number.
  PeContents languages;
  AddIconGroup(languages, {1}, IconOf({Small(4, 24, 5)}), 1);
  const size_t english = languages.resources.size();
  AddIconGroup(languages, {1}, IconOf({Small(4, 32, 6)}), 1);
  for (size_t i = english; i < languages.resources.size(); ++i)
    languages.resources[i].language = 0x407;
  seeds["languages.dll"] = WritePe(languages).bytes;
  // Kin of the hostile libraries, small enough for the fuzzer to change at speed.
  seeds["language-flood.dll"] = LanguageFloodLibrary(257, 300);
  seeds["repeated-icon.dll"] = RepeatedIconLibrary(32, 15);
  seeds["many-groups.dll"] = ManyGroupLibrary(100);
  return seeds;
}

std::map<std::string, std::string> CursorSeeds() {
  const std::string frames[] = {CursorOf({Small(8, 32, 1)}, 1, 1), IconOf({Small(8, 4, 2)}),
                                CursorOf({Small(4, 1, 3), Small(8, 8, 4)}, 2, 2)};
  BitmapEntrySpec raw = Small(8, 8, 5);
  raw.omitMask = true;
  raw.headerHeight = raw.height;
  return {
      {"frames.ani", AniBytes({.frames = {frames[0], frames[1], frames[2]}, .rates = {4, 8, 12}})},
      {"sequence.ani",
       AniBytes({.frames = {frames[0], frames[2]}, .rates = {3, 5, 7}, .sequence = {1, 0, 1}})},
      {"raw.ani", AniBytes({.frames = {BitmapEntryData(Small(8, 24, 6)), BitmapEntryData(raw)},
                            .flags = 0,
                            .frameHeight = 8})},
      {"many-frames.ani", ManyFrameCursor(100)},
  };
}

}  // namespace

int main(int argc, char** argv) {
  const std::string kind = argc == 3 ? argv[1] : "";
  if (kind != "pe" && kind != "ani") {
    std::fprintf(stderr, "usage: make_fuzz_seeds pe|ani FOLDER\n");
    return 2;
  }
  for (const auto& [name, bytes] : kind == "pe" ? ProgramSeeds() : CursorSeeds()) {
    std::ofstream out(std::string(argv[2]) + "/" + name, std::ios::binary);
    out << bytes;
    if (!out) {
      std::fprintf(stderr, "make_fuzz_seeds: cannot write %s in %s\n", name.c_str(), argv[2]);
      return 1;
    }
  }
  return 0;
}
