#include "ui/preferences/preference_page.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>

#include <algorithm>

#include "text/string_util.h"
#include "ui/caption_link.h"
#include "ui/font_scale.h"
#include "ui/preferences/choice_bindings.h"
#include "ui/preferences/text_bindings.h"
#include "ui/wheel_guard.h"

namespace tolvane {
namespace {

// The grid: row n has its label at (10, 13 + 30n), 160 wide, and its control at
// (170, 10 + 30n), 240 wide, all grown with the font (font_scale.h). A label or control
// that needs more room widens the grid within the page rather than cutting its text.
constexpr int kMargin = 10;
constexpr int kLabelWidth = 160;
constexpr int kLabelHeight = 20;
constexpr int kLabelBelowMiddle = 2;  // the label's text sits this far below the control's middle
constexpr int kControlWidth = 240;
constexpr int kRowPitch = 30;
constexpr int kScrollEnd = 5;   // room below the last row of a scrolling grid
constexpr int kScrollStep = 10;
constexpr QRect kPageArea{0, 0, 450, 255};
constexpr QRect kPanelArea{0, 40, 450, 215};

bool PageScrolls(std::string_view group) { return group == "Transform" || group == "Adjustment"; }
bool PanelsScroll(std::string_view group) { return group == "Frame" || group == "Watermark"; }

// pcx is written with RLE only: its sub-panel shows that in a box that edits nothing.
struct FixedRow {
  std::string_view group;
  std::string_view panel;
  std::string_view label;
  std::string_view item;
};
constexpr FixedRow kFixedRows[] = {{"Output", "pcx", "Compression", "RLE"}};

QScrollArea* MakeScrollArea(QWidget* parent, const QRect& place, int step) {
  auto* scroll = new QScrollArea(parent);
  scroll->setGeometry(place);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  scroll->verticalScrollBar()->setSingleStep(step);
  scroll->setWidget(new QWidget);
  return scroll;
}

}  // namespace

// A grid of rows: the page's own, or a sub-panel named by the item that shows it.
struct PreferencePage::Grid {
  std::string panel;          // empty for the page's own grid
  QWidget* frame = nullptr;   // what is shown and hidden
  QWidget* content = nullptr; // what holds the rows
  bool scrolls = false;
  int rows = 0;
};

struct PreferencePage::Row {
  Grid* grid = nullptr;
  int index = 0;
  QWidget* container = nullptr;  // label and control, enabled and disabled together
  QLabel* label = nullptr;
  std::unique_ptr<SettingBinding> binding;
  QComboBox* fixed = nullptr;    // the control of a row that edits nothing
};

std::vector<std::string_view> PreferencePageGroups() {
  std::vector<std::string_view> groups;
  for (const SettingDef& def : SettingTable())
    if (def.dialog.control != DialogControl::None && std::ranges::find(groups, def.group) == groups.end())
      groups.push_back(def.group);
  return groups;
}

PreferencePage::PreferencePage(std::string_view group, BindingContext& context, QWidget* parent)
    : group_(group), context_(context), scale_(FontScale(parent->font())) {
  auto own = std::make_unique<Grid>();
  if (PageScrolls(group)) {
    QScrollArea* scroll = MakeScrollArea(parent, Scaled(kPageArea, scale_), Px(kScrollStep));
    page_ = scroll;
    own->frame = scroll;
    own->content = scroll->widget();
    own->scrolls = true;
  } else {
    page_ = new QWidget(parent);
    page_->setGeometry(Scaled(kPageArea, scale_));
    own->frame = own->content = page_;
  }
  grids_.push_back(std::move(own));

  for (const SettingDef& def : SettingTable()) {
    if (def.group != group || def.dialog.control == DialogControl::None) continue;
    if (def.dialog.control == DialogControl::Unit) {
      if (!rows_.empty() && rows_.back()->binding) rows_.back()->binding->TakeUnit(def);
      continue;
    }
    Row& row = AddRow(GridFor(def.dialog.panel), def.dialog.label);
    row.binding = MakeBinding(def, context, row.container);
    row.binding->changed = [this] { ApplyRules(); };
  }
  AddFixedRows();
  ConnectFontPicker();
  Arrange();
  LinkCaptions();
  GuardWheelBelow(*page_);
}

PreferencePage::~PreferencePage() = default;

int PreferencePage::Px(int pixels) const { return Scaled(pixels, scale_); }

PreferencePage::Grid& PreferencePage::GridFor(std::string_view panel) {
  for (const auto& grid : grids_)
    if (EqualsIgnoringCase(grid->panel, panel)) return *grid;
  auto grid = std::make_unique<Grid>();
  grid->panel = std::string(panel);
  if (PanelsScroll(group_)) {
    QScrollArea* scroll = MakeScrollArea(page_, Scaled(kPanelArea, scale_), Px(kScrollStep));
    grid->frame = scroll;
    grid->content = scroll->widget();
    grid->scrolls = true;
  } else {
    grid->frame = grid->content = new QWidget(page_);
    grid->frame->setGeometry(Scaled(kPanelArea, scale_));
  }
  grids_.push_back(std::move(grid));
  return *grids_.back();
}

PreferencePage::Row& PreferencePage::AddRow(Grid& grid, std::string_view labelKey) {
  auto row = std::make_unique<Row>();
  row->grid = &grid;
  row->index = grid.rows++;
  row->container = new QWidget(grid.content);
  row->label = new QLabel(context_.Text(labelKey), row->container);
  rows_.push_back(std::move(row));
  return *rows_.back();
}

void PreferencePage::AddFixedRows() {
  for (const FixedRow& fixed : kFixedRows) {
    if (fixed.group != group_) continue;
    Row& row = AddRow(GridFor(fixed.panel), fixed.label);
    row.fixed = MakeFixedChoice(context_.Text(fixed.item), row.container);
  }
}

// The font picker starts from the size and style shown and sets them when a font is
// chosen; the style box takes the item with the chosen bold and italic flags.
void PreferencePage::ConnectFontPicker() {
  SettingBinding* size = Find("Font Size");
  SettingBinding* style = Find("Font Style");
  if (!size || !style) return;
  for (const auto& row : rows_) {
    auto* font = dynamic_cast<FontListBinding*>(row->binding.get());
    if (!font) continue;
    font->startFont = [size, style] {
      const int32_t flags = std::max(0, style->Value());
      return PickedFont{.family = {},
                        .pointSize = size->Value(),
                        .bold = (flags & 1) != 0,
                        .italic = (flags & 2) != 0};
    };
    font->fontChosen = [size, style](const PickedFont& chosen) {
      size->ShowNumber(chosen.pointSize);
      style->ShowNumber((chosen.bold ? 1 : 0) | (chosen.italic ? 2 : 0));
    };
  }
}

// Each row's label is the caption of its first control: a click on it, Alt and its
// letter reach the control, and screen readers name the control by it. The row's other
// controls (a unit, a number box, a "..." button) are named after it too.
void PreferencePage::LinkCaptions() {
  for (const auto& row : rows_) {
    std::vector<QWidget*> controls;
    for (QWidget* widget : row->container->findChildren<QWidget*>()) {
      const QWidget* holder = widget->parentWidget();
      const bool part = qobject_cast<const QComboBox*>(holder) || qobject_cast<const QAbstractSpinBox*>(holder);
      if (widget != row->label && !part && widget->focusPolicy() != Qt::NoFocus) controls.push_back(widget);
    }
    if (controls.empty()) continue;
    LinkCaption(*row->label, *controls.front());
    const QString name = CaptionName(row->label->text());
    for (QWidget* other : controls) {
      if (!other->accessibleName().isEmpty()) continue;
      const auto* button = qobject_cast<const QAbstractButton*>(other);
      other->setAccessibleName(button && !button->text().isEmpty() ? name + QLatin1Char(' ') + button->text()
                                                                   : name);
    }
  }
}

void PreferencePage::Arrange() {
  int labelWidth = Px(kLabelWidth);
  for (const auto& row : rows_)
    labelWidth = std::max(labelWidth, row->label->sizeHint().width());
  const int controlX = Px(kMargin) + labelWidth;
  // The labels face the middle of a drop-down list, the row's usual control.
  QComboBox probe;
  probe.setFont(page_->font());
  const int labelHeight = Px(kLabelHeight);
  const int labelY = std::max(0, (ControlHeight(probe, 21) + 2 * kLabelBelowMiddle - labelHeight) / 2);
  const int scrollBar = page_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);

