// Draws the built-in interface pictures, the "handdrawn" theme pack and the
// application icon.
//
// Usage: make_themes DATA_FOLDER
// Writes DATA_FOLDER/builtin/ (the pictures compiled into the program),
// DATA_FOLDER/gfx/handdrawn.zip (the default theme pack) and DATA_FOLDER/icons/hicolor/
// (the application icon as SVG and as PNG at every size the desktop asks for).
#include <archive.h>
#include <archive_entry.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "drawings.h"

namespace {

using makethemes::DrawApplicationIcon;
using makethemes::DrawBanner;
using makethemes::DrawPicture;

// Parallel to kButtonSizes: entry i is drawn at kButtonSizes[i] pixels, so "Convert" is 64 x 64
// and the two input buttons 48 x 48; both arrays must keep the same length and order.
constexpr std::string_view kButtonNames[] = {"Convert", "InFiles", "InFolder"};
constexpr int kButtonSizes[] = {64, 48, 48};
constexpr std::string_view kIconNames[] = {
    "New",    "Add",       "OutFolder", "OutFormat",       "FavFolder",   "ImportFiles", "ExportFiles",
    "Exit",   "Copy",      "Delete",    "SelectAll",       "Convert",     "CustomConverter",
    "Preferences", "Help", "Email",     "Web",             "Updates",     "About"};
// Each icon goes into the theme pack once per size here, so the 19 icon names give 95 PNG entries.
constexpr int kPackIconSizes[] = {16, 24, 32, 48, 64};
constexpr int kBuiltinIconSize = 16;
constexpr time_t kEntryTime = 1704067200;  // 2024-01-01, so that rebuilt packs are identical
constexpr int kApplicationIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
constexpr int kApplicationIconSvgEdge = 128;
constexpr std::string_view kApplicationIconName = "tolvane";

// Deleters for std::unique_ptr, so every Cairo surface and context and the zip writer is released
// on each early return as well as at the end.
struct SurfaceCloser {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextCloser {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
struct ArchiveCloser {
  void operator()(archive* writer) const { archive_write_free(writer); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceCloser>;

// Lower-cases byte by byte through unsigned char, which keeps std::tolower defined for bytes above
// 127; "InFiles" becomes "infiles" for file names.
std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// Returns nullptr when DrawPicture does not know the name; callers check this. The context is
// destroyed before the surface is returned, and the flush makes the drawn pixels visible to the
// PNG writers.
Surface DrawToSurface(std::string_view name, int pixels) {
  Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels, pixels));
  std::unique_ptr<cairo_t, ContextCloser> cr(cairo_create(surface.get()));
  if (!DrawPicture(name, cr.get(), pixels)) return nullptr;
  cairo_surface_flush(surface.get());
  return surface;
}

// Stream callback for cairo_surface_write_to_png_stream: each chunk cairo produces is appended to
// the std::string passed as closure, and it never reports an error.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// Builds the PNG in memory for the zip entries; the status of the write is not checked, so a
// failed encoding yields a short or empty string.
std::string PngBytes(cairo_surface_t* surface) {
  std::string bytes;
  cairo_surface_write_to_png_stream(surface, AppendBytes, &bytes);
  return bytes;
}

// Creates any missing parent folders first, so callers can name nested paths such as
// builtin/buttons/convert.png directly.
bool WritePng(cairo_surface_t* surface, const std::filesystem::path& path) {
  std::filesystem::create_directories(path.parent_path());
  return cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

// Writes buttons, then 16-pixel icons, then the banner, and stops at the first picture that cannot
// be drawn or saved.
bool WriteBuiltin(const std::filesystem::path& folder) {
  for (size_t i = 0; i < std::size(kButtonNames); ++i) {
    Surface surface = DrawToSurface(kButtonNames[i], kButtonSizes[i]);
    if (!surface || !WritePng(surface.get(), folder / "buttons" / (Lower(kButtonNames[i]) + ".png"))) return false;
  }
  for (std::string_view name : kIconNames) {
    Surface surface = DrawToSurface(name, kBuiltinIconSize);
    if (!surface || !WritePng(surface.get(), folder / "icons" / (Lower(name) + ".png"))) return false;
  }
  // The banner uses RGB24, which has no alpha channel, so the PNG comes out opaque.
  Surface banner(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 360, 40));
  std::unique_ptr<cairo_t, ContextCloser> cr(cairo_create(banner.get()));
  DrawBanner(cr.get());
  cairo_surface_flush(banner.get());
  return WritePng(banner.get(), folder / "about_banner.png");
}

// Lays the icon out as hicolor/NxN/apps/NAME.png for each size, e.g. 48 gives
// 48x48/apps/tolvane.png, plus hicolor/scalable/apps/NAME.svg.
bool WriteApplicationIcon(const std::filesystem::path& hicolor) {
  const std::string file(kApplicationIconName);
  for (int pixels : kApplicationIconSizes) {
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels, pixels));
    std::unique_ptr<cairo_t, ContextCloser> cr(cairo_create(surface.get()));
    DrawApplicationIcon(cr.get(), pixels);
    cairo_surface_flush(surface.get());
    const std::string size = std::to_string(pixels) + "x" + std::to_string(pixels);
    if (!WritePng(surface.get(), hicolor / size / "apps" / (file + ".png"))) return false;
  }
  const std::filesystem::path svg = hicolor / "scalable" / "apps" / (file + ".svg");
  std::filesystem::create_directories(svg.parent_path());
  // Cairo writes the SVG file itself as the surface is drawn and finished; the folder has to exist
  // before this call.
  Surface surface(cairo_svg_surface_create(svg.c_str(), kApplicationIconSvgEdge, kApplicationIconSvgEdge));
  {
    std::unique_ptr<cairo_t, ContextCloser> cr(cairo_create(surface.get()));
    DrawApplicationIcon(cr.get(), kApplicationIconSvgEdge);
  }
  cairo_surface_finish(surface.get());
  // The finished surface's status is the only report of whether the SVG reached the disk.
  return cairo_surface_status(surface.get()) == CAIRO_STATUS_SUCCESS;
}

struct PackEntry {
  std::string name;
  std::string bytes;
};

// Each button becomes button_<lower>.png and each icon <lower>_<size>.png, e.g. "add_24.png"; the
// [Icons] section lists only the lower-case base name, so the size suffix is left to whoever reads
// the pack. Lines end in CR LF.
std::vector<PackEntry> HanddrawnEntries() {
  std::vector<PackEntry> entries;
  std::string config = "[Theme]\r\nName=Hand drawn\r\n\r\n[Buttons]\r\n";
  for (size_t i = 0; i < std::size(kButtonNames); ++i) {
    const std::string file = "button_" + Lower(kButtonNames[i]) + ".png";
    config += std::string(kButtonNames[i]) + "=" + file + "\r\n";
    entries.push_back({file, PngBytes(DrawToSurface(kButtonNames[i], kButtonSizes[i]).get())});
  }
  config += "\r\n[Icons]\r\n";
  for (std::string_view name : kIconNames) {
    config += std::string(name) + "=" + Lower(name) + "\r\n";
    for (int pixels : kPackIconSizes)
      entries.push_back({Lower(name) + "_" + std::to_string(pixels) + ".png",
                         PngBytes(DrawToSurface(name, pixels).get())});
  }
  // theme.cfg can only be added once both loops have finished the text, and it is moved to the
  // front so it is the first entry in the archive.
  entries.insert(entries.begin(), {"theme.cfg", config});
  return entries;
}

// Entries are written in vector order as deflate-compressed regular files with fixed permissions.
bool WriteZip(const std::filesystem::path& path, const std::vector<PackEntry>& entries) {
  std::filesystem::create_directories(path.parent_path());
  std::unique_ptr<archive, ArchiveCloser> writer(archive_write_new());
  if (archive_write_set_format_zip(writer.get()) != ARCHIVE_OK ||
      archive_write_zip_set_compression_deflate(writer.get()) != ARCHIVE_OK ||
      archive_write_open_filename(writer.get(), path.c_str()) != ARCHIVE_OK)
    return false;
  for (const PackEntry& item : entries) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, item.name.c_str());
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    // The size has to be set before the header is written; the data write then has to return
    // exactly that many bytes or the whole pack counts as failed.
    archive_entry_set_size(entry, static_cast<la_int64_t>(item.bytes.size()));
    archive_entry_set_mtime(entry, kEntryTime, 0);
    const bool ok = archive_write_header(writer.get(), entry) == ARCHIVE_OK &&
                    archive_write_data(writer.get(), item.bytes.data(), item.bytes.size()) ==
                        static_cast<la_ssize_t>(item.bytes.size());
    // Freed on every iteration, including the failing one, before returning.
    archive_entry_free(entry);
    if (!ok) return false;
  }
  // Closing writes the zip's trailing directory; the return value of this call decides success.
  return archive_write_close(writer.get()) == ARCHIVE_OK;
}

}  // namespace

// Runs the three outputs in order and stops at the first failure: exit code 2 for wrong usage, 1
// when a step fails, 0 when all three are written.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_themes DATA_FOLDER\n");
    return 2;
  }
  const std::filesystem::path data = argv[1];
  if (!WriteBuiltin(data / "builtin")) {
    std::fprintf(stderr, "make_themes: cannot write the built-in pictures\n");
    return 1;
  }
  if (!WriteZip(data / "gfx" / "handdrawn.zip", HanddrawnEntries())) {
    std::fprintf(stderr, "make_themes: cannot write the theme pack\n");
    return 1;
  }
  if (!WriteApplicationIcon(data / "icons" / "hicolor")) {
    std::fprintf(stderr, "make_themes: cannot write the application icon\n");
    return 1;
  }
  return 0;
}
