/*
 * Builds the main window and routes every user action through RunCommand. Menu entries, toolbar
 * buttons, window and list shortcuts, the small buttons beside the boxes, the Convert button and a
 * double click on the list all map to a Command. The window holds references to the settings, the
 * run, the texts, the theme images and the services, and writes choices back into them. Rows on
 * screen mirror the run's input list: shownEntries_ counts entries already shown, ShowNewRows
 * appends past it, DeleteSelectedRows lowers it and StartOver resets it. FinishStartUp must follow
 * the constructor, and every resize applies the layout again.
 */
#include "ui/main_window.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QWindow>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>

#include <algorithm>
#include <span>
#include <string_view>

#include "program/product_info.h"
#include "engine/run/conversion_worker.h"
#include "ui/online/about_dialog.h"
#include "ui/online/custom_converter_dialog.h"
#include "ui/online/open_target.h"
#include "ui/online/update_check.h"
#include "platform/file_io.h"
#include "ui/add_input_chooser.h"
#include "ui/caption_link.h"
#include "ui/conversion_start.h"
#include "ui/folder_history.h"
#include "ui/font_scale.h"
#include "ui/input_list_dialogs.h"
#include "ui/input_rows.h"
#include "ui/main_layout.h"
#include "ui/mnemonics.h"
#include "ui/output_boxes.h"
#include "ui/preview_window.h"
#include "platform/path_text.h"
#include "ui/theme_manager.h"
#include "ui/web_targets.h"
#include "ui/wheel_guard.h"
#include "ui/window_placement.h"

