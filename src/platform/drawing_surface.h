// A transparent 32-bit drawing surface: anti-aliased shapes, text and constant-opacity
// drawing of one surface onto another, read back as straight (not premultiplied) BGRA.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace tolvane {

class TextLine;

struct Rgba {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  uint8_t alpha = 255;
};

struct PointF {
  double x = 0;
  double y = 0;
};

// How drawn pixels meet the pixels already on the surface.
enum class Compositing {
  Blend,    // drawn over them, by their alpha
  Replace,  // colour and alpha written as they are wherever the drawing covers a pixel
};

class DrawingSurface {
 public:
  // Largest surface the layer makes: no side above kMaxSide, no more than kMaxPixels.
  static constexpr int kMaxSide = 16384;
  static constexpr int64_t kMaxPixels = int64_t{64} * 1024 * 1024;

  // A fully transparent surface; nullopt for an empty or too large size, or when
  // memory runs out.
  static std::optional<DrawingSurface> Create(int width, int height);

  DrawingSurface(DrawingSurface&& other) noexcept;
  DrawingSurface& operator=(DrawingSurface&& other) noexcept;
  DrawingSurface(const DrawingSurface&) = delete;
  DrawingSurface& operator=(const DrawingSurface&) = delete;
  ~DrawingSurface();

  int Width() const;
  int Height() const;

  // Sets every pixel to `color`.
  void Fill(Rgba color);
  // Anti-aliased filling, blended; a rectangle or polygon of no area draws nothing.
  void FillRectangle(double x, double y, double width, double height, Rgba color);
  void FillPolygon(std::span<const PointF> corners, Rgba color);
  // Draws `source` with its top-left corner at (x, y), blended, every pixel's alpha
  // scaled by opacity / 255.
  void DrawSurface(const DrawingSurface& source, double x, double y, uint8_t opacity);
  // Draws a laid-out line with the top-left corner of its logical box at (x, y).
  void DrawText(const TextLine& line, double x, double y, Rgba color, Compositing compositing);

  // Copies row `row` (0 = top) into `bgra` as Width() pixels of blue, green, red and
  // alpha bytes with unpremultiplied colour; `bgra` must hold Width() × 4 bytes.
  void ReadRow(int row, std::span<uint8_t> bgra) const;

  struct Impl;

 private:
  explicit DrawingSurface(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace tolvane
