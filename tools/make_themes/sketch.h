// Hand-drawn looking vector shapes on a Cairo context.
//
// Every picture is designed on a 64 x 64 unit grid and scaled to its pixel size.
// Outlines wobble a little (a fixed pseudo-random jitter per picture, so that the
// same drawing looks alike at every size) and the colour fill is jittered apart
// from the ink line, like a marker that does not quite follow the pen.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace makethemes {

struct Point {
  double x = 0;
  double y = 0;
};

struct Rgb {
  double r = 0;
  double g = 0;
  double b = 0;
};

// A point of an outline. Corners stay sharp; the other points are joined by a
// smooth curve.
struct Node {
  Point at;
  bool corner = true;
};

struct Outline {
  std::vector<Node> nodes;
  bool closed = true;
};

// Outline builders on the 64-unit grid.
Outline Polygon(const std::vector<Point>& points);
Outline Polyline(const std::vector<Point>& points);
Outline SmoothLine(const std::vector<Point>& points);
Outline Ellipse(Point centre, double rx, double ry);
Outline Circle(Point centre, double radius);
Outline Rectangle(double x0, double y0, double x1, double y1);
// A thick arrow from `from` to `to` as a closed outline.
Outline Arrow(Point from, Point to, double shaftWidth, double headWidth, double headLength);
// A thick arc from angle a0 to a1 (radians, clockwise on screen) ending in an arrow head.
Outline ArcArrow(Point centre, double radius, double a0, double a1, double width);
// A star with `points` tips.
Outline Star(Point centre, double outer, double inner, int points, double turn);

class Sketch {
 public:
  // Draws on `cr`, which covers `pixels` x `pixels`; `seed` fixes the jitter.
  Sketch(cairo_t* cr, int pixels, uint32_t seed);

  // Fills `outline` (when a colour is given) and inks its line.
  void Shape(const Outline& outline, std::optional<Rgb> fill, bool ink = true);
  // A line of the given colour and width (grid units) with an ink edge around it.
  void Marker(const Outline& outline, Rgb colour, double width);
  // A plain line in a colour, no ink edge.
  void Line(const Outline& outline, Rgb colour, double width);
  // A round dot without jitter.
  void Dot(Point centre, double radius, Rgb colour);

  // Width of the ink line in grid units at this picture's size.
  double InkWidth() const { return inkWidth_; }

 private:
  void AddPath(const Outline& outline, uint32_t salt);
  Point Jitter(Point p, uint32_t salt, uint32_t index, double amount) const;

  cairo_t* cr_;
  uint32_t seed_;
  double inkWidth_;
  uint32_t shapeCount_ = 0;
};

inline constexpr Rgb kInk{0.17, 0.18, 0.26};
inline constexpr Rgb kPaper{0.99, 0.97, 0.91};
inline constexpr Rgb kWhite{1.0, 1.0, 1.0};
inline constexpr Rgb kFolder{0.96, 0.77, 0.26};
inline constexpr Rgb kFolderBack{0.87, 0.63, 0.16};
inline constexpr Rgb kGreen{0.30, 0.69, 0.31};
inline constexpr Rgb kBlue{0.29, 0.56, 0.85};
inline constexpr Rgb kSky{0.62, 0.80, 0.95};
inline constexpr Rgb kRed{0.88, 0.33, 0.27};
inline constexpr Rgb kOrange{0.96, 0.61, 0.07};
inline constexpr Rgb kGrey{0.65, 0.69, 0.74};
inline constexpr Rgb kWood{0.79, 0.55, 0.31};
inline constexpr Rgb kPencil{0.55, 0.57, 0.63};

}  // namespace makethemes
