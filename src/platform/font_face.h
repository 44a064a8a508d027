// Fonts by family name through fontconfig.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace tolvane {

struct FontRequest {
  std::string family;
  double pixelSize = 0;  // em size in pixels
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
};

// A loaded face with its size and decorations; immutable, so one face may be read
// by several threads at once.
class FontFace {
 public:
  // Largest em size accepted, in pixels.
  static constexpr double kMaxPixelSize = 8192;

  FontFace(FontFace&& other) noexcept;
  FontFace& operator=(FontFace&& other) noexcept;
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;
  ~FontFace();

  // The family that fontconfig matched ("Liberation Sans" for a request of "Arial").
  const std::string& Family() const;
  double PixelSize() const;

  struct Impl;

 private:
  explicit FontFace(std::unique_ptr<Impl> impl);
  friend std::optional<FontFace> LoadFontFace(const FontRequest& request);
  friend class TextLine;
  std::unique_ptr<Impl> impl_;
};

// Loads the face when fontconfig matches the requested family itself or one of its
// metric-compatible aliases (Arial gives Liberation Sans). A family that fontconfig
// reaches only through its generic fallback, an empty name, and a pixel size that is
// not above 0 or is above kMaxPixelSize give nullopt.
std::optional<FontFace> LoadFontFace(const FontRequest& request);

}  // namespace tolvane