  for (const auto& row : rows_) {
    const Grid& grid = *row->grid;
    const int gridWidth = grid.frame->width() - (grid.scrolls ? scrollBar : 0);
    const int available = gridWidth - Px(kMargin) - controlX;
    const int needed = row->binding ? row->binding->NeededWidth() : ComboWidth(*row->fixed);
    const int width = std::min(std::max(Px(kControlWidth), needed), available);
    row->container->setGeometry(0, Px(kMargin) + Px(kRowPitch) * row->index, gridWidth, Px(kRowPitch));
    row->label->setGeometry(Px(kMargin), labelY, labelWidth, labelHeight);
    const QRect control(controlX, 0, width, Px(kRowPitch));
    if (row->binding)
      row->binding->Place(control);
    else
      row->fixed->setGeometry(controlX, 0, width, ControlHeight(*row->fixed, 21));
  }
  for (const auto& grid : grids_)
    if (grid->scrolls)
      grid->content->resize(grid->frame->width() - scrollBar,
                            Px(kMargin) + Px(kRowPitch) * grid->rows + Px(kScrollEnd));
}

void PreferencePage::Fit(const QSize& area) {
  page_->resize(area);
  const QRect panels = Scaled(kPanelArea, scale_);
  for (const auto& grid : grids_)
    if (!grid->panel.empty())
      grid->frame->setGeometry(panels.x(), panels.y(), area.width(), area.height() - panels.y());
  Arrange();
}

