// The result window's runs: Execute and Describe, opening a result set in the background with the
// break box up, the report of rows and time, server-side sorting and the filter.
#include "components/DataGrid.h"
#include "dataaccess/DataSetModel.h"
#include "dataaccess/Errors.h"
#include "dataaccess/SqlLexer.h"
#include "editor/run/BreakExec.h"
#include "editor/frame/DbmsOutput.h"
#include "editor/frame/Editor.h"
#include "editor/frame/History.h"
#include "editor/frame/QueryParams.h"
#include "editor/frame/SqlQuery.h"
#include "editor/frame/TransEnde.h"
#include "framework/main/AnyEditMain.h"
#include "framework/core/BasicUtils.h"
#include "framework/main/GridUtils.h"
#include "framework/core/RegUtils.h"
#include "framework/grid/ScrollBox.h"
#include "framework/grid/DBEditors.h"
#include "framework/main/UtilsOracle.h"
#include "framework/main/UtilsOracleCursor.h"
#include "platform/WindowMessages.h"
#include "sqllang/Keywords.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTabWidget>

namespace editor {

namespace {

const QString kSharedScope = QStringLiteral("Shared");
const QString kDataContentsSection = QStringLiteral("Data Contents");
constexpr int kMaxFromTables = 101;

bool ReadDataContentsBool(const QString& name, bool def) {
  return framework::ReadRegBool(kSharedScope, kDataContentsSection, name, def);
}

// Words that end a table entry where an alias could stand.
bool EndsTableEntry(const dataaccess::SqlToken& token) {
  // Without these words the JOIN in FROM emp JOIN dept would be read as the alias of emp.
  static const char* const words[] = {"JOIN",  "INNER",   "LEFT",      "RIGHT",  "FULL",
                                      "CROSS", "NATURAL", "PARTITION", "SAMPLE", "OUTER"};
  if (sqllang::IsReservedWord(token.text.toUpper().toStdString())) return true;
  for (const char* word : words)
    if (token.isWord(word)) return true;
  return false;
}

// A quoted identifier is a name whatever it spells, so "LEFT" in quotes can still be a table or an
// alias.
bool IsName(const dataaccess::SqlToken& token) {
  return token.kind == sqllang::TokenKind::QuotedIdentifier ||
         (token.kind == sqllang::TokenKind::Word && !EndsTableEntry(token));
}

}  // namespace

// Walks the tokens after the first FROM, taking a name, an optional dot and second name, and an
// optional alias, and goes on as long as a comma follows. SELECT * FROM scott.emp e, dept WHERE
// ... gives scott.emp with alias e, then dept without one. A subquery starts with a parenthesis,
// which is not a name, so the walk stops there and keeps what it has.
int TfrmSqlQuery::ParseFromTables(const QString& sqlText, QList<TTableName>& entries) {
  entries.clear();
  const dataaccess::SqlLexer lexer(sqlText);
  const std::vector<dataaccess::SqlToken>& tokens = lexer.tokens();
  size_t i = 0;
  while (i < tokens.size() && !tokens[i].isWord("FROM")) ++i;
  if (i == tokens.size()) return 0;
  ++i;
  while (i < tokens.size() && IsName(tokens[i])) {
    TTableName entry{tokens[i].text, QString()};
    ++i;
    // The dot belongs to the entry only when a name follows it, and the bounds check keeps i + 1
    // inside the token list.
    if (i + 1 < tokens.size() && tokens[i].is(sqllang::Op::Dot) && IsName(tokens[i + 1])) {
      entry.Name += QLatin1Char('.') + tokens[i + 1].text;
      i += 2;
    }
    if (i < tokens.size() && IsName(tokens[i])) entry.Alias = tokens[i++].text;
    // Entries past the limit are still walked over but not stored, so the returned number never
    // exceeds kMaxFromTables.
    if (entries.size() < kMaxFromTables) entries.append(entry);
    if (i >= tokens.size() || !tokens[i].is(sqllang::Op::Comma)) break;
    ++i;
  }
  return int(entries.size());
}

// ---- shared steps ----

void TfrmSqlQuery::PrepareRun(const QString& caption, bool showUpdatingBar) {
  // The steps Execute and Describe share before their statement is set. It empties the updating
  // table and key boxes, so any proposal for them has to come afterwards.
  framework::TfrmAnyMain* main = framework::TfrmAnyMain::Instance();
  framework::InitGridComponents(this, main ? main->ColorSchema() : 0);
  // The setting asks to keep trailing blanks, so it is inverted: when it is off, the padding of
  // CHAR values is trimmed.
  SqlQuery.trimFixedChar = !ReadDataContentsBool(QStringLiteral("Trailing Blanks"), false);
  setWindowTitle(caption);
  plUpdating->setVisible(showUpdatingBar);
  EnsureDbmsOutputForm();
  FillUpdatingTables();
}

void TfrmSqlQuery::FillUpdatingTables() {
  QStringList tables;
  framework::FillListFromQuery(tables, true,
                               QStringLiteral("SELECT OBJECT_NAME FROM USER_OBJECTS WHERE OBJECT_TYPE IN ('TABLE')"));
  // Keeps the table box from signalling changes while it is emptied and refilled, since none of
  // these steps is a choice by the user.
  const QSignalBlocker block(cmbUpdatingTable);
  cmbUpdatingTable->clear();
  cmbUpdatingTable->addItems(tables);
  cmbUpdatingTable->setEditText(QString());
  cmbKeyFields->clear();
  cmbKeyFields->setEditText(QString());
}

bool TfrmSqlQuery::NonBlockingWanted() const { return BreakableRuns(SqlQuery.session()); }

void TfrmSqlQuery::SetStatus(const QString& text) {
  // The text is kept because it is used again: ShowRowsProcessed copies it to the output window
  // and RunStatement hands it to the transaction dialog.
  m_statusText = text;
  if (auto* main = framework::TfrmAnyMain::Instance()) main->SetStatusText(text);
}

void TfrmSqlQuery::SendToOutput(int message, bool post) {
  TfrmDbmsOutput* output = EnsureDbmsOutputForm();
  if (!output) return;
  // A posted message waits in the queue until the event loop runs, whereas a sent one is handled
  // before this method returns.
  if (post) platform::PostMessage(output, message);
  else platform::SendMessage(output, message);
}

void TfrmSqlQuery::AddOutputText(const QString& text) {
  if (TfrmDbmsOutput* output = EnsureDbmsOutputForm()) output->AddText(text, false);
}

// ---- Execute ----

void TfrmSqlQuery::Execute(const QString& sqlText, int& errorPosition, TfraEditor* memo, int statementMark) {
  FDescribe = false;
  FMemo = memo;
  FStatementMark = statementMark;
  PrepareRun(QStringLiteral("SQL Query Result"), true);
  errorPosition = 0;
  framework::THourglass hourglass;
  SqlQuery.close();
  SqlQuery.autoPrepare = true;
  SqlQuery.fetchRows =
      framework::ReadRegInteger(kSharedScope, kDataContentsSection, QStringLiteral("ArrayFetchSize"), 70);
  SqlQuery.setText(sqlText);
  bool resultSet = false;
  try {
    // Whatever the previous statement left behind is cleared: live table and keys, the in-memory
    // order, the server's ORDER BY and the grid's sort marks. An old ORDER BY could otherwise name
    // columns the new statement lacks.
    SqlQuery.updatingTable.clear();
    SqlQuery.keyFields.clear();
    SqlQuery.setIndexFieldNames(QString());
    SqlQuery.setOrderBy(QString());
    GridSqlResult->SetSortColumns({});
    TdlgQueryParams& params = EnsureQueryParamsDialog();
    // Macros change the statement's text, so they are asked for first and anything prepared from
    // the older text is dropped. Parameters follow, and only then is the statement prepared, which
    // makes its type known.
    params.AskMacros(SqlQuery);
    if (SqlQuery.isPrepared()) SqlQuery.unprepare();
    params.AskParams(SqlQuery);
    SqlQuery.prepare();
    const dataaccess::StatementType type = SqlQuery.statementType();
    // Decides whether RowText reports a row count; for other statements the status shows the time
    // alone.
    FDml = type == dataaccess::StatementType::Insert || type == dataaccess::StatementType::Update ||
           type == dataaccess::StatementType::Delete;
    if (type == dataaccess::StatementType::Select) ProposeUpdatingTable(sqlText);
    else if (auto* main = framework::TfrmAnyMain::Instance()) main->UpdateTransactionState();
    FStartTime = QDateTime::currentDateTime();
    FElapsed = 0;
    resultSet = SqlQuery.isQuery();
    if (!resultSet) RunStatement(sqlText);
    else OpenQuery();
    // Reached only when the run did not throw, so a failed statement does not enter the history.
    EnsureHistoryDialog().AddStatement(sqlText);
    SendToOutput(platform::WM_SHOWDBMSOUTPUT, false);
  } catch (const dataaccess::OraError& error) {
    // The offset is held within the caller's text: an error at 120 in a text of 80 characters is
    // reported at 80. Expanded macros can make the executed text longer than sqlText.
    errorPosition = std::min<int>(error.offset(), int(sqlText.size()));
    if (TfrmDbmsOutput* output = EnsureDbmsOutputForm()) output->EnableServerOutput(true);
    throw;
  } catch (...) {
    if (TfrmDbmsOutput* output = EnsureDbmsOutputForm()) output->EnableServerOutput(true);
    throw;
  }
  if (auto* session = SqlQuery.session())
    session->setExactNumbers(ReadDataContentsBool(QStringLiteral("LongNumbersAsString"), false));
  // Statements without rows report through the status and the output window, so the result window
  // is not brought up for them.
  if (resultSet) show();
}

void TfrmSqlQuery::ProposeUpdatingTable(const QString& sqlText) {
  QList<TTableName> tables;
  // Without a plain table name after FROM, both boxes stay empty as FillUpdatingTables left them.
  if (ParseFromTables(sqlText, tables) == 0) return;
  const QString name = tables.first().Name.toUpper();
  // The key is looked up below, so the table box must not announce this change as if the user had
  // made it.
  const QSignalBlocker block(cmbUpdatingTable);
  cmbUpdatingTable->setEditText(name);
  dataaccess::Session* session = SqlQuery.session();
  if (!session) return;
  // SCOTT.EMP gives owner SCOTT and table EMP. A bare EMP gives an empty owner, and the session's
  // own user name is used instead.
  const QString owner = name.contains(QLatin1Char('.')) ? name.section(QLatin1Char('.'), 0, 0) : QString();
  const QString table = name.section(QLatin1Char('.'), -1);
  try {
    cmbKeyFields->setEditText(session->keyFields(owner.isEmpty() ? session->username().toUpper() : owner, table));
  } catch (const dataaccess::OraError&) {
    cmbKeyFields->setEditText(QString());  // a table the user cannot see has no keys to offer
  }
}

// A statement that returns no rows, run in the background with the break box when breakable.
void TfrmSqlQuery::RunStatement(const QString& sqlText) {
  SqlQuery.readOnly = true;
  SqlQuery.nonBlocking = NonBlockingWanted();
  // Must be cleared before execute(): SqlQueryAfterExecute sets it when the run ends, which may be
  // before AwaitBreakable begins to wait, and clearing it later would lose that end.
  m_runEnded = false;
  // The work sits in a destructor so that it also happens when the statement fails: the time is
  // taken and the server's output is fetched on the way out either way. ALTER SESSION, 13
  // characters long, is the exception for which no output is fetched.
  struct TElapsed {
    TfrmSqlQuery* form;
    const QString& text;
    ~TElapsed() {
      form->FElapsed = form->FStartTime.msecsTo(QDateTime::currentDateTime());
      if (!text.left(13).toUpper().startsWith(QLatin1String("ALTER SESSION")))
        form->SendToOutput(platform::WM_GETDBMSOUTPUT, false);
    }
  } elapsed{this, sqlText};
  SqlQuery.execute();
  if (SqlQuery.nonBlocking) {
    // The break box is made at the first background run, reused afterwards and owned by this
    // window.
    if (!m_breakBox) m_breakBox = new TdlgBreakExec(this);
    AwaitBreakable(SqlQuery, *m_breakBox, m_runEnded);
    // A background run keeps its failure in lastError() instead of throwing from execute().
    // Rethrowing it here lets the handlers in Execute treat both kinds of run alike. The query is
    // put back into blocking mode first, so that also holds after a failure.
    SqlQuery.nonBlocking = false;
    if (std::exception_ptr error = SqlQuery.lastError()) std::rethrow_exception(error);
  }
  // The row count and time are in the status and the output window already: the end of the run
  // (SqlQueryAfterExecute) reported them.
  if (TransEndePromptWanted())
    if (dataaccess::Session* session = SqlQuery.session()) EnsureTransEndeDialog().Execute(m_statusText, *session);
}

QString TfrmSqlQuery::RowText() const {
  if (!FDml) return {};
  const int rows = SqlQuery.rowsProcessed();
  // A negative number means there is no count to report. The texts end in a blank because
  // ShowRowsProcessed appends the elapsed time directly.
  if (rows < 0) return {};
  if (rows == 0) return QStringLiteral("No Rows processed. ");
  if (rows == 1) return QStringLiteral("1 Row processed. ");
  return QStringLiteral("%1 Rows processed. ").arg(rows);
}

void TfrmSqlQuery::OpenQuery() {
  SqlQuery.readOnly = false;
  // Execute prepared the statement to learn its type. Dropping that here makes SqlQueryBeforeOpen
  // prepare it again, now with readOnly off.
  if (SqlQuery.isPrepared()) SqlQuery.unprepare();
  SqlQuery.nonBlocking = NonBlockingWanted();
  m_runEnded = false;
  SqlQuery.open();
  if (dataaccess::Field* rowId = SqlQuery.findField(QStringLiteral("ROWID"))) rowId->visible = true;
}

// ---- Describe ----

void TfrmSqlQuery::Describe(const framework::TOracleObjectDesc& desc) {
  // The names are put into the SQL text as quoted literals, since the statements below are
  // assembled as strings rather than bound.
  const QString owner = framework::QuotedLiteral(desc.Owner), name = framework::QuotedLiteral(desc.ObjectName),
                member = framework::QuotedLiteral(desc.SubName);
  // Builds the readable type: NUMBER with precision 8 and scale 2 gives NUMBER (8,2), VARCHAR2 of
  // length 30 gives VARCHAR2 (30), and a type not listed keeps its bare name.
  const QString numberType = QStringLiteral(
      "DATA_TYPE || DECODE( DATA_TYPE, 'NUMBER', DECODE( DATA_PRECISION, NULL, NULL, ' (' || DATA_PRECISION || "
      "DECODE( DATA_SCALE, NULL, NULL, ',' || DATA_SCALE) || ')'), 'VARCHAR2',  ' (' || DATA_LENGTH || ')', 'CHAR',  "
      "' (' || DATA_LENGTH || ')', NULL) SQL_TYPE");
  QString sql;
  if (desc.ObjectType == QLatin1String("TABLE") || desc.ObjectType == QLatin1String("VIEW")) {
    // &DATA_LENGTH and &NDATA_LENGTH are macros, given their values further down once the text is
    // set. Both names go in through one arg() call, so a percent sign in the owner's name cannot
    // be mistaken for a placeholder, and each placeholder is filled at both its places.
    sql =
        QStringLiteral(
            "SELECT * FROM (\nSELECT c.COLUMN_ID \"COL#\", c.COLUMN_NAME, DECODE( NULLABLE, 'N', 'NOT NULL', NULL) "
            "NULLABLE, SUBSTR(DATA_TYPE || DECODE( DATA_TYPE, 'NUMBER', DECODE( DATA_PRECISION, NULL, NULL, ' (' || "
            "DATA_PRECISION || DECODE( DATA_SCALE, NULL, NULL, ',' || DATA_SCALE) || ')'), 'VARCHAR2',  ' (' || "
            "&DATA_LENGTH || ')', 'CHAR',  ' (' || &DATA_LENGTH || ')', 'NVARCHAR2',  ' (' || &NDATA_LENGTH || ')', "
            "'NCHAR',  ' (' || &NDATA_LENGTH || ')', 'RAW',  ' (' || DATA_LENGTH || ')', NULL),1,30) SQL_TYPE, "
            "cc.COMMENTS FROM SYS.ALL_TAB_COLUMNS c, SYS.ALL_COL_COMMENTS cc\nWHERE c.OWNER = %1\nAND c.TABLE_NAME = %2\n"
            "AND cc.OWNER = %1\nAND cc.TABLE_NAME = %2\nAND c.COLUMN_NAME = cc.COLUMN_NAME\n)\nORDER BY \"COL#\"")
            .arg(owner, name);
  } else if (desc.ObjectType == QLatin1String("PACKAGE") && !desc.SubName.isEmpty()) {
    // This test must come before the plain PACKAGE one, which would match as well. With a member
    // name it lists that member's arguments; without one, the next branch lists the names of the
    // members.
    sql = QStringLiteral(
              "SELECT DISTINCT SEQUENCE, OVERLOAD, POSITION, ARGUMENT_NAME, IN_OUT, %1 FROM SYS.ALL_ARGUMENTS "
              "WHERE OWNER = %2 AND PACKAGE_NAME = %3 AND OBJECT_NAME = %4 ORDER BY 1, 2, 3")
              .arg(numberType, owner, name, member);
  } else if (desc.ObjectType == QLatin1String("PACKAGE")) {
    sql = QStringLiteral(
              "SELECT DISTINCT OBJECT_NAME FROM SYS.ALL_ARGUMENTS WHERE OWNER = %1 AND PACKAGE_NAME = %2 ORDER BY 1")
              .arg(owner, name);
  } else if (desc.ObjectType == QLatin1String("PROCEDURE") || desc.ObjectType == QLatin1String("FUNCTION")) {
    // PACKAGE_NAME IS NULL keeps out members of packages that happen to have the same name.
    sql = QStringLiteral(
              "SELECT DISTINCT POSITION, ARGUMENT_NAME, IN_OUT, %1 FROM SYS.ALL_ARGUMENTS WHERE OWNER = %2 "
              "AND PACKAGE_NAME IS NULL AND OBJECT_NAME = %3 ORDER BY 1")
              .arg(numberType, owner, name);
  } else {
    // Thrown before any state is touched, so a result set that is already open stays as it was.
    throw platform::EErrorMessage(QStringLiteral("No description available for ") + desc.Text);
  }
  FDescribe = true;
  // A description has no statement in an editor, and with these cleared MarkStatementFailed has
  // nothing to mark.
  FMemo = nullptr;
  FStatementMark = 0;
  PrepareRun(QStringLiteral("Describe ") + desc.ObjectType + QLatin1Char(' ') + desc.Text, false);
  framework::THourglass hourglass;
  SqlQuery.close();
  SqlQuery.autoPrepare = true;
  SqlQuery.fetchRows =
      framework::ReadRegInteger(kSharedScope, kDataContentsSection, QStringLiteral("ArrayFetchSize"), 70);
  SqlQuery.updatingTable.clear();
  SqlQuery.keyFields.clear();
  SqlQuery.setOrderBy(QString());
  SqlQuery.setText(sql);
  // Only the table and view statement contains this macro; for packages and procedures the lookup
  // gives null and the block is skipped.
  if (dataaccess::Macro* length = SqlQuery.findMacro(QStringLiteral("DATA_LENGTH"))) {
    // Character columns whose length semantics differ from the session's say BYTE or CHAR.
    QString semantics;
    try {
      semantics = framework::SelectValue(
          QStringLiteral("SELECT VALUE FROM NLS_SESSION_PARAMETERS WHERE PARAMETER = 'NLS_LENGTH_SEMANTICS'"));
    } catch (const std::exception&) {
      // When the session's setting cannot be read, c stays empty below and the plain character
      // length is shown without BYTE or CHAR.
      semantics.clear();
    }
    const QString c = semantics.left(1).toUpper();
    // With a BYTE session c is B: a column declared as 30 CHAR shows VARCHAR2 (30 CHAR), while one
    // declared as 30 bytes shows VARCHAR2 (30), because it matches the session. With a CHAR
    // session the second one becomes VARCHAR2 (30 BYTE).
    length->setValue(
        c.isEmpty() ? QStringLiteral("CHAR_LENGTH")
                    : QStringLiteral("DECODE( CHAR_USED, 'B', DATA_LENGTH, CHAR_LENGTH) || DECODE( CHAR_USED, '%1', "
                                     "'', decode(CHAR_USED,'B', ' BYTE', ' CHAR'))")
                          .arg(c));
    SqlQuery.macroByName(QStringLiteral("NDATA_LENGTH")).setValue(QStringLiteral("CHAR_LENGTH"));
  }
  FStartTime = QDateTime::currentDateTime();
  SqlQuery.prepare();
  FDml = false;
  if (auto* session = SqlQuery.session())
    session->setExactNumbers(ReadDataContentsBool(QStringLiteral("LongNumbersAsString"), false));
  SqlQuery.readOnly = true;
  m_runEnded = false;
  SqlQuery.open();
  // An unknown object does not fail on the server but yields no rows, so emptiness is what reveals
  // it. The set is closed before the error is raised, and the window is not shown.
  if (SqlQuery.isEmpty()) {
    SqlQuery.close();
    throw platform::EErrorMessage(desc.ObjectName + QStringLiteral(" not found in Schema ") + desc.Owner);
  }
  show();
}

// ---- opening a result set ----

void TfrmSqlQuery::SqlQueryBeforeOpen() {
  SetStatus(QStringLiteral("Preparing"));
  pcView->setCurrentIndex(0);
  if (auto* session = SqlQuery.session())
    session->setExactNumbers(ReadDataContentsBool(QStringLiteral("LongNumbersAsString"), false));
  // A new sort order brings the same columns, so the fields, their settings and the record view
  // are kept.
  if (FResort) return;
  // The record view's editors are bound to the fields that recreateFields() replaces, so they have
  // to go first.
  FreeRecordView();
  SqlQuery.disableControls();
  // Matches disableControls() even when prepare() throws; otherwise the views would stay cut off
  // from the query.
  struct TEnable {
    TfrmSqlQuery* form;
    ~TEnable() {
      form->SqlQuery.enableControls();
      form->SetStatus(QStringLiteral("Opening Query"));
    }
  } enable{this};
  if (!SqlQuery.isPrepared()) SqlQuery.prepare();
  SqlQuery.recreateFields();
  auto* main = framework::TfrmAnyMain::Instance();
  for (int i = 0; i < SqlQuery.fieldCount(); ++i) {
    dataaccess::Field& field = SqlQuery.field(i);
    using dataaccess::FieldKind;
    // Binary and character LOBs use static handlers, but the VarBytes handler is a method of the
    // main window and is set only when there is one.
    if (field.kind() == FieldKind::OraBlob) field.setTextHandler(&framework::TfrmAnyMain::BlobFieldGetText);
    else if (field.kind() == FieldKind::OraClob) field.setTextHandler(&framework::TfrmAnyMain::ClobFieldGetText);
    else if (field.kind() == FieldKind::VarBytes && main)
      field.setTextHandler(
          [main](dataaccess::Field& f, QString& text, bool display) { main->LobFieldGetText(f, text, display); });
    if (field.kind() == FieldKind::Xml) field.readOnly = true;
    // Dates show their time also at midnight, as the record view's editors do.
    if (field.kind() == FieldKind::DateTime) field.displayFormat = dataaccess::DateTimeDisplayFormat();
    // Keeps the low byte of the tag and stores the field's index above it: index 3 with tag 0x12
    // gives 0x312.
    field.tag = (field.tag & 0xFF) | (i << 8);
    // Holds the width between 8 and 500 characters, so 1 becomes 8 and 2000 becomes 500.
    field.displayWidth = std::min(500, std::max(8, field.displayWidth));
    // Changes the heading alone: ORDER_ID is shown as "ORDER ID", while the field name used for
    // sorting keeps its underscore.
    field.displayLabel = QString(field.displayLabel).replace(QLatin1Char('_'), QLatin1Char(' '));
  }
  // The grid starts in its plain mode; SqlQueryAfterOpen switches to the in-memory mode, if
  // ticked, once the result is there.
  framework::ApplyTableViewMode(GridSqlResult, Model, false, true);
}

void TfrmSqlQuery::SqlQueryAfterOpen() {
  // A background query gets here while still running. Waiting at this point, with the break box
  // up, means the steps below find a finished result.
  if (SqlQuery.nonBlocking && SqlQuery.state() == dataaccess::DataSetState::Executing) {
    if (!m_breakBox) m_breakBox = new TdlgBreakExec(this);
    AwaitBreakable(SqlQuery, *m_breakBox, m_runEnded);
  }
  if (!SqlQuery.isActive()) return;  // the run failed; open() raises its error
  if (!FResort) {
    SetupColumns();
    BuildRecordView();
    if (cbInMemory->isChecked()) framework::ApplyTableViewMode(GridSqlResult, Model, true, true);
  }
  // For a background run SqlQueryAfterExecute has already reported rows and time and asked for the
  // server's output. Here, and again below, that is done just for a blocking run, so nothing is
  // reported twice.
  if (!SqlQuery.nonBlocking) ShowRowsProcessed();
  if (!FResort) {
    actBestFitExecute();
    if (!SqlQuery.nonBlocking) {
      SendToOutput(platform::WM_GETDBMSOUTPUT, false);
      SendToOutput(platform::WM_SHOWDBMSOUTPUT, true);
    }
  }
  if (auto* session = SqlQuery.session()) session->setExactNumbers(false);
  srcSqlQueryDataChange();
}

void TfrmSqlQuery::SqlQueryAfterExecute(bool success) {
  // The flag is what AwaitBreakable is given to watch. The status text is written before the break
  // box is finished, because RunStatement reads it after the wait. The box may not exist yet when
  // a run ends quickly or was a blocking one.
  m_runEnded = true;
  ShowRowsProcessed();
  if (m_breakBox) m_breakBox->Finish();
  if (SqlQuery.nonBlocking) {
    SendToOutput(platform::WM_GETDBMSOUTPUT, false);
    SendToOutput(platform::WM_SHOWDBMSOUTPUT, true);
  }
  if (!success) MarkStatementFailed();
}

void TfrmSqlQuery::MarkStatementFailed() {
  // A mark of 0 means the caller gave none, and FMemo turns null by itself if the editor is
  // destroyed during the run.
  if (!FMemo || FStatementMark == 0) return;
  FMemo->SetStatementMarkFailed(FStatementMark);
}

void TfrmSqlQuery::ShowRowsProcessed() {
  FElapsed = FStartTime.msecsTo(QDateTime::currentDateTime());
  SetStatus(RowText() + framework::FormatElapsedTime(FElapsed) + QStringLiteral(" elapsed."));
  // Sorting again updates the status but adds no line to the output window, since no new statement
  // was run.
  if (!FResort &&
      framework::ReadRegBool(kSharedScope, QStringLiteral("SQL"), QStringLiteral("Elapsed Time To Output"), true))
    AddOutputText(m_statusText);
}

void TfrmSqlQuery::SetupColumns() {
  QTableView* view = GridSqlResult->View();
  for (int i = 0; i < SqlQuery.fieldCount(); ++i) {
    const dataaccess::Field& field = SqlQuery.field(i);
    view->setColumnHidden(i, !field.visible);
    // Counts 7 pixels a character for at most 80 characters: a display width of 20 gives 140
    // pixels, and 500 gives 560.
    view->setColumnWidth(i, std::max(40, 7 * std::min(80, field.displayWidth)));
  }
}

void TfrmSqlQuery::FreeRecordView() {
  // The lists are emptied right after their widgets are deleted, so no dangling pointers remain
  // and a second call does nothing.
  qDeleteAll(m_editors);
  qDeleteAll(m_labels);
  m_editors.clear();
  m_labels.clear();
}

void TfrmSqlQuery::BuildRecordView() {
  FreeRecordView();
  const framework::TEditorButtonHandler lobButton = [this](framework::TDBEditor& editor) { ShowBlobMenu(editor); };
  // Fills m_labels and m_editors, which FreeRecordView later deletes, and gives LOB fields the
  // button that opens the LOB menu.
  framework::CreateRecordViewEditors(srcSqlQuery, GridSqlResult, sbRecordView, lobButton, {}, m_labels, m_editors);
  framework::ArrangeRecordViewEditors(sbRecordView, m_editors, m_labels);
}

// ---- sort and filter ----

void TfrmSqlQuery::SortingChanged(const QList<components::TGridSortColumn>& columns) {
  if (!SqlQuery.isActive()) return;
  // In memory the rows are reordered locally, without asking the server again: name ascending and
  // salary descending becomes "ENAME;SAL DESC".
  if (cbInMemory->isChecked()) {
    QStringList names;
    for (const components::TGridSortColumn& column : columns)
      names << SqlQuery.field(column.column).fieldName() +
                   (column.order == Qt::DescendingOrder ? QStringLiteral(" DESC") : QString());
    SqlQuery.setIndexFieldNames(names.join(QLatin1Char(';')));
    return;
  }
  // The clause is checked before anything changes, so a refused sort keeps the old order.
  components::TDataGrid probe;
  probe.SetSortColumns(columns);
  QString clause;
  framework::GetOrderByClause(&probe, SqlQuery, clause);
  // Must be set before the query is closed and reopened, because the open handlers read it to keep
  // the columns and the record view. The window is disabled meanwhile so that no other command can
  // reach the half-reopened query.
  FResort = true;
  setEnabled(false);
  struct TRestore {
    TfrmSqlQuery* form;
    bool nonBlocking;
    // Runs on failure too, so a sort the server rejects does not leave the window disabled or
    // later queries treated as a new sort.
    ~TRestore() {
      form->SqlQuery.nonBlocking = nonBlocking;
      form->setEnabled(true);
      form->FResort = false;
    }
  } restore{this, SqlQuery.nonBlocking};
  framework::THourglass hourglass;
  SqlQuery.close();
  SqlQuery.setOrderBy(clause);
  // Restarts the clock, so the time shown is that of this sort and not of the first run.
  FStartTime = QDateTime::currentDateTime();
  // Opened in blocking mode, so the rows are in their new order when open() returns and no break
  // box appears.
  SqlQuery.nonBlocking = false;
  SqlQuery.open();
  SqlQuery.nonBlocking = NonBlockingWanted();
  if (cbInMemory->isChecked()) {
    // The same result in a new order keeps its groups.
    const QList<int> grouped = GridSqlResult->GroupColumns();
    framework::ApplyTableViewMode(GridSqlResult, Model, true, true);
    GridSqlResult->SetGroupColumns(grouped);
  }
}

void TfrmSqlQuery::FilterChanged() {
  // The filter changes in several steps; the views are held back until the guard below enables
  // them again, also if a setter throws.
  SqlQuery.disableControls();
  struct TEnable {
    dataaccess::Query& query;
    ~TEnable() { query.enableControls(); }
  } enable{SqlQuery};
  if (GridSqlResult->FilterActive()) {
    QString text = GridSqlResult->FilterText();
    // Translates the grid's filter into the form the query is given: ENAME LIKE 'S%' becomes ENAME
    // LIKE 'S*', and tripled quotes become single ones.
    text.replace(QStringLiteral("'''"), QStringLiteral("'")).replace(QLatin1Char('%'), QLatin1Char('*'));
    SqlQuery.setFilterCaseInsensitive(!framework::TGridSettings::Read().FilterCaseSensitive);
    SqlQuery.setFilter(text);
    SqlQuery.setFiltered(true);
  } else {
    // Filtering is switched off before the text is cleared, the reverse of the order above, so an
    // empty expression is not in force in between.
    SqlQuery.setFiltered(false);
    SqlQuery.setFilter(QString());
  }
}

}  // namespace editor
