#pragma once
// "Oracle Help ..." of an editor frame: looks the selected words up in Oracle's online
// documentation search, in the web browser.
#include <QString>
#include <QUrl>

namespace editor {

// The search address for `selection` (its first 80 characters, upper-cased; each blank or control
// character becomes a "+", except before the first word; every other character
// percent-encoded) in the documentation of the server version `serverVersionNumber` (major ×
// 100 + minor × 10 + patch). Empty when the selection has no word.
QUrl OracleHelpSearchUrl(const QString& selection, int serverVersionNumber);

// "Oracle Help ...": opens the search for `selection` in the web browser; nothing when the
// selection has no word.
void OracleHelpExecute(const QString& selection, int serverVersionNumber);

}  // namespace editor
