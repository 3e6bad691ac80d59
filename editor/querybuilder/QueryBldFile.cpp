/*
 * Turns a query design into XML and back, and stores it in a file. The Writer goes from tables
 * through joins to options. The Reader pulls the same tree from a stream parser, gathers the
 * simple children of an element in a TFields and converts them to typed values from there. Design
 * texts are escaped by framework::XmlEscape and then once more by the stream writer, and reading
 * undoes both steps. Broken XML, values out of range and exceeded limits raise EErrorMessage, so a
 * caller gets a whole definition or none.
 */
#include "editor/querybuilder/QueryBldFile.h"

#include "framework/core/GenUtils.h"
#include "framework/oracle/QuoteIdentifier.h"

#include <QFile>
#include <QSaveFile>
#include <QHash>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <functional>

namespace editor {

using framework::EErrorMessage;

namespace {

// The Writer writes this root and the Reader insists on it, so changing it shuts out files saved
// before.
const QString kRoot = QStringLiteral("sql_query_definition");

// TFields::Flag is the counterpart and must recognise the same word for true.
QString Flag(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// ---- writing ----

class Writer {
public:
  // The stream writer keeps the pointer, so `out` has to outlive this object.
  explicit Writer(QByteArray& out) : m_xml(&out) {
    m_xml.setAutoFormatting(true);
    m_xml.setAutoFormattingIndent(2);
  }

  void Write(const TQBDefinition& d) {
    m_xml.writeStartDocument();
    m_xml.writeStartElement(kRoot);
    m_xml.writeStartElement(QStringLiteral("tables"));
    // The count attributes are information for whoever looks at the file; the Reader goes by the
    // elements it meets.
    m_xml.writeAttribute(QStringLiteral("count"), QString::number(d.Tables.size()));
    for (const TQBFileTable& table : d.Tables) WriteTable(table);
    m_xml.writeEndElement();
    m_xml.writeStartElement(QStringLiteral("joins"));
    m_xml.writeAttribute(QStringLiteral("count"), QString::number(d.Joins.size()));
    for (int i = 0; i < d.Joins.size(); ++i) WriteJoin(i, d.Joins[i]);
    m_xml.writeEndElement();
    m_xml.writeStartElement(QStringLiteral("options"));
    Element("auto_table_aliasing", Flag(d.AutoTableAliasing));
    Element("select_distinct", Flag(d.SelectDistinct));
    Element("expanded_select_list", Flag(d.ExpandedSelectList));
    Element("statement_type_index", QString::number(d.StatementTypeIndex));
    m_xml.writeEndElement();
    m_xml.writeEndElement();
    m_xml.writeEndDocument();
  }

private:
  void Element(const char* name, const QString& text) { m_xml.writeTextElement(QLatin1String(name), text); }
  // For texts of the design. TFields::Text undoes this escape after the parser has undone the
  // writer's own, so the two must change together. Numbers and flags go through Element and are
  // read back without that step.
  void Text(const char* name, const QString& text) { Element(name, framework::XmlEscape(text)); }

  void WriteTable(const TQBFileTable& t) {
    m_xml.writeStartElement(QStringLiteral("table"));
    // The table's id comes from the definition, whereas columns and joins are numbered by
    // position.
    m_xml.writeAttribute(QStringLiteral("id"), QString::number(t.Id));
    Text("owner", t.Owner);
    Text("name", t.Name);
    Text("alias", t.Alias);
    Element("left", QString::number(t.Left));
    Element("top", QString::number(t.Top));
    Element("height", QString::number(t.Height));
    Element("width", QString::number(t.Width));
    m_xml.writeStartElement(QStringLiteral("columns"));
    m_xml.writeAttribute(QStringLiteral("count"), QString::number(t.Columns.size()));
    for (int i = 0; i < t.Columns.size(); ++i) {
      const TQBFileColumn& c = t.Columns[i];
      m_xml.writeStartElement(QStringLiteral("column"));
      m_xml.writeAttribute(QStringLiteral("id"), QString::number(i));
      Text("column_name", c.ColumnName);
      Text("data_type", c.DataType);
      Element("nullable", Flag(c.Nullable));
      Element("column_id", QString::number(c.ColumnId));
      Element("checked", Flag(c.Checked));
      // The five grid elements are written together, even when empty: on reading, the presence of
      // column_alias alone says that the column had a grid row.
      if (c.HasGridRow) {
        Text("column_alias", c.ColumnAlias);
        Text("aggregation", c.Aggregation);
        Text("where", c.Where);
        Text("sort", c.Sort);
        Text("having", c.Having);
      }
      m_xml.writeEndElement();
    }
    m_xml.writeEndElement();
    m_xml.writeEndElement();
  }

  void WriteSide(const char* name, const TQBFileJoinSide& side) {
    m_xml.writeStartElement(QLatin1String(name));
    // Here the id is a child element, not an attribute as on a table; ReadSide looks for it among
    // the texts.
    Element("id", QString::number(side.Id));
    Text("owner", side.Owner);
    Text("name", side.Name);
    Text("column_name", side.ColumnName);
    Element("nullable", Flag(side.Nullable));
    m_xml.writeEndElement();
  }

  void WriteJoin(int index, const TQBFileJoin& join) {
    m_xml.writeStartElement(QStringLiteral("join"));
    m_xml.writeAttribute(QStringLiteral("id"), QString::number(index));
    Text("name", join.Name);
    WriteSide("master", join.Master);
    WriteSide("detail", join.Detail);
    m_xml.writeEndElement();
  }

  QXmlStreamWriter m_xml;
};

// ---- reading ----

[[noreturn]] void Refuse(const QString& reason) {
  // The function is declared noreturn, which lets callers such as Choice end on it without a
  // return value.
  throw EErrorMessage(QStringLiteral("The query definition file cannot be loaded: %1").arg(reason));
}

// The texts of the simple child elements of one element (the first of each name counts), and
// the element's "id" attribute.
struct TFields {
  QString where;  // for messages: which element this is
  QString id;
  QHash<QString, QString> texts;

  // A text value: decoded, empty when missing.
  QString Text(const char* name) const {
    const QString raw = texts.value(QLatin1String(name));
    QString decoded;
    try {
      // A decoding error is caught and raised again as a refusal that names the element and its
      // place.
      decoded = framework::XmlUnescape(raw);
    } catch (const EErrorMessage&) {
      Refuse(
          QStringLiteral("the element %1 of %2 holds a broken character reference.").arg(QLatin1String(name), where));
    }
    // Measured after decoding, so the limit counts the characters of the design and not their
    // escaped form.
    if (decoded.size() > TQBFileLimits::MaxTextLength)
      Refuse(QStringLiteral("the element %1 of %2 is longer than %3 characters.")
                 .arg(QLatin1String(name), where)
                 .arg(TQBFileLimits::MaxTextLength));
    return decoded;
  }
  // A name that reaches SQL: it must be usable as an identifier.
  QString Name(const char* name) const {
    const QString value = Text(name);
    try {
      // Called for its exception alone; the quoted form is dropped and the plain name is returned.
      framework::QuoteIdentifier(value);
    } catch (const EErrorMessage&) {
      Refuse(QStringLiteral("the element %1 of %2 holds a name with a double quote or NUL character.")
                 .arg(QLatin1String(name), where));
    }
    return value;
  }
  // A text that must be one of `choices`.
  QString Choice(const char* name, std::initializer_list<const char*> choices) const {
    const QString value = Text(name);
    // The comparison is exact, case included. A missing element reads as empty, which passes
    // because both callers list the empty choice.
    for (const char* choice : choices)
      if (value == QLatin1String(choice)) return value;
    // The three values are filled in by one arg call, so a "%1" inside the file's text is not
    // taken for a placeholder. The text is cut to 40 characters to keep the message short.
    Refuse(QStringLiteral("the element %1 of %2 holds \"%3\", which is no choice of the grid.")
               .arg(QLatin1String(name), where, value.left(40)));
  }
  // A missing element, "TRUE" or "1" all read as false.
  bool Flag(const char* name) const { return texts.value(QLatin1String(name)) == QLatin1String("true"); }
  static int Number(const QString& text, const QString& what, int low, int high) {
    bool ok = false;
    // Surrounding blanks are allowed. A missing element arrives as empty text and fails here, as
    // does a number too large for an int, so every value read this way is mandatory.
    const int value = text.trimmed().toInt(&ok);
    if (!ok) Refuse(QStringLiteral("\"%1\" is not a valid integer value (%2).").arg(text.left(40), what));
    // Both bounds are allowed values.
    if (value < low || value > high)
      Refuse(QStringLiteral("%1 is outside %2 to %3 (%4).").arg(value).arg(low).arg(high).arg(what));
    return value;
  }
  int Number(const char* name, int low, int high) const {
    return Number(texts.value(QLatin1String(name)), QStringLiteral("element %1 of %2").arg(QLatin1String(name), where),
                  low, high);
  }
  // A missing id attribute is empty text and is refused.
  int Id() const { return Number(id, QStringLiteral("attribute id of %1").arg(where), -1000000000, 1000000000); }
};

class Reader {
public:
  explicit Reader(const QByteArray& document) : m_xml(document) {}

  TQBDefinition Read() {
    if (!NextStart()) Refuse(QStringLiteral("it holds no element."));
    if (m_xml.name() != kRoot) throw EErrorMessage(QStringLiteral("This is not a query definition file"));
    TQBDefinition d;
    bool tablesSeen = false, joinsSeen = false, optionsSeen = false;
    TFields options;
    options.where = QStringLiteral("options");
    while (NextChild()) {
      // The sections may come in any order. The first of each name counts; repeated or unknown
      // ones are skipped as a whole.
      if (m_xml.name() == QLatin1String("tables") && !tablesSeen) {
        tablesSeen = true;
        ReadTables(d);
      } else if (m_xml.name() == QLatin1String("joins") && !joinsSeen) {
        joinsSeen = true;
        ReadJoins(d);
      } else if (m_xml.name() == QLatin1String("options") && !optionsSeen) {
        optionsSeen = true;
        ReadFields(options);
      } else {
        Skip();
      }
    }
    // Reads on to the end of the document, so that damage after the last section is refused before
    // a definition is returned.
    Finish();
    d.AutoTableAliasing = options.Flag("auto_table_aliasing");
    d.SelectDistinct = options.Flag("select_distinct");
    d.ExpandedSelectList = options.Flag("expanded_select_list");
    // The index covers the four statement types. The flags default to false, but this number has
    // no default, so a file without an options section is refused.
    d.StatementTypeIndex = options.Number("statement_type_index", 0, 3);
    return d;
  }

private:
  // The next start element at any depth below the current one; false at the end of the document.
  bool NextStart() {
    while (!m_xml.atEnd()) {
      const QXmlStreamReader::TokenType token = m_xml.readNext();
      // Such a declaration can define entities, so it is refused before the root element is looked
      // at.
      if (token == QXmlStreamReader::DTD) Refuse(QStringLiteral("it holds a document type declaration."));
      if (token == QXmlStreamReader::StartElement) return true;
    }
    Check();
    return false;
  }
  // The next child element of the current element; false at its end.
  bool NextChild() {
    // The parser returns false both at the end of the element and on an error. Check tells them
    // apart; without it a file cut off in the middle would pass for a finished element.
    const bool found = m_xml.readNextStartElement();
    Check();
    return found;
  }
  void Skip() {
    m_xml.skipCurrentElement();
    Check();
  }
  void Check() {
    if (m_xml.hasError() && m_xml.error() != QXmlStreamReader::NoError)
      Refuse(QStringLiteral("it is not well-formed XML (%1, line %2, column %3).")
                 .arg(m_xml.errorString())
                 .arg(m_xml.lineNumber())
                 .arg(m_xml.columnNumber()));
  }
  void Finish() {
    while (!m_xml.atEnd()) {
      if (m_xml.readNext() == QXmlStreamReader::DTD) Refuse(QStringLiteral("it holds a document type declaration."));
    }
    Check();
  }

  // Reads the simple children of the current element into `fields`; `nested`, when given,
  // reads a child with elements of its own and returns true, or returns false to have it read as
  // text.
  void ReadFields(TFields& fields, const std::function<bool(const QString&)>& nested = {}) {
    // Taken first, because the attributes are gone once the parser moves on to a child.
    fields.id = m_xml.attributes().value(QLatin1String("id")).toString();
    while (NextChild()) {
      const QString name = m_xml.name().toString();
      // A handler that returns true must have read the child up to its end tag; one that returns
      // false must not have moved the parser, since the child is then read below.
      if (nested && nested(name)) continue;
      if (fields.texts.contains(name)) {
        Skip();
        continue;
      }
      // Elements inside the child are passed over, so a second `columns` or `master` declined by
      // the handler does no harm here. The parser is left on the end tag, ready for the next
      // child.
      const QString text = m_xml.readElementText(QXmlStreamReader::SkipChildElements);
      Check();
      fields.texts.insert(name, text);
    }
  }

  void ReadTables(TQBDefinition& d) {
    while (NextChild()) {
      if (m_xml.name() != QLatin1String("table")) {
        Skip();
        continue;
      }
      // Tested before the table is read, so the limit itself is still allowed and the next table
      // is refused without reading its content.
      if (d.Tables.size() >= TQBFileLimits::MaxTables)
        Refuse(QStringLiteral("it holds more than %1 tables.").arg(TQBFileLimits::MaxTables));
      TQBFileTable table;
      TFields fields;
      // Messages name a table by its position counted from 0, because its id is converted only
      // later.
      fields.where = QStringLiteral("table %1").arg(d.Tables.size());
      bool columnsSeen = false;
      // Columns are filled into the table while its simple fields are still being collected, so
      // the order of the children in the file does not matter.
      ReadFields(fields, [&](const QString& name) {
        if (name != QLatin1String("columns") || columnsSeen) return false;
        columnsSeen = true;
        ReadColumns(table, fields.where);
        return true;
      });
      table.Id = fields.Id();
      table.Owner = fields.Name("owner");
      table.Name = fields.Name("name");
      // An empty name gets a check of its own here; owner and alias have none.
      if (table.Name.isEmpty()) Refuse(QStringLiteral("%1 has no name.").arg(fields.where));
      table.Alias = fields.Name("alias");
      const int max = TQBFileLimits::MaxCoordinate;
      // The position may be negative, the size may not.
      table.Left = fields.Number("left", -max, max);
      table.Top = fields.Number("top", -max, max);
      table.Height = fields.Number("height", 0, max);
      table.Width = fields.Number("width", 0, max);
      d.Tables << table;
    }
  }

  void ReadColumns(TQBFileTable& table, const QString& where) {
    while (NextChild()) {
      if (table.Columns.size() >= TQBFileLimits::MaxColumnsPerTable)
        Refuse(QStringLiteral("%1 holds more than %2 columns.").arg(where).arg(TQBFileLimits::MaxColumnsPerTable));
      TFields fields;
      fields.where = QStringLiteral("column %1 of %2").arg(table.Columns.size()).arg(where);
      ReadFields(fields);
      TQBFileColumn column;
      column.ColumnName = fields.Name("column_name");
      column.DataType = fields.Text("data_type");
      column.Nullable = fields.Flag("nullable");
      // Read again from the dictionary when the design is rebuilt: a bad value does not matter.
      bool numeric = false;
      column.ColumnId = fields.texts.value(QStringLiteral("column_id")).trimmed().toInt(&numeric);
      // A failed conversion yields 0, so -1 keeps it apart from a stored 0.
      if (!numeric) column.ColumnId = -1;
      column.Checked = fields.Flag("checked");
      // Looks for the element itself, not its text, since an empty alias is still a grid row.
      column.HasGridRow = fields.texts.contains(QStringLiteral("column_alias"));
      column.ColumnAlias = fields.Name("column_alias");
      // These are the stored values of TQBColumnsModel::Aggregations, and the sorts below those of
      // Sorts; a choice added to the grid has to be added here.
      column.Aggregation = fields.Choice("aggregation", {"", "AVG(", "MAX(", "MIN(", "SUM(", "COUNT("});
      column.Where = fields.Text("where");
      column.Sort = fields.Choice("sort", {"", "ASC", "DESC"});
      column.Having = fields.Text("having");
      table.Columns << column;
    }
  }

  void ReadSide(TQBFileJoinSide& side, const QString& where) {
    TFields fields;
    fields.where = where;
    ReadFields(fields);
    // Taken from the child element; the id attribute that ReadFields also collects is not used for
    // a side.
    side.Id = TFields::Number(fields.texts.value(QStringLiteral("id")), QStringLiteral("element id of %1").arg(where),
                              -1000000000, 1000000000);
    side.Owner = fields.Name("owner");
    side.Name = fields.Name("name");
    side.ColumnName = fields.Name("column_name");
    side.Nullable = fields.Flag("nullable");
  }

  void ReadJoins(TQBDefinition& d) {
    while (NextChild()) {
      if (m_xml.name() != QLatin1String("join")) {
        Skip();
        continue;
      }
      if (d.Joins.size() >= TQBFileLimits::MaxJoins)
        Refuse(QStringLiteral("it holds more than %1 joins.").arg(TQBFileLimits::MaxJoins));
      TQBFileJoin join;
      TFields fields;
      fields.where = QStringLiteral("join %1").arg(d.Joins.size());
      bool masterSeen = false, detailSeen = false;
      // Each side is stored straight into the join the first time it appears; a repeated one is
      // handed back and read as plain text.
      ReadFields(fields, [&](const QString& name) {
        if (name == QLatin1String("master") && !masterSeen) {
          masterSeen = true;
          ReadSide(join.Master, QStringLiteral("the master of ") + fields.where);
          return true;
        }
        if (name == QLatin1String("detail") && !detailSeen) {
          detailSeen = true;
          ReadSide(join.Detail, QStringLiteral("the detail of ") + fields.where);
          return true;
        }
        return false;
      });
      // A side that is missing has no id: the same conversion error as an empty id element.
      if (!masterSeen) TFields::Number({}, QStringLiteral("element id of the master of ") + fields.where, 0, 0);
      if (!detailSeen) TFields::Number({}, QStringLiteral("element id of the detail of ") + fields.where, 0, 0);
      // Read as free text: unlike the names of the sides, it is not checked as an identifier.
      join.Name = fields.Text("name");
      d.Joins << join;
    }
  }

  QXmlStreamReader m_xml;
};

}  // namespace

QByteArray WriteQueryDefinition(const TQBDefinition& definition) {
  QByteArray out;
  Writer(out).Write(definition);
  return out;
}

TQBDefinition ReadQueryDefinition(const QByteArray& document) {
  // Also guards callers that pass bytes which did not come from a file.
  if (document.size() > TQBFileLimits::MaxFileBytes)
    Refuse(QStringLiteral("it is larger than %1 MB.").arg(TQBFileLimits::MaxFileBytes / (1024 * 1024)));
  return Reader(document).Read();
}

TQBDefinition ReadQueryDefinitionFile(const QString& fileName) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    throw EErrorMessage(QStringLiteral("Cannot open the file %1: %2").arg(fileName, file.errorString()));
  // Refuses an oversized file before loading any of it.
  if (file.size() > TQBFileLimits::MaxFileBytes)
    Refuse(QStringLiteral("it is larger than %1 MB.").arg(TQBFileLimits::MaxFileBytes / (1024 * 1024)));
  // One byte more than the limit is enough for ReadQueryDefinition to notice a file that has grown
  // since its size was taken, without reading the rest.
  return ReadQueryDefinition(file.read(TQBFileLimits::MaxFileBytes + 1));
}

void WriteQueryDefinitionFile(const QString& fileName, const TQBDefinition& definition) {
  // The whole text is built before the file is opened, so an exception while writing the XML
  // leaves the disk untouched.
  const QByteArray data = WriteQueryDefinition(definition);
  QSaveFile file(fileName);
  // QSaveFile writes to a temporary file and replaces the target only on commit. A failed open or
  // a short write stops the chain before that, so an existing definition keeps its old content.
  if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
    throw EErrorMessage(QStringLiteral("Cannot write the file %1: %2").arg(fileName, file.errorString()));
}

}  // namespace editor
