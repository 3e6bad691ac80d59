#pragma once
// The local filter language of data sets, parsed once and tested against cached rows:
//   field names bare or in [...]; literals 'text' (with '') and numbers;
//   = <> < > <= >=; [NOT] LIKE with * (any run) and ? (one character); IS [NOT] NULL;
//   [NOT] IN (...); NOT, AND, OR and parentheses.
// Values compare by the field's kind: numbers as numbers, dates as dates (texts in the program's
// date format), everything else as text. A comparison with NULL is false.
#include "dataaccess/OciStatement.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace dataaccess {

class DataSet;
class Field;

class FilterExpression {
public:
  struct Node;
  // Raises DataAccessError naming the 1-based position of the first fault.
  static std::shared_ptr<const FilterExpression> parse(const QString& text);
  ~FilterExpression();

  // The data set's fields the expression names, in the order of its field slots; raises
  // "Field '<name>' not found" for an unknown name.
  std::vector<const Field*> bind(const DataSet& dataSet) const;
  // `fields` is what bind() returned for the data set the row belongs to.
  bool matches(const std::vector<const Field*>& fields, const Row& row, bool caseInsensitive) const;

private:
  FilterExpression() = default;
  friend class FilterParser;
  QStringList m_fieldNames;
  std::unique_ptr<Node> m_root;
};

}  // namespace dataaccess
