/*
 * Shows one input file's stored images beside the converted ones, in a grid inside a scroll area.
 * Refresh plans the conversion from the main window's current state and runs RenderPreview on a
 * worker thread. The worker posts its result back through a queued call, and Rendered keeps it
 * only when no later Refresh has started, which generation_ tracks. StopRender cancels and joins a
 * running worker before a new one starts or the window is destroyed, so at most one worker exists
 * at a time. ShowPreview rebuilds the whole grid from shown_ each time.
 */
#include "ui/preview_window.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

#include "engine/core/name_counters.h"
#include "platform/path_text.h"
#include "text/string_util.h"
#include "ui/conversion_start.h"
#include "ui/font_scale.h"
#include "ui/main_window.h"
#include "ui/window_placement.h"

namespace tolvane {
namespace {

constexpr int kCellSide = 128;   // pictures are drawn within this square
constexpr int kMostZoom = 8;     // small images grow by whole factors up to this
constexpr int kCheckerSide = 8;  // squares of the backdrop that shows transparency
constexpr int kColumnWidth = 220;  // room for the captions beside the pictures
constexpr QSize kStartSize{560, 520};

QString Qs(const std::string& text) { return QString::fromStdString(text); }

// `picture` at its shown size over a checkerboard, so that transparent pixels show as
// such: small images enlarged by a whole factor with sharp pixels, large ones reduced
// to fit the cell.
QPixmap OnCheckerboard(const QImage& picture) {
  // Worked sizes: a 16-pixel image is enlarged 128 / 16 = 8 times to 128, and a 48-pixel one 128 /
  // 48 = 2 times to 96. A 300 × 150 image is reduced to 128 × 64.
  const int side = std::max(picture.width(), picture.height());
  QSize shown = picture.size();
  if (side > kCellSide) {
    shown.scale(kCellSide, kCellSide, Qt::KeepAspectRatio);
  } else if (side > 0) {
    shown *= std::clamp(kCellSide / side, 1, kMostZoom);
  }
  // A null picture has a shown size of 0 × 0; expandedTo keeps the pixmap at least 1 × 1 so that a
  // painter can open on it.
  QPixmap pixmap(shown.expandedTo(QSize(1, 1)));
  QPainter painter(&pixmap);
  for (int y = 0; y < pixmap.height(); y += kCheckerSide)
    for (int x = 0; x < pixmap.width(); x += kCheckerSide)
      painter.fillRect(x, y, kCheckerSide, kCheckerSide,
                       ((x + y) / kCheckerSide) % 2 ? QColor(204, 204, 204) : QColor(255, 255, 255));
  // Filtering is smooth only when reducing, so enlarged pixels stay sharp squares.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, side > kCellSide);
  painter.drawImage(QRect(QPoint(0, 0), shown), picture);
  return pixmap;
}

QLabel* PictureLabel(const QImage& picture, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setPixmap(OnCheckerboard(picture));
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

QLabel* TextLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

}  // namespace

PreviewWindow::PreviewWindow(MainWindow& main) : QWidget(&main, Qt::Window), main_(main) {
  // The start size grows with the font scale, so larger system fonts still fit the captions.
  resize(Scaled(kStartSize, FontScale(font())));
  auto* layout = new QVBoxLayout(this);
  heading_ = TextLabel(QString(), this);
  message_ = TextLabel(QString(), this);
  scroll_ = new QScrollArea(this);
  scroll_->setWidgetResizable(true);
  layout->addWidget(heading_);
  layout->addWidget(message_);
  layout->addWidget(scroll_, 1);
  // When the scroll area is hidden, this stretch takes the free space, so the heading and the
  // message stay at the top.
  layout->addStretch();
  message_->hide();
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, this, &QWidget::close);
}

// The thread must be joined here: destroying a joinable std::thread ends the program, and the
// worker reads this window's control_.
PreviewWindow::~PreviewWindow() { StopRender(); }

QString PreviewWindow::Text(std::string_view key, std::string_view a1, std::string_view a2,
                            std::string_view a3, std::string_view a4) const {
  return Qs(FillPlaceholders(main_.texts().LookupText("Preview", key), a1, a2, a3, a4));
}

QString PreviewWindow::Message() const { return message_->text(); }

QString PreviewWindow::Heading() const { return heading_->text(); }

void PreviewWindow::ShowFile(const InputEntry& entry, size_t index, bool bringToFront) {
  entry_ = entry;
  index_ = index;
  // The title carries only the file's name, with the folder part cut from the front of the path.
  setWindowTitle(Text("Title", entry.path.substr(FolderPart(entry.path).size())));
  Refresh();
  if (!placed_) {
    placed_ = true;
    if (const QScreen* screen = main_.screen())
      move(PlaceBeside(main_.frameGeometry(), frameGeometry().size(), screen->availableGeometry()));
  }
  show();
  if (!bringToFront) return;
  raise();
  activateWindow();
}

void PreviewWindow::StopRender() {
  if (!worker_.joinable()) return;
  // Cancelling before the join makes the worker give up at its next check rather than finish the
  // whole render. Its queued result is then dropped by Rendered, because Refresh raises
  // generation_ right after.
  control_.RequestCancel();
  worker_.join();
}

void PreviewWindow::Refresh() {
  // Nothing is rendered until ShowFile has set a file.
  if (entry_.path.empty()) return;
  StopRender();
  ++generation_;
  const std::string folder =
      WithTrailingSlash(std::string(TrimBlanks(main_.OutputFolderText())));
  extension_ = main_.SelectedFormat();
  heading_->setText(folder.empty()
                        ? Text("Heading Without Folder", entry_.path, AsciiUpper(extension_))
                        : Text("Heading", entry_.path, AsciiUpper(extension_), folder));
  folder_ = folder;
  const PlanOutcome outcome = PlanConversion(
      main_.settings(), {.outputFolder = folder, .outputExtension = extension_});
  // When the settings keep the run from starting, the reason takes the place of the pictures.
  // Emptying shown_ makes ShowPreview hide the scroll area, and no thread starts.
  if (!outcome.plan) {
    rendering_ = false;
    shown_ = {};
    SetMessage(Qs(PlanMessage(outcome.problem, main_.settings(), extension_, main_.texts())));
    ShowPreview();
    return;
  }
  rendering_ = true;
  SetMessage(Text("Rendering"));
  // The job takes the run's counters advanced by the row's index, and that index as the count
  // converted before it. This renders the row as if it came in its place in a run.
  const RenderJob job{.index = index_,
                      .entry = entry_,
                      .counters = CountersAhead(main_.run().counters, static_cast<int64_t>(index_)),
                      .convertedBefore = static_cast<int64_t>(index_)};
  // Begin puts control_ back into the running state after the cancel of StopRender; the worker
  // reads it through a pointer.
  control_.Begin();
  // The plan, the job and the generation are captured by copy, so the worker reads nothing of the
  // main window while it renders.
  worker_ = std::thread([this, plan = outcome.plan, job, generation = generation_] {
    auto preview = std::make_shared<FilePreview>(RenderPreview(*plan, job, &control_));
    QMetaObject::invokeMethod(
        this, [this, generation, preview] { Rendered(generation, preview); },
        Qt::QueuedConnection);
  });
}

void PreviewWindow::Rendered(uint64_t generation, const std::shared_ptr<FilePreview>& preview) {
  if (generation != generation_) return;  // a later render is under way
  // The worker posts its result as its last step, so this join is short, and it frees worker_ for
  // the next Refresh.
  if (worker_.joinable()) worker_.join();
  rendering_ = false;
  shown_ = std::move(*preview);
  // A file that does not convert is not said to be converted: its reason stands alone.
  if (!shown_.failure.empty()) heading_->setText(Qs(entry_.path));
  SetMessage(shown_.failure.empty() ? QString() : Text("Not Converted", shown_.failure));
  ShowPreview();
}

void PreviewWindow::SetMessage(const QString& text) {
  message_->setText(text);
  message_->setVisible(!text.isEmpty());
}

void PreviewWindow::ShowPreview() {
  // The labels in pictures_ belong to the content that setWidget deletes below, so the old
  // pointers must not outlive it.
  pictures_.clear();
  scroll_->setVisible(!shown_.images.empty());
  auto* content = new QWidget;
  auto* grid = new QGridLayout(content);
  grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  grid->setHorizontalSpacing(24);
  if (!shown_.images.empty()) {
    grid->addWidget(TextLabel("<b>" + Text("Icon") + "</b>", content), 0, 0);
    grid->addWidget(TextLabel("<b>" + Text("Result") + "</b>", content), 0, 1);
  }
  int row = 1;
  for (const PreviewImage& image : shown_.images) {
    QString number = Text("Image", std::to_string(image.number), std::to_string(shown_.images.size()));
    if (!image.origin.empty()) number += " (" + Qs(image.origin) + ")";
    grid->addWidget(TextLabel(number, content), row++, 0, 1, 2);
    AddImageRow(image, *grid, row);
    // Each image takes three rows: its number line, then its pictures, then their captions. The
    // first image uses rows 1 to 3, the second rows 4 to 6, below the column headings in row 0.
    row += 2;
  }
  grid->setColumnMinimumWidth(0, kColumnWidth);
  grid->setColumnMinimumWidth(1, kColumnWidth);
  // The stretch in the column and the row after the last keeps the grid packed at the top left,
  // however large the window is.
  grid->setColumnStretch(2, 1);
  grid->setRowStretch(row, 1);
  scroll_->setWidget(content);  // deletes the previous content
}

void PreviewWindow::AddImageRow(const PreviewImage& image, QGridLayout& grid, int row) {
  QWidget* content = grid.parentWidget();
  QLabel* source = nullptr;
  QString sourceText;
  if (image.source.isNull()) {
    sourceText = Text("Unreadable Image", image.problem);
  } else {
    source = PictureLabel(image.source, content);
    grid.addWidget(source, row, 0);
    sourceText = Text("Source Size", std::to_string(image.width), std::to_string(image.height),
                      std::to_string(image.depth));
    if (image.transparent) sourceText += Text("Transparent");
  }
  grid.addWidget(TextLabel(sourceText, content), row + 1, 0, Qt::AlignTop);

  QLabel* result = nullptr;
  QString resultText;
  if (image.result.isNull()) {
    resultText = Text("Not Chosen");
  } else {
    result = PictureLabel(image.result, content);
    grid.addWidget(result, row, 1);
    // Paths inside the output folder of the last plan are shown relative to it; any other path is
    // shown in full.
    const auto inFolder = [this](const std::string& path) {
      return path.substr(path.starts_with(folder_) ? folder_.size() : 0);
    };
    resultText = Text("Result Size", std::to_string(image.outputWidth),
                      std::to_string(image.outputHeight), std::to_string(image.outputDepth),
                      AsciiUpper(extension_)) +
                 "\n" + Qs(inFolder(image.outputPath));
    if (!image.numberedFrom.empty()) resultText += "\n" + Text("Numbered", inFolder(image.numberedFrom));
    if (image.keepsFile) resultText += "\n" + Text("Keeps Existing");
    // With Existing Files set to Ask, the run would ask before replacing, so the caption says that
    // instead of claiming the file is replaced.
    if (image.replacesFile)
      resultText += "\n" + Text(main_.settings().existingFiles == static_cast<int32_t>(ExistingFiles::Ask)
                                    ? "Asks Before Replacing"
                                    : "Replaces Existing");
  }
  grid.addWidget(TextLabel(resultText, content), row + 1, 1, Qt::AlignTop);
  // One pair per image, in the order of shown_.images, with a null label where no picture was
  // made.
  pictures_.emplace_back(source, result);
}

}  // namespace tolvane
