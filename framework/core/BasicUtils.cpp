/*
 * Text, form and path helpers, plus the reading of command-line arguments as a connect string, a
 * file name or both. CommandLineConnectStringOf judges whether the last parameter is a connect
 * string, and GetCommandLineFileOf asks it before joining what remains into a file name. Both pass
 * their joined text through GetActualFileName, which matches letter case against the disk, so the
 * answers depend on the files present at the time of the call. No state is kept here between
 * calls.
 */
#include "framework/core/BasicUtils.h"

#include "platform/Exceptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QLayout>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTabWidget>
#include <QWidget>

namespace framework {

namespace {

// Upper case has to count too, because InitCap tests characters it may already have raised.
bool IsAsciiAlphanumeric(QChar c) {
  const char16_t u = c.unicode();
  return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9');
}

// Plain panels and the pages of tab widgets; compound widgets (views, editors) keep their own
// inner geometry.
bool IsPanelOrTabSheet(const QWidget* widget) {
  const char* name = widget->metaObject()->className();
  // The exact class name is compared because qobject_cast would also accept every subclass,
  // compound widgets included.
  if (qstrcmp(name, "QWidget") == 0 || qstrcmp(name, "QFrame") == 0) return true;
  // QTabWidget keeps its pages in an internal QStackedWidget, so the tab widget is a page's
  // grandparent.
  const auto* stack = qobject_cast<const QStackedWidget*>(widget->parentWidget());
  return stack && qobject_cast<const QTabWidget*>(stack->parentWidget());
}

// True when `layout` or a layout nested in it places `widget`.
bool LayoutPlaces(const QLayout* layout, const QWidget* widget) {
  if (layout->indexOf(widget) >= 0) return true;
  for (int i = 0; i < layout->count(); ++i) {
    // Null for items that hold a widget or a spacer; indexOf above sees only the layout's own
    // items, hence the recursion.
    const QLayout* inner = layout->itemAt(i)->layout();
    if (inner && LayoutPlaces(inner, widget)) return true;
  }
  return false;
}

// A child placed by its coordinates rather than by the container's layout (or one nested in it).
bool IsFreelyPlaced(const QWidget* container, const QWidget* child) {
  // A child window's geometry is not relative to the container, so it must not count.
  return !child->isWindow() && (!container->layout() || !LayoutPlaces(container->layout(), child));
}

// The command-line parameters read as one file name.
QString FileReading(const QStringList& parameters) {
  QString text = parameters.join(' ').trimmed();
  if (text.startsWith('"')) text.remove(0, 1);
  if (text.endsWith('"')) text.chop(1);
  return text;
}

}  // namespace

// ---- Per-user editor settings folder --------------------------------------------------------

QString SyntaxMemoDir() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
         QStringLiteral("/Brenmoor8/SyntaxMemo/8.1.4.1/");
}

QString CreateSyntaxMemoDir() {
  const QString folder = SyntaxMemoDir();
  // mkpath also succeeds when the folder already exists, so repeated calls do no harm.
  if (!QDir().mkpath(folder))
    throw platform::EErrorMessage(QStringLiteral("Cannot create the folder \"%1\".").arg(folder));
  return folder;
}

// ---- Texts and forms -------------------------------------------------------------------------

QString TrimQuotes(const QString& text) {
  const QString trimmed = text.trimmed();
  if (!trimmed.startsWith('"')) return trimmed;
  // A lone quote yields an empty text, since nothing follows position 1.
  return trimmed.mid(1, trimmed.size() - 2);
}

QString StripTrailingChar(const QString& text, QChar c) {
  qsizetype end = text.size();
  while (end > 0 && text[end - 1] == c) --end;
  return text.left(end);
}

QString CommasToSemicolons(const QString& text) {
  QString result = text;
  return result.replace(',', ';');
}

QString InitCap(const QString& text) {
  QString result = text.toLower();
  // Works left to right on the lowered text: "ORDER_ID" becomes "Order_Id", as "_" is not
  // alphanumeric.
  for (qsizetype i = 0; i < result.size(); ++i) {
    if (i == 0 || !IsAsciiAlphanumeric(result[i - 1])) result[i] = result[i].toUpper();
  }
  return result;
}

