// One line of text laid out in a font, measured and ready to draw on a DrawingSurface.
#pragma once

#include <memory>
#include <optional>
#include <string_view>

namespace tolvane {

class FontFace;

enum class TextRendering {
  Raster,  // pixel-grid glyphs without anti-aliasing, whole-pixel metrics
  Vector,  // anti-aliased outlines with fractional metrics
};

class TextLine {
 public:
  // Lays out `text` (UTF-8; invalid bytes are shown as replacement characters). A
  // text too long to be measured safely at the face's size is cut after as many
  // characters as fit in kMaxLineExtent pixels at eight ems each. Nullopt only when
  // the text layout library fails.
  static std::optional<TextLine> Create(const FontFace& face, std::string_view text,
                                        TextRendering rendering);

  static constexpr double kMaxLineExtent = 1 << 20;

  TextLine(TextLine&& other) noexcept;
  TextLine& operator=(TextLine&& other) noexcept;
  TextLine(const TextLine&) = delete;
  TextLine& operator=(const TextLine&) = delete;
  ~TextLine();

  // Size of the line's logical box in pixels: the advance width and the font's
  // line height. Whole numbers for raster text.
  double Width() const;
  double Height() const;

  struct Impl;

 private:
  explicit TextLine(std::unique_ptr<Impl> impl);
  friend class DrawingSurface;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tolvane
