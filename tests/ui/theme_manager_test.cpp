/*
 * Exercises theme loading: the built-in pictures, ScanThemes finding ZIP packs in gfx beside the
 * program, below share/tolvane when installed and below XDG_DATA_HOME/tolvane/gfx for the user,
 * LoadTheme replacing each image set's pictures from a pack's theme.cfg, and the ZIP reading
 * beneath them. Packs are built at run time with libarchive from single-colour PNGs, so the colour
 * at a picture's centre tells which entry it came from. ThemeTest keeps an untouched copy of the
 * built-in images to compare against and points XDG_DATA_HOME at a temporary folder.
 */
#include "ui/theme_manager.h"

#include <QApplication>
#include <QBuffer>
#include <QColor>
#include <QImage>

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "ui/gui_fixture.h"
#include "ui/theme_archive.h"

namespace tolvane {
namespace {

using testing::TempDir;
using testing::WriteFile;

// One entry of a test archive: its name inside the ZIP and its bytes, which need not be a valid
// picture or even non-empty.
struct ZipItem {
  std::string name;
  std::string bytes;
};

struct ArchiveWriterFree {
  void operator()(archive* writer) const { archive_write_free(writer); }
};

// Writes the items in the given order as regular files, keeping duplicate names; WriteFile first
// creates the file, with the pack's folder, before libarchive opens the path.
void WriteZip(const std::string& path, const std::vector<ZipItem>& items) {
  WriteFile(path, "");
  std::unique_ptr<archive, ArchiveWriterFree> writer(archive_write_new());
  ASSERT_EQ(archive_write_set_format_zip(writer.get()), ARCHIVE_OK);
  ASSERT_EQ(archive_write_open_filename(writer.get(), path.c_str()), ARCHIVE_OK);
  for (const ZipItem& item : items) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, item.name.c_str());
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    // The size goes into the entry before its header, and the check below expects
    // archive_write_data to take exactly that many bytes.
    archive_entry_set_size(entry, static_cast<la_int64_t>(item.bytes.size()));
    EXPECT_EQ(archive_write_header(writer.get(), entry), ARCHIVE_OK);
    EXPECT_EQ(archive_write_data(writer.get(), item.bytes.data(), item.bytes.size()),
              static_cast<la_ssize_t>(item.bytes.size()));
    archive_entry_free(entry);
  }
  ASSERT_EQ(archive_write_close(writer.get()), ARCHIVE_OK);
}

