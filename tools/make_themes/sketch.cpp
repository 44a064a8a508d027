/*
 * Turns outlines on a 64-unit grid into wobbly, hand-drawn-looking Cairo paths. Builders such as
 * Polygon, Ellipse and ArcArrow return Outlines whose nodes are either sharp corners or smooth
 * points; Sketch scales the context, and each Shape, Marker or Line call runs the outline through
 * AddPath, which adds wobble points on straight sides, jitters every point with deterministic
 * noise and joins them with Catmull-Rom curves. The jitter depends only on the seed, a per-call
 * salt and the point index, so calling the same sequence of drawing methods with the same seed
 * gives the same wobble at every pixel size.
 */
#include "sketch.h"

#include <algorithm>
#include <cmath>

namespace makethemes {
namespace {

constexpr double kGrid = 64.0;
constexpr double kSideStep = 7.0;       // straight sides get a wobble point this often
constexpr double kCornerJitter = 0.5;   // grid units
constexpr double kCurveJitter = 0.8;

Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
Point operator*(Point a, double k) { return {a.x * k, a.y * k}; }

double Length(Point v) { return std::hypot(v.x, v.y); }

Point Unit(Point v) {
  const double length = Length(v);
  // A zero vector stays zero instead of dividing by zero, so an Arrow with from == to collapses to
  // a line.
  return length > 0 ? v * (1.0 / length) : Point{};
}

Point OnCircle(Point centre, double radius, double angle) {
  return {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
}

// An integer hash: each xor-shift and multiply spreads every input bit over the whole word, so
// neighbouring indices give unrelated outputs.
uint32_t Mix(uint32_t value) {
  value ^= value >> 16;
  value *= 0x7feb352dU;
  value ^= value >> 15;
  value *= 0x846ca68bU;
  value ^= value >> 16;
  return value;
}

// A value in [-1, 1] fixed by the three numbers.
double Noise(uint32_t seed, uint32_t salt, uint32_t index) {
  // Nesting the hashes makes seed, salt and index each change every bit of h.
  const uint32_t h = Mix(seed ^ Mix(salt * 0x9e3779b9U ^ Mix(index + 0x632be5abU)));
  // Maps the full uint32_t range onto [-1, 1]: h = 0 gives -1 and h = 4294967295 gives 4294967295
  // / 2147483647.5 - 1 = 1.
  return static_cast<double>(h) / 2147483647.5 - 1.0;
}

void SetColour(cairo_t* cr, Rgb colour) { cairo_set_source_rgb(cr, colour.r, colour.g, colour.b); }

}  // namespace

Outline Polygon(const std::vector<Point>& points) {
  Outline outline;
  // Every point is a corner, so AddPath will also add wobble points along each side.
  for (const Point& p : points) outline.nodes.push_back({p, true});
  return outline;
}

Outline Polyline(const std::vector<Point>& points) {
  Outline outline = Polygon(points);
  outline.closed = false;
  return outline;
}

// Points are smooth, but AddPath still makes the first and last nodes corners, so the curve ends
// exactly at its ends.
Outline SmoothLine(const std::vector<Point>& points) {
  Outline outline;
  outline.closed = false;
  for (const Point& p : points) outline.nodes.push_back({p, false});
  return outline;
}

Outline Ellipse(Point centre, double rx, double ry) {
  Outline outline;
  constexpr int kSteps = 20;
  for (int i = 0; i < kSteps; ++i) {
    // Twenty evenly spaced smooth nodes; the Catmull-Rom curves between them round the shape off.
    const double angle = 2 * M_PI * i / kSteps;
    outline.nodes.push_back({{centre.x + rx * std::cos(angle), centre.y + ry * std::sin(angle)}, false});
  }
  return outline;
}

Outline Circle(Point centre, double radius) { return Ellipse(centre, radius, radius); }

Outline Rectangle(double x0, double y0, double x1, double y1) {
  return Polygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

Outline Arrow(Point from, Point to, double shaftWidth, double headWidth, double headLength) {
  const Point along = Unit(to - from);
  const Point across{-along.y, along.x};
  const Point base = to - along * headLength;
  // Seven corners going up one side of the shaft, round the head through the tip `to`, and back
  // down the other side; `across` is `along` turned a quarter turn.
  return Polygon({from + across * (shaftWidth / 2), base + across * (shaftWidth / 2),
                  base + across * (headWidth / 2), to, base - across * (headWidth / 2),
                  base - across * (shaftWidth / 2), from - across * (shaftWidth / 2)});
}

Outline ArcArrow(Point centre, double radius, double a0, double a1, double width) {
  Outline outline;
  constexpr int kSteps = 12;
  const double direction = a1 > a0 ? 1.0 : -1.0;
  // The head's tip lies this many radians past a1 in the direction of travel, e.g. width 6 on
  // radius 20 gives 0.36 radians.
  const double headAngle = direction * width * 1.2 / radius;
  for (int i = 0; i <= kSteps; ++i) {
    const double angle = a0 + (a1 - a0) * i / kSteps;
    // Outer edge at radius + width/2; only its two ends are corners so the arc stays smooth.
    outline.nodes.push_back({OnCircle(centre, radius + width / 2, angle), i == 0 || i == kSteps});
  }
  // Head: out to radius + width, the tip on the centre line past a1, in to radius - width, then
  // back along the inner edge to close the outline.
  outline.nodes.push_back({OnCircle(centre, radius + width, a1), true});
  outline.nodes.push_back({OnCircle(centre, radius, a1 + headAngle), true});
  outline.nodes.push_back({OnCircle(centre, radius - width, a1), true});
  for (int i = kSteps; i >= 0; --i) {
    const double angle = a0 + (a1 - a0) * i / kSteps;
    outline.nodes.push_back({OnCircle(centre, radius - width / 2, angle), i == 0 || i == kSteps});
  }
  return outline;
}

Outline Star(Point centre, double outer, double inner, int points, double turn) {
  std::vector<Point> corners;
  for (int i = 0; i < points * 2; ++i) {
    // Corners alternate outer and inner radius; the -pi/2 puts the first tip straight up on screen
    // when turn is 0.
    const double angle = turn - M_PI / 2 + M_PI * i / points;
    corners.push_back(OnCircle(centre, i % 2 == 0 ? outer : inner, angle));
  }
  return Polygon(corners);
}

Sketch::Sketch(cairo_t* cr, int pixels, uint32_t seed)
    : cr_(cr), seed_(seed), inkWidth_(std::max(1.1, pixels * 0.055) * kGrid / pixels) {
  // Afterwards one grid unit is pixels / 64 device pixels on this context, so all coordinates are
  // in grid units.
  cairo_scale(cr_, pixels / kGrid, pixels / kGrid);
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
}

Point Sketch::Jitter(Point p, uint32_t salt, uint32_t index, double amount) const {
  // Even and odd noise indices give x and y independent offsets for the same point.
  return {p.x + amount * Noise(seed_, salt, index * 2), p.y + amount * Noise(seed_, salt, index * 2 + 1)};
}

void Sketch::AddPath(const Outline& outline, uint32_t salt) {
  // Straight sides (between two corners) get extra points so that they wobble.
  std::vector<Node> nodes;
  const size_t count = outline.nodes.size();
  for (size_t i = 0; i < count; ++i) {
    const Node& a = outline.nodes[i];
    nodes.push_back(a);
    // An open outline has no side from its last node back to its first.
    if (!outline.closed && i + 1 == count) break;
    const Node& b = outline.nodes[(i + 1) % count];
    if (!a.corner || !b.corner) continue;
    // A side 20 units long gives ceil(20 / 7) = 3 pieces, i.e. two extra smooth points at one and
    // two thirds.
    const int pieces = static_cast<int>(std::ceil(Length(b.at - a.at) / kSideStep));
    for (int k = 1; k < pieces; ++k) nodes.push_back({a.at + (b.at - a.at) * (double(k) / pieces), false});
  }
  // Forcing the ends to corners also keeps the curve code below from reaching round to the other
  // end of an open path.
  if (!outline.closed && !nodes.empty()) {
    nodes.front().corner = true;
    nodes.back().corner = true;
  }
  const size_t n = nodes.size();
  std::vector<Point> points(n);
  for (size_t i = 0; i < n; ++i)
    points[i] = Jitter(nodes[i].at, salt, static_cast<uint32_t>(i), nodes[i].corner ? kCornerJitter : kCurveJitter);

  // Catmull-Rom curves through the points; a corner ends the curve on either side.
  cairo_new_path(cr_);
  if (n == 0) return;
  cairo_move_to(cr_, points[0].x, points[0].y);
  const size_t edges = outline.closed ? n : n - 1;
  for (size_t i = 0; i < edges; ++i) {
    const size_t j = (i + 1) % n;
    const Point a = points[i];
    const Point b = points[j];
    // At a corner the neighbour is replaced by the point itself, which shortens the tangent and
    // stops the curve from rounding the corner.
    const Point before = nodes[i].corner ? a : points[(i + n - 1) % n];
    const Point after = nodes[j].corner ? b : points[(j + 1) % n];
    // Catmull-Rom to cubic Bezier: each control point is the end point plus one sixth of the chord
    // between its two neighbours.
    const Point c1 = a + (b - before) * (1.0 / 6);
    const Point c2 = b - (after - a) * (1.0 / 6);
    cairo_curve_to(cr_, c1.x, c1.y, c2.x, c2.y, b.x, b.y);
  }
  if (outline.closed) cairo_close_path(cr_);
}

void Sketch::Shape(const Outline& outline, std::optional<Rgb> fill, bool ink) {
  // Each call takes a fresh pair of salts; the fill uses the odd one, so its wobble differs from
  // the ink line over the same outline. Adding or reordering shape calls changes the wobble of
  // every later shape.
  const uint32_t salt = ++shapeCount_ * 2;
  if (fill) {
    AddPath(outline, salt + 1);
    SetColour(cr_, *fill);
    cairo_fill(cr_);
  }
  if (ink) {
    AddPath(outline, salt);
    SetColour(cr_, kInk);
    cairo_set_line_width(cr_, inkWidth_);
    cairo_stroke(cr_);
  }
}

void Sketch::Marker(const Outline& outline, Rgb colour, double width) {
  // The path is built once and stroked twice: first wide in ink, then narrower in the colour,
  // leaving an ink edge of inkWidth_ on each side.
  AddPath(outline, ++shapeCount_ * 2);
  SetColour(cr_, kInk);
  cairo_set_line_width(cr_, width + 2 * inkWidth_);
  cairo_stroke_preserve(cr_);
  SetColour(cr_, colour);
  cairo_set_line_width(cr_, width);
  cairo_stroke(cr_);
}

void Sketch::Line(const Outline& outline, Rgb colour, double width) {
  AddPath(outline, ++shapeCount_ * 2);
  SetColour(cr_, colour);
  cairo_set_line_width(cr_, width);
  cairo_stroke(cr_);
}

// Does not touch shapeCount_, so dots do not shift the jitter of later shapes.
void Sketch::Dot(Point centre, double radius, Rgb colour) {
  cairo_new_path(cr_);
  cairo_arc(cr_, centre.x, centre.y, radius, 0, 2 * M_PI);
  SetColour(cr_, colour);
  cairo_fill(cr_);
}

}  // namespace makethemes
