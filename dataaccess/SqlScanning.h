#pragma once
// What the layer finds in SQL texts on the client: parameters (":name"), macros ("&name") and
// their expansion, and whether a text is DDL (which takes no parameters).
#include <QMap>
#include <QString>
#include <QStringList>
#include <vector>

namespace dataaccess {

// The parameter names of a text in order of first appearance, each once (compared without
// regard to case; quoted names keep their case and are compared exactly). Literals, quoted
// identifiers, comments and ":=" are skipped; DDL texts have none.
QStringList ScanParameters(const QString& text);

// Whether the first keyword (after blanks and comments) makes the text DDL.
bool IsDdlText(const QString& text);

struct MacroUse {
  QString name;   // upper-case
  int start = 0;  // index of the "&"
  int end = 0;    // index after the name
};

// Every "&name" outside literals, quoted identifiers and comments, in text order.
std::vector<MacroUse> ScanMacros(const QString& text);

// A text with its macros replaced, and the way back from positions in it to the original.
struct ExpandedText {
  QString text;
  // Maps an index of `text` to the index in the original: inside a macro value it is the "&".
  int originalIndex(int expandedIndex) const;

  struct Piece {
    int expandedStart, expandedEnd, originalStart;
    bool macro;
  };
  std::vector<Piece> pieces;
};

// Replaces each macro by its value (`values` keyed by upper-case name; missing values are empty).
ExpandedText ExpandMacros(const QString& text, const QMap<QString, QString>& values);

}  // namespace dataaccess