namespace tolvane {

// One row of a menu table. The shortcut text only appears after the tab in the caption; the keys
// themselves are bound by BindShortcut and in BuildControls.
struct MenuEntry {
  std::string_view key;       // group "Menu"
  std::string_view shortcut;  // the label after the caption's tab; empty for none
  Command command;
  std::string_view icon;      // menu image set
  bool separatorAfter;
};

namespace {

constexpr MenuEntry kFileMenu[] = {
    {"New", "Ctrl+N", Command::kNew, "New", true},
    {"Select Input Files", "Ctrl+O", Command::kAddInput, "Add", false},
    {"Select Output Folder", "", Command::kSelectOutputFolder, "OutFolder", true},
    {"Import Input Files", "", Command::kImportList, "ImportFiles", false},
    {"Export Input Files", "", Command::kExportList, "ExportFiles", true},
    {"Exit", "Alt+X", Command::kExit, "Exit", false},
};
constexpr MenuEntry kEditMenu[] = {
    {"Copy", "Ctrl+C", Command::kCopy, "Copy", false},
    {"Delete", "Ctrl+Del", Command::kDelete, "Delete", true},
    {"Select All", "Ctrl+A", Command::kSelectAll, "SelectAll", false},
};
// Also the first entry of the list's pop-up menu, before the Edit menu's entries.
constexpr MenuEntry kPreviewEntry = {"Preview", "", Command::kPreview, "OutFormat", true};
constexpr MenuEntry kConverterMenu[] = {
    {"Convert", "F5", Command::kConvert, "Convert", false},
    kPreviewEntry,
    {"Custom Converter", "", Command::kCustomConverter, "CustomConverter", true},
    {"Preferences", "", Command::kPreferences, "Preferences", false},
};
constexpr MenuEntry kHelpMenu[] = {
    {"Manual", "F1", Command::kManual, "Help", true},
    {"Send Feedback", "", Command::kFeedback, "Email", false},
    {"Visit Homepage", "", Command::kHomepage, "Web", false},
    {"Check For New Version", "", Command::kCheckUpdates, "Updates", true},
    {"About", "", Command::kAbout, "About", false},
};

struct MenuSpec {
  std::string_view key;
  std::span<const MenuEntry> entries;
};

// Menu bar order; each title comes from group Menu.
constexpr MenuSpec kMenus[] = {
    {"File", kFileMenu}, {"Edit", kEditMenu}, {"Converter", kConverterMenu}, {"Help", kHelpMenu}};

// A row with separator set adds only a toolbar separator; its other fields stay empty.
struct ToolbarButton {
  bool separator;
  Command command;
  std::string_view icon;        // toolbar image set
  std::string_view tooltipKey;  // group "Menu"
};

constexpr ToolbarButton kToolbarButtons[] = {
    {false, Command::kNew, "New", "New"},
    {false, Command::kAddInput, "Add", "Select Input Files"},
    {false, Command::kSelectOutputFolder, "OutFolder", "Select Output Folder"},
    {true, {}, {}, {}},
    {false, Command::kPreferences, "Preferences", "Preferences"},
    {true, {}, {}, {}},
    {false, Command::kConvert, "Convert", "Convert"},
    {true, {}, {}, {}},
    {false, Command::kManual, "Help", "Manual"},
    {false, Command::kFeedback, "Email", "Send Feedback"},
    {false, Command::kHomepage, "Web", "Visit Homepage"},
    {false, Command::kCheckUpdates, "Updates", "Check For New Version"},
};

// Fixed pixel edges, unlike the toolbar's icon edge, which follows the interface size setting.
constexpr int kSmallIconEdge = 16;
constexpr int kConvertIconEdge = 64;

// Commands that lead to the maker's web site: without a site they are hidden.
bool NeedsSite(Command command) {
  return command == Command::kHomepage || command == Command::kCustomConverter ||
         command == Command::kCheckUpdates;
}

// Site commands are still built but kept hidden while SiteAddress is empty.
bool Shown(Command command) { return !NeedsSite(command) || !SiteAddress().empty(); }

// Reads the string as UTF-8; path bytes instead go through QFile::decodeName and encodeName
// elsewhere in this window.
QString Qs(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

MainWindow::MainWindow(Settings& settings, ConversionRun& run, LanguageTable& texts,
                       ThemeImages& images, WindowServices& services)
    : settings_(settings), run_(run), texts_(texts), images_(images), services_(services) {
  setWindowTitle(Qs(ProgramTitle()));
  // This minimum follows the font scale; KeepFrameOnScreens later passes it through FitMinimumSize
  // with the current screen.
  setMinimumSize(MainWindowMinimumSize(FontScale(font())));
  setAcceptDrops(true);

  // The central widget must exist first. The toolbar and the control container are its children,
  // the small buttons are children of the container, and the tab order needs all of them, hence
  // this order of calls.
  setCentralWidget(new QWidget(this));
  BuildMenus();
  BuildToolbar();
  statusField_ = new QLabel(statusBar());
  // Stretch 1 lets the status text take the free width; the file count sits at the right as a
  // permanent widget.
  statusBar()->addWidget(statusField_, 1);
  countField_ = new QLabel(statusBar());
  countField_->setObjectName(QStringLiteral("fileCount"));
  statusBar()->addPermanentWidget(countField_);
  BuildControls();
  BuildFolderAndFormatButtons();
  SetTabOrder();
  // The wheel over the boxes changes where and how files are written only when the user
  // chose the box first.
  GuardWheelBelow(*this);

  // Window-wide keys. Ctrl+Q is a second exit key that no menu caption shows. The Edit keys are
  // not here but on the list, so they act only while it has the focus.
  BindShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), Command::kNew);
  BindShortcut(QKeySequence(Qt::CTRL | Qt::Key_O), Command::kAddInput);
  BindShortcut(QKeySequence(Qt::ALT | Qt::Key_X), Command::kExit);
  BindShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), Command::kExit);
  BindShortcut(QKeySequence(Qt::Key_F5), Command::kConvert);
  BindShortcut(QKeySequence(Qt::Key_F1), Command::kManual);

  // The saved place is applied as it is; FinishStartUp then pulls it back onto the screens that
  // exist.
  move(settings_.x, settings_.y);
  resize(settings_.width, settings_.height);
}

MainWindow::~MainWindow() = default;

std::string MainWindow::Text(std::string_view group, std::string_view key) {
  return texts_.LookupText(group, key);
}

// Can run again after a theme change. clear() only removes the bar's actions; the menus made by
// addMenu are children of the bar, so they are deleted here to keep them from piling up.
void MainWindow::BuildMenus() {
  menuBar()->clear();
  for (QMenu* old : menuBar()->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) delete old;
  QStringList titles;
  for (const MenuSpec& menuSpec : kMenus) titles.append(Qs(Text("Menu", menuSpec.key)));
  // Mnemonics are chosen over all titles together, and likewise over each menu's captions in
  // AddMenuEntries.
  titles = WithMnemonics(titles);
  for (size_t i = 0; i < std::size(kMenus); ++i)
    AddMenuEntries(*menuBar()->addMenu(titles[static_cast<qsizetype>(i)]), kMenus[i].entries);
  // The list pop-up is rebuilt with the menus, so its icons follow the theme.
  delete listPopup_;
  listPopup_ = new QMenu(this);
  std::vector<MenuEntry> popup{kPreviewEntry};
  popup.insert(popup.end(), std::begin(kEditMenu), std::end(kEditMenu));
  AddMenuEntries(*listPopup_, popup);
}

