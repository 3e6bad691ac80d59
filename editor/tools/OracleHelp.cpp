/*
 * Turns the selected words into an Oracle documentation search address and opens it in the web
 * browser when there is a word to look up.
 */
#include "editor/tools/OracleHelp.h"

#include "framework/UrlOpener.h"

namespace editor {

QUrl OracleHelpSearchUrl(const QString& selection, int serverVersionNumber) {
  QByteArray words;
  // Upper-casing can lengthen the text, so the 80 characters are cut first. For example " nvl ("
  // gives "NVL+%28": the leading blank is dropped, the inner one becomes "+".
  for (const QChar c : selection.left(80).toUpper()) {
    if (c.unicode() < '!') {
      if (!words.isEmpty()) words += '+';
    } else {
      words += QUrl::toPercentEncoding(QString(c));
    }
  }
  if (words.isEmpty()) return {};
  const char* path = serverVersionNumber >= 1000  ? "/pls/db10g/db10g.drilldown"
                     : serverVersionNumber >= 920 ? "/pls/db92/db92.drilldown"
                                                  : "/pls/db901/db901.drilldown";
  QUrl url;
  url.setScheme(QStringLiteral("https"));
  url.setHost(QStringLiteral("www.oracle.com"));
  url.setPath(QString::fromLatin1(path));
  // The words are percent-encoded already; decoded mode would encode their percent signs again.
  url.setQuery(QStringLiteral("remark=&word=") + QString::fromLatin1(words) +
                   QStringLiteral("&book=&preference=&method=LIKE&expand_all=1&wildcards=0"),
               QUrl::StrictMode);
  return url;
}

void OracleHelpExecute(const QString& selection, int serverVersionNumber) {
  const QUrl url = OracleHelpSearchUrl(selection, serverVersionNumber);
  if (!url.isEmpty()) framework::UrlOpener::OpenUrl(url);
}

}  // namespace editor
