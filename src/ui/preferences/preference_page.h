// One page of the preferences dialog: the rows of one settings group in table order,
// each a label and a control on the dialog's grid, the sub-panels that the page's
// first row chooses between, and the rows that another row enables.
#pragma once

#include <QSize>
#include <QString>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/preferences/setting_binding.h"

class QLabel;
class QWidget;

namespace tolvane {

class PreferencePage {
 public:
  // Builds the page for `group` on `parent` (the dialog's page area). Transform and
  // Adjustment scroll as a whole; the sub-panels of Frame and Watermark scroll.
  PreferencePage(std::string_view group, BindingContext& context, QWidget* parent);
  ~PreferencePage();
  PreferencePage(const PreferencePage&) = delete;
  PreferencePage& operator=(const PreferencePage&) = delete;

  std::string_view group() const { return group_; }
  QWidget* widget() const { return page_; }

  // Lays the page out for a page area of `area`: the sub-panels under the first row
  // take what is below it, and scrolling grids show as much as fits.
  void Fit(const QSize& area);

  // Fills every control, then shows, hides, enables and disables rows by the rules.
  void Load(const Settings& settings);
  // Reads every control back (SettingBinding::Store).
  void Store(Settings& settings) const;

  // The binding of a setting of this page; nullptr when the page has no such row.
  SettingBinding* Find(std::string_view key) const;
  // The row of a setting (its label and control, enabled together); nullptr when the
  // page has no such row.
  QWidget* RowWidget(std::string_view key) const;
  // The page's first row, which chooses among its sub-panels.
  SettingBinding* First() const;

 private:
  struct Grid;
  struct Row;

  Grid& GridFor(std::string_view panel);
  Row& AddRow(Grid& grid, std::string_view labelKey);
  void AddFixedRows();
  void ConnectFontPicker();
  void Arrange();
  void LinkCaptions();
  void ApplyRules();

  // Pixels of the grid at the font's scale.
  int Px(int pixels) const;

  std::string group_;
  BindingContext& context_;
  double scale_;  // FontScale of the dialog's font
  QWidget* page_;
  std::vector<std::unique_ptr<Grid>> grids_;  // the page's own grid first, then sub-panels
  std::vector<std::unique_ptr<Row>> rows_;
};

// The pages in table order: every group that has a row with a control.
std::vector<std::string_view> PreferencePageGroups();

}  // namespace tolvane