void MainWindow::AddMenuEntries(QMenu& menu, std::span<const MenuEntry> entries) {
  QStringList captions;
  for (const MenuEntry& entry : entries) {
    std::string caption = Text("Menu", entry.key);
    // The tab separates the caption from the shortcut text, which the menu shows at its right.
    if (!entry.shortcut.empty()) caption += "\t" + std::string(entry.shortcut);
    captions.append(Qs(caption));
  }
  captions = WithMnemonics(captions);
  for (size_t i = 0; i < entries.size(); ++i) {
    const MenuEntry& entry = entries[i];
    QAction* action = menu.addAction(images_.Icon(ImageSet::kMenu, entry.icon),
                                     captions[static_cast<qsizetype>(i)]);
    // Copied by value: for the list pop-up, the entries live in a local vector that is gone once
    // BuildMenus returns.
    const Command command = entry.command;
    connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
    // Hidden rather than left out, so captions and mnemonics are the same with or without a site.
    action->setVisible(Shown(command));
    if (entry.separatorAfter) menu.addSeparator();
  }
}

void MainWindow::BuildToolbar() {
  // Replaces any earlier toolbar; the size of its icons may have changed with the preferences.
  delete toolBar_;
  // The toolbar sits at the top of the central area, above the control container, so
  // that the layout rule sees the window as it is drawn.
  toolBar_ = new QToolBar(centralWidget());
  toolBar_->setMovable(false);
  toolBar_->setFloatable(false);
  toolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
  const int edge = ToolbarIconEdge(settings_.uiSize);
  toolBar_->setIconSize(QSize(edge, edge));
  for (const ToolbarButton& button : kToolbarButtons) {
    if (button.separator) {
      toolBar_->addSeparator();
      continue;
    }
    // The text is not shown beside the icon; it names the button for screen readers.
    const QString caption = Qs(Text("Menu", button.tooltipKey));
    QAction* action = toolBar_->addAction(images_.Icon(ImageSet::kToolbar, button.icon), caption);
    action->setToolTip(caption);
    const Command command = button.command;
    action->setVisible(Shown(command));
    connect(action, &QAction::triggered, this, [this, command] { RunCommand(command); });
  }
  // A child created after its parent is shown stays hidden until shown, which is the case on every
  // rebuild.
  toolBar_->show();
}

// A rebuilt button keeps the place of the one it replaces; a null button takes the start layout's
// place. A theme change therefore does not move the buttons until the next layout.
void MainWindow::BuildFolderAndFormatButtons() {
  const MainLayout start = InitialMainLayout(FontScale(font()));
  const auto make = [this](QToolButton*& button, std::string_view icon, std::string_view tooltipKey,
                           Command command, const QRect& place) {
    const QRect geometry = button ? button->geometry() : place;
    delete button;
    // A child of the container, so BuildControls must already have run.
    button = new QToolButton(container_);
    button->setAutoRaise(true);
    button->setIcon(images_.Icon(ImageSet::kMenu, icon));
    button->setIconSize(QSize(kSmallIconEdge, kSmallIconEdge));
    button->setToolTip(Qs(Text("Menu", tooltipKey)));
    // The tooltip doubles as the name read out for the icon-only button.
    button->setAccessibleName(button->toolTip());
    button->setGeometry(geometry);
    connect(button, &QToolButton::clicked, this, [this, command] { RunCommand(command); });
    button->show();
  };
  make(outputFolderButton_, "OutFolder", "Select Output Folder", Command::kSelectOutputFolder,
       start.outputFolderButton);
  make(formatOptionsButton_, "OutFormat", "Output Format Options", Command::kFormatOptions,
       start.outputFormatButton);
}

