#include "dataaccess/Query.h"

#include "dataaccess/Errors.h"
#include "dataaccess/OrderBy.h"

#include <algorithm>

namespace dataaccess {

namespace {
const QString SavepointName = QStringLiteral("BM_DATAACCESS_ROW");

QString QuoteIdentifier(const QString& name) {
  if (name.contains(QLatin1Char('"')) ||
      std::any_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 32; }))
    throw DataAccessError(QStringLiteral("Invalid name: %1").arg(name));
  return QLatin1Char('"') + name + QLatin1Char('"');
}

void AssignParam(Param& param, const QVariant& value, FieldKind kind) {
  if (value.isNull()) {
    param.clear();
    return;
  }
  switch (kind) {
    case FieldKind::SmallInt:
    case FieldKind::Integer:
    case FieldKind::LargeInt:
      param.dataType = ParamType::Integer64;
      param.setInt(value.toLongLong());
      return;
    case FieldKind::Float:
      param.dataType = ParamType::Float;
      param.setDouble(value.toDouble());
      return;
    case FieldKind::Bcd:
      param.dataType = ParamType::Bcd;
      param.setBcd(value.toString());
      return;
    // A date value is a QDateTime, or the text of a day Qt's calendar lacks: both bind as DATE.
    case FieldKind::DateTime:
      param.dataType = ParamType::DateTime;
      param.setValue(value);
      return;
    case FieldKind::OraClob:
    case FieldKind::Xml:
      param.dataType = ParamType::Clob;
      param.setString(value.toString());
      return;
    case FieldKind::OraBlob:
      param.dataType = ParamType::Blob;
      param.setBytes(value.toByteArray());
      return;
    case FieldKind::VarBytes:
    case FieldKind::Blob:
      param.dataType = ParamType::Raw;
      param.setBytes(value.toByteArray());
      return;
    default: param.dataType = ParamType::String; param.setString(value.toString());
  }
}
}  // namespace

Query::~Query() { releaseServerState(); }

void Query::releaseServerState() noexcept {
  close();
  m_command.unprepare();
}

void Query::applyMasterValues(const DataSet& master) {
  const QStringList linked = masterFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
  for (int i = 0; i < master.fieldCount(); ++i) {
    const QString name = master.field(i).fieldName();
    const bool listed = linked.isEmpty() || std::any_of(linked.begin(), linked.end(), [&](const QString& field) {
                          return field.trimmed().compare(name, Qt::CaseInsensitive) == 0;
                        });
    if (Param* param = listed ? findParam(name) : nullptr) param->setValue(master.valueAt(master.recNo() - 1, i));
  }
}

void Query::setText(const QString& text) {
  close();
  m_command.setText(text);
  m_explicitFields = false;
  clearFields();
  m_macrosDirty = true;
}

void Query::rebuildMacros() {
  if (!m_macrosDirty) return;
  m_macrosDirty = false;
  m_macros.clear();
  for (const MacroUse& use : ScanMacros(m_command.text()))
    if (std::none_of(m_macros.begin(), m_macros.end(), [&](const auto& m) { return m->name() == use.name; }))
      m_macros.push_back(std::make_unique<Macro>(use.name));
}

std::vector<Macro*> Query::macros() {
  rebuildMacros();
  std::vector<Macro*> result;
  for (const auto& m : m_macros) result.push_back(m.get());
  return result;
}

Macro* Query::findMacro(const QString& name) {
  rebuildMacros();
  for (const auto& m : m_macros)
    if (m->name().compare(name, Qt::CaseInsensitive) == 0) return m.get();
  return nullptr;
}

Macro& Query::macroByName(const QString& name) {
  if (Macro* m = findMacro(name)) return *m;
  throw DataAccessError(QStringLiteral("Macro '%1' not found").arg(name));
}

ExpandedText Query::expanded() const {
  QMap<QString, QString> values;
  for (const auto& m : m_macros) values.insert(m->name().toUpper(), m->value());
  return ExpandMacros(m_command.text(), values);
}

QString Query::sentText() const {
  const QString base = macrosEnabled ? expanded().text : m_command.text();
  return ApplyOrderBy(base, m_orderBy);
}

void Query::prepareIn(SessionCall& call) {
  rebuildMacros();
  const QString sent = sentText();
  if (!m_command.needsPrepare(sent)) return;
  const ExpandedText expansion = expanded();
  m_command.prepare(call, sent, macrosEnabled && m_orderBy.isEmpty() ? &expansion : nullptr);
}

