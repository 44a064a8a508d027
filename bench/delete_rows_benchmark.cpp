// Deleting a selection from the main window's input list (Edit > Delete): the rows
// and their list entries, for selections of 100 000 rows in different shapes and for
// a single row of a long list. Runs off screen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QItemSelection>
#include <QTreeWidget>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/run/conversion_worker.h"
#include "settings/settings.h"
#include "text/language_table.h"
#include "ui/main_window.h"
#include "ui/theme_images.h"
#include "ui/window_services.h"

namespace {

using namespace tolvane;

// Which rows of the list are selected.
enum class Shape { kAll, kEveryOther, kMiddleBlock, kOneRow };

// The main window with `rows` rows in its input list.
class ListWindow {
 public:
  explicit ListWindow(int rows) {
    ResetSettings(settings_, /*consoleFace=*/false);
    ResetRunState(run_, "/nonexistent/");
    texts_.LoadBuiltinTexts();
    images_ = LoadBuiltinImages();
    window_ = std::make_unique<MainWindow>(settings_, run_, texts_, images_, services_.services());
    for (int i = 0; i < rows; ++i)
      run_.inputList.Add({"/home/user/icons/batch/icon-" + std::to_string(i) + ".ico", {}});
    window_->ShowNewRows();
  }

  void Select(Shape shape) {
    QTreeWidget& list = *window_->inputList();
    const int count = list.topLevelItemCount();
    QItemSelection selection;
    const auto rows = [&](int first, int last) {
      selection.select(list.model()->index(first, 0), list.model()->index(last, 0));
    };
    switch (shape) {
      case Shape::kAll:
        rows(0, count - 1);
        break;
      case Shape::kEveryOther:
        for (int row = 0; row < count; row += 2) rows(row, row);
        break;
      case Shape::kMiddleBlock:
        rows(count / 4, count / 4 + count / 2 - 1);
        break;
      case Shape::kOneRow:
        rows(count / 2, count / 2);
        break;
    }
    list.selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  }

  MainWindow& window() { return *window_; }

 private:
  Settings settings_;
  ConversionRun run_;
  LanguageTable texts_;
  ThemeImages images_;
  ProgramServices services_;
  std::unique_ptr<MainWindow> window_;
};

void BM_DeleteSelectedRows(benchmark::State& state) {
  const auto shape = static_cast<Shape>(state.range(0));
  const int rows = static_cast<int>(state.range(1));
  std::unique_ptr<ListWindow> list;
  for (auto _ : state) {
    state.PauseTiming();
    list.reset();  // the last round's window goes outside the measured time
    list = std::make_unique<ListWindow>(rows);
    list->Select(shape);
    state.ResumeTiming();
    list->window().DeleteSelectedRows();
    benchmark::DoNotOptimize(list->window().inputList()->topLevelItemCount());
  }
}
BENCHMARK(BM_DeleteSelectedRows)
    ->ArgNames({"shape", "rows"})
    ->Args({static_cast<int>(Shape::kAll), 100'000})
    ->Args({static_cast<int>(Shape::kEveryOther), 200'000})
    ->Args({static_cast<int>(Shape::kMiddleBlock), 200'000})
    ->Args({static_cast<int>(Shape::kOneRow), 100'000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