// Every control is a child of container_ and starts at the start layout's place; ApplyLayout moves
// them once the window's size is known.
void MainWindow::BuildControls() {
  const MainLayout start = InitialMainLayout(FontScale(font()));
  container_ = new QWidget(centralWidget());

  inputList_ = new QTreeWidget(container_);
  inputList_->setGeometry(start.inputList);
  inputList_->setColumnCount(1);
  inputList_->setHeaderLabels({Qs(Text("General", "Filename"))});
  inputList_->setAccessibleName(CaptionName(Qs(Text("General", "Input Files"))));
  // The single column keeps the width the layout gives it instead of stretching with the list.
  inputList_->header()->setStretchLastSection(false);
  inputList_->header()->resizeSection(0, start.filenameColumnWidth);
  inputList_->setRootIsDecorated(false);
  inputList_->setUniformRowHeights(true);
  inputList_->setAllColumnsShowFocus(true);
  inputList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  inputList_->setSelectionBehavior(QAbstractItemView::SelectRows);
  inputList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // A long path keeps its start and its file name.
  inputList_->setTextElideMode(Qt::ElideMiddle);
  inputList_->setContextMenuPolicy(Qt::CustomContextMenu);
  // Watched on the list and on its viewport, where mouse clicks on the rows arrive; see
  // eventFilter.
  inputList_->installEventFilter(this);
  inputList_->viewport()->installEventFilter(this);
  connect(inputList_, &QTreeWidget::customContextMenuRequested, this, &MainWindow::ShowListPopup);
  // A visible preview follows the selection.
  connect(inputList_, &QTreeWidget::itemSelectionChanged, this, &MainWindow::FollowSelection);
  // The count in the status bar follows rows added and removed and a reset of the list's model.
  for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
    connect(inputList_->model(), signal, this, &MainWindow::ShowRowCount);
  connect(inputList_->model(), &QAbstractItemModel::modelReset, this, &MainWindow::ShowRowCount);
  // The Edit menu's keys act on the list while it has the focus, from the start; Delete
  // too, beside the menu's Ctrl+Delete.
  const std::pair<QKeySequence, Command> listKeys[] = {
      {QKeySequence(Qt::CTRL | Qt::Key_C), Command::kCopy},
      {QKeySequence(Qt::CTRL | Qt::Key_Delete), Command::kDelete},
      {QKeySequence(Qt::Key_Delete), Command::kDelete},
      {QKeySequence(Qt::CTRL | Qt::Key_A), Command::kSelectAll}};
  // WidgetShortcut limits these keys to the list while it has the focus; RunCommand checks the
  // focus again for the same commands.
  for (const auto& [keys, command] : listKeys) {
    auto* shortcut = new QShortcut(keys, inputList_);
    shortcut->setContext(Qt::WidgetShortcut);
    connect(shortcut, &QShortcut::activated, this, [this, command] { RunCommand(command); });
  }

  // The labels' text sits at their top: the box below them starts 15 pixels down (at
  // scale 1) and would cover the lower part of a text centred in their height.
  outputFolderLabel_ = new QLabel(Qs(Text("General", "Output Folder")), container_);
  outputFolderLabel_->setGeometry(start.outputFolderLabel);
  outputFolderLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  outputFolderBox_ = new QComboBox(container_);
  outputFolderBox_->setGeometry(start.outputFolderBox);
  outputFolderBox_->setEditable(true);
  // Typed text does not become an item; the text in the box is read as it stands by
  // OutputFolderText.
  outputFolderBox_->setInsertPolicy(QComboBox::NoInsert);
  outputFolderBox_->setIconSize(QSize(kSmallIconEdge, kSmallIconEdge));
  LinkCaption(*outputFolderLabel_, *outputFolderBox_);
  connect(outputFolderBox_, &QComboBox::activated, this, [this](int index) {
    // Only picking an item sets the request's folder; the item's text is turned back into local
    // path bytes.
    run_.request.outputFolder = QFile::encodeName(outputFolderBox_->itemText(index)).toStdString();
    RefreshPreview();
  });

  outputFormatLabel_ = new QLabel(Qs(Text("General", "Output Format")), container_);
  outputFormatLabel_->setGeometry(start.outputFormatLabel);
  outputFormatLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  formatBox_ = new QComboBox(container_);
  formatBox_->setGeometry(start.outputFormatBox);
  formatBox_->setIconSize(QSize(kSmallIconEdge, kSmallIconEdge));
  LinkCaption(*outputFormatLabel_, *formatBox_);
  connect(formatBox_, &QComboBox::activated, this, [this] {
    const std::string extension = SelectedFormatExtension(*formatBox_);
    // An item without an extension leaves the saved output format as it was.
    if (!extension.empty()) settings_.outputFormat = extension;
    RefreshPreview();
  });

  convertButton_ = new QPushButton(container_);
  convertButton_->setGeometry(start.convertButton);
  convertButton_->setIcon(images_.Icon(ImageSet::kControl, "Convert"));
  convertButton_->setIconSize(QSize(kConvertIconEdge, kConvertIconEdge));
  convertButton_->setAccessibleName(Qs(Text("General", "Convert")));
  connect(convertButton_, &QPushButton::clicked, this, [this] { RunCommand(Command::kConvert); });
}

void MainWindow::BindShortcut(const QKeySequence& keys, Command command) {
  auto* shortcut = new QShortcut(keys, this);
  // Active anywhere in the window, unlike the list's keys.
  shortcut->setContext(Qt::WindowShortcut);
  connect(shortcut, &QShortcut::activated, this, [this, command] { RunCommand(command); });
}