void Query::prepare() {
  SessionCall call(requireSession());
  prepareIn(call);
}

void Query::unprepare() {
  close();
  m_command.unprepare();
}

std::vector<FieldDef> Query::describeIn(SessionCall& call) {
  std::vector<FieldDef> defs;
  QStringList names;
  for (const ColumnDescription& column : m_command.statement().describe(call)) {
    defs.push_back(FieldDefFor(column, int(defs.size()) + 1, requireSession().exactNumbers()));
    names << column.name;
  }
  names = UniqueFieldNames(names);
  for (size_t i = 0; i < defs.size(); ++i) defs[i].name = names[qsizetype(i)];
  return defs;
}

std::vector<FieldDef> Query::fieldDefs() {
  SessionCall call(requireSession());
  prepareIn(call);
  return isQuery() ? describeIn(call) : std::vector<FieldDef>();
}

bool Query::recreateFields() {
  close();
  m_explicitFields = false;
  clearFields();
  try {
    setFields(fieldDefs());
  } catch (const std::exception&) {
    // The text is left unprepared; its default fields come with the next open.
    unprepare();
    try {
      prepare();
    } catch (const std::exception&) {
      // Dropped like the first failure.
    }
    unprepare();
    clearFields();
  }
  m_explicitFields = fieldCount() > 0;
  return m_explicitFields;
}

void Query::doOpen() {
  Session& session = requireSession();
  endRun();
  m_run.reset();
  if (nonBlocking) {
    openInBackground(session);
    return;
  }
  SessionCall call(session);
  prepareIn(call);
  if (!isQuery()) throw DataAccessError(QStringLiteral("The statement is not a query"));
  m_command.trace(session);
  try {
    m_command.execute(call, autoCommit && session.autoCommit());
    const std::vector<FieldDef> defs = describeIn(call);
    if (!m_explicitFields) setFields(defs);
    if (prefetchRows > 0) m_command.statement().setPrefetch(call, prefetchRows);
    m_command.statement().define(call, defs, fetchRows);
    m_cursorOpen = true;
    if (!m_command.statement().fetch(call, rows())) {
      m_cursorOpen = false;
      m_fetchedAll = true;
    }
  } catch (...) {
    if (afterExecute) afterExecute(*this, false);
    throw;
  }
  if (afterExecute) afterExecute(*this, true);
}

void Query::doClose() noexcept {
  // An open left while it executed may have opened the cursor on the worker.
  const bool leftRunning = isExecuting();
  endRun();
  if (m_cursorOpen || leftRunning) {
    m_command.unprepare();
    m_cursorOpen = false;
  }
}

bool Query::fetchStep() {
  if (!m_cursorOpen) return false;
  SessionCall call(requireSession());
  const bool more = m_command.statement().fetch(call, rows());
  if (!more) m_cursorOpen = false;
  return more;
}

void Query::execute() {
  close();
  Session& session = requireSession();
  if (nonBlocking) {
    executeInBackground(session);
    return;
  }
  SessionCall call(session);
  prepareIn(call);
  m_command.trace(session);
  try {
    m_rowsProcessed = m_command.execute(call, autoCommit && session.autoCommit());
  } catch (...) {
    if (afterExecute) afterExecute(*this, false);
    throw;
  }
  if (afterExecute) afterExecute(*this, true);
}

void Query::refresh() {
  QVariantList values;
  QString names = keyFields;
  if (names.isEmpty() && findField(QStringLiteral("ROWID"))) names = QStringLiteral("ROWID");
  const int position = recNo();
  for (const QString& name : names.split(QLatin1Char(';'), Qt::SkipEmptyParts)) values << fieldByName(name).asString();
  close();
  open();
  if (!names.isEmpty() && locate(names, values)) return;
  first();
  if (position > 1) moveBy(position - 1);
}

bool Query::canModify() const {
  if (readOnly || updatingTable.trimmed().isEmpty()) return false;
  return !keyFields.trimmed().isEmpty() || findField(QStringLiteral("ROWID")) != nullptr;
}

QString Query::quotedTable() const {
  QStringList parts;
  for (QString part : updatingTable.trimmed().split(QLatin1Char('.'))) {
    part = part.trimmed();
    if (part.startsWith(QLatin1Char('"')) && part.endsWith(QLatin1Char('"')) && part.size() >= 2)
      part = part.mid(1, part.size() - 2);
    else part = part.toUpper();
    parts << QuoteIdentifier(part);
  }
  return parts.join(QLatin1Char('.'));
}

