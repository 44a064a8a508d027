/*
 * Tests the preferences dialog: its layout, the items and ranges of its controls, how settings go
 * out to the controls and come back on OK, values the controls cannot show, clamping, wheel
 * handling, resizing, a failed save, cleaning of typed text, the colour, font and file pickers,
 * dependent rows, Defaults, rebuild requests, keyboard use and whether texts fit.
 * PreferencesFixture gathers default settings, texts, images and two themes in a temporary folder,
 * adds scripted message boxes, file dialogs and pickers, and records rebuild requests. Open builds
 * a new dialog on every call, and Page, Row and Control find widgets by settings group and key.
 * EditedRows and SetOtherValue give each editable row a value that differs from its default.
 */
#include "ui/preferences/preferences_dialog.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollBar>
#include <QWheelEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <array>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>

#include "engine/core/format_catalogue.h"
#include "gui_fixture.h"
#include "settings/setting_values.h"
#include "support/temp_dir.h"
#include "text/string_util.h"
#include "ui/preferences/color_bindings.h"
#include "ui/preferences/preference_page.h"
#include "ui/preferences/setting_binding.h"

namespace tolvane {
namespace {

using C = DialogControl;

// The dialog over windowed-face defaults, with two themes beside the program, scripted
// boxes, choosers and pickers, and the rebuild requests it makes.
class PreferencesFixture {
 public:
  // The settings file is pointed into the temporary config folder, and that folder is created so
  // that saving on OK can succeed.
  PreferencesFixture() {
    ResetSettings(settings, /*consoleFace=*/false);
    settings.settingsFilePath = dir / "config/config.ini";
    std::filesystem::create_directories(dir / "config");
    texts.LoadBuiltinTexts();
    images = LoadBuiltinImages();
    // The same theme pack is copied under two names, so ScanThemes finds exactly two themes;
    // several tests depend on that count.
    const std::string pack = std::string(TOLVANE_SOURCE_DIR) + "/data/gfx/handdrawn.zip";
    std::filesystem::create_directories(dir / "program/gfx");
    std::filesystem::copy_file(pack, dir / "program/gfx/handdrawn.zip");
    std::filesystem::copy_file(pack, dir / "program/gfx/plain.zip");
    themes = ScanThemes(dir / "program/");
  }

  // Each call replaces the dialog held by the fixture and destroys the old one, so a reference
  // returned by an earlier call must not be used afterwards. Each rebuild request the dialog makes
  // is appended to rebuilds.
  PreferencesDialog& Open(int startPage = kGeneralPage, QWidget* owner = nullptr) {
    const PreferencesContext context{
        .settings = settings,
        .texts = texts,
        .images = images,
        .themes = themes,
        .messages = messages,
        .fileDialogs = fileDialogs,
        .pickers = pickers,
        .display = DisplaySize{1920, 1080},
        .rebuild = [this](RebuildRequest request) { rebuilds.push_back(request); }};
    dialog = std::make_unique<PreferencesDialog>(context, startPage, owner);
    return *dialog;
  }

  // The page of a settings group.
  PreferencePage& Page(std::string_view group) {
    // The page index is the group's position in PreferencePageGroups, so the pages are assumed to
    // follow that order.
    const std::vector<std::string_view> groups = PreferencePageGroups();
    const auto found = std::ranges::find(groups, group);
    EXPECT_NE(found, groups.end()) << group;
    return dialog->page(static_cast<int>(found - groups.begin()));
  }

  QWidget& Row(std::string_view group, std::string_view key) {
    QWidget* row = Page(group).RowWidget(key);
    // A missing row is reported with its group and key.
    EXPECT_NE(row, nullptr) << group << "/" << key;
    return *row;
  }

  // which picks one of several widgets of the same type in a row, in findChildren order.
  template <typename Widget>
  Widget& Control(std::string_view group, std::string_view key, int which = 0) {
    const QList<Widget*> found = Row(group, key).findChildren<Widget*>();
    EXPECT_GT(found.size(), which) << key;
    return *found.at(which);
  }

