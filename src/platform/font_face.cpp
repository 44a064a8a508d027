#include "platform/font_face.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/drawing_internals.h"

namespace tolvane {
namespace {

struct PatternRelease {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternRelease>;

// Family names compare as fontconfig compares them: without regard to blanks or case.
std::string FamilyKey(const FcChar8* name) {
  std::string key;
  for (const FcChar8* c = name; *c; ++c) {
    if (*c == ' ') continue;
    key.push_back(static_cast<char>(*c >= 'A' && *c <= 'Z' ? *c - 'A' + 'a' : *c));
  }
  return key;
}

// The family fontconfig picks for `request`, when it is the requested family or one
// of the aliases that the configuration binds to it as strongly as the name itself
// (its metric-compatible aliases). Families added as generic fallbacks are bound
// weakly and do not count.
std::optional<std::string> MatchFamily(const FontRequest& request) {
  PatternPtr pattern(FcPatternCreate());
  if (!pattern) return std::nullopt;
  const auto* family = reinterpret_cast<const FcChar8*>(request.family.c_str());
  FcPatternAddString(pattern.get(), FC_FAMILY, family);
  FcPatternAddInteger(pattern.get(), FC_WEIGHT, request.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern.get(), FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddDouble(pattern.get(), FC_PIXEL_SIZE, request.pixelSize);
  if (!FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern)) return std::nullopt;
  FcDefaultSubstitute(pattern.get());

  std::vector<std::string> accepted;
  FcValue value;
  FcValueBinding binding;
  for (int i = 0; FcPatternGetWithBinding(pattern.get(), FC_FAMILY, i, &value, &binding) ==
                  FcResultMatch;
       ++i) {
    if (value.type == FcTypeString && binding != FcValueBindingWeak) accepted.push_back(FamilyKey(value.u.s));
  }

  FcResult result = FcResultNoMatch;
  PatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
  if (!match || result != FcResultMatch) return std::nullopt;
  FcChar8* matched = nullptr;
  for (int i = 0; FcPatternGetString(match.get(), FC_FAMILY, i, &matched) == FcResultMatch; ++i) {
    if (std::find(accepted.begin(), accepted.end(), FamilyKey(matched)) != accepted.end()) {
      return std::string(reinterpret_cast<const char*>(matched));
    }
  }
  return std::nullopt;
}

}  // namespace

FontFace::FontFace(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
FontFace::FontFace(FontFace&& other) noexcept = default;
FontFace& FontFace::operator=(FontFace&& other) noexcept = default;
FontFace::~FontFace() = default;

const std::string& FontFace::Family() const { return impl_->family; }
double FontFace::PixelSize() const { return impl_->pixelSize; }

std::optional<FontFace> LoadFontFace(const FontRequest& request) {
  if (request.family.empty() || request.family.find('\0') != std::string::npos) {
    return std::nullopt;
  }
  if (!std::isfinite(request.pixelSize) || request.pixelSize <= 0 ||
      request.pixelSize > FontFace::kMaxPixelSize) {
    return std::nullopt;
  }
  std::optional<std::string> family = MatchFamily(request);
  if (!family) return std::nullopt;

  // Pango finds the face through fontconfig again; naming the matched family (and
  // not the requested one) keeps it on the face checked here.
  FontDescriptionPtr description(pango_font_description_new());
  pango_font_description_set_family(description.get(), family->c_str());
  pango_font_description_set_weight(description.get(),
                                    request.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(description.get(),
                                   request.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  pango_font_description_set_absolute_size(description.get(), request.pixelSize * PANGO_SCALE);

  auto impl = std::make_unique<FontFace::Impl>();
  impl->description = std::move(description);
  impl->family = std::move(*family);
  impl->pixelSize = request.pixelSize;
  impl->underline = request.underline;
  impl->strikeOut = request.strikeOut;
  return FontFace(std::move(impl));
}

}  // namespace tolvane