// Set again after the small buttons are rebuilt, since the new buttons are not in the old order.
void MainWindow::SetTabOrder() {
  // In reading order: the list, then each box with its small button, then Convert.
  QWidget::setTabOrder(inputList_, outputFolderBox_);
  QWidget::setTabOrder(outputFolderBox_, outputFolderButton_);
  QWidget::setTabOrder(outputFolderButton_, formatBox_);
  QWidget::setTabOrder(formatBox_, formatOptionsButton_);
  QWidget::setTabOrder(formatOptionsButton_, convertButton_);
}

QMargins MainWindow::FrameMargins() const {
  // Null margins mean the window is not framed yet.
  if (const QWindow* shown = windowHandle(); shown && !shown->frameMargins().isNull())
    return shown->frameMargins();
  // Before the window manager has framed the window: a title bar and thin borders.
  const int border = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this) + 2;
  const int title = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
  return {border, title + border, border, border};
}

// The minimum size is fitted to the current screen even when the window is maximized or full
// screen. Only a normal window is moved and resized to fit the screens' available areas together
// with its frame.
void MainWindow::KeepFrameOnScreens() {
  const QMargins frame = FrameMargins();
  if (const QScreen* here = screen())
    setMinimumSize(FitMinimumSize(MainWindowMinimumSize(FontScale(font())), here->availableGeometry(), frame));
  if (isMaximized() || isFullScreen()) return;
  std::vector<QRect> screens;
  for (const QScreen* screen : QGuiApplication::screens()) screens.push_back(screen->availableGeometry());
  const QRect fitted = FitOntoScreens(QRect(pos(), size()), screens, frame);
  move(fitted.topLeft());
  resize(fitted.size());
}

void MainWindow::moveEvent(QMoveEvent* event) {
  QMainWindow::moveEvent(event);
  // Once the window manager has framed the window, the frame it really has is kept on
  // the screen.
  if (!frameFitted_ && isVisible() && windowHandle() && !windowHandle()->frameMargins().isNull()) {
    // Set before the fit, so the move the fit makes does not start it again; the fit happens once
    // per window.
    frameFitted_ = true;
    KeepFrameOnScreens();
  }
}

void MainWindow::FinishStartUp() {
  // A position saved on a screen that is gone, or smaller now, would leave the window
  // (or its title bar) partly out of reach, and a small screen at a large scale factor
  // holds less than the window's usual smallest size.
  KeepFrameOnScreens();
  // Maximizing comes after the fit, so the normal place kept for restoring is on a screen.
  if (settings_.isMaximized) setWindowState(windowState() | Qt::WindowMaximized);
  if (settings_.recentOutFolders.empty()) outputFolderBox_->addItem(QString());
  FillFormatBox(*formatBox_, images_, settings_, /*withDescriptions=*/true);
  // At start the list is empty, so ConfirmStartOver asks nothing and StartOver resets the run and
  // the boxes.
  RunCommand(Command::kNew);
  show();
  // After show: ApplyLayout counts the menu and status bars only while they are visible.
  ApplyLayout();
}

// Carries out a Command, whatever control or key it came from.
void MainWindow::RunCommand(Command command) {
  switch (command) {
    case Command::kNew:
      if (ConfirmStartOver()) StartOver();
      break;
    case Command::kExit:
      close();
      break;
    case Command::kAddInput:
      OpenAddInputChooser();
      break;
    case Command::kSelectOutputFolder:
      SelectOutputFolder();
      break;
    case Command::kImportList:
      ImportListFile(*this);
      break;
    case Command::kExportList:
      ExportList(*this);
      break;
    case Command::kCopy:
      // The Edit commands do nothing unless the list has the keyboard focus.
      if (ListHasFocus()) CopySelection(*inputList_);
      break;
    case Command::kDelete:
      if (ListHasFocus()) DeleteSelectedRows();
      break;
    case Command::kSelectAll:
      if (ListHasFocus()) SelectAllRows(*inputList_);
      break;
    case Command::kConvert:
      StartConversion(*this);
      break;
    case Command::kManual:
      OpenUserManual(run_.programFolder, services_, texts_);
      break;
    case Command::kFeedback:
      OpenTarget(services_, texts_, FeedbackMailLink());
      break;
    case Command::kHomepage:
      OpenTarget(services_, texts_, ProductPageAddress());
      break;
    case Command::kFormatOptions:
      // The options button beside the format box opens the preferences at their output page.
      OpenPreferences(kOutputPage);
      break;
    case Command::kPreferences:
      OpenPreferences(kGeneralPage);
      break;
    case Command::kCustomConverter:
      ShowCustomConverter(this, texts_, services_);
      break;
    case Command::kCheckUpdates:
      CheckForUpdate(this, services_, texts_);
      break;
    case Command::kAbout:
      ShowAbout(this, texts_, images_, services_);
      break;
    case Command::kPreview:
      OpenPreview();
      break;
  }
}

