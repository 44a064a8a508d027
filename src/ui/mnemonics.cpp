/*
 * Gives each caption of one menu an Alt letter, keeping a set of the letters taken so far so that
 * earlier captions win. The letters are compared in lower case, so "Open" and "open" compete for
 * the same key.
 */
#include "ui/mnemonics.h"

#include <QSet>

namespace tolvane {
namespace {

// The position of the letter that opens `caption`, -1 when every one is taken.
qsizetype ChooseLetter(const QString& caption, const QSet<QChar>& taken) {
  const auto free = [&](qsizetype i) {
    return caption[i].isLetterOrNumber() && !taken.contains(caption[i].toLower());
  };
  // The first pass takes only word starts: after "&Open", "Options" finds no free word start, and
  // the second pass gives "O&ptions".
  for (qsizetype i = 0; i < caption.size(); ++i)
    if ((i == 0 || caption[i - 1].isSpace()) && free(i)) return i;
  for (qsizetype i = 0; i < caption.size(); ++i)
    if (free(i)) return i;
  return -1;
}

}  // namespace

QStringList WithMnemonics(const QStringList& captions) {
  QSet<QChar> taken;
  QStringList marked;
  for (const QString& caption : captions) {
    const qsizetype tab = caption.indexOf(QLatin1Char('\t'));
    const QString shortcut = tab < 0 ? QString() : caption.mid(tab);
    QString text = tab < 0 ? caption : caption.left(tab);
    const qsizetype letter = ChooseLetter(text, taken);
    if (letter >= 0) taken.insert(text[letter].toLower());
    QString result;
    for (qsizetype i = 0; i < text.size(); ++i) {
      if (i == letter) result += QLatin1Char('&');
      result += text[i];
      // Doubling keeps a literal "&" from marking the letter after it; the chosen letter is never
      // "&" itself, since it must be a letter or digit.
      if (text[i] == QLatin1Char('&')) result += QLatin1Char('&');
    }
    marked.append(result + shortcut);
  }
  return marked;
}

}  // namespace tolvane
