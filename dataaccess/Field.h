#pragma once
// One column of a data set: its definition, display properties and the current row's value with
// the text conversions the programs rely on.
#include "dataaccess/FieldDef.h"
#include "dataaccess/Lob.h"

#include <QDateTime>
#include <QVariant>
#include <functional>
#include <optional>

namespace dataaccess {

class DataSet;

class Field {
public:
  Field(DataSet& owner, FieldDef def, int index);

  const QString& fieldName() const { return m_def.name; }
  FieldKind kind() const { return m_def.kind; }
  int size() const { return m_def.size; }
  int precision() const { return m_def.precision; }
  int scale() const { return m_def.scale; }
  // 0-based position in the field list; 1-based select-list position.
  int index() const { return m_index; }
  int fieldNo() const { return m_def.fieldNo; }
  const FieldDef& def() const { return m_def; }
  DataSet& dataSet() const { return m_owner; }

  QString displayLabel;
  int displayWidth;
  bool visible;
  bool readOnly;
  bool required;
  int tag = 0;
  Qt::Alignment alignment;
  // Numeric mask such as "###,###,###,###"; for a date-time field a Qt date-time format (see
  // DateTimeDisplayFormat).
  QString displayFormat;

  bool isNull() const { return value().isNull(); }
  void clear() { setValue(QVariant()); }
  QVariant value() const;
  void setValue(const QVariant& value);
  QString asString() const;
  void setAsString(const QString& text);
  qint64 asInteger() const;
  double asFloat() const;
  QDateTime asDateTime() const;
  // Content bytes (UTF-8 for character values), at most `maxBytes` when it is not negative.
  QByteArray asBytes(qint64 maxBytes = -1) const;
  QString text() const;
  QString displayText() const;

  using TextHandler = std::function<void(Field& field, QString& text, bool display)>;
  void setTextHandler(TextHandler handler) { m_textHandler = std::move(handler); }

  // ---- LOB and XML access ----
  bool isLob() const;
  qint64 length() const;
  QByteArray readBytes(qint64 offset, qint64 count) const;
  void setBytes(const QByteArray& bytes);
  void loadFromFile(const QString& path);
  void saveToFile(const QString& path) const;
  QString xmlText() const { return asString(); }
  void setXmlText(const QString& text);

  // The text of a value by the field's kind, without the text handler.
  QString textOf(const QVariant& value, bool display) const;

private:
  [[noreturn]] void conversionError(const QString& text, const char* wanted) const;

  DataSet& m_owner;
  FieldDef m_def;
  int m_index;
  TextHandler m_textHandler;
};

// The program's date text form (short date with four-digit years, time when not midnight) and the
// Oracle mask of the same form.
QString DateTimeText(const QDateTime& value);
QDateTime ParseDateTimeText(const QString& text);
// A date's fields as the server keeps them: its calendar is Julian before 15 October 1582, and
// it has days Qt's (Gregorian) calendar lacks, such as 29 February 1500.
struct DateFields {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
// The fields in the program's date text form (as DateTimeText writes a date), or in a date-time
// format of Qt's letters (as QLocale writes a QDateTime); read back from the program's form.
QString DateFieldsText(const DateFields& fields, const QString& format = {});
std::optional<DateFields> ParseDateFieldsText(const QString& text);
QString oracleDateMask();
// The short date and the long time format joined by a blank: a date-time always with its time.
QString DateTimeDisplayFormat();
// A number written with a "#", "0", ",", "." mask in the program locale.
QString FormatNumber(double value, const QString& mask);
QString FloatText(double value);

}  // namespace dataaccess