// selectedItems does not follow list order, so the topmost selected row is searched for: with rows
// 5 and 2 selected, row 2 is previewed. With nothing selected the current item is used, which may
// be null.
QTreeWidgetItem* MainWindow::PreviewedRow() const {
  QList<QTreeWidgetItem*> rows = inputList_->selectedItems();
  QTreeWidgetItem* row = rows.isEmpty() ? inputList_->currentItem() : rows.front();
  for (QTreeWidgetItem* selected : rows)
    if (inputList_->indexOfTopLevelItem(selected) < inputList_->indexOfTopLevelItem(row))
      row = selected;
  return row;
}

void MainWindow::ShowPreviewOf(QTreeWidgetItem& row, bool bringToFront) {
  const std::string path = RowPath(row);
  // The run's entry with the same path is preferred, the last one if several match; otherwise an
  // entry with only the path is used.
  InputEntry entry{path, ""};
  for (const InputEntry& listed : run_.inputList.EntriesFrom())
    if (listed.path == path) entry = listed;
  // One preview window is made on first use and kept for later previews.
  if (!preview_) preview_ = new PreviewWindow(*this);
  preview_->ShowFile(entry, static_cast<size_t>(inputList_->indexOfTopLevelItem(&row)), bringToFront);
}

void MainWindow::OpenPreview() {
  if (QTreeWidgetItem* row = PreviewedRow()) ShowPreviewOf(*row, /*bringToFront=*/true);
}

void MainWindow::FollowSelection() {
  if (!preview_ || !preview_->isVisible()) return;
  QTreeWidgetItem* row = PreviewedRow();
  // The same file is not loaded again, and following the selection never brings the preview to the
  // front.
  if (row && RowPath(*row) != preview_->File().path) ShowPreviewOf(*row, /*bringToFront=*/false);
}

void MainWindow::ShowRowCount() {
  const int rows = inputList_->topLevelItemCount();
  // No rows, no count text.
  countField_->setText(rows == 0 ? QString()
                                 : Qs(FillPlaceholders(Text("General", "File Count"),
                                                       std::to_string(rows))));
}

bool MainWindow::ConfirmStartOver() {
  const int rows = inputList_->topLevelItemCount();
  // A list of zero or one row is cleared without asking.
  if (rows <= 1) return true;
  return services_.messages.Show(
      MessageIcon::kQuestion, MessageButtons::kYesNo, Text("Msg", "Clear list"),
      FillPlaceholders(Text("Msg", "Ask clear list"), std::to_string(rows)));
}

void MainWindow::RefreshPreview() {
  if (preview_ && preview_->isVisible()) preview_->Refresh();
}

void MainWindow::OpenPreferences(int startPage) {
  // Themes are scanned again each time the preferences open.
  const ThemeList themes = ScanThemes(run_.programFolder);
  QtPreferencePickers pickers;
  std::optional<DisplaySize> display;
  // Without a screen the display size stays absent.
  if (const QScreen* shown = screen())
    display = DisplaySize{shown->geometry().width(), shown->geometry().height()};
  const PreferencesContext context{
      .settings = settings_,
      .texts = texts_,
      .images = images_,
      .themes = themes,
      .messages = services_.messages,
      .fileDialogs = services_.fileDialogs,
      .pickers = pickers,
      .display = display,
      .rebuild = [this](RebuildRequest request) { RebuildAfterPreferences(request); }};
  tolvane::OpenPreferences(context, startPage, this);
  activateWindow();
}

