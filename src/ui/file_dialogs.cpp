/*
 * Implements FileDialogs with Qt's static choosers. Each call turns the FileFilter list into Qt's
 * filter string and preselects its first entry. Each call decodes the start path from file system
 * bytes for display, and encodes the chosen paths back to bytes. A chooser that is cancelled gives
 * an empty QString, which becomes an empty path or list.
 */
#include "ui/file_dialogs.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QStringList>

namespace tolvane {
namespace {

QWidget* OwnerWindow() {
  // Prefers a modal dialog that is open, so the chooser sits above it rather than behind it. With
  // no active window, the owner is null.
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return QApplication::activeWindow();
}

// Qt's form of a type list: "Label (*.a *.b);;Other (*)".
QString QtFilter(const std::vector<FileFilter>& filters) {
  // For example, label "Icons" with "*.ico" and "*.cur" gives "Icons (*.ico *.cur)". Entries are
  // joined by ";;".
  QStringList entries;
  for (const FileFilter& filter : filters) {
    QStringList patterns;
    for (const std::string& pattern : filter.patterns) patterns << QString::fromStdString(pattern);
    entries << QString::fromStdString(filter.label) + QStringLiteral(" (") +
                   patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return entries.join(QStringLiteral(";;"));
}

QString FirstFilter(const std::vector<FileFilter>& filters) {
  const QString all = QtFilter(filters);
  // Section 0 of the joined string is the first entry, so the chooser starts on it; with no
  // filters this is empty.
  return all.section(QStringLiteral(";;"), 0, 0);
}

// Paths are the file system's bytes; Qt shows them as text.
std::string Path(const QString& path) { return QFile::encodeName(path).toStdString(); }
QString Shown(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

}  // namespace

std::vector<std::string> QtFileDialogs::OpenFiles(const std::string& title, const std::string& start,
                                                  const std::vector<FileFilter>& filters) {
  QString selected = FirstFilter(filters);
  const QStringList chosen = QFileDialog::getOpenFileNames(
      OwnerWindow(), QString::fromStdString(title), Shown(start),
      QtFilter(filters), &selected);
  std::vector<std::string> paths;
  for (const QString& path : chosen) paths.push_back(Path(path));
  return paths;
}

std::string QtFileDialogs::OpenFile(const std::string& title, const std::string& start,
                                    const std::vector<FileFilter>& filters) {
  QString selected = FirstFilter(filters);
  return Path(QFileDialog::getOpenFileName(OwnerWindow(), QString::fromStdString(title),
                                           Shown(start), QtFilter(filters),
                                           &selected));
}

std::string QtFileDialogs::SaveFile(const std::string& title, const std::string& start,
                                    const std::vector<FileFilter>& filters) {
  QString selected = FirstFilter(filters);
  // DontConfirmOverwrite leaves the question of an existing file to the caller.
  return Path(QFileDialog::getSaveFileName(OwnerWindow(), QString::fromStdString(title),
                                           Shown(start), QtFilter(filters),
                                           &selected, QFileDialog::DontConfirmOverwrite));
}

std::string QtFileDialogs::ChooseFolder(const std::string& title, const std::string& start) {
  // Takes no filters, since only folders can be chosen.
  return Path(QFileDialog::getExistingDirectory(OwnerWindow(), QString::fromStdString(title),
                                                Shown(start)));
}

}  // namespace tolvane
