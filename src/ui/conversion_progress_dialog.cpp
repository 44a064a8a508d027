#include "ui/conversion_progress_dialog.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QScrollBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include <string>

#include "engine/run/conversion_worker.h"
#include "ui/failure_list.h"
#include "ui/font_scale.h"
#include "ui/main_window.h"
#include "ui/online/open_target.h"
#include "ui/progress_text.h"
#include "ui/remaining_time.h"
#include "ui/stoppable_progress_dialog.h"
#include "ui/text_fit.h"

namespace tolvane {
namespace {

constexpr int kWidth = 300;
constexpr int kHeight = 130;
constexpr int kLineWidth = kWidth - 20;
constexpr int kPollMs = 15;
constexpr int kFewFiles = 5;  // below this many files the time line is not shown
constexpr int kListHeight = 160;  // the list of failed files when it is opened

QString Qs(const std::string& text) { return QString::fromStdString(text); }

// A path as the file system names it.
QString PathText(std::string_view path) {
  return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

class ConversionProgressDialog : public StoppableProgressDialog {
 public:
  ConversionProgressDialog(MainWindow& window, int32_t total)
      : StoppableProgressDialog(window, "Ask break conversion"),
        texts_(window.texts()),
        total_(total),
        showTime_(total >= kFewFiles),
        fileLine_(new QLabel(this)),
        timeLine_(new QLabel(this)),
        bar_(new QProgressBar(this)),
        ok_(new QPushButton(this)),
        outputFolder_(window.run().request.outputFolder) {
    setObjectName(QStringLiteral("conversionProgress"));
    setWindowTitle(Text("Dialog", "Convert Progress"));
    setFixedSize(kWidth, kHeight);
    move(window.geometry().center() - QPoint(kWidth / 2, kHeight / 2));
    setModal(true);
    fileLine_->setObjectName(QStringLiteral("fileLine"));
    fileLine_->setGeometry(10, 13, kLineWidth, 20);
    timeLine_->setObjectName(QStringLiteral("timeLine"));
    timeLine_->setGeometry(10, 33, kLineWidth, 20);
    timeLine_->setText(Filled("Dialog", "Time Remaining", texts_.LookupText("Dialog", "Time Unknown")));
    bar_->setGeometry(10, 60, kLineWidth, 20);
    bar_->setTextVisible(false);
    bar_->setRange(0, total + 1);
    bar_->setValue(0);
    ok_->setObjectName(QStringLiteral("ok"));
    ok_->setText(Text("Dialog", "OK"));
    ok_->setGeometry(110, 95, 80, 25);
    ok_->setDefault(true);
    ok_->setEnabled(false);
    connect(ok_, &QPushButton::clicked, this, [this] {
      if (ended_) accept();
    });
    if (!showTime_) {
      timeLine_->hide();
      bar_->move(10, 50);
    }
    timer_.setInterval(kPollMs);
    connect(&timer_, &QTimer::timeout, this, &ConversionProgressDialog::Poll);
    GrowWithFont(*this);
  }

  // Starts the worker and the polling, and shows the dialog.
  void Start() {
    worker_ = std::make_unique<WatchedWorker>(
        window_.services().startConversion(window_.run(), window_.settings()));
    clock_.start();
    timer_.start();
    show();
  }

  void Run() {
    Start();
    exec();
    timer_.stop();
    worker_.reset();
    window_.activateWindow();
  }

 private:
  QString Text(std::string_view group, std::string_view key) { return Qs(texts_.LookupText(group, key)); }

  QString Filled(std::string_view group, std::string_view key, const std::string& a1,
                 const std::string& a2 = {}) {
    return Qs(FillPlaceholders(texts_.LookupText(group, key), a1, a2));
  }

  // The path as the line shows it, shortened in the middle by the width it takes in the
  // line's font, so that its ends stay whole.
  QString ShortenedFile(const std::string& path) const {
    const QFontMetrics metrics(fileLine_->font());
    const int width = fileLine_->contentsRect().width();
    return PathText(ShortenMiddleToFit(path, [&](std::string_view text) {
      return metrics.horizontalAdvance(PathText(text)) <= width;
    }));
  }

  void ShowProgress() {
    const Progress progress = ReadProgress(window_.run());
    rates_.Record(clock_.elapsed(), progress.index);
    if (showTime_) ShowTimeLeft(progress.index);
    if (progress.index <= shown_) return;
    shown_ = progress.index;
    setWindowTitle(Text("Dialog", "Convert Progress") + QLatin1Char(' ') +
                   Filled("Msg", "Progress", std::to_string(shown_), std::to_string(total_)));
    fileLine_->setText(ShortenedFile(progress.file));
    bar_->setValue(std::min(progress.index, total_ + 1));
  }

  // The estimate from the rate of committed files, in whole seconds; "Unknown" until
  // there is one.
  void ShowTimeLeft(int32_t done) {
    const std::optional<int64_t> left =
        EstimateRemainingMs(clock_.elapsed(), done, total_, rates_.Rates());
    const QString text =
        left ? Filled("Dialog", "Time Remaining", FormatDuration(RoundedToSeconds(*left)))
             : Filled("Dialog", "Time Remaining", texts_.LookupText("Dialog", "Time Unknown"));
    if (timeLine_->text() != text) timeLine_->setText(text);
  }

  void Poll() {
    if (ended_ || asking_) return;
    const bool finished = worker_->Finished();
    // Read once more after the end, so that the last file is counted.
    ShowProgress();
    if (!finished) return;
    ended_ = true;
    timer_.stop();
    ShowResult();
  }

  // The window turns into the run's result: how it ended in the title (with the files
  // reached of all) and the status bar; every file counted once, as converted, kept
  // (its outputs were there), not converted (with the reasons behind a button) or not
  // reached (the run was stopped); a button that opens the output folder. The window
  // is laid out for its texts, so it is as large as they need at any font and scale,
  // and it can be made no smaller.
  void ShowResult() {
    const ConversionRun& run = window_.run();
    const Progress progress = ReadProgress(window_.run());
    const int32_t converted = progress.doneCount;
    const int32_t kept = progress.keptCount;
    const auto failed = static_cast<int32_t>(run.failures.size());
    const int32_t notReached = std::max(0, total_ - converted - kept - failed);
    // Stopped by the user, or by the session ending under it.
    const bool stopped = stopped_ || !window_.run().control.Running();
    const std::string headline = texts_.LookupText(
        "Msg", stopped ? "Conversion is not complete"
                        : (failed > 0 ? "Conversion complete with failures" : "Conversion complete"));
    window_.SetStatusText(headline);
    setWindowTitle(Qs(headline) + QLatin1Char(' ') +
                   Filled("Msg", "Progress", std::to_string(shown_), std::to_string(total_)));
    fileLine_->setText(Filled("Msg", "Files converted", std::to_string(converted), std::to_string(total_)));
    timeLine_->hide();  // nothing remains
    // The bar tells how much is done, so a run that converted and kept nothing stays empty.
    bar_->setRange(0, std::max(total_, 1));
    bar_->setValue(converted + kept);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    layout->addWidget(fileLine_);
    const auto addCount = [&](int32_t count, std::string_view key, const char* name) {
      if (count <= 0) return;
      auto* line = new QLabel(Filled("Msg", key, std::to_string(count)), this);
      line->setObjectName(QLatin1String(name));
      layout->addWidget(line);
    };
    addCount(kept, "Files kept", "keptLine");
    addCount(failed, "Files failed", "failedLine");
    addCount(notReached, "Files not reached", "notReachedLine");
    layout->addWidget(bar_);
    if (failed > 0) AddFailureList(*layout, run.failures);
    auto* buttons = new QHBoxLayout;
    auto* openFolder = new QPushButton(Text("Dialog", "Open Output Folder"), this);
    openFolder->setObjectName(QStringLiteral("openFolder"));
    openFolder->setAutoDefault(false);
    connect(openFolder, &QPushButton::clicked, this, [this] {
      OpenTarget(window_.services(), texts_, outputFolder_);
    });
    openFolder->setEnabled(!outputFolder_.empty());
    buttons->addStretch();
    buttons->addWidget(openFolder);
    buttons->addWidget(ok_);
    buttons->addStretch();
    layout->addLayout(buttons);
    ok_->setMinimumSize(ok_->size());
    ok_->setEnabled(true);
    setTabOrder(openFolder, ok_);

    // No fixed size any more: the layout's minimum holds, whatever the window manager
    // makes of the first size asked for.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    QFont titleFont = font();
    titleFont.setBold(true);
    titleWidth_ = QFontMetrics(titleFont).horizontalAdvance(windowTitle()) + kTitleBarRoom;
    FitToContent();
    ok_->setFocus();
  }

  void AddFailureList(QVBoxLayout& layout, const std::vector<FileFailure>& failures) {
    auto* details = new QToolButton(this);
    details->setObjectName(QStringLiteral("details"));
    details->setText(Text("Dialog", "Details"));
    details->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    details->setArrowType(Qt::RightArrow);
    details->setCheckable(true);
    details->setAutoRaise(true);
    details->setFocusPolicy(Qt::StrongFocus);
    list_ = new FailureList(failures, Text("Dialog", "File"), Text("Dialog", "Reason"), this);
    list_->setObjectName(QStringLiteral("failures"));
    list_->setAccessibleName(Text("Dialog", "Details"));
    list_->setMinimumHeight(Scaled(kListHeight, FontScale(font())));
    list_->hide();
    connect(details, &QToolButton::toggled, this, [this, details](bool open) {
      details->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
      list_->setVisible(open);
      FitToContent();
    });
    layout.addWidget(details, 0, Qt::AlignLeft);
    layout.addWidget(list_, 1);
  }

  // As large as the result needs: with the list open as wide as its paths and reasons
  // (up to most of the screen; longer paths are shortened in the middle, so that their
  // file names stay in view), with it closed back to the lines' size.
  void FitToContent() {
    int wanted = titleWidth_;
    const QMargins margins = layout()->contentsMargins();
    if (list_ && list_->isVisible()) {
      const int pathWidth = Scaled(kLineWidth, FontScale(font()));
      const int listWidth = list_->ContentWidth(pathWidth) + 2 * list_->frameWidth() +
                            list_->verticalScrollBar()->sizeHint().width();
      const QScreen* shown = screen();
      const int most = shown ? shown->availableGeometry().width() * 9 / 10 : listWidth;
      wanted = std::max(wanted, std::min(listWidth + margins.left() + margins.right(), most));
      list_->FitColumns(pathWidth);
    }
    setMinimumWidth(std::max(titleWidth_, layout()->minimumSize().width()));
    layout()->activate();
    resize(std::max(wanted, layout()->sizeHint().width()), layout()->sizeHint().height());
  }

  LanguageTable& texts_;
  const int32_t total_;
  const bool showTime_;
  QLabel* fileLine_;
  QLabel* timeLine_;
  QProgressBar* bar_;
  QPushButton* ok_;
  FailureList* list_ = nullptr;
  const std::string outputFolder_;
  int titleWidth_ = 0;  // what the title needs of the window's width
  QTimer timer_;
  QElapsedTimer clock_;
  RateTracker rates_;
  int32_t shown_ = 0;
};

}  // namespace

void ShowConversionProgress(MainWindow& window, int32_t total) {
  ConversionProgressDialog dialog(window, total);
  dialog.Run();
}

std::unique_ptr<QDialog> StartConversionProgress(MainWindow& window, int32_t total) {
  auto dialog = std::make_unique<ConversionProgressDialog>(window, total);
  dialog->Start();
  return dialog;
}

}  // namespace tolvane