void PreferencePage::Load(const Settings& settings) {
  for (const auto& row : rows_)
    if (row->binding) row->binding->Load(settings);
  ApplyRules();
}

void PreferencePage::Store(Settings& settings) const {
  for (const auto& row : rows_)
    if (row->binding) row->binding->Store(settings);
}

SettingBinding* PreferencePage::Find(std::string_view key) const {
  for (const auto& row : rows_)
    if (row->binding && row->binding->def().key == key) return row->binding.get();
  return nullptr;
}

QWidget* PreferencePage::RowWidget(std::string_view key) const {
  for (const auto& row : rows_)
    if (row->binding && row->binding->def().key == key) return row->container;
  return nullptr;
}

SettingBinding* PreferencePage::First() const {
  return rows_.empty() ? nullptr : rows_.front()->binding.get();
}

// The first row chooses which sub-panel shows; a row with `enabledBy` is enabled while
// that row shows `enabledWhen`.
void PreferencePage::ApplyRules() {
  const SettingBinding* chooser = First();
  const std::string shown = chooser ? chooser->PanelName() : std::string();
  for (const auto& grid : grids_)
    if (!grid->panel.empty()) grid->frame->setVisible(EqualsIgnoringCase(grid->panel, shown));
  for (const auto& row : rows_) {
    if (!row->binding || row->binding->def().dialog.enabledBy.empty()) continue;
    const SettingDef& def = row->binding->def();
    const SettingBinding* driver = Find(def.dialog.enabledBy);
    row->container->setEnabled(driver && driver->Value() == def.dialog.enabledWhen);
  }
}

}  // namespace tolvane