QString FormatElapsedTime(qint64 milliseconds) {
  // Integer division drops the remainder: 83456 gives 1, 23 and 456, so "1:23.456 mins". Minutes
  // do not roll over into hours.
  const qint64 minutes = milliseconds / 60000;
  const qint64 seconds = (milliseconds / 1000) % 60;
  const qint64 millis = milliseconds % 1000;
  if (minutes >= 1)
    return QStringLiteral("%1:%2.%3 mins").arg(minutes).arg(seconds, 2, 10, QChar('0')).arg(millis, 3, 10, QChar('0'));
  return QStringLiteral("%1.%2 secs").arg(seconds).arg(millis, 3, 10, QChar('0'));
}

void SetContainerMinSizes(QWidget* form) {
  if (!form) return;
  for (QWidget* container : form->findChildren<QWidget*>()) {
    if (!IsPanelOrTabSheet(container)) continue;
    for (QWidget* child : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (!IsFreelyPlaced(container, child)) continue;
      const QRect g = child->geometry();
      // The minimum only grows, and the margin is added only when it does: a child reaching 120
      // sets 130, and a later one reaching 125 leaves it.
      if (container->minimumWidth() < g.x() + g.width()) container->setMinimumWidth(g.x() + g.width() + 10);
      if (container->minimumHeight() < g.y() + g.height()) container->setMinimumHeight(g.y() + g.height() + 10);
    }
  }
}

// ---- Files, paths and the command line --------------------------------------------------------

namespace {

// "user/password@server", "user@server" or "user/password": a user name comes first, then "/"
// or "@". "/scripts/new.sql", "./new.sql" or "new.sql" name files, also ones not written yet.
bool HasConnectStringShape(const QString& text) {
  const qsizetype separator = text.indexOf(QRegularExpression(QStringLiteral("[/@]")));
  // Covers both no separator (-1) and a leading one (0), as in an absolute path.
  if (separator <= 0) return false;
  const QChar first = text.front();
  return first.isLetter() || first == QLatin1Char('"');
}

}  // namespace

QString CommandLineConnectStringOf(const QStringList& parameters) {
  if (parameters.isEmpty()) return {};
  const QString last = parameters.last();
  // The last parameter is first judged alone; with "my" and "docs/a.sql" it has the shape of a
  // connect string, and only the joined reading below can show that it ends a file name.
  if (last.contains('\\') || QFileInfo::exists(TrimQuotes(last)) || !HasConnectStringShape(last)) return {};
  // A file name with blanks given without quotes is still a file, not a connect string.
  if (parameters.size() > 1 && QFileInfo::exists(GetActualFileName(FileReading(parameters)))) return {};
  return last;
}

QString GetCommandLineFileOf(const QStringList& parameters) {
  QStringList rest = parameters;
  // Asking the same function keeps both readings consistent: "a.sql" and "user@server" normally
  // give that file and that connect string, never the last parameter twice.
  if (!CommandLineConnectStringOf(parameters).isEmpty()) rest.removeLast();
  if (rest.isEmpty()) return {};
  return GetActualFileName(FileReading(rest));
}

QString CommandLineConnectString() { return CommandLineConnectStringOf(QCoreApplication::arguments().mid(1)); }

QString GetCommandLineFile() { return GetCommandLineFileOf(QCoreApplication::arguments().mid(1)); }

QString GetActualFileName(const QString& path) {
  const QFileInfo info(path);
  if (path.isEmpty() || info.exists()) return path;
  // Only this last component is matched without regard to case; the folders before it must already
  // be spelled as on disk.
  const QString name = info.fileName();
  QString found;
  const auto filter = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
  for (const QString& entry : info.dir().entryList(filter)) {
    if (entry.compare(name, Qt::CaseInsensitive) != 0) continue;
    if (!found.isEmpty()) return path;  // several spellings: none is the one
    found = entry;
  }
  // The folder part stays as typed, so a relative path remains relative.
  return found.isEmpty() ? path : path.left(path.size() - name.size()) + found;
}

QString GetShellPath(const QString& path) {
  // Qt gives an empty canonical path for a missing file, hence the fallback.
  const QString canonical = QFileInfo(path).canonicalFilePath();
  return canonical.isEmpty() ? path : canonical;
}

QString ExpandLongPathName(const QString& path) { return path; }

QDateTime GetFileDateTime(const QString& file) {
  const QFileInfo info(file);
  return info.exists() ? info.lastModified() : QDateTime();
}

}  // namespace framework