// With kNone nothing is rebuilt, but the format box, the folder box and the preview still follow
// the settings.
void MainWindow::RebuildAfterPreferences(RebuildRequest request) {
  if (request != RebuildRequest::kNone) {
    const bool theme = request == RebuildRequest::kTheme;
    // Menu and control images are reloaded only for a theme change; toolbar images are reloaded on
    // every request.
    LoadTheme(images_, settings_, ScanThemes(run_.programFolder), run_.programFolder,
              {.control = theme, .menu = theme, .toolbar = true});
    if (theme) {
      BuildMenus();
      BuildFolderAndFormatButtons();
      SetTabOrder();
      convertButton_->setIcon(images_.Icon(ImageSet::kControl, "Convert"));
      // Items in the boxes keep their icons, so each is reset from the new theme.
      const QIcon folderIcon = images_.Icon(ImageSet::kMenu, "FavFolder");
      for (int i = 0; i < outputFolderBox_->count(); ++i) outputFolderBox_->setItemIcon(i, folderIcon);
      const QIcon formatIcon = images_.Icon(ImageSet::kMenu, "New");
      for (int i = 0; i < formatBox_->count(); ++i) formatBox_->setItemIcon(i, formatIcon);
    }
    // The toolbar is rebuilt for every request and the layout applied again, since the toolbar's
    // height enters the layout.
    BuildToolbar();
    ApplyLayout();
  }
  SelectFormat(*formatBox_, settings_.outputFormat);
  // The box is refilled only when its item count differs from the history length set in the
  // preferences.
  if (outputFolderBox_->count() != settings_.outFoldersNumber) {
    // The refill keeps what the box shows: a history that was cut short or emptied
    // must not put another folder in place of the one the user is working with.
    const QString shown = outputFolderBox_->currentText();
    FillOutputFolderBox();
    if (settings_.recentOutFolders.empty()) {
      outputFolderBox_->clear();
      outputFolderBox_->addItem(QString());
    }
    outputFolderBox_->setEditText(shown);
  }
  RefreshPreview();
}

void MainWindow::ApplyLayout() {
  // Hidden bars count as zero height. The toolbar is a plain child of the central widget, so its
  // height comes from its size hint.
  const int menuHeight = menuBar()->isVisible() ? menuBar()->height() : 0;
  const int toolHeight = toolBar_->sizeHint().height();
  const int statusHeight = statusBar()->isVisible() ? statusBar()->height() : 0;
  settings_.menuBarHeight = menuHeight;
  settings_.toolBarHeight = toolHeight;
  settings_.statusBarHeight = statusHeight;
  const MainLayout layout = ComputeMainLayout({.innerWidth = width(),
                                               .innerHeight = height(),
                                               .menuBarHeight = menuHeight,
                                               .toolBarHeight = toolHeight,
                                               .statusBarHeight = statusHeight,
                                               .scale = FontScale(font())});
  // The toolbar spans the top of the central widget; the container starts below it.
  toolBar_->setGeometry(0, 0, width(), toolHeight);
  container_->setGeometry(layout.container);
  inputList_->setGeometry(layout.inputList);
  inputList_->header()->resizeSection(0, layout.filenameColumnWidth);
  outputFolderLabel_->setGeometry(layout.outputFolderLabel);
  outputFolderBox_->setGeometry(layout.outputFolderBox);
  outputFolderButton_->setGeometry(layout.outputFolderButton);
  outputFormatLabel_->setGeometry(layout.outputFormatLabel);
  formatBox_->setGeometry(layout.outputFormatBox);
  formatOptionsButton_->setGeometry(layout.outputFormatButton);
  convertButton_->setGeometry(layout.convertButton);
  settings_.fileListHeight = layout.inputList.height();
  update();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  ApplyLayout();
}

void MainWindow::SetStatusText(const std::string& text) { statusField_->setText(Qs(text)); }

std::string MainWindow::StatusText() const { return statusField_->text().toStdString(); }

// The folder box is refilled before the run is reset and then emptied, so ShowNewRows sees no
// folder text and picks a folder for the next files added.
void MainWindow::StartOver() {
  FillOutputFolderBox();
  ResetRunState(run_, run_.programFolder);
  inputList_->clear();
  // The reset run's list starts over, so no entry counts as shown.
  shownEntries_ = 0;
  outputFolderBox_->setCurrentIndex(-1);
  outputFolderBox_->clearEditText();
  SetStatusText(Text("General", "Ready"));
  inputList_->setFocus();
}

void MainWindow::ShowNewRows() {
  // Only entries past shownEntries_ become rows: with 3 shown and 5 in the run, rows for the
  // fourth and fifth entries are added and the count becomes 5.
  const std::vector<InputEntry> entries = run_.inputList.EntriesFrom(shownEntries_);
  if (entries.empty()) return;
  QList<QTreeWidgetItem*> rows;
  rows.reserve(static_cast<qsizetype>(entries.size()));
  for (const InputEntry& entry : entries) rows.append(MakeRow(entry.path));
  inputList_->addTopLevelItems(rows);
  shownEntries_ += entries.size();
  // A box without text gets a folder to write to: the folder being imported, else
  // the folder of the first new file.
  if (!OutputFolderText().empty()) return;
  const std::string folder =
      run_.baseFolder.empty() ? FolderPart(entries.front().path) : run_.baseFolder;
  // When the history does not take the folder, the request and the box stay as they are.
  if (!AddFolderToHistory(settings_, folder)) return;
  run_.request.outputFolder = folder;
  FillOutputFolderBox();
}