  // Pictures need the application, so it starts before any member is built.
  struct ApplicationReady {
    // Members are built in declaration order, so this member has to stay first for the application
    // to exist before the others.
    ApplicationReady() { testing::EnsureGuiApplication(); }
  } ready;
  testing::TempDir dir;
  Settings settings;
  LanguageTable texts;
  ThemeImages images;
  ThemeList themes;
  testing::ScriptedMessageBoxes messages;
  testing::ScriptedFileDialogs fileDialogs;
  testing::ScriptedPickers pickers;
  std::vector<RebuildRequest> rebuilds;
  // Members are destroyed in reverse order, so the dialog goes first, while the settings and
  // scripted helpers it refers to still exist.
  std::unique_ptr<PreferencesDialog> dialog;
};

// Every row the dialog edits (units included).
std::vector<const SettingDef*> EditedRows() {
  // Rows with no dialog control are left out, so only values the dialog can read back are
  // compared.
  std::vector<const SettingDef*> rows;
  for (const SettingDef& def : SettingTable())
    if (def.dialog.control != C::None) rows.push_back(&def);
  return rows;
}

// A value that differs from the row's default wherever the control can show another.
void SetOtherValue(Settings& settings, const SettingDef& def, const ThemeList& themes) {
  // The current value is read as an integer for every row, but only the integer cases use it.
  const int32_t current = IntegerSetting(settings, def);
  switch (def.dialog.control) {
    case C::Choice:
      // Moves to the next item and wraps around: with three items, index 2 becomes 0.
      SetIntegerSetting(settings, def, (current + 1) % static_cast<int32_t>(def.dialog.items.size()));
      break;
    case C::Check:
      // Switches a flag between 0 and 1.
      SetIntegerSetting(settings, def, 1 - current);
      break;
    case C::Number:
      SetIntegerSetting(settings, def, current + 7);
      break;
    case C::Unit:
      SetIntegerSetting(settings, def, 1 - current);
      break;
    case C::Slider:
      // Goes one third into the range; for 0..99 this gives 33.
      SetIntegerSetting(settings, def,
                        static_cast<int32_t>(def.minimum + (def.maximum - def.minimum) / 3));
      break;
    case C::Gamma:
      // 2.5 lies inside the gamma range, which the slider holds as 1..999 hundredths.
      SetNumericSetting(settings, def, 2.5);
      break;
    case C::Color:
      SetTextSetting(settings, def, "1A2B3C");
      break;
    case C::ColorList:
      SetTextSetting(settings, def, "FF8000");
      break;
    case C::FontList:
      SetTextSetting(settings, def, "Verdana");
      break;
    case C::Text:
      SetTextSetting(settings, def, "Sample text");
      break;
    case C::ImageFile:
      SetTextSetting(settings, def, "/data/logo.png");
      break;
    case C::Date:
      SetIntegerSetting(settings, def, 1234567860);
      break;
    case C::Theme:
      // Uses the last scanned theme, one of the two copies made by the fixture.
      SetTextSetting(settings, def, themes.back().id);
      break;
    case C::OutputFormat:
      SetTextSetting(settings, def, "png");
      break;
    case C::BitDepth: {
      // The row's panel name, lower-cased, names its output format. The second allowed depth is
      // used, or 0 when the format allows only one.
      const std::vector<int> depths = AllowedDepths(*FindOutputFormat(AsciiLower(def.dialog.panel)));
      SetIntegerSetting(settings, def, depths.size() > 1 ? depths[1] : 0);
      break;
    }
    // These boxes have a single item, so no other value can be shown.
    case C::Language:     // English is the only choice
    case C::InputFormat:  // so is ico
    case C::None:
      break;
  }
}

// Values are compared in their formatted text form, so rows of every type are compared the same
// way, and a failure names the row.
void ExpectSameEditedValues(const Settings& actual, const Settings& expected) {
  for (const SettingDef* def : EditedRows())
    EXPECT_EQ(FormatSettingValue(actual, *def), FormatSettingValue(expected, *def))
        << def->group << "/" << def->key;
}

TEST(PreferencesDialogTest, HasNinePagesTheTitleBandAndTheButtons) {
  PreferencesFixture fixture;
  PreferencesDialog& dialog = fixture.Open(kOutputPage);
  // The dialog opens at a fixed natural size of 600 by 350.
  EXPECT_EQ(dialog.size(), QSize(600, 350));
  EXPECT_EQ(dialog.windowTitle(), "Preferences...");
  QTreeWidget* list = dialog.pageList();
  std::vector<std::string> names;
  for (int i = 0; i < list->topLevelItemCount(); ++i) names.push_back(list->topLevelItem(i)->text(0).toStdString());
  EXPECT_EQ(names, (std::vector<std::string>{"General", "Interface", "Input", "Output", "Transform",
                                             "Adjustment", "Frame", "Watermark", "Advanced"}));
  EXPECT_EQ(list->geometry(), QRect(10, 10, 120, 295));
  EXPECT_EQ(dialog.CurrentPage(), kOutputPage);
  EXPECT_EQ(dialog.pageTitle()->text(), "Output");
  EXPECT_TRUE(dialog.pageTitle()->font().bold());
  EXPECT_EQ(dialog.pageTitle()->font().pointSize(), 10);
  EXPECT_EQ(dialog.defaultsButton()->text(), "Defaults");
  // OK and Cancel are 80 wide with a 10-pixel gap: 420 + 80 + 10 = 510 and 510 + 80 = 590, which
  // leaves a 10-pixel margin inside 600.
  EXPECT_EQ(dialog.okButton()->geometry(), QRect(420, 315, 80, 25));
  EXPECT_EQ(dialog.cancelButton()->geometry(), QRect(510, 315, 80, 25));
  EXPECT_TRUE(dialog.okButton()->isDefault());

  // The grid: labels at x 10, controls at x 170, rows 30 apart.
  QWidget& quality = fixture.Row("Output", "JPG Quality");
  EXPECT_EQ(quality.findChild<QLabel*>()->text(), "Image Quality:");
  EXPECT_EQ(fixture.Control<QSlider>("Output", "JPG Quality").geometry().x(), 170);
  // JPG Quality is the second row, so its top is 10 + 30 * 1 = 40.
  EXPECT_EQ(quality.y(), 10 + 30 * 1);
  // A list with a picker: the list 214 wide, the "..." button at x 389.
  const QRect fontList = fixture.Control<QComboBox>("Watermark", "Font").geometry();
  EXPECT_EQ(std::pair(fontList.x(), fontList.width()), std::pair(170, 214));
  // The button sits 5 pixels past the list (170 + 214 + 5 = 389), and its coordinates are relative
  // to the row.
  EXPECT_EQ(fixture.Control<QPushButton>("Watermark", "Font").geometry(), QRect(389, 0, 22, 22));

  list->setCurrentItem(list->topLevelItem(6));
  EXPECT_EQ(dialog.CurrentPage(), 6);
  EXPECT_EQ(dialog.pageTitle()->text(), "Frame");
  // Page 42 lies past the nine pages, so the dialog falls back to the General page.
  fixture.Open(42);
  EXPECT_EQ(fixture.dialog->CurrentPage(), kGeneralPage);
}

TEST(PreferencesDialogTest, ControlsHoldTheirItemsInCodeOrderAndTheirRanges) {
  PreferencesFixture fixture;
  fixture.Open();
  QComboBox& dither = fixture.Control<QComboBox>("Adjustment", "Image Dither Algorithm");
  ASSERT_EQ(dither.count(), 7);
  EXPECT_EQ(dither.itemText(0), "Floyd and Steinberg error diffusion");
  EXPECT_EQ(dither.itemText(6), "Clustered dot dithering 16x16");
  QComboBox& formats = fixture.Control<QComboBox>("Output", "Format");
  ASSERT_EQ(formats.count(), 23);
  EXPECT_EQ(formats.itemText(0), "BMP");
  // Item data holds each format's index, which is 22 for the last of the 23.
  EXPECT_EQ(formats.itemData(22).toInt(), 22);
  EXPECT_FALSE(formats.itemIcon(0).isNull());
  QComboBox& gifDepths = fixture.Control<QComboBox>("Output", "GIF BPP");
  EXPECT_EQ(gifDepths.itemText(0), "Auto");
  // Auto comes first, so the box holds one item more than the allowed depths.
  EXPECT_EQ(gifDepths.count(), 1 + static_cast<int>(AllowedDepths(*FindOutputFormat("gif")).size()));
  EXPECT_EQ(fixture.Control<QComboBox>("General", "Language").itemText(0), "English");
  QComboBox& themes = fixture.Control<QComboBox>("Interface", "UI Theme");
  ASSERT_EQ(themes.count(), 2);  // by identifier: handdrawn, plain
  EXPECT_EQ(fixture.Control<QComboBox>("Transform", "Image Width", 0).itemText(1), "percent");
  EXPECT_EQ(fixture.Control<QComboBox>("Watermark", "Font Size").itemText(0), "points");

  const QSpinBox& opacity = fixture.Control<QSpinBox>("Frame", "Solid Opacity");
  EXPECT_EQ(opacity.minimum(), 1);
  EXPECT_EQ(opacity.maximum(), 255);
  const QSlider& brightness = fixture.Control<QSlider>("Adjustment", "Image Brightness");
  EXPECT_EQ(brightness.minimum(), -100);
  EXPECT_EQ(brightness.maximum(), 100);
  const QSlider& gamma = fixture.Control<QSlider>("Adjustment", "Image Gamma");
  EXPECT_EQ(gamma.minimum(), 1);
  EXPECT_EQ(gamma.maximum(), 999);
  EXPECT_EQ(fixture.Control<QSpinBox>("Advanced", "Out Folders Number").maximum(), 50);

  // Colours by name, else by their text.
  EXPECT_EQ(ColorItemName(fixture.texts, "ff0000"), "Red");
  // The hex text is matched without regard to case and shown in upper case.
  EXPECT_EQ(ColorItemName(fixture.texts, "1a2B3C"), "Color #1A2B3C");
  QComboBox& fontColors = fixture.Control<QComboBox>("Watermark", "Font Color");
  // The nine default colours are listed, and White is the current one.
  EXPECT_EQ(fontColors.count(), 9);
  EXPECT_EQ(fontColors.currentText(), "White");
  EXPECT_FALSE(fontColors.itemIcon(0).isNull());

  // No control without a table row: pcx shows its only compression in a box of its own.
  QWidget* pcx = fixture.Page("Output").widget();
  bool rleShown = false;
  for (QComboBox* box : pcx->findChildren<QComboBox*>())
    rleShown = rleShown || (box->count() == 1 && box->itemText(0) == "RLE");
  EXPECT_TRUE(rleShown);
}

TEST(PreferencesDialogTest, EveryPageFilledFromOtherValuesReadsThemBackOnOk) {
  PreferencesFixture fixture;
  ASSERT_EQ(fixture.themes.size(), 2u);
  // Expected values are built from the defaults and copied into the record before Open, so the
  // controls load them.
  Settings expected = fixture.settings;
  for (const SettingDef* def : EditedRows()) SetOtherValue(expected, *def, fixture.themes);
  fixture.settings = expected;
  fixture.Open();
  // The record forgets the values; only the controls still hold them.
  ResetSettings(fixture.settings, /*consoleFace=*/false);
  // OK writes every control back into the record that was just reset.
  fixture.dialog->okButton()->click();

  ExpectSameEditedValues(fixture.settings, expected);
  // Colour correction is derived on OK; the other values move the adjustments away from rest, so
  // it comes out as 1.
  EXPECT_EQ(fixture.settings.doImageColorCorrection, 1);
  EXPECT_TRUE(std::filesystem::exists(fixture.dir / "config/config.ini"));
  // Switching to the other theme gives exactly one theme rebuild request, with no separate request
  // for other changes.
  EXPECT_EQ(fixture.rebuilds, std::vector<RebuildRequest>{RebuildRequest::kTheme});
}

TEST(PreferencesDialogTest, OkWithoutChangesKeepsEverySetting) {
  PreferencesFixture fixture;
  const Settings before = fixture.settings;
  fixture.Open();
  fixture.dialog->okButton()->click();
  for (const SettingDef& def : SettingTable())
    EXPECT_EQ(FormatSettingValue(fixture.settings, def), FormatSettingValue(before, def))
        << def.group << "/" << def.key;
  // A single kNone request is still made when nothing needs rebuilding.
  EXPECT_EQ(fixture.rebuilds, std::vector<RebuildRequest>{RebuildRequest::kNone});
}

// store writes a raw value straight into the record, and expectShown, when set, checks what the
// control shows for it.
struct BadValue {
  std::string_view group;
  std::string_view key;
  std::function<void(Settings&)> store;
  std::function<void(PreferencesFixture&)> expectShown;
};

TEST(PreferencesDialogTest, ValuesTheControlsCannotShowStayUntilTheUserChangesThem) {
  // Text values go through SetTextSetting and all others through SetNumericSetting, chosen at
  // compile time by whether the value converts to std::string, which includes string literals.
  const auto set = [](std::string_view group, std::string_view key, auto value) {
    return [group, key, value](Settings& settings) {
      const SettingDef& def = *FindSetting(group, key);
      if constexpr (std::is_convertible_v<decltype(value), std::string>)
        SetTextSetting(settings, def, value);
      else
        SetNumericSetting(settings, def, value);
    };
  };
  // An index of -1 with empty text means the box selects nothing.
  const auto comboShows = [](std::string_view group, std::string_view key, int index, QString text) {
    return [=](PreferencesFixture& fixture) {
      QComboBox& box = fixture.Control<QComboBox>(group, key);
      EXPECT_EQ(box.currentIndex(), index) << key;
      EXPECT_EQ(box.currentText(), text) << key;
    };
  };
  const auto fieldShows = [](std::string_view group, std::string_view key, QString text) {
    return [=](PreferencesFixture& fixture) {
      EXPECT_EQ(fixture.Control<QLineEdit>(group, key).text(), text) << key;
    };
  };
  // Each case stores a value its control cannot show. After OK, every row must still equal what
  // was stored, so "ff0000" stays lower case although the field shows FF0000, and a JPG quality of
  // 150 stays although the spin box shows 100.
  const BadValue cases[] = {
      {"Output", "TIFF Color Mode", set("Output", "TIFF Color Mode", 2),
       comboShows("Output", "TIFF Color Mode", -1, "")},
      {"Watermark", "Text Position", set("Watermark", "Text Position", 42),
       comboShows("Watermark", "Text Position", -1, "")},
      {"Transform", "Image Rotation Back Color", set("Transform", "Image Rotation Back Color", "ff0000"),
       fieldShows("Transform", "Image Rotation Back Color", "FF0000")},
      {"Frame", "Solid Top Color", set("Frame", "Solid Top Color", "1Z"),
       fieldShows("Frame", "Solid Top Color", "000000")},
      {"Watermark", "Font Color", set("Watermark", "Font Color", "123456"),
       comboShows("Watermark", "Font Color", 0, "Black")},
      {"Interface", "UI Theme", set("Interface", "UI Theme", "vanished"),
       [](PreferencesFixture& fixture) {
         EXPECT_EQ(fixture.Control<QComboBox>("Interface", "UI Theme").currentIndex(), 0);
       }},
      {"Watermark", "Fonts", set("Watermark", "Fonts", " , "),
       comboShows("Watermark", "Font", 0, "Arial")},
      {"Watermark", "Font Colors", set("Watermark", "Font Colors", ""),
       comboShows("Watermark", "Font Color", 0, "White")},
      {"Watermark", "Text", set("Watermark", "Text", "two\tlines\r\nhere"), nullptr},
      {"Advanced", "Filename Mask", set("Advanced", "Filename Mask", " %filename%.%ext% "),
       fieldShows("Advanced", "Filename Mask", " %filename%.%ext% ")},
      {"Frame", "Solid Left", set("Frame", "Solid Left", -5), fieldShows("Frame", "Solid Left", "-5")},
      {"Output", "JPG Quality", set("Output", "JPG Quality", 150),
       [](PreferencesFixture& fixture) {
         EXPECT_EQ(fixture.Control<QSpinBox>("Output", "JPG Quality").value(), 100);
       }},
      {"Adjustment", "Image Gamma", set("Adjustment", "Image Gamma", std::nan("")),
       [](PreferencesFixture& fixture) {
         EXPECT_EQ(fixture.Control<QDoubleSpinBox>("Adjustment", "Image Gamma").value(), 1.0);
       }},
      {"Adjustment", "Image Brightness", set("Adjustment", "Image Brightness", 500), nullptr},
      {"General", "Language", set("General", "Language", "de"), nullptr},
      {"General", "Save Window Position", set("General", "Save Window Position", 2),
       [](PreferencesFixture& fixture) {
         EXPECT_FALSE(fixture.Control<QCheckBox>("General", "Save Window Position").isChecked());
       }},
      {"Input", "Format", set("Input", "Format", "png"), comboShows("Input", "Format", 0, "ICO")},
      {"Output", "Format", set("Output", "Format", "xyz"), comboShows("Output", "Format", 0, "BMP")},
      {"Advanced", "Custom Timestamp", set("Advanced", "Custom Timestamp", -100), nullptr},
      {"Advanced", "Out Folders Number", set("Advanced", "Out Folders Number", 0), nullptr},
  };
  for (const BadValue& bad : cases) {
    // A fresh fixture for each case keeps one stored value from affecting the next case.
    PreferencesFixture fixture;
    bad.store(fixture.settings);
    const Settings before = fixture.settings;
    fixture.Open();
    if (bad.expectShown) bad.expectShown(fixture);
    fixture.dialog->okButton()->click();
    for (const SettingDef& def : SettingTable()) {
      // Colour correction is recomputed on OK from the adjustment rows, so it is left out of the
      // comparison.
      if (def.field == SettingField(&Settings::doImageColorCorrection)) continue;  // derived
      EXPECT_EQ(FormatSettingValue(fixture.settings, def), FormatSettingValue(before, def))
          << bad.key << " changed " << def.key;
    }
  }

  // An empty bit-depth box means Auto: a depth the format lacks is stored as 0.
  {
    PreferencesFixture fixture;
    // The box shows nothing for a depth GIF does not list, and unlike the cases above, OK stores 0
    // for it.
    fixture.settings.gifBpp = 16;
    fixture.Open();
    comboShows("Output", "GIF BPP", -1, "")(fixture);
    fixture.dialog->okButton()->click();
    EXPECT_EQ(fixture.settings.gifBpp, 0);
  }

  // Once the user changes such a control, its value is stored.
  PreferencesFixture fixture;
  fixture.settings.gifBpp = 16;
  fixture.settings.jpgQuality = 150;
  fixture.settings.imageRotationBackColor = "ff0000";
  // Rotation is switched on so that its row is enabled and the swatch button responds to click.
  fixture.settings.doImageRotation = 1;
  fixture.Open();
  fixture.Control<QComboBox>("Output", "GIF BPP").setCurrentIndex(0);  // Auto
  fixture.Control<QSlider>("Output", "JPG Quality").setValue(50);
  // The scripted picker answers with blue, and it is stored as upper-case hex, 0000FF.
  fixture.pickers.colors = {Rgb{0, 0, 255}};
  fixture.Control<QPushButton>("Transform", "Image Rotation Back Color").click();
  fixture.dialog->okButton()->click();
  EXPECT_EQ(fixture.settings.gifBpp, 0);
  EXPECT_EQ(fixture.settings.jpgQuality, 50);
  EXPECT_EQ(fixture.settings.imageRotationBackColor, "0000FF");
}

TEST(PreferencesDialogTest, SpinsClampWhatIsTypedAndGammaKeepsHundredths) {
  PreferencesFixture fixture;
  PreferencesDialog& dialog = fixture.Open(kOutputPage);
  // Index 9 selects JPG so that its panel, with the quality row, is visible.
  fixture.Control<QComboBox>("Output", "Format").setCurrentIndex(9);  // JPG
  dialog.show();
  // The window has to be active for focus and typed keys to reach the spin boxes.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));

  QSpinBox& quality = fixture.Control<QSpinBox>("Output", "JPG Quality");
  QSlider& qualitySlider = fixture.Control<QSlider>("Output", "JPG Quality");
  // Selecting everything first replaces the old text, and Tab commits it. Out-of-range text is
  // clamped on commit, so 150 becomes 100 and 0 becomes 1, and the slider follows.
  const auto type = [&](QAbstractSpinBox& spin, const char* text) {
    spin.setFocus();
    spin.selectAll();
    QTest::keyClicks(&spin, text);
    QTest::keyClick(&spin, Qt::Key_Tab);  // leaving the field ends the typing
  };
  type(quality, "150");
  EXPECT_EQ(quality.value(), 100);
  EXPECT_EQ(quality.text(), "100");
  EXPECT_EQ(qualitySlider.value(), 100);
  type(quality, "0");
  EXPECT_EQ(quality.value(), 1);
  EXPECT_EQ(qualitySlider.value(), 1);
  // The link works the other way too: moving the slider updates the spin box.
  qualitySlider.setValue(42);
  EXPECT_EQ(quality.value(), 42);

  dialog.ShowPage(5);
  QSlider& gammaSlider = fixture.Control<QSlider>("Adjustment", "Image Gamma");
  QDoubleSpinBox& gamma = fixture.Control<QDoubleSpinBox>("Adjustment", "Image Gamma");
  // The gamma slider counts hundredths, so 250 shows as 2.50.
  gammaSlider.setValue(250);
  EXPECT_EQ(gamma.text(), "2.50");
  gamma.setValue(9.99);
  // Stepping up from the maximum of 9.99 stays at 9.99.
  gamma.stepUp();
  EXPECT_EQ(gamma.text(), "9.99");
  EXPECT_EQ(gammaSlider.value(), 999);
  // "15" lies over the maximum and clamps to 9.99. "1.234" keeps two decimals, 1.23, which is 123
  // on the slider.
  type(gamma, "15");
  EXPECT_EQ(gamma.text(), "9.99");
  type(gamma, "1.234");
  EXPECT_EQ(gammaSlider.value(), 123);

  // Brightness, contrast and gamma at rest and invert off store no colour correction.
  fixture.settings.doImageColorCorrection = 1;
  gamma.setValue(1.0);
  dialog.okButton()->click();
  EXPECT_EQ(fixture.settings.doImageColorCorrection, 0);
  EXPECT_EQ(fixture.settings.jpgQuality, 42);
  // The reopened dialog loads the saved settings, and a contrast of -3 alone switches correction
  // on.
  fixture.Open();
  fixture.Control<QSlider>("Adjustment", "Image Contrast").setValue(-3);
  fixture.dialog->okButton()->click();
  EXPECT_EQ(fixture.settings.doImageColorCorrection, 1);
  EXPECT_EQ(fixture.settings.imageContrast, -3);
}

// A wheel notch over a control that does not have the focus scrolls the page and
// changes no setting; with the focus the control takes it.
TEST(PreferencesDialogTest, TheWheelChangesOnlyTheControlThatHasTheFocus) {
  PreferencesFixture fixture;
  // Page 5 is taller than the dialog, so it scrolls.
  PreferencesDialog& dialog = fixture.Open(5);  // Adjustment, a page that scrolls
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  // A delta of -120 is one standard wheel notch downward, sent straight to the control.
  const auto notch = [](QWidget& control) {
    const QPoint inside(control.width() / 2, control.height() / 2);
    QWheelEvent wheel(inside, control.mapToGlobal(inside), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&control, &wheel);
  };
  QSlider& contrast = fixture.Control<QSlider>("Adjustment", "Image Contrast");
  QComboBox& dither = fixture.Control<QComboBox>("Adjustment", "Image Dither Algorithm");
  auto* scroll = qobject_cast<QAbstractScrollArea*>(fixture.Page("Adjustment").widget());
  ASSERT_NE(scroll, nullptr);
  // The page starts at the top, so any later scroll offset comes from the notches.
  EXPECT_EQ(scroll->verticalScrollBar()->value(), 0);
  notch(contrast);
  notch(dither);
  EXPECT_EQ(contrast.value(), 0);
  EXPECT_EQ(dither.currentIndex(), 0);
  EXPECT_GT(scroll->verticalScrollBar()->value(), 0);

  // With the focus on it, the slider takes the notch instead of the page.
  contrast.setFocus();
  ASSERT_TRUE(contrast.hasFocus());
  notch(contrast);
  EXPECT_NE(contrast.value(), 0);
  fixture.dialog->okButton()->click();
  EXPECT_NE(fixture.settings.imageContrast, 0);
}

// The wheel turned over every point of every page, with the focus in the page list,
// stores nothing that OK would not have stored anyway.
TEST(PreferencesDialogTest, AWheelOverEveryPageChangesNoSetting) {
  PreferencesFixture fixture;
  // A first OK writes the file with defaults, which gives a baseline to compare against.
  fixture.Open().okButton()->click();
  const std::string untouched = testing::ReadFile(fixture.dir / "config/config.ini");
  PreferencesDialog& dialog = fixture.Open();
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  for (int page = 0; page < dialog.PageCount(); ++page) {
    dialog.ShowPage(page);
    // With the focus in the page list, no control on the page has the focus while the wheel is
    // turned over it.
    dialog.pageList()->setFocus();
    testing::WheelOverEveryPoint(dialog, 9);
  }
  dialog.okButton()->click();
  // The file must match the baseline byte for byte, so no setting was changed by the wheel.
  EXPECT_EQ(testing::ReadFile(fixture.dir / "config/config.ini"), untouched);
}

// The dialog can be made larger, never smaller: the page list and the pages grow with
// it, the buttons stay at the bottom right, and the next opening has the same size.
TEST(PreferencesDialogTest, CanBeEnlargedAndOpensAtTheSizeItWasLeftAt) {
  PreferencesFixture fixture;
  PreferencesDialog& dialog = fixture.Open(5);  // Adjustment, a page that scrolls
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  const QSize natural = dialog.size();
  // The minimum size equals the natural size, so the dialog cannot shrink below it.
  EXPECT_EQ(dialog.minimumSize(), natural);
  EXPECT_GT(dialog.maximumSize().width(), natural.width());
  auto* scroll = qobject_cast<QAbstractScrollArea*>(fixture.Page("Adjustment").widget());
  const int shownBefore = scroll->viewport()->height();
  dialog.resize(natural + QSize(200, 150));
  // All the extra height goes to the scroll area's viewport.
  EXPECT_EQ(scroll->viewport()->height(), shownBefore + 150);
  EXPECT_EQ(dialog.pageList()->height(), 295 + 150);
  // Natural bottom-right is 589,339, since QRect edges are inclusive: 510 + 80 - 1 and 315 + 25 -
  // 1.
  EXPECT_EQ(dialog.cancelButton()->geometry().bottomRight(), QPoint(589 + 200, 339 + 150));
  EXPECT_EQ(dialog.defaultsButton()->geometry().topLeft(), QPoint(10, 315 + 150));
  // Cancel still records the size.
  dialog.cancelButton()->click();
  EXPECT_EQ(fixture.settings.preferencesWidth, natural.width() + 200);
  EXPECT_EQ(fixture.settings.preferencesHeight, natural.height() + 150);

  EXPECT_EQ(fixture.Open().size(), natural + QSize(200, 150));
  fixture.dialog->resize(natural);
  fixture.dialog->okButton()->click();
  // Returning to the natural size stores 0, and a stored size below the minimum opens at the
  // natural size.
  EXPECT_EQ(fixture.settings.preferencesWidth, 0);  // back to the natural size
  fixture.settings.preferencesWidth = 100;
  fixture.settings.preferencesHeight = 100;
  EXPECT_EQ(fixture.Open().size(), natural);  // never smaller
}

// A settings file that cannot be written is said, with the system's reason, and the
// settings stay in force.
TEST(PreferencesDialogTest, ASettingsFileThatCannotBeSavedIsSaid) {
  PreferencesFixture fixture;
  // A folder at the settings path makes writing fail with the system reason "Is a directory".
  std::filesystem::create_directories(fixture.settings.settingsFilePath);  // a folder in its place
  fixture.Open();
  fixture.Control<QComboBox>("General", "Update Range").setCurrentIndex(4);
  fixture.dialog->okButton()->click();
  ASSERT_EQ(fixture.messages.shown.size(), 1u);
  EXPECT_EQ(fixture.messages.shown[0].title, "Warning");
  EXPECT_EQ(fixture.messages.shown[0].text, "The settings could not be saved to the file:\r\n" +
                                                fixture.settings.settingsFilePath +
                                                "\r\n(Is a directory)\r\n\r\nThey stay in force until "
                                                "the program ends.");
  // The change is kept in memory although it was not saved.
  EXPECT_EQ(fixture.settings.updateRange, 4);
}

TEST(PreferencesDialogTest, TextFieldsAreCleanedAndNumberFieldsTakeDigitsOnly) {
  PreferencesFixture fixture;
  // Resize is switched on so that the width field is enabled and takes key clicks.
  fixture.settings.doImageResize = 1;
  fixture.Open();
  fixture.Control<QLineEdit>("Watermark", "Text").setText("  Line one\ntwo");
  fixture.Control<QLineEdit>("Advanced", "Filename Mask").setText(" \t%filename%.%ext%\r\n ");
  QLineEdit& width = fixture.Control<QLineEdit>("Transform", "Image Width");
  width.setText("");
  // Only digits are accepted, so "12ab-3" becomes "123".
  QTest::keyClicks(&width, "12ab-3");
  EXPECT_EQ(width.text(), "123");
  // Eleven digits exceed the 32-bit range and are stored as the largest int32_t, 2147483647.
  fixture.Control<QLineEdit>("Frame", "Solid Top").setText("99999999999");  // typed past 32 bits
  fixture.dialog->okButton()->click();
  // Line breaks are removed and the ends trimmed: "  Line one\ntwo" becomes "Line onetwo".
  EXPECT_EQ(fixture.settings.text, "Line onetwo");
  EXPECT_EQ(fixture.settings.filenameMask, "%filename%.%ext%");
  EXPECT_EQ(fixture.settings.imageWidth, 123);
  EXPECT_EQ(fixture.settings.solidTop, std::numeric_limits<int32_t>::max());
}

TEST(PreferencesDialogTest, ColourPickersRepaintAndGrowTheListsAtOnce) {
  PreferencesFixture fixture;
  fixture.settings.doImageRotation = 1;
  fixture.Open();
  // Swatch: the same colour changes nothing; another repaints the field.
  QLineEdit& back = fixture.Control<QLineEdit>("Transform", "Image Rotation Back Color");
  QPushButton& swatch = fixture.Control<QPushButton>("Transform", "Image Rotation Back Color");
  // Answers are used one per click: the current black, then orange, then a cancel.
  fixture.pickers.colors = {Rgb{0, 0, 0}, Rgb{255, 128, 0}, std::nullopt};
  swatch.click();
  EXPECT_EQ(back.text(), "000000");
  swatch.click();
  EXPECT_EQ(back.text(), "FF8000");
  swatch.click();  // cancelled
  EXPECT_EQ(back.text(), "FF8000");
  // The picker starts from the colour the field shows, which is orange after the second pick.
  EXPECT_EQ(fixture.pickers.colorStarts.back(), (Rgb{255, 128, 0}));

  // List: a listed colour is only chosen; a new one joins the box and the setting.
  QComboBox& colors = fixture.Control<QComboBox>("Watermark", "Font Color");
  QPushButton& picker = fixture.Control<QPushButton>("Watermark", "Font Color");
  // The list is kept so that later checks can tell whether a colour was appended.
  const std::string listed = fixture.settings.fontColors;
  fixture.pickers.colors = {Rgb{255, 0, 0}, Rgb{0x1A, 0x2B, 0x3C}};
  picker.click();
  // The list picker starts from the selected colour, White.
  EXPECT_EQ(fixture.pickers.colorStarts.back(), (Rgb{255, 255, 255}));
  EXPECT_EQ(colors.currentText(), "Red");
  EXPECT_EQ(colors.count(), 9);
  EXPECT_EQ(fixture.settings.fontColors, listed);
  picker.click();
  EXPECT_EQ(colors.count(), 10);
  EXPECT_EQ(colors.currentText(), "Color #1A2B3C");
  // A new colour is appended to the setting at once, not on OK.
  EXPECT_EQ(fixture.settings.fontColors, listed + ",1A2B3C");

  fixture.dialog->cancelButton()->click();
  // Cancel keeps the grown list but drops the selected font colour and the earlier swatch pick.
  EXPECT_EQ(fixture.settings.fontColors, listed + ",1A2B3C");
  EXPECT_EQ(fixture.settings.fontColor, "FFFFFF");
  EXPECT_EQ(fixture.settings.imageRotationBackColor, "000000");
  EXPECT_EQ(fixture.settings.doImageRotation, 1);
}

TEST(PreferencesDialogTest, FontPickerAddsNamesCaseSensitivelyAndSetsSizeAndStyle) {
  {  // the first name that matches without regard to case is the one shown
    PreferencesFixture fixture;
    // Two names differ only in case, and the first one is selected.
    fixture.settings.fonts = "Arial,arial";
    fixture.settings.font = "Arial";
    fixture.Open();
    EXPECT_EQ(fixture.Control<QComboBox>("Watermark", "Font").currentIndex(), 0);
  }
  PreferencesFixture fixture;
  fixture.settings.fonts = "arial, Tahoma";
  // ARIAL is matched to "arial" without regard to case.
  fixture.settings.font = "ARIAL";
  fixture.settings.fontStyle = 2;
  fixture.Open();
  QComboBox& fonts = fixture.Control<QComboBox>("Watermark", "Font");
  EXPECT_EQ(fonts.currentText(), "arial");
  fixture.pickers.fonts = {PickedFont{"Arial", 20, true, false}, PickedFont{"Ta,homa", 9, true, true},
                           std::nullopt};
  QPushButton& picker = fixture.Control<QPushButton>("Watermark", "Font");
  picker.click();
  ASSERT_EQ(fixture.pickers.fontStarts.size(), 1u);
  EXPECT_EQ(fixture.pickers.fontStarts[0].family, "arial");
  // The picker starts from the current font: 14 points, italic from style 2.
  EXPECT_EQ(fixture.pickers.fontStarts[0].pointSize, 14);
  EXPECT_TRUE(fixture.pickers.fontStarts[0].italic);
  // "Arial" is added although "arial" is listed, because adding compares names with case, and the
  // spacing already in the list is kept.
  EXPECT_EQ(fixture.settings.fonts, "arial, Tahoma,Arial");
  EXPECT_EQ(fonts.count(), 3);
  EXPECT_EQ(fonts.currentText(), "Arial");
  EXPECT_EQ(fixture.Control<QLineEdit>("Watermark", "Font Size").text(), "20");
  EXPECT_EQ(fixture.Control<QComboBox>("Watermark", "Font Style").currentText(), "Bold");
  // The comma is removed from "Ta,homa", and the result matches the listed " Tahoma", so nothing
  // is added.
  picker.click();  // commas go; Tahoma is listed already
  EXPECT_EQ(fixture.settings.fonts, "arial, Tahoma,Arial");
  EXPECT_EQ(fonts.currentText(), "Tahoma");
  EXPECT_EQ(fixture.Control<QComboBox>("Watermark", "Font Style").currentText(), "Bold Italic");
  picker.click();  // cancelled
  EXPECT_EQ(fonts.currentText(), "Tahoma");
  fixture.dialog->okButton()->click();
  EXPECT_EQ(fixture.settings.font, "Tahoma");
  EXPECT_EQ(fixture.settings.fontSize, 9);
  // The last pick, bold and italic, is stored as style 3 with size 9.
  EXPECT_EQ(fixture.settings.fontStyle, 3);

  // A list without entries stands for the font alone, and grows from it.
  PreferencesFixture empty;
  empty.settings.fonts = "";
  empty.Open();
  empty.pickers.fonts = {PickedFont{"Arial", 14, false, false}, PickedFont{"Verdana", 14, false, false}};
  empty.Control<QPushButton>("Watermark", "Font").click();
  EXPECT_EQ(empty.settings.fonts, "");
  empty.Control<QPushButton>("Watermark", "Font").click();
  EXPECT_EQ(empty.settings.fonts, "Arial,Verdana");
}

TEST(PreferencesDialogTest, WatermarkPicturePickerOffersPictureFilters) {
  PreferencesFixture fixture;
  // The stored path is trimmed before the file dialog starts from it.
  fixture.settings.image = "  /old/logo.png ";
  fixture.Open();
  fixture.fileDialogs.fileToOpen = "/pictures/stamp.png";
  fixture.Control<QPushButton>("Watermark", "Image").click();
  ASSERT_EQ(fixture.fileDialogs.asked.size(), 1u);
  const testing::ScriptedFileDialogs::Asked& asked = fixture.fileDialogs.asked[0];
  EXPECT_EQ(asked.kind, "OpenFile");
  EXPECT_EQ(asked.title, "Select Watermark Image");
  EXPECT_EQ(asked.start, "/old/logo.png");
  std::vector<std::string> labels;
  for (const FileFilter& filter : asked.filters) labels.push_back(filter.label);
  EXPECT_EQ(labels, (std::vector<std::string>{"All Supported Files", "Portable Network Graphics",
                                              "Windows or OS/2 Bitmap", "JPEG File", "All Files"}));
  EXPECT_EQ(asked.filters[0].patterns,
            (std::vector<std::string>{"*.png", "*.bmp", "*.rle", "*.dib", "*.jpg", "*.jpeg", "*.jpe",
                                      "*.jif"}));
  EXPECT_EQ(fixture.Control<QLineEdit>("Watermark", "Image").text(), "/pictures/stamp.png");
  // An empty answer means cancel, which keeps the earlier pick.
  fixture.fileDialogs.fileToOpen.clear();
  fixture.Control<QPushButton>("Watermark", "Image").click();  // cancelled
  fixture.dialog->okButton()->click();
  EXPECT_EQ(fixture.settings.image, "/pictures/stamp.png");
}

TEST(PreferencesDialogTest, DependentRowsFollowTheirSwitchesAndSubPanelsTheirChoice) {
  PreferencesFixture fixture;
  // Resize on and timestamp choice 2 start with the dependent rows enabled.
  fixture.settings.doImageResize = 1;
  fixture.settings.fileTimestamp = 2;
  fixture.Open();
  struct Rule {
    std::string_view group, driver;
    std::vector<std::string_view> rows;
  };
  const Rule rules[] = {
      {"Transform", "Do Image Rotation", {"Image Rotation Type", "Image Rotation", "Image Rotation Back Color"}},
      {"Transform", "Do Image Resize", {"Image Width", "Image Height", "Keep Aspect Ratio", "Image Resize Type", "Image Resize Algorithm"}},
      {"Adjustment", "Do Image Threshold", {"Image Threshold"}},
      {"Adjustment", "Do Image Dither", {"Image Dither Algorithm"}},
  };
  for (const Rule& rule : rules) {
    QCheckBox& driver = fixture.Control<QCheckBox>(rule.group, rule.driver);
    // Both states are tried, and each dependent row must be enabled exactly when its switch is
    // checked.
    for (bool checked : {driver.isChecked(), !driver.isChecked()}) {
      driver.setChecked(checked);
      for (std::string_view row : rule.rows)
        EXPECT_EQ(fixture.Row(rule.group, row).isEnabled(), checked) << row;
    }
  }
  EXPECT_TRUE(fixture.Row("Transform", "Do Image Flip Horizontal").isEnabled());
  QComboBox& timestamp = fixture.Control<QComboBox>("Advanced", "File Timestamp");
  EXPECT_TRUE(fixture.Row("Advanced", "Custom Timestamp").isEnabled());
  // Timestamp choice 1 disables the custom timestamp row.
  timestamp.setCurrentIndex(1);
  EXPECT_FALSE(fixture.Row("Advanced", "Custom Timestamp").isEnabled());

  // isVisibleTo is measured against the page, so it works while the dialog is not shown.
  const auto shown = [&](std::string_view group, std::string_view key) {
    return fixture.Row(group, key).isVisibleTo(fixture.Page(group).widget());
  };
  QComboBox& frame = fixture.Control<QComboBox>("Frame", "Do Frame");
  EXPECT_FALSE(shown("Frame", "Solid Left"));
  frame.setCurrentIndex(1);
  EXPECT_TRUE(shown("Frame", "Solid Opacity"));
  QComboBox& watermark = fixture.Control<QComboBox>("Watermark", "Do Watermark");
  // Only choice 1 shows the Font row, and only choice 2 shows Image Opacity.
  for (int kind : {0, 1, 2}) {
    watermark.setCurrentIndex(kind);
    EXPECT_EQ(shown("Watermark", "Font"), kind == 1);
    EXPECT_EQ(shown("Watermark", "Image Opacity"), kind == 2);
  }
  QComboBox& format = fixture.Control<QComboBox>("Output", "Format");
  // Index 19 is TIFF, so only the TIFF panel shows among the output panels.
  format.setCurrentIndex(19);  // TIFF
  EXPECT_TRUE(shown("Output", "TIFF Color Mode"));
  EXPECT_FALSE(shown("Output", "BMP BPP"));
  EXPECT_FALSE(shown("Output", "PNG Interlaced"));
  // The ICO frame row stays visible for ICO and for each of the other three input kinds.
  EXPECT_TRUE(shown("Input", "ICO Frame Loading"));
  QComboBox& input = fixture.Control<QComboBox>("Input", "Format");
  ASSERT_EQ(input.count(), 4);
  // Cursors, programs and animated cursors read as icons.
  for (int kind = 1; kind < 4; ++kind) {
    input.setCurrentIndex(kind);
    EXPECT_EQ(input.currentText().toStdString(), (std::array{"ICO", "CUR", "EXE", "ANI"}[kind]));
    EXPECT_TRUE(shown("Input", "ICO Frame Loading"));
  }
}

TEST(PreferencesDialogTest, DefaultsAsksThenResetsEverythingAndSaves) {
  PreferencesFixture fixture;
  fixture.settings.recentOutFolders = "/a/\t/b/";
  fixture.settings.jpgQuality = 50;
  fixture.settings.uiSize = 4;
  fixture.settings.fontColors += ",1A2B3C";
  PreferencesDialog& dialog = fixture.Open();
  // The scripted box answers no on the first click and yes on the second.
  fixture.messages.answers = {false, true};
  dialog.defaultsButton()->click();
  ASSERT_EQ(fixture.messages.shown.size(), 1u);
  EXPECT_EQ(fixture.messages.shown[0].title, "Reset to Defaults");
  EXPECT_EQ(fixture.messages.shown[0].text,
            "Are you sure you want to reset all your settings to the default values?");
  EXPECT_EQ(fixture.messages.shown[0].icon, MessageIcon::kQuestion);
  // After the decline the dialog stays open, with result 0 and no rebuild.
  EXPECT_EQ(dialog.result(), 0);
  EXPECT_EQ(fixture.settings.jpgQuality, 50);
  EXPECT_TRUE(fixture.rebuilds.empty());

  // Defaults resets the record directly, so this slider change is not read.
  fixture.Control<QSlider>("Output", "JPG Quality").setValue(70);  // not read
  dialog.defaultsButton()->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(fixture.settings.recentOutFolders, "");
  EXPECT_EQ(fixture.settings.jpgQuality, 95);
  EXPECT_EQ(fixture.settings.uiSize, 2);
  EXPECT_EQ(fixture.settings.fontColors, fixture.settings.backColors);
  // The window is recentred on the 1920 display: (1920 - 510) / 2 = 705.
  EXPECT_EQ(fixture.settings.x, (1920 - 510) / 2);
  EXPECT_EQ(fixture.settings.settingsFilePath, fixture.dir / "config/config.ini");
  EXPECT_TRUE(std::filesystem::exists(fixture.dir / "config/config.ini"));
  // The size drops from 4 to the default 2, so an icon size rebuild is requested.
  EXPECT_EQ(fixture.rebuilds, std::vector<RebuildRequest>{RebuildRequest::kIconSize});
}

TEST(PreferencesDialogTest, OkRequestsTheRebuildThatTheChangeNeeds) {
  struct Change {
    int theme;  // -1 leaves the box
    int size;
    RebuildRequest expected;
  };
  // When the theme and the size both change, only a theme rebuild is requested.
  const Change changes[] = {{-1, -1, RebuildRequest::kNone},
                            {-1, 3, RebuildRequest::kIconSize},
                            {1, -1, RebuildRequest::kTheme},
                            {1, 0, RebuildRequest::kTheme}};
  for (const Change& change : changes) {
    PreferencesFixture fixture;
    fixture.Open();
    if (change.theme >= 0) fixture.Control<QComboBox>("Interface", "UI Theme").setCurrentIndex(change.theme);
    if (change.size >= 0) fixture.Control<QComboBox>("Interface", "UI Size").setCurrentIndex(change.size);
    fixture.dialog->okButton()->click();
    EXPECT_EQ(fixture.rebuilds, std::vector<RebuildRequest>{change.expected});
  }
}

TEST(PreferencesDialogTest, KeyboardStartsInThePageListAndEscapeCancels) {
  testing::EnsureGuiApplication();
  // Declared before the fixture, the owner is destroyed after the dialog.
  QWidget owner;  // outlives the dialog that the fixture holds
  owner.setGeometry(300, 200, 800, 600);
  owner.show();
  PreferencesFixture fixture;
  PreferencesDialog& dialog = fixture.Open(kGeneralPage, &owner);
  // The dialog opens centred on its owner.
  EXPECT_EQ(dialog.frameGeometry().center(), owner.frameGeometry().center());
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  EXPECT_TRUE(dialog.pageList()->hasFocus());
  QTest::keyClick(dialog.pageList(), Qt::Key_Down);
  EXPECT_EQ(dialog.CurrentPage(), 1);
  QTest::keyClick(dialog.pageList(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), dialog.page(1).RowWidget("UI Theme")->findChild<QComboBox*>());
  // Ctrl+PageDown moves to the next page from inside a control.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown, Qt::ControlModifier);
  EXPECT_EQ(dialog.CurrentPage(), 2);
  fixture.settings.jpgQuality = 33;
  QTest::keyClick(&dialog, Qt::Key_Escape);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_FALSE(dialog.isVisible());
  // Escape rejects the dialog, so the record is not overwritten.
  EXPECT_EQ(fixture.settings.jpgQuality, 33);
}

// Every text of every page and sub-panel fits its control with the interface fonts of
// a Debian desktop, and every control stays inside the page area.
TEST(PreferencesDialogTest, NoTextIsCutOffWithTheDesktopFonts) {
  const QFont original = QApplication::font();
  for (const char* family : {"DejaVu Sans", "Liberation Sans"}) {
    for (int points : {9, 10}) {
      QFont font(family, points);
      QApplication::setFont(font);
      PreferencesFixture fixture;
      PreferencesDialog& dialog = fixture.Open();
      dialog.show();
      const std::string where = std::string(family) + " " + std::to_string(points);
      const QFontMetrics metrics(font);
      // 8 pixels are allowed for the margins of each item.
      for (int i = 0; i < dialog.pageList()->topLevelItemCount(); ++i)
        EXPECT_LE(metrics.horizontalAdvance(dialog.pageList()->topLevelItem(i)->text(0)) + 8,
                  dialog.pageList()->viewport()->width()) << where;
      for (QPushButton* button : {dialog.defaultsButton(), dialog.okButton(), dialog.cancelButton()})
        EXPECT_LE(button->sizeHint().width(), button->width()) << where;

      for (int page = 0; page < dialog.PageCount(); ++page) {
        dialog.ShowPage(page);
        SettingBinding* first = dialog.page(page).First();
        // ShowNumber on the first binding changes the sub-panel: 23 format panels on the Output
        // page, 3 choices elsewhere.
        const int choices = page == kOutputPage ? 23 : 3;
        for (int choice = 0; choice < choices; ++choice) {
          first->ShowNumber(choice);
          QWidget* area = dialog.page(page).widget();
          for (QLabel* label : area->findChildren<QLabel*>()) {
            if (!label->isVisibleTo(&dialog)) continue;
            EXPECT_LE(metrics.horizontalAdvance(label->text()), label->width())
                << where << ": " << label->text().toStdString();
          }
          for (QComboBox* box : area->findChildren<QComboBox*>()) {
            if (!box->isVisibleTo(&dialog)) continue;
            // A fresh box with the same items tells the width they need.
            QComboBox fresh;
            fresh.setIconSize(box->iconSize());
            for (int item = 0; item < box->count(); ++item)
              fresh.addItem(box->itemIcon(item), box->itemText(item));
            EXPECT_LE(fresh.sizeHint().width(), box->width())
                << where << ": " << box->itemText(0).toStdString();
            const QRect inDialog(box->mapTo(&dialog, QPoint(0, 0)), box->size());
            // A right edge at 600 - 11 = 589 lines up with the Cancel button's edge.
            EXPECT_LE(inDialog.right(), dialog.width() - 11) << where << ": " << box->itemText(0).toStdString();
          }
          for (QAbstractSpinBox* spin : area->findChildren<QAbstractSpinBox*>()) {
            if (!spin->isVisibleTo(&dialog)) continue;
            EXPECT_LE(spin->sizeHint().width(), spin->width()) << where;
          }
        }
      }
    }
  }
  // The application font is restored so that later tests get the usual one.
  QApplication::setFont(original);
}

}  // namespace
}  // namespace tolvane