QString Query::keyCondition(const Row& row, std::vector<DmlValue>& values) const {
  QStringList terms;
  const QStringList keys = keyFields.isEmpty() ? QStringList{QStringLiteral("ROWID")}
                                               : keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
  for (const QString& key : keys) {
    const Field& f = fieldByName(key.trimmed());
    const QVariant& old = row[size_t(f.index())];
    const QString column = f.def().isRowId ? QStringLiteral("ROWID") : QuoteIdentifier(f.fieldName());
    if (old.isNull()) {
      terms << column + QStringLiteral(" IS NULL");
      continue;
    }
    const QString name = QStringLiteral("K%1").arg(values.size() + 1);
    terms << column + QStringLiteral(" = :") + name;
    values.push_back({name, old, f.def().isRowId ? FieldKind::String : f.kind()});
  }
  return terms.join(QStringLiteral(" AND "));
}

int Query::runDml(SessionCall& call, const QString& sql, const std::vector<DmlValue>& values) {
  SqlCommand command;
  command.setText(sql);
  for (const DmlValue& v : values) AssignParam(command.params().byName(v.name), v.value, v.kind);
  command.prepare(call, sql);
  return command.execute(call, false);
}

void Query::postRow(const Row* old, RowValues& row) {
  if (!canModify()) throw DataAccessError(QStringLiteral("Data set is read-only"));
  SessionCall call(requireSession());
  std::vector<DmlValue> values;
  QStringList columns, binds;
  for (int i = 0; i < fieldCount(); ++i) {
    const Field& f = field(i);
    if (f.def().isRowId || f.kind() == FieldKind::Unsupported) continue;
    const QVariant& value = row[size_t(i)];
    if (value.userType() == qMetaTypeId<LobRef>()) continue;  // unchanged LOB content
    if (old ? value == (*old)[size_t(i)] : value.isNull()) continue;
    const QString name = QStringLiteral("V%1").arg(values.size() + 1);
    columns << QuoteIdentifier(f.fieldName());
    binds << QLatin1Char(':') + name;
    values.push_back({name, value, f.kind()});
  }
  if (!old && columns.isEmpty()) {
    // Nothing entered: one column gets NULL, so the server checks the row as the user left it.
    for (int i = 0; i < fieldCount() && columns.isEmpty(); ++i) {
      if (field(i).def().isRowId || field(i).kind() == FieldKind::Unsupported) continue;
      columns << QuoteIdentifier(field(i).fieldName());
      binds << QStringLiteral(":V1");
      values.push_back({QStringLiteral("V1"), QVariant(), field(i).kind()});
    }
  }
  if (!old) {
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(quotedTable(), columns.join(QStringLiteral(", ")), binds.join(QStringLiteral(", ")));
    runDml(call, sql, values);
    return;
  }
  if (columns.isEmpty()) return;
  QStringList sets;
  for (qsizetype i = 0; i < columns.size(); ++i) sets << columns[i] + QStringLiteral(" = ") + binds[i];
  const QString where = keyCondition(*old, values);
  runDml(call, QStringLiteral("SAVEPOINT ") + SavepointName, {});
  const int count = runDml(
      call, QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(quotedTable(), sets.join(QStringLiteral(", ")), where),
      values);
  if (count != 1) {
    runDml(call, QStringLiteral("ROLLBACK TO SAVEPOINT ") + SavepointName, {});
    throw DataAccessError(QStringLiteral("Update Failed. Found %1 records").arg(count));
  }
}

void Query::deleteRow(const Row& row) {
  if (!canModify()) throw DataAccessError(QStringLiteral("Data set is read-only"));
  SessionCall call(requireSession());
  std::vector<DmlValue> values;
  const QString where = keyCondition(row, values);
  runDml(call, QStringLiteral("SAVEPOINT ") + SavepointName, {});
  const int count = runDml(call, QStringLiteral("DELETE FROM %1 WHERE %2").arg(quotedTable(), where), values);
  if (count != 1) {
    runDml(call, QStringLiteral("ROLLBACK TO SAVEPOINT ") + SavepointName, {});
    throw DataAccessError(QStringLiteral("Update Failed. Found %1 records").arg(count));
  }
}

}  // namespace dataaccess
