/*
 * Builds the FileFilter lists that the choosers show. Every list begins with an "All Supported
 * Files" entry that gathers the patterns of the entries after it, and ends with "All Files".
 * Labels come from the language table, except the fixed picture names of the watermark list.
 */
#include "ui/file_filters.h"

#include <algorithm>

#include "engine/core/format_catalogue.h"

namespace tolvane {
namespace {

// Every file: "*" is the pattern that matches names without a dot too.
FileFilter AllFiles(LanguageTable& texts) {
  return {texts.LookupText("Dialog", "All Files"), {"*"}};
}

std::string DescriptionOf(const std::string& extension) {
  // An extension missing from the input catalogue uses its own text as the label, so it still gets
  // an entry of its own.
  for (const InputFormat& format : InputCatalogue())
    if (format.extension == extension) return std::string(format.description);
  return extension;
}

}  // namespace

std::vector<FileFilter> InputFileFilters(LanguageTable& texts,
                                         const std::vector<std::string>& acceptedExtensions) {
  FileFilter supported{texts.LookupText("Dialog", "All Supported Files"), {}};
  std::vector<FileFilter> byDescription;
  for (const std::string& extension : acceptedExtensions) {
    const std::string pattern = "*." + extension;
    supported.patterns.push_back(pattern);
    const std::string description = DescriptionOf(extension);
    // Groups by label, so extensions that share a description end up in one entry.
    const auto group = std::ranges::find(byDescription, description, &FileFilter::label);
    if (group == byDescription.end())
      byDescription.push_back({description, {pattern}});
    else
      group->patterns.insert(group->patterns.begin(), pattern);
  }
  std::vector<FileFilter> filters{std::move(supported)};
  filters.insert(filters.end(), byDescription.begin(), byDescription.end());
  filters.push_back(AllFiles(texts));
  return filters;
}

std::vector<FileFilter> ListFileFilters(LanguageTable& texts) {
  return {{texts.LookupText("Dialog", "Text Files"), {"*.txt", "*.lst"}}, AllFiles(texts)};
}

std::vector<FileFilter> WatermarkImageFilters(LanguageTable& texts) {
  // These picture names are fixed English text and are not looked up in the language table.
  const std::vector<FileFilter> pictures = {
      {"Portable Network Graphics", {"*.png"}},
      {"Windows or OS/2 Bitmap", {"*.bmp", "*.rle", "*.dib"}},
      {"JPEG File", {"*.jpg", "*.jpeg", "*.jpe", "*.jif"}},
  };
  FileFilter supported{texts.LookupText("Dialog", "All Supported Files"), {}};
  for (const FileFilter& filter : pictures)
    supported.patterns.insert(supported.patterns.end(), filter.patterns.begin(), filter.patterns.end());
  std::vector<FileFilter> filters{std::move(supported)};
  filters.insert(filters.end(), pictures.begin(), pictures.end());
  filters.push_back(AllFiles(texts));
  return filters;
}

}  // namespace tolvane