// A PNG of one colour.
std::string Png(int width, int height, QColor colour) {
  // ARGB32 keeps an alpha channel; the picture is encoded as PNG in memory through a QBuffer and
  // returned as bytes for a ZipItem.
  QImage image(width, height, QImage::Format_ARGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes.toStdString();
}

std::string Png(int edge, QColor colour) { return Png(edge, edge, colour); }

// theme.cfg text from its lines.
std::string Config(const std::vector<std::string>& lines) {
  // Every line, the last one too, ends with CR LF, since ConfigValue only counts lines ended that
  // way.
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// A single-colour picture keeps its colour at the centre whatever size it is scaled to, so this
// tells which entry a picture came from: red Convert from convert_16.png, blue toolbar New from
// new_32.png.
QColor CentreColour(const QPixmap& picture) {
  const QImage image = picture.toImage();
  return image.pixelColor(image.width() / 2, image.height() / 2);
}

// Pictures need the application, so it comes before the fixture's other members.
struct WithApplication {
  // Members are built in declaration order, so as the first member this makes the application
  // exist before the folders, settings and images.
  WithApplication() { testing::EnsureGuiApplication(); }
};

class ThemeTest : public ::testing::Test {
 protected:
  // builtin_ stays the reference and only images_ is changed by loading; uiSize 2 gives 32-pixel
  // toolbar pictures, so the toolbar takes the _32 entries.
  void SetUp() override {
    // The user's own packs come from here, never from the real home.
    setenv("XDG_DATA_HOME", userData_.path().c_str(), 1);
    builtin_ = LoadBuiltinImages();
    images_ = builtin_;
    settings_.uiSize = 2;
  }
  void TearDown() override { unsetenv("XDG_DATA_HOME"); }

  std::string PackPath(const std::string& id) const { return dir_ / ("gfx/" + id + ".zip"); }
  void WritePack(const std::string& id, const std::vector<ZipItem>& items) { WriteZip(PackPath(id), items); }

  // The theme is set first because LoadTheme reads it from the settings and may rewrite it on
  // fallback; the packs are scanned anew on each call, and the default choice loads all three
  // sets.
  bool Load(const std::string& theme, ThemeSetChoice sets = {}) {
    settings_.uiTheme = theme;
    return LoadTheme(images_, settings_, ScanThemes(dir_.path()), dir_.path(), sets);
  }

  // Compares decoded pixels, so any picture equal to the built-in one counts as built-in.
  bool IsBuiltin(ImageSet set, std::string_view name) const {
    return images_.Pixmap(set, name).toImage() == builtin_.Pixmap(set, name).toImage();
  }

  std::string UserPackPath(const std::string& id) const { return userData_ / ("tolvane/gfx/" + id + ".zip"); }

  WithApplication application_;
  TempDir dir_;
  TempDir userData_;
  Settings settings_;
  ThemeImages builtin_;
  ThemeImages images_;
};

// A pack that supplies New in every set size, Web under a full name, and the Convert button.
std::vector<ZipItem> ColourPack() {
  // Menu New comes from new_16, toolbar New from the entry for the icon size, Convert from
  // convert_16 though it is 64 pixels, and Web from Globe.PNG in both sets; there are no _24 or
  // _48 entries.
  return {{"theme.cfg", Config({"[Theme]", "Name=Colours", "[Buttons]", "Convert=convert", "[Icons]",
                                "New=new", "Web=Globe.PNG"})},
          {"convert_16.png", Png(64, Qt::red)},
          {"new_16.png", Png(16, Qt::green)},
          {"new_32.png", Png(32, Qt::blue)},
          {"new_64.png", Png(64, Qt::yellow)},
          {"Globe.PNG", Png(20, Qt::magenta)}};
}

// Control pictures are 48 pixels except Convert at 64, menu and toolbar ones 16, all with alpha; a
// name outside a set, like Exit for the toolbar, gives a null picture.
TEST_F(ThemeTest, BuiltinPicturesAreCompiledIn) {
  for (ImageSet set : {ImageSet::kControl, ImageSet::kMenu, ImageSet::kToolbar}) {
    for (std::string_view name : ImageNames(set)) {
      const QPixmap picture = builtin_.Pixmap(set, name);
      ASSERT_FALSE(picture.isNull()) << name;
      EXPECT_TRUE(picture.hasAlphaChannel()) << name;
      const int edge = set != ImageSet::kControl ? 16 : name == "Convert" ? 64 : 48;
      EXPECT_EQ(picture.size(), QSize(edge, edge)) << name;
      EXPECT_FALSE(builtin_.Icon(set, name).isNull()) << name;
    }
  }
  EXPECT_EQ(builtin_.AboutBanner().size(), QSize(360, 40));
  EXPECT_TRUE(builtin_.Pixmap(ImageSet::kToolbar, "Exit").isNull());  // not a toolbar image
  EXPECT_TRUE(builtin_.Icon(ImageSet::kMenu, "Nothing").isNull());
}

TEST_F(ThemeTest, OurHanddrawnPackSuppliesEveryPictureAtEverySize) {
  const std::string shipped = std::string(TOLVANE_SOURCE_DIR) + "/data/gfx/handdrawn.zip";
  WriteFile(PackPath("handdrawn"), testing::ReadFile(shipped));

  const ThemeList themes = ScanThemes(dir_.path());
  ASSERT_EQ(themes.size(), 1u);
  EXPECT_EQ(themes[0].id, "handdrawn");
  EXPECT_EQ(themes[0].displayName, "Hand drawn");

  // Loading at each icon size 0 to 4 demands every toolbar picture at 16, 24, 32, 48 and 64
  // pixels; the menu and control checks after the loop see the last load.
  for (int32_t uiSize = 0; uiSize <= 4; ++uiSize) {
    settings_.uiSize = uiSize;
    settings_.uiTheme = "handdrawn";
    ASSERT_TRUE(LoadTheme(images_, settings_, themes, dir_.path()));
    const int edge = ToolbarIconEdge(uiSize);
    for (std::string_view name : kToolbarImageNames)
      EXPECT_EQ(images_.Pixmap(ImageSet::kToolbar, name).size(), QSize(edge, edge)) << name << " " << edge;
  }
  for (std::string_view name : kMenuImageNames)
    EXPECT_EQ(images_.Pixmap(ImageSet::kMenu, name).size(), QSize(16, 16)) << name;
  EXPECT_EQ(images_.Pixmap(ImageSet::kControl, "Convert").size(), QSize(64, 64));
  EXPECT_EQ(images_.Pixmap(ImageSet::kControl, "InFolder").size(), QSize(48, 48));
  // The 64-pixel toolbar pictures are not the scaled-up 16-pixel built-in ones.
  EXPECT_FALSE(IsBuiltin(ImageSet::kToolbar, "Convert"));
  // Every size the pack holds is in the icons, so that a scaled screen draws a sharp one.
  for (ImageSet set : {ImageSet::kMenu, ImageSet::kToolbar}) {
    // Sorted by width so the comparison does not depend on the order the icon lists its sizes.
    QList<QSize> sizes = images_.Icon(set, "New").availableSizes();
    std::ranges::sort(sizes, {}, &QSize::width);
    EXPECT_EQ(sizes, (QList<QSize>{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}}));
  }
}

// Under a dark colour scheme dark outlines are drawn in the scheme's text colour.
TEST(ThemeImagesTest, DarkOutlinesTakeTheTextColourOfADarkScheme) {
  // The ink colour and a half-covered black edge take the text colour but keep their own alpha, so
  // 128 stays 128, while the lighter grey fill keeps its colour.
  QImage picture(3, 1, QImage::Format_ARGB32);
  picture.setPixel(0, 0, qRgba(43, 46, 66, 255));    // the ink of our drawings
  picture.setPixel(1, 0, qRgba(0, 0, 0, 128));       // a half-covered edge
  picture.setPixel(2, 0, qRgba(140, 140, 150, 255)); // a grey fill stays
  const QImage shown = WithOutlines(picture, QColor(230, 230, 230));
  EXPECT_EQ(shown.pixel(0, 0), qRgba(230, 230, 230, 255));
  EXPECT_EQ(shown.pixel(1, 0), qRgba(230, 230, 230, 128));
  EXPECT_EQ(shown.pixel(2, 0), qRgba(140, 140, 150, 255));
}

// Any ZIP file in gfx is a theme, even an empty one or one without theme.cfg, whose identifier
// then stands as name; other files and a folder named .zip are skipped. When theme.cfg is read but
// Name lies past its first 255 bytes, the name is empty, not the identifier.
TEST_F(ThemeTest, ScanListsZipFilesWithTheirDisplayNames) {
  EXPECT_TRUE(ScanThemes(dir_.path()).empty());  // no gfx folder at all

  WritePack("beta", {{"theme.cfg", Config({"[Theme]", "Name=Second one"})}});
  WritePack("Alpha", {{"other.txt", "x"}});  // no theme.cfg: the identifier stands
  WriteFile(PackPath("empty"), "");
  WritePack("late", {{"theme.cfg", Config({"[Theme]", "Author=" + std::string(260, 'a'), "Name=Too far"})}});
  WriteFile(dir_ / "gfx/notes.txt", "not a theme");
  WriteFile(dir_ / "gfx/folder.zip/inside", "a folder, not a pack");

  const ThemeList themes = ScanThemes(dir_.path());
  ASSERT_EQ(themes.size(), 4u);
  EXPECT_EQ(themes[0].id, "Alpha");
  EXPECT_EQ(themes[0].displayName, "Alpha");
  EXPECT_EQ(themes[1].id, "beta");
  EXPECT_EQ(themes[1].displayName, "Second one");
  EXPECT_EQ(themes[2].displayName, "empty");
  EXPECT_EQ(themes[3].id, "late");
  EXPECT_EQ(themes[3].displayName, "");  // "Name" lies beyond the first 255 bytes
}

// A user pack with a shipped pack's identifier takes its place in the list and when loading, so
// colours loads with the user's green New.
TEST_F(ThemeTest, UserPacksJoinTheShippedOnesAndHideThoseOfTheSameName) {
  WritePack("shipped", {{"theme.cfg", Config({"[Theme]", "Name=Shipped"})}});
  WritePack("colours", {{"theme.cfg", Config({"[Theme]", "Name=Shipped colours"})}});
  WriteZip(UserPackPath("colours"), ColourPack());
  WriteZip(UserPackPath("mine"), {{"theme.cfg", Config({"[Theme]", "Name=Mine"})}});

  const ThemeList themes = ScanThemes(dir_.path());
  ASSERT_EQ(themes.size(), 3u);
  EXPECT_EQ(themes[0].displayName, "Colours");  // the user's copy
  EXPECT_EQ(themes[1].displayName, "Mine");
  EXPECT_EQ(themes[2].displayName, "Shipped");
  ASSERT_TRUE(Load("colours"));
  EXPECT_EQ(CentreColour(images_.Pixmap(ImageSet::kMenu, "New")), QColor(Qt::green));

  // A user folder that cannot be read leaves the shipped packs.
  std::filesystem::remove_all(userData_ / "tolvane");
  // A file where the user's gfx folder should be drops the user packs but keeps the two shipped
  // ones.
  WriteFile(userData_ / "tolvane/gfx", "a file where the folder should be");
  EXPECT_EQ(ScanThemes(dir_.path()).size(), 2u);
}

// With bin/ as the program folder, the pack is found in ../share/tolvane/gfx.
TEST_F(ThemeTest, InstalledProgramFindsThePackBelowShare) {
  // bin/tolvane with its data in share/tolvane/, as the installation lays them out.
  WriteZip(dir_ / "share/tolvane/gfx/colours.zip", ColourPack());
  std::filesystem::create_directories(dir_ / "bin");
  const ThemeList themes = ScanThemes(dir_ / "bin/");
  ASSERT_EQ(themes.size(), 1u);
  EXPECT_EQ(themes[0].displayName, "Colours");
  settings_.uiTheme = "colours";
  ASSERT_TRUE(LoadTheme(images_, settings_, themes, dir_ / "bin/"));
  EXPECT_EQ(CentreColour(images_.Pixmap(ImageSet::kControl, "Convert")), QColor(Qt::red));
}

// Buttons feeds the control set and Icons the menu and toolbar sets; at size 2 the menu takes
// new_16 and the toolbar new_32, so each colour shows the entry used.
TEST_F(ThemeTest, LoadThemeTakesEachSetsEntries) {
  WritePack("colours", ColourPack());
  ASSERT_TRUE(Load("colours"));

  EXPECT_EQ(CentreColour(images_.Pixmap(ImageSet::kControl, "Convert")), QColor(Qt::red));
  EXPECT_EQ(CentreColour(images_.Pixmap(ImageSet::kMenu, "New")), QColor(Qt::green));
  EXPECT_EQ(CentreColour(images_.Pixmap(ImageSet::kToolbar, "New")), QColor(Qt::blue));
  // A value with ".png" in any case is the full entry name for both sets.
  EXPECT_EQ(CentreColour(images_.Pixmap(ImageSet::kMenu, "Web")), QColor(Qt::magenta));
  EXPECT_EQ(CentreColour(images_.Pixmap(ImageSet::kToolbar, "Web")), QColor(Qt::magenta));
  // Names the pack leaves out keep the built-in pictures.
  EXPECT_TRUE(IsBuiltin(ImageSet::kMenu, "Help"));
  EXPECT_TRUE(IsBuiltin(ImageSet::kControl, "InFiles"));
  EXPECT_EQ(settings_.uiTheme, "colours");

  // A new icon size reloads the toolbar set alone, from the _64 entries.
  settings_.uiSize = 4;
  // Reloading only the toolbar at size 4 turns its New yellow from new_64, while menu New keeps
  // its green.
  ASSERT_TRUE(Load("colours", {.control = false, .menu = false, .toolbar = true}));
  EXPECT_EQ(CentreColour(images_.Pixmap(ImageSet::kToolbar, "New")), QColor(Qt::yellow));
  EXPECT_EQ(CentreColour(images_.Pixmap(ImageSet::kToolbar, "Web")), QColor(Qt::magenta));
  EXPECT_EQ(CentreColour(images_.Pixmap(ImageSet::kMenu, "New")), QColor(Qt::green));
}

// Loading webonly returns every picture to the built-in one before applying its own, so only Web
// changes, to cyan.
TEST_F(ThemeTest, ChangingThemeDropsThePreviousThemesPictures) {
  WritePack("colours", ColourPack());
  WritePack("webonly", {{"theme.cfg", Config({"[Icons]", "Web=web"})}, {"web_16.png", Png(16, Qt::cyan)}});
  ASSERT_TRUE(Load("colours"));
  ASSERT_TRUE(Load("webonly"));
  EXPECT_TRUE(IsBuiltin(ImageSet::kMenu, "New"));
  EXPECT_TRUE(IsBuiltin(ImageSet::kControl, "Convert"));
  EXPECT_EQ(CentreColour(images_.Pixmap(ImageSet::kMenu, "Web")), QColor(Qt::cyan));
}

// With no packs, Load fails and leaves the setting and built-in pictures; once packs exist, an
// unknown, a path-like and an empty identifier all fall back to colours, the last pack scanned,
// and the setting is rewritten to it.
TEST_F(ThemeTest, MissingThemeFallsBackToTheLastPackFound) {
  EXPECT_FALSE(Load("gone"));  // nothing to fall back to
  EXPECT_EQ(settings_.uiTheme, "gone");
  EXPECT_TRUE(IsBuiltin(ImageSet::kMenu, "New"));

  WritePack("alpha", {{"theme.cfg", Config({"[Icons]", "New=a"})}, {"a_16.png", Png(16, Qt::red)}});
  WritePack("colours", ColourPack());
  for (const std::string& missing : {std::string("gone"), std::string("../gfx/colours"), std::string()}) {
    // Reset so the green New can only come from this fallback.
    images_ = builtin_;
    EXPECT_TRUE(Load(missing)) << missing;
    EXPECT_EQ(settings_.uiTheme, "colours") << missing;
    EXPECT_EQ(CentreColour(images_.Pixmap(ImageSet::kMenu, "New")), QColor(Qt::green)) << missing;
  }
}

// A broken pack leaves every picture built-in and the setting on its own identifier; Load returns
// true only when theme.cfg was read, so bad pictures still give true.
TEST_F(ThemeTest, BrokenPacksLeaveTheBuiltinPictures) {
  const std::string newConfig = Config({"[Buttons]", "Convert=convert", "[Icons]", "New=new"});
  // Appended to an entry, these bytes make it too large to be read.
  const std::string padding(kMaxThemeEntryBytes, '\0');
  struct BrokenPack {
    const char* label;
    bool configRead;
    std::vector<ZipItem> items;  // empty: the pack is the bytes below, not a ZIP
    std::string rawBytes;
  };
  const BrokenPack packs[] = {
      {"not a ZIP", false, {}, "PK but not really a zip archive"},
      {"no theme.cfg", false, {{"new_16.png", Png(16, Qt::red)}, {"convert_16.png", Png(64, Qt::red)}}, ""},
      {"huge theme.cfg", false, {{"theme.cfg", newConfig + padding}, {"new_16.png", Png(16, Qt::red)}}, ""},
      {"pictures missing", true, {{"theme.cfg", newConfig}, {"other_16.png", Png(16, Qt::red)}}, ""},
      {"pictures empty", true, {{"theme.cfg", newConfig}, {"new_16.png", ""}, {"new_32.png", ""}}, ""},
      {"pictures corrupt",
       true,
       {{"theme.cfg", newConfig},
        {"new_16.png", Png(16, Qt::red).substr(0, 30)},
        {"new_32.png", "\x89PNG\r\n\x1a\n garbage"},
        {"convert_16.png", "GIF89a"}},
       ""},
      {"pictures too large",
       true,
       {{"theme.cfg", newConfig},
        {"new_16.png", Png(16, Qt::red) + padding},
        {"new_32.png", Png(4000, 1, Qt::red)},
        {"convert_16.png", Png(64, Qt::red) + padding}},
       ""},
  };
  WritePack("colours", ColourPack());
  for (const BrokenPack& pack : packs) {
    if (pack.items.empty())
      WriteFile(PackPath("broken"), pack.rawBytes);
    else
      WritePack("broken", pack.items);
    // Starting from colours means a pack that failed to reset the pictures would show coloured
    // ones.
    ASSERT_TRUE(Load("colours"));  // start from another theme's pictures
    EXPECT_EQ(Load("broken"), pack.configRead) << pack.label;
    EXPECT_EQ(settings_.uiTheme, "broken") << pack.label;
    for (ImageSet set : {ImageSet::kControl, ImageSet::kMenu, ImageSet::kToolbar})
      for (std::string_view name : ImageNames(set)) EXPECT_TRUE(IsBuiltin(set, name)) << pack.label << " " << name;
  }
}

// Cut to a quarter, a half and ten bytes short, the pack may load or fail, but no picture may end
// up null.
TEST_F(ThemeTest, TruncatedPackNeverBreaksThePictures) {
  WritePack("colours", ColourPack());
  const std::string whole = testing::ReadFile(PackPath("colours"));
  for (size_t cut : {whole.size() / 4, whole.size() / 2, whole.size() - 10}) {
    WriteFile(PackPath("colours"), whole.substr(0, cut));
    images_ = builtin_;
    Load("colours");
    for (ImageSet set : {ImageSet::kControl, ImageSet::kMenu, ImageSet::kToolbar})
      for (std::string_view name : ImageNames(set)) EXPECT_FALSE(images_.Pixmap(set, name).isNull()) << cut;
  }
}

// The first of two entries named a is read; an oversized entry is skipped, or cut to the limit
// with kReadPrefix; an empty one gives nothing, and names match with their case. A file that is
// not a ZIP, or is missing, gives false without calling back.
TEST(ZipEntriesTest, ReadsNamedEntriesWithinTheLimit) {
  TempDir dir;
  const std::string path = dir / "pack.zip";
  WriteZip(path, {{"a", "first"}, {"a", "second"}, {"big", std::string(100, 'x')}, {"zero", ""}, {"B", "b"}});

  EXPECT_EQ(ReadZipEntry(path, "a", 10, OversizeEntry::kSkip), "first");
  EXPECT_EQ(ReadZipEntry(path, "big", 10, OversizeEntry::kSkip), std::nullopt);
  EXPECT_EQ(ReadZipEntry(path, "big", 10, OversizeEntry::kReadPrefix), std::string(10, 'x'));
  EXPECT_EQ(ReadZipEntry(path, "zero", 10, OversizeEntry::kSkip), std::nullopt);
  EXPECT_EQ(ReadZipEntry(path, "b", 10, OversizeEntry::kSkip), std::nullopt);  // names match exactly

  WriteFile(dir / "text.zip", "plain text");
  EXPECT_FALSE(ReadZipEntries(dir / "text.zip", {"a"}, 10, OversizeEntry::kSkip,
                              [](const std::string&, std::string) { ADD_FAILURE(); }));
  EXPECT_FALSE(ReadZipEntries(dir / "missing.zip", {"a"}, 10, OversizeEntry::kSkip,
                              [](const std::string&, std::string) { ADD_FAILURE(); }));
}

// Sizes 0 to 4 give 16, 24, 32, 48 and 64 pixels; any other, like 5 or -1, falls back to 16.
TEST(ToolbarIconEdgeTest, MapsUiSizeToPixels) {
  const std::pair<int32_t, int> cases[] = {{0, 16}, {1, 24}, {2, 32}, {3, 48}, {4, 64}, {5, 16}, {-1, 16}};
  for (auto [uiSize, edge] : cases) EXPECT_EQ(ToolbarIconEdge(uiSize), edge) << uiSize;
}

}  // namespace
}  // namespace tolvane
