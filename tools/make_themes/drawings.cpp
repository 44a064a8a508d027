/*
 * Draws the toolbar and menu pictures, the application icon and a banner with cairo. Each picture
 * is a function drawing shapes on a Sketch in coordinates up to 64, centred on (32, 32).
 * DrawPicture finds it by name in kDrawings and builds a Sketch seeded from a hash of that name.
 * It brackets the drawing with cairo_save and cairo_restore. Shared helpers draw pages, pencil
 * text lines, folders and round badges. DrawBanner paints the background, reuses the Convert
 * picture at 32 pixels and writes a title with a wavy underline.
 */
#include "drawings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "sketch.h"

namespace makethemes {
namespace {

constexpr double kThick = 7.0;  // width of white marks on round badges

// Hashes the name byte by byte, xor and then multiply, so each name gets a seed that is the same
// on every run.
uint32_t SeedOf(std::string_view name) {
  uint32_t hash = 2166136261U;
  for (char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619U;
  return hash;
}

// A sheet of paper with its top right corner folded over.
void Page(Sketch& s, double x0, double y0, double x1, double y1, double fold) {
  // The outline cuts the corner from (x1 - fold, y0) to (x1, y0 + fold); the polyline after it,
  // given no colour, draws the edges of the turned-over flap.
  s.Shape(Polygon({{x0, y0}, {x1 - fold, y0}, {x1, y0 + fold}, {x1, y1}, {x0, y1}}), kPaper);
  s.Shape(Polyline({{x1 - fold, y0}, {x1 - fold, y0 + fold}, {x1, y0 + fold}}), std::nullopt);
}

// Pencil lines of text on a page.
void TextLines(Sketch& s, double x0, double x1, double y0, int lines, double gap) {
  for (int i = 0; i < lines; ++i) {
    const double y = y0 + i * gap;
    s.Line(Polyline({{x0, y}, {i % 2 == 0 ? x1 : x1 - 6, y}}), kPencil, s.InkWidth());
  }
}

void Folder(Sketch& s, double x0, double y0, double x1, double y1) {
  // The back carries a tab from x0 to x0 + 20 along the top. The front is drawn after it and
  // covers everything from 14 below the top down.
  s.Shape(Polygon({{x0, y0 + 6}, {x0 + 2, y0}, {x0 + 16, y0}, {x0 + 20, y0 + 6}, {x1, y0 + 6}, {x1, y1}, {x0, y1}}),
          kFolderBack);
  s.Shape(Polygon({{x0, y0 + 14}, {x1, y0 + 14}, {x1, y1}, {x0, y1}}), kFolder);
}

// A round badge of one colour, as used by the help, about and update pictures.
void Badge(Sketch& s, Rgb colour) { s.Shape(Circle({32, 32}, 27), colour); }

void DrawNew(Sketch& s) {
  Page(s, 12, 5, 50, 59, 13);
  s.Shape(Star({46, 47}, 13, 5, 4, 0.2), kOrange);
}

void DrawAdd(Sketch& s) {
  Page(s, 8, 4, 44, 56, 12);
  s.Shape(Circle({43, 43}, 17), kGreen);
  s.Line(Polyline({{43, 34}, {43, 52}}), kWhite, kThick);
  s.Line(Polyline({{34, 43}, {52, 43}}), kWhite, kThick);
}

void DrawOutFolder(Sketch& s) {
  Folder(s, 3, 16, 53, 57);
  s.Shape(Arrow({26, 42}, {59, 8}, 9, 24, 16), kBlue);
}

void DrawOutFormat(Sketch& s) {
  Page(s, 10, 4, 50, 60, 13);
  // Three bars in red, green and blue at 11-unit steps: their tops are at 24, 35 and 46, and each
  // is 7 high.
  const Rgb bars[] = {kRed, kGreen, kBlue};
  for (int i = 0; i < 3; ++i) {
    const double y = 24 + i * 11;
    s.Shape(Rectangle(17, y, 43, y + 7), bars[i]);
  }
}

void DrawFavFolder(Sketch& s) {
  Folder(s, 3, 10, 55, 52);
  s.Shape(Star({44, 44}, 18, 8, 5, 0.0), kOrange);
}

void DrawImportFiles(Sketch& s) {
  Page(s, 24, 4, 60, 60, 12);
  TextLines(s, 31, 52, 24, 4, 8);
  s.Shape(Arrow({2, 40}, {34, 40}, 10, 24, 14), kGreen);
}

void DrawExportFiles(Sketch& s) {
  Page(s, 4, 4, 40, 60, 12);
  TextLines(s, 11, 32, 24, 4, 8);
  s.Shape(Arrow({28, 40}, {62, 40}, 10, 24, 14), kBlue);
}

void DrawExit(Sketch& s) {
  s.Shape(Rectangle(8, 4, 40, 60), kPaper);
  s.Shape(Polygon({{8, 4}, {30, 10}, {30, 60}, {8, 60}}), kWood);
  s.Dot({25, 36}, 2.6, kInk);
  s.Shape(Arrow({30, 30}, {62, 30}, 10, 24, 14), kRed);
}

void DrawCopy(Sketch& s) {
  Page(s, 5, 3, 39, 45, 10);
  // The second page is drawn later, so it overlaps the first.
  Page(s, 23, 19, 57, 61, 10);
}

void DrawDelete(Sketch& s) {
  // Two thick red strokes between opposite corners cross at (32, 32).
  s.Marker(Polyline({{14, 14}, {50, 50}}), kRed, 10);
  s.Marker(Polyline({{50, 14}, {14, 50}}), kRed, 10);
}

void DrawSelectAll(Sketch& s) {
  for (double y : {13.0, 35.0})
    for (double x : {13.0, 35.0}) s.Shape(Rectangle(x, y, x + 16, y + 16), kSky);
  // The dashed selection frame.
  const double dash = 7;
  // Dashes 7 long with gaps of 7 run along all four sides: t takes 4, 18, 32 and 46, giving dashes
  // 4–11, 18–25, 32–39 and 46–53.
  for (double t = 4; t < 60; t += 2 * dash) {
    const double end = std::min(t + dash, 60.0);
    s.Line(Polyline({{t, 4}, {end, 4}}), kBlue, s.InkWidth() * 1.3);
    s.Line(Polyline({{t, 60}, {end, 60}}), kBlue, s.InkWidth() * 1.3);
    s.Line(Polyline({{4, t}, {4, end}}), kBlue, s.InkWidth() * 1.3);
    s.Line(Polyline({{60, t}, {60, end}}), kBlue, s.InkWidth() * 1.3);
  }
}

void DrawConvert(Sketch& s) {
  s.Shape(ArcArrow({32, 32}, 20, M_PI * 1.05, M_PI * 1.85, 10), kGreen);
  s.Shape(ArcArrow({32, 32}, 20, M_PI * 0.05, M_PI * 0.85, 10), kBlue);
}

void DrawCustomConverter(Sketch& s) {
  s.Marker(Polyline({{37, 37}, {56, 56}}), kWood, 9);
  s.Shape(Circle({26, 26}, 19), kSky);
  s.Shape(ArcArrow({26, 26}, 9, M_PI * 1.1, M_PI * 1.9, 5), kGreen, false);
  s.Shape(ArcArrow({26, 26}, 9, M_PI * 0.1, M_PI * 0.9, 5), kBlue, false);
}

void DrawPreferences(Sketch& s) {
  std::vector<Point> teeth;
  constexpr int kTeeth = 8;
  // Each of the 8 teeth adds four points. Two sit at radius 21, at ±0.95 of half the tooth
  // spacing, and two at radius 29, at ±0.5 of it, so the top is narrower than the base. With 8
  // teeth, half is π/8, so tooth 0 spans from -0.95π/8 to 0.95π/8.
  for (int i = 0; i < kTeeth; ++i) {
    const double middle = 2 * M_PI * i / kTeeth;
    const double half = M_PI / kTeeth;
    for (auto [angle, radius] : {std::pair{middle - half * 0.95, 21.0}, std::pair{middle - half * 0.5, 29.0},
                                 std::pair{middle + half * 0.5, 29.0}, std::pair{middle + half * 0.95, 21.0}})
      teeth.push_back({32 + radius * std::cos(angle), 32 + radius * std::sin(angle)});
  }
  s.Shape(Polygon(teeth), kGrey);
  // A paper-coloured circle of radius 9 makes the hole in the middle.
  s.Shape(Circle({32, 32}, 9), kPaper);
}

void DrawHelp(Sketch& s) {
  Badge(s, kBlue);
  s.Line(SmoothLine({{22, 25}, {24, 18}, {32, 14}, {40, 18}, {41, 25}, {34, 31}, {32, 38}}), kWhite, kThick);
  s.Dot({32, 49}, 4.5, kWhite);
}

void DrawEmail(Sketch& s) {
  s.Shape(Rectangle(4, 13, 60, 51), kPaper);
  s.Shape(Polyline({{4, 13}, {32, 35}, {60, 13}}), std::nullopt);
  s.Shape(Rectangle(44, 38, 54, 46), kRed, false);
}

void DrawWeb(Sketch& s) {
  s.Shape(Circle({32, 32}, 27), kSky);
  s.Shape(Polygon({{14, 18}, {26, 14}, {30, 24}, {22, 32}, {24, 44}, {16, 40}, {11, 28}}), kGreen, false);
  s.Shape(Polygon({{38, 30}, {50, 27}, {54, 38}, {46, 50}, {40, 44}}), kGreen, false);
  // The outline is drawn last so that it lies over the green shapes, together with the ellipse and
  // the horizontal line.
  s.Shape(Ellipse({32, 32}, 11, 27), std::nullopt);
  s.Shape(Polyline({{5, 32}, {59, 32}}), std::nullopt);
  s.Shape(Circle({32, 32}, 27), std::nullopt);
}

void DrawUpdates(Sketch& s) {
  Badge(s, kGreen);
  s.Line(Polyline({{32, 14}, {32, 46}}), kWhite, kThick);
  // The stroke from (20, 34) down to (32, 47) and back up to (44, 34) makes a downward arrowhead
  // on the vertical stroke.
  s.Line(Polyline({{20, 34}, {32, 47}, {44, 34}}), kWhite, kThick);
}

void DrawAbout(Sketch& s) {
  Badge(s, kBlue);
  s.Dot({32, 18}, 4.5, kWhite);
  s.Line(Polyline({{32, 28}, {32, 48}}), kWhite, kThick);
}

void DrawInFiles(Sketch& s) {
  Page(s, 6, 3, 38, 45, 10);
  Page(s, 20, 15, 58, 61, 11);
  // A small landscape picture on the front page.
  s.Shape(Rectangle(26, 32, 52, 54), kSky);
  s.Shape(Polygon({{26, 54}, {34, 41}, {40, 48}, {45, 42}, {52, 54}}), kGreen, false);
  s.Dot({46, 37}, 2.8, kOrange);
}

void DrawInFolder(Sketch& s) {
  s.Shape(Polygon({{3, 12}, {5, 6}, {20, 6}, {24, 12}, {59, 12}, {59, 56}, {3, 56}}), kFolderBack);
  Page(s, 16, 3, 50, 40, 9);
  s.Shape(Polygon({{3, 28}, {61, 28}, {57, 56}, {5, 56}}), kFolder);
}

struct Drawing {
  std::string_view name;
  void (*draw)(Sketch&);
};

constexpr Drawing kDrawings[] = {
    {"New", DrawNew},
    {"Add", DrawAdd},
    {"OutFolder", DrawOutFolder},
    {"OutFormat", DrawOutFormat},
    {"FavFolder", DrawFavFolder},
    {"ImportFiles", DrawImportFiles},
    {"ExportFiles", DrawExportFiles},
    {"Exit", DrawExit},
    {"Copy", DrawCopy},
    {"Delete", DrawDelete},
    {"SelectAll", DrawSelectAll},
    {"Convert", DrawConvert},
    {"CustomConverter", DrawCustomConverter},
    {"Preferences", DrawPreferences},
    {"Help", DrawHelp},
    {"Email", DrawEmail},
    {"Web", DrawWeb},
    {"Updates", DrawUpdates},
    {"About", DrawAbout},
    {"InFiles", DrawInFiles},
    {"InFolder", DrawInFolder},
};

}  // namespace

bool DrawPicture(std::string_view name, cairo_t* cr, int pixels) {
  for (const Drawing& drawing : kDrawings) {
    // Names match exactly, case included; an unknown name draws nothing and returns false.
    if (drawing.name != name) continue;
    // Saving before the Sketch is built and restoring after it has drawn keeps changes to the
    // context's state from reaching the caller.
    cairo_save(cr);
    Sketch sketch(cr, pixels, SeedOf(name));
    drawing.draw(sketch);
    cairo_restore(cr);
    return true;
  }
  return false;
}

void DrawApplicationIcon(cairo_t* cr, int pixels) {
  // An icon's picture (a landscape on a framed tile) turning into a page of another
  // format, with the green arrow of the Convert button between them.
  cairo_save(cr);
  // The icon is seeded from its own name, as each picture is.
  Sketch s(cr, pixels, SeedOf("Application"));
  s.Shape(Rectangle(3, 3, 38, 38), kWhite);
  s.Shape(Rectangle(7, 7, 34, 34), kSky);
  s.Shape(Polygon({{7, 34}, {7, 27}, {15, 18}, {24, 28}, {28, 24}, {34, 30}, {34, 34}}), kGreen, false);
  s.Dot({26, 14}, 3.5, kOrange);
  // The tile sits top left, the page bottom right, and the arrow from x 6 to 28 at y 51 runs
  // between them.
  Page(s, 31, 25, 61, 61, 10);
  TextLines(s, 36, 55, 41, 3, 6);
  s.Shape(Arrow({6, 51}, {28, 51}, 8, 18, 11), kGreen);
  cairo_restore(cr);
}

void DrawBanner(cairo_t* cr) {
  // The whole surface is painted in the paper colour before anything else is drawn.
  cairo_set_source_rgb(cr, kPaper.r, kPaper.g, kPaper.b);
  cairo_paint(cr);

  cairo_save(cr);
  // The Convert picture is drawn 32 pixels wide at offset (6, 4); the restore keeps that
  // translation from moving the title.
  cairo_translate(cr, 6, 4);
  DrawPicture("Convert", cr, 32);
  cairo_restore(cr);

  cairo_select_font_face(cr, "DejaVu Serif", CAIRO_FONT_SLANT_ITALIC, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 22);
  cairo_set_source_rgb(cr, kInk.r, kInk.g, kInk.b);
  cairo_move_to(cr, 48, 27);
  cairo_show_text(cr, "Kestrova");
  cairo_text_extents_t extents;
  cairo_text_extents(cr, "Kestrova", &extents);

  // A quick wavy underline under the title, and a pencil rule to the right edge.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, 2.2);
  cairo_set_source_rgb(cr, kOrange.r, kOrange.g, kOrange.b);
  // The underline ends where the title's advance takes the pen from its start at x 48.
  const double right = 48 + extents.x_advance;
  cairo_move_to(cr, 47, 33);
  // A point every 2 units on a sine of amplitude 1.2 and period 12π (about 37.7) makes the wave.
  for (double x = 47; x <= right; x += 2) cairo_line_to(cr, x, 33 + 1.2 * std::sin(x / 6.0));
  cairo_stroke(cr);
  cairo_set_line_width(cr, 1.2);
  cairo_set_source_rgb(cr, kPencil.r, kPencil.g, kPencil.b);
  cairo_move_to(cr, right + 12, 22);
  // The pencil rule starts 12 units after the title and runs to x 350 with a gentler wave:
  // amplitude 0.8, period 22π (about 69).
  for (double x = right + 12; x <= 350; x += 3) cairo_line_to(cr, x, 22 + 0.8 * std::sin(x / 11.0));
  cairo_stroke(cr);
}

}  // namespace makethemes