// Adds rows without changing shownEntries_ or the run's list.
void MainWindow::AppendRows(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) inputList_->addTopLevelItem(MakeRow(path));
}

void MainWindow::DeleteSelectedRows() {
  // Rows leave the screen first; their paths then leave the run's list. The shown count drops by
  // what Remove reports, held at zero: with 2 shown and 3 removed it becomes 0 rather than
  // wrapping.
  const size_t removed = run_.inputList.Remove(DeleteSelection(*inputList_));
  shownEntries_ -= std::min(shownEntries_, removed);
}

void MainWindow::FillOutputFolderBox() {
  tolvane::FillOutputFolderBox(*outputFolderBox_, images_, settings_, run_.request.outputFolder);
}

std::string MainWindow::OutputFolderText() const {
  // The text as shown or typed, turned into local path bytes.
  return QFile::encodeName(outputFolderBox_->currentText()).toStdString();
}

void MainWindow::ShowOutputFolder(const std::string& folder) {
  const QString text = QFile::decodeName(QByteArray::fromStdString(folder));
  // The folder becomes a new last item, is selected, and its text is set as the edit text too.
  outputFolderBox_->addItem(images_.Icon(ImageSet::kMenu, "FavFolder"), text);
  outputFolderBox_->setCurrentIndex(outputFolderBox_->count() - 1);
  outputFolderBox_->setEditText(text);
}

std::string MainWindow::SelectedFormat() const { return SelectedFormatExtension(*formatBox_); }

void MainWindow::RecordWindowState() {
  // A minimized window records nothing. A maximized one sets only the flag, so the saved normal
  // size and place stay those of the last normal window.
  if (isMinimized()) return;
  if (isMaximized()) {
    settings_.isMaximized = 1;
    return;
  }
  settings_.isMaximized = 0;
  settings_.width = width();
  settings_.height = height();
  settings_.x = x();
  settings_.y = y();
}

bool MainWindow::ListHasFocus() const { return inputList_->hasFocus(); }

void MainWindow::ShowListPopup(const QPoint& position) {
  // No pop-up over a list without a selection; the position comes in viewport coordinates.
  if (inputList_->selectedItems().isEmpty()) return;
  listPopup_->popup(inputList_->viewport()->mapToGlobal(position));
}

void MainWindow::SelectOutputFolder() {
  const std::string shown = OutputFolderText();
  // Starts in the folder part of the box's text, or in the request's folder when the box is empty.
  const std::string start = shown.empty() ? run_.request.outputFolder : FolderPart(shown);
  const std::string chosen =
      services_.fileDialogs.ChooseFolder(Text("Dialog", "Select Output Folder"), start);
  // A cancelled choice or a non-folder changes nothing, but the layout is applied in either case.
  if (!chosen.empty() && IsDirectory(chosen)) {
    const std::string folder = WithTrailingSlash(chosen);
    AddFolderToHistory(settings_, folder);
    run_.request.outputFolder = folder;
    FillOutputFolderBox();
    RefreshPreview();
  }
  ApplyLayout();
}

void MainWindow::OpenAddInputChooser() {
  switch (AskInputChoice(this, texts_, images_)) {
    case InputChoice::kFiles:
      SelectInputFiles(*this);
      break;
    case InputChoice::kFolder:
      SelectInputFolder(*this);
      break;
    case InputChoice::kNone:
      break;
  }
  // The main window is activated again after the chooser and any dialog it led to.
  activateWindow();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == inputList_ || watched == inputList_->viewport()) {
    // A double click anywhere on the list, on rows or on empty space, opens the add chooser; the
    // event is consumed so the list does not act on it.
    if (event->type() == QEvent::MouseButtonDblClick) {
      // Run after the list has finished with the click, not inside its handling.
      QMetaObject::invokeMethod(this, [this] { RunCommand(Command::kAddInput); },
                                Qt::QueuedConnection);
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  // Any drag with URLs is accepted here; the drop keeps only local files.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  std::vector<std::string> paths;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
  // A drop without local files is not accepted.
  if (paths.empty()) return;
  event->acceptProposedAction();
  // The drag source waits for the drop to end; the import runs once it has.
  QMetaObject::invokeMethod(this, [this, paths] { AddDroppedPaths(*this, paths); },
                            Qt::QueuedConnection);
}

}  // namespace tolvane
