/*
 * Drives Oracle's DBMS_DEBUG package through small PL/SQL blocks whose placeholders are bound by
 * name and read back as outputs. Two sessions take part: the target runs initializeTarget, which
 * yields the debug session id, and then debugOn, while the debugging session hands that id to
 * attach. After that, synchronize waits for the target's first event and continueWith resumes it
 * until the next one; the Runtime returned by one call is the starting point of the next.
 * Breakpoint, value, backtrace and source calls work on the program state in the server, so they
 * belong between attach and detach. Statements from both sides are executed through the local run
 * helper.
 */
#include "tests/localdb/DebugClient.h"

#include "dataaccess/SqlStatement.h"

namespace debugtest {

using namespace dataaccess;

namespace {

// These are the fields of the PL/SQL record dbms_debug.runtime_info, spelled as PL/SQL sees them.
// The assignments into the record, the copies out of it and the bind declarations are generated
// from this one list, so a field added here reaches those three places, but readRuntime and the
// setters in continueWith name their binds by hand and must be kept in step.
const QStringList kRuntimeFields = {"program.namespace", "program.name", "program.owner", "program.dblink",   "line#",
                                    "terminated",        "breakpoint",   "stackdepth",    "interpreterdepth", "reason"};

// A dot cannot be part of a placeholder name, so the nested record's prefix is rewritten: mid(8)
// drops the eight characters of "program.", which turns "program.name" into ":program_name". Other
// fields just gain the colon, as in "line#" to ":line#".
QString bindOf(const QString& field) {
  return QStringLiteral(":") +
         (field.startsWith(QStringLiteral("program.")) ? QStringLiteral("program_") + field.mid(8) : field);
}

// Declares one bind for each runtime_info field, with the same direction for the whole set: Output
// when the record is only read, InputOutput when it is also sent. Parameters are declared without
// the colon that the SQL text carries, hence the mid(1).
void declareRuntime(SqlStatement& s, ParamDirection direction) {
  for (const QString& field : kRuntimeFields) {
    const QString name = bindOf(field).mid(1);
    // The prefix alone does not tell the type: program_namespace is a number although its three
    // siblings are text, so the text fields are listed by name.
    const bool text = name == QStringLiteral("program_name") || name == QStringLiteral("program_owner") ||
                      name == QStringLiteral("program_dblink");
    s.declareParam(name, text ? ParamType::String : ParamType::Integer32, text ? 30 : 0, direction);
  }
}

// Collects the outputs of an executed block into a Runtime. The name of the status bind is passed
// in because synchronize and continueWith call it differently. The database link is declared as a
// bind but is not carried over into the result.
Runtime readRuntime(SqlStatement& s, const QString& resultName) {
  Runtime r;
  auto integer = [&](const char* name) { return int(s.paramByName(QString::fromLatin1(name)).asInteger()); };
  r.result = integer(resultName.toLatin1().constData());
  r.ns = integer("program_namespace");
  r.name = s.paramByName(QStringLiteral("program_name")).asString().trimmed();
  r.owner = s.paramByName(QStringLiteral("program_owner")).asString().trimmed();
  r.line = integer("line#");
  r.terminated = integer("terminated");
  r.breakpoint = integer("breakpoint");
  r.stackDepth = integer("stackdepth");
  r.interpreterDepth = integer("interpreterdepth");
  r.reason = integer("reason");
  return r;
}

// Generates the lines that move the record into the binds after the package call, for example
// ":program_name := runtime_info.program.name;". They must follow that call in the block, since it
// is what fills the record.
QStringList copyOut() {
  QStringList lines;
  for (const QString& field : kRuntimeFields)
    lines << QStringLiteral("  %1 := runtime_info.%2;").arg(bindOf(field), field);
  return lines;
}

// Outputs the caller has not given a value start as NULL, so that every placeholder is bound.
void clearOutputs(SqlStatement& s) {
  // Parameters that already have a value are skipped, which lets the InputOutput binds set by
  // continueWith keep what they send. Unassigned inputs are left alone too, so a caller has to set
  // those itself.
  for (int i = 0; i < s.paramCount(); ++i)
    if (!s.param(i).isAssigned() && s.param(i).direction != ParamDirection::Input) s.param(i).clear();
}

// Declarations and input values must be complete before this call, because clearOutputs decides by
// what has been assigned so far. The outputs can be read from the same statement object
// afterwards.
void run(Session& session, SqlStatement& s) {
  s.setSession(&session);
  clearOutputs(s);
  s.execute();
}

}  // namespace

// Must run in the debugging session, with the id that initializeTarget returned for the target.
// The set_module call labels this session, so it can be told apart from the target's 'Target
// Session' in the server's session views. The 0 for DIAGNOSTICS leaves diagnostic output off.
void DebugClient::attach(const QString& debugSessionId) {
  SqlStatement s;
  s.setLines({"begin", "  dbms_application_info.set_module( 'PL/SQL Debugger', 'Debug Session');",
              "  SYS.DBMS_DEBUG.ATTACH_SESSION(:DEBUG_SESSION_ID, :DIAGNOSTICS);", "end;"});
  s.declareParam(QStringLiteral("DEBUG_SESSION_ID"), ParamType::String, 2000, ParamDirection::Input);
  s.declareParam(QStringLiteral("DIAGNOSTICS"), ParamType::Integer32, 0, ParamDirection::Input);
  s.paramByName(QStringLiteral("DEBUG_SESSION_ID")).setString(debugSessionId);
  s.paramByName(QStringLiteral("DIAGNOSTICS")).setInt(0);
  run(m_session, s);
}

// Blocks in the server until the target signals an event or the wait times out, then reports where
// the target stands. The package's status code lands in Runtime::result and should be checked
// before the other fields are relied on.
Runtime DebugClient::synchronize() {
  QStringList lines = {"declare", "  runtime_info sys.dbms_debug.runtime_info;", "begin"};
  // Each field is set to NULL first, so whatever the package does not fill in comes back as NULL.
  for (const QString& field : kRuntimeFields) lines << QStringLiteral("  runtime_info.%1 := null;").arg(field);
  // The info_ constants are separate bits of a mask, so adding them asks for stack depth,
  // breakpoint number and line information together.
  lines << "  :sync_result := sys.dbms_debug.synchronize( runtime_info,"
        << "    sys.dbms_debug.info_getStackDepth +"
        << "    sys.dbms_debug.info_getLineInfo + "
        << "    sys.dbms_debug.info_getBreakpoint);";
  lines << copyOut() << "end;";
  SqlStatement s;
  s.setLines(lines);
  s.declareParam(QStringLiteral("sync_result"), ParamType::Integer32, 0, ParamDirection::Output);
  declareRuntime(s, ParamDirection::Output);
  run(m_session, s);
  return readRuntime(s, QStringLiteral("sync_result"));
}

// Resumes the target and waits for its next event. The state in from is loaded into the record,
// the package call overwrites that record, and copyOut sends it back through the same binds, which
// is why they are InputOutput here and plain Output in synchronize. breakFlags is a mask of
// DBMS_DEBUG's break_ constants that selects the events at which the target stops again.
Runtime DebugClient::continueWith(int breakFlags, const Runtime& from) {
  QStringList lines = {"declare", "  runtime_info sys.dbms_debug.runtime_info;", "begin"};
  for (const QString& field : kRuntimeFields)
    lines << QStringLiteral("  runtime_info.%1 := %2;").arg(field, bindOf(field));
  lines << "  :cont_result := sys.dbms_debug.continue(run_info => runtime_info,"
        << "    breakflags => :breakflags,"
        << "    info_requested => sys.dbms_debug.info_getStackDepth +"
        << "      sys.dbms_debug.info_getLineInfo + sys.dbms_debug.info_getBreakpoint);";
  lines << copyOut() << "  :errm := '';"
        << "end;";
  SqlStatement s;
  s.setLines(lines);
  declareRuntime(s, ParamDirection::InputOutput);
  s.declareParam(QStringLiteral("breakflags"), ParamType::Integer32, 0, ParamDirection::InputOutput);
  s.declareParam(QStringLiteral("cont_result"), ParamType::Integer32, 0, ParamDirection::Output);
  s.declareParam(QStringLiteral("errm"), ParamType::String, 4000, ParamDirection::Output);
  s.paramByName(QStringLiteral("program_namespace")).setInt(from.ns);
  s.paramByName(QStringLiteral("program_name")).setString(from.name);
  s.paramByName(QStringLiteral("program_owner")).setString(from.owner);
  // A Runtime filled by readRuntime has no database link, so the field is sent empty, which Oracle
  // treats as NULL.
  s.paramByName(QStringLiteral("program_dblink")).setString(QString());
  s.paramByName(QStringLiteral("line#")).setInt(from.line);
  s.paramByName(QStringLiteral("terminated")).setInt(from.terminated);
  s.paramByName(QStringLiteral("breakpoint")).setInt(from.breakpoint);
  s.paramByName(QStringLiteral("stackdepth")).setInt(from.stackDepth);
  s.paramByName(QStringLiteral("interpreterdepth")).setInt(from.interpreterDepth);
  s.paramByName(QStringLiteral("reason")).setInt(from.reason);
  s.paramByName(QStringLiteral("breakflags")).setInt(breakFlags);
  run(m_session, s);
  return readRuntime(s, QStringLiteral("cont_result"));
}

// Returns the package's status code, where 0 means success, and hands the breakpoint's number back
// through the pointer, which may be null if the caller does not need it. The pointer is written
// whatever the status is, so look at the return value before using the number.
int DebugClient::setBreakpoint(int ns, const QString& owner, const QString& name, int line, int* number) {
  SqlStatement s;
  // The final -1 and 0 fill the fuzzy and iterations arguments of set_breakpoint. The program is
  // identified by namespace, name and owner together; the database link is left empty for a local
  // unit.
  s.setLines({"declare", "  program sys.dbms_debug.program_info;", "begin",
              "  program.namespace := :program_namespace;", "  program.name := :program_name;",
              "  program.owner := :program_owner;", "  program.dblink := :program_dblink;",
              "  :result := sys.dbms_debug.set_breakpoint( program, :line#, :breakpoint#, -1, 0);", "end;"});
  s.declareParam(QStringLiteral("program_namespace"), ParamType::Integer32, 0, ParamDirection::Input);
  s.declareParam(QStringLiteral("program_name"), ParamType::String, 2000, ParamDirection::Input);
  s.declareParam(QStringLiteral("program_owner"), ParamType::String, 2000, ParamDirection::Input);
  s.declareParam(QStringLiteral("program_dblink"), ParamType::String, 2000, ParamDirection::Input);
  s.declareParam(QStringLiteral("line#"), ParamType::Integer32, 0, ParamDirection::Input);
  s.declareParam(QStringLiteral("result"), ParamType::Integer32, 0, ParamDirection::Output);
  s.declareParam(QStringLiteral("breakpoint#"), ParamType::Integer32, 0, ParamDirection::Output);
  s.paramByName(QStringLiteral("program_namespace")).setInt(ns);
  s.paramByName(QStringLiteral("program_name")).setString(name);
  s.paramByName(QStringLiteral("program_owner")).setString(owner);
  s.paramByName(QStringLiteral("program_dblink")).setString(QString());
  s.paramByName(QStringLiteral("line#")).setInt(line);
  run(m_session, s);
  if (number) *number = int(s.paramByName(QStringLiteral("breakpoint#")).asInteger());
  return int(s.paramByName(QStringLiteral("result")).asInteger());
}

// Takes the server's breakpoint number, as given by setBreakpoint or found in a row of
// breakpoints(), and returns the package's status code.
int DebugClient::deleteBreakpoint(int number) {
  StoredProcCall s;
  s.setText(QStringLiteral("begin :Result:= DBMS_DEBUG.DELETE_BREAKPOINT(:BREAKPOINT); end;"));
  s.declareParam(QStringLiteral("Result"), ParamType::Integer32, 0, ParamDirection::Output);
  s.declareParam(QStringLiteral("BREAKPOINT"), ParamType::Integer32, 0, ParamDirection::Input);
  s.paramByName(QStringLiteral("BREAKPOINT")).setInt(number);
  run(m_session, s);
  return int(s.paramByName(QStringLiteral("Result")).asInteger());
}

// Lists the breakpoints known to the server, at most 50, by copying a PL/SQL table into one output
// array per column. The arrays run in parallel, so the same index in each of them describes the
// same breakpoint.
std::vector<BreakpointRow> DebugClient::breakpoints() {
  SqlStatement s;
  // The table is indexed by breakpoint number and may have gaps, so it is walked with first and
  // next, while n counts the output slots without gaps. Breakpoints 2 and 5, for instance, land in
  // slots 1 and 2 with Number holding 2 and 5. The limit of 50 must match the array size declared
  // below; a larger one would write past the bound elements.
  s.setLines({"declare", "  breakpoints dbms_debug.breakpoint_table;", "  i binary_integer;",
              "  n binary_integer := 0;", "begin", "  dbms_debug.show_breakpoints( breakpoints);",
              "  i := breakpoints.first;", "  while i is not null and n < 50 loop", "    n := n + 1;",
              "    :Number(n) := i;", "    :Name(n) := breakpoints(i).Name;", "    :Owner(n) := breakpoints(i).Owner;",
              "    :DbLink(n) := breakpoints(i).DbLink;", "    :Line(n) := breakpoints(i).Line#;",
              "    :LibunitType(n) := breakpoints(i).LibunitType;", "    :Status(n) := breakpoints(i).Status;",
              "    i := breakpoints.next(i);", "  end loop;", "end;"});
  for (const char* name : {"Name", "Owner", "DbLink"})
    s.declareParam(QString::fromLatin1(name), ParamType::String, 30, ParamDirection::Output, 50);
  for (const char* name : {"Number", "Line", "LibunitType", "Status"})
    s.declareParam(QString::fromLatin1(name), ParamType::Integer32, 0, ParamDirection::Output, 50);
  run(m_session, s);
  std::vector<BreakpointRow> rows;
  Param& names = s.paramByName(QStringLiteral("Name"));
  // No row count is sent back. Slots the block did not fill remain NULL, so the first NULL name
  // marks the end.
  for (int i = 0; i < names.elementCount() && !names.elementIsNull(i); ++i)
    rows.push_back({s.paramByName(QStringLiteral("Number")).element(i).toInt(), names.element(i).toString(),
                    s.paramByName(QStringLiteral("Owner")).element(i).toString(),
                    s.paramByName(QStringLiteral("Line")).element(i).toInt(),
                    s.paramByName(QStringLiteral("LibunitType")).element(i).toInt(),
                    s.paramByName(QStringLiteral("Status")).element(i).toInt()});
  return rows;
}

// Reads a variable visible in a stack frame, where frame 0 stands for the current one and other
// numbers follow the order of backtrace(). The result pairs the status code with the text of the
// value; the text is meaningful only when the status is 0.
ValueResult DebugClient::value(const QString& name, int frame) {
  SqlStatement s;
  // The first attempt passes a date format so that dates arrive with their time part and in a form
  // independent of the session's settings. If it reports an error, the call is repeated without a
  // format, and the status and text of that second attempt are what the caller gets.
  s.setLines({"declare", "  s varchar2(2000);", "  res binary_integer;", "begin",
              "  res := sys.dbms_debug.get_value( :variable_name, :frame, s, 'YYYY_Mon_DD_HH24:MI:SS');",
              "  if res > 0 then ", "    res := sys.dbms_debug.get_value( :variable_name, :frame, s);", "  end if;",
              "  :Result := res;", "  :scalar_value := s;", "end;"});
  s.declareParam(QStringLiteral("variable_name"), ParamType::String, 2000, ParamDirection::Input);
  s.declareParam(QStringLiteral("frame"), ParamType::Integer32, 0, ParamDirection::Input);
  s.declareParam(QStringLiteral("Result"), ParamType::Integer32, 0, ParamDirection::Output);
  s.declareParam(QStringLiteral("scalar_value"), ParamType::String, 4000, ParamDirection::Output);
  s.paramByName(QStringLiteral("variable_name")).setString(name);
  s.paramByName(QStringLiteral("frame")).setInt(frame);
  run(m_session, s);
  return {int(s.paramByName(QStringLiteral("Result")).asInteger()),
          s.paramByName(QStringLiteral("scalar_value")).asString()};
}

// Reads a package-level variable, which is found through its owner, package name and namespace
// instead of a stack frame. It uses the get_value overload that takes a program_info handle, with
// NULL for the format, so dates are not shaped as in value().
ValueResult DebugClient::packageValue(const QString& name, const QString& owner, const QString& program, int ns) {
  SqlStatement s;
  s.setLines({"declare", "  handle     dbms_debug.program_info;", "  resultbuf  VARCHAR2(2000);",
              "  varname VARCHAR2(500);", "begin", "  varname := :variable_name;", "  handle.Owner := :program_owner;",
              "  handle.Name := :program_name;", "  handle.namespace := :namespace;",
              "  :Result := dbms_debug.get_value( varname, handle, resultbuf, NULL);", "  :scalar_value := resultbuf;",
              "end;"});
  s.declareParam(QStringLiteral("variable_name"), ParamType::String, 500, ParamDirection::Input);
  s.declareParam(QStringLiteral("program_owner"), ParamType::String, 30, ParamDirection::Input);
  s.declareParam(QStringLiteral("program_name"), ParamType::String, 30, ParamDirection::Input);
  s.declareParam(QStringLiteral("namespace"), ParamType::Integer32, 0, ParamDirection::Input);
  s.declareParam(QStringLiteral("Result"), ParamType::Integer32, 0, ParamDirection::Output);
  s.declareParam(QStringLiteral("scalar_value"), ParamType::String, 2000, ParamDirection::Output);
  s.paramByName(QStringLiteral("variable_name")).setString(name);
  s.paramByName(QStringLiteral("program_owner")).setString(owner);
  s.paramByName(QStringLiteral("program_name")).setString(program);
  s.paramByName(QStringLiteral("namespace")).setInt(ns);
  run(m_session, s);
  return {int(s.paramByName(QStringLiteral("Result")).asInteger()),
          s.paramByName(QStringLiteral("scalar_value")).asString()};
}

// The assignment is a whole PL/SQL statement including its semicolon, such as "x := 3;", and not
// just the new value. Frame numbers mean the same as in value(). The return value is the package's
// status code, with 0 for success.
int DebugClient::setValue(int frame, const QString& assignment) {
  SqlStatement s;
  s.setText(QStringLiteral("begin :Result := sys.dbms_debug.set_value( :frame, :assignment); end;"));
  s.declareParam(QStringLiteral("Result"), ParamType::Integer32, 0, ParamDirection::Output);
  s.declareParam(QStringLiteral("frame"), ParamType::Integer32, 0, ParamDirection::Input);
  s.declareParam(QStringLiteral("assignment"), ParamType::String, 32767, ParamDirection::Input);
  s.paramByName(QStringLiteral("frame")).setInt(frame);
  s.paramByName(QStringLiteral("assignment")).setString(assignment);
  run(m_session, s);
  return int(s.paramByName(QStringLiteral("Result")).asInteger());
}

// Counterpart of packageValue: the handle names the package whose variable is changed, and the
// assignment is again a complete statement ending in a semicolon.
int DebugClient::setPackageValue(const QString& owner, const QString& program, int ns, const QString& assignment) {
  SqlStatement s;
  s.setLines({"declare", "  handle dbms_debug.program_info;", "begin", "  handle.owner := :program_owner;",
              "  handle.name := :program_name;", "  handle.namespace := :namespace;",
              "  :Result := sys.dbms_debug.set_value( handle, :assignment);", "end;"});
  s.declareParam(QStringLiteral("program_owner"), ParamType::String, 30, ParamDirection::Input);
  s.declareParam(QStringLiteral("program_name"), ParamType::String, 30, ParamDirection::Input);
  s.declareParam(QStringLiteral("namespace"), ParamType::Integer32, 0, ParamDirection::Input);
  s.declareParam(QStringLiteral("Result"), ParamType::Integer32, 0, ParamDirection::Output);
  s.declareParam(QStringLiteral("assignment"), ParamType::String, 32767, ParamDirection::Input);
  s.paramByName(QStringLiteral("program_owner")).setString(owner);
  s.paramByName(QStringLiteral("program_name")).setString(program);
  s.paramByName(QStringLiteral("namespace")).setInt(ns);
  s.paramByName(QStringLiteral("assignment")).setString(assignment);
  run(m_session, s);
  return int(s.paramByName(QStringLiteral("Result")).asInteger());
}

// Returns the call stack in the package's order, oldest caller first and the running unit last.
// Entries are numbered from 1, so the element at index i of the vector is frame i + 1 for value()
// and setValue().
std::vector<Frame> DebugClient::backtrace() {
  SqlStatement s;
  // Unlike the breakpoint table, this one is filled from 1 without gaps, so a counting loop is
  // enough. least() keeps the loop within the 50 elements declared for each array; a deeper stack
  // yields its first 50 entries.
  s.setLines({"declare", "  backtrace dbms_debug.backtrace_table;", "  empty dbms_debug.backtrace_table;", "begin",
              "  backtrace := empty;", "  dbms_debug.print_backtrace( backtrace);",
              "  for i in 1..least(backtrace.count, 50) loop", "    :Namespace(i) := backtrace(i).Namespace;",
              "    :Name(i) := backtrace(i).Name;", "    :Owner(i) := backtrace(i).Owner;",
              "    :Dblink(i) := backtrace(i).DbLink;", "    :Line(i) := backtrace(i).Line#;",
              "    :LibunitType(i) := backtrace(i).LibunitType;",
              "    :EntrypointName(i) := backtrace(i).EntryPointName;", "  end loop;", "end;"});
  for (const char* name : {"Namespace", "Line", "LibunitType"})
    s.declareParam(QString::fromLatin1(name), ParamType::Integer32, 0, ParamDirection::Output, 50);
  for (const char* name : {"Name", "Owner", "Dblink"})
    s.declareParam(QString::fromLatin1(name), ParamType::String, 30, ParamDirection::Output, 50);
  s.declareParam(QStringLiteral("EntrypointName"), ParamType::String, 512, ParamDirection::Output, 50);
  run(m_session, s);
  std::vector<Frame> frames;
  Param& ns = s.paramByName(QStringLiteral("Namespace"));
  // As in breakpoints(), unfilled slots are NULL and end the loop, here judged by the namespace
  // column.
  for (int i = 0; i < ns.elementCount() && !ns.elementIsNull(i); ++i)
    frames.push_back({ns.element(i).toInt(), s.paramByName(QStringLiteral("Name")).element(i).toString(),
                      s.paramByName(QStringLiteral("Owner")).element(i).toString(),
                      s.paramByName(QStringLiteral("Line")).element(i).toInt(),
                      s.paramByName(QStringLiteral("LibunitType")).element(i).toInt(),
                      s.paramByName(QStringLiteral("EntrypointName")).element(i).toString()});
  return frames;
}

// Fetches the source of the unit the target is stopped in as one string. The server delivers it in
// pieces of up to 2000 characters: show_source returns the first piece and the number of pieces,
// and get_more_source supplies the others.
QString DebugClient::showSource() {
  SqlStatement s;
  // The literal 1 asks for an arrow in front of the current line, so the text is a listing and not
  // the bare source. The 2000 is the buffer length and must agree with the size of both the PL/SQL
  // variable and the bind.
  s.setLines({"declare", "  buffer varchar2(2000);", "begin", "  buffer := :buffer;",
              "  sys.dbms_debug.show_source( :first_line, :last_line, :window, 1, buffer, 2000, :pieces);",
              "  :buffer := buffer;", "end;"});
  s.declareParam(QStringLiteral("first_line"), ParamType::Integer32, 0, ParamDirection::Input);
  s.declareParam(QStringLiteral("last_line"), ParamType::Integer32, 0, ParamDirection::Input);
  s.declareParam(QStringLiteral("window"), ParamType::Integer32, 0, ParamDirection::Input);
  s.declareParam(QStringLiteral("buffer"), ParamType::String, 2000, ParamDirection::InputOutput);
  s.declareParam(QStringLiteral("pieces"), ParamType::Integer32, 0, ParamDirection::Output);
  s.paramByName(QStringLiteral("first_line")).setInt(1);
  // Line range and window are both set to 20000 so that the listing is not narrowed to the
  // surroundings of the current line.
  s.paramByName(QStringLiteral("last_line")).setInt(20000);
  s.paramByName(QStringLiteral("window")).setInt(20000);
  s.paramByName(QStringLiteral("buffer")).setString(QString());
  run(m_session, s);
  QString text = s.paramByName(QStringLiteral("buffer")).asString();
  const int pieces = int(s.paramByName(QStringLiteral("pieces")).asInteger());
  // Piece 1 is already in text, so counting starts at 2: with pieces = 3 two more calls follow,
  // and with 0 or 1 none. They have to run in ascending order, as each result is appended
  // directly.
  for (int piece = 2; piece <= pieces; ++piece) {
    StoredProcCall more;
    more.setCall(QStringLiteral("DBMS_DEBUG.GET_MORE_SOURCE(:BUFFER, :BUFLEN, :PIECE#);"));
    more.declareParam(QStringLiteral("BUFFER"), ParamType::String, 2000, ParamDirection::InputOutput);
    more.declareParam(QStringLiteral("BUFLEN"), ParamType::Integer32, 0, ParamDirection::Input);
    more.declareParam(QStringLiteral("PIECE#"), ParamType::Integer32, 0, ParamDirection::Input);
    more.paramByName(QStringLiteral("BUFFER")).setString(QString());
    more.paramByName(QStringLiteral("BUFLEN")).setInt(2000);
    more.paramByName(QStringLiteral("PIECE#")).setInt(piece);
    run(m_session, more);
    text += more.paramByName(QStringLiteral("BUFFER")).asString();
  }
  return text;
}

// Drains the target's DBMS_OUTPUT buffer. That buffer is private to the target session, so the
// reading code is sent there with dbms_debug.execute and its result comes back as a collection.
// Lines handed out by get_lines leave the buffer, so a second call returns just what was written
// since.
QStringList DebugClient::fetchOutput() {
  QStringList lines;
  for (;;) {
    SqlStatement s;
    // The quoted inner block runs in the target, the rest in the debugging session. The collection
    // carries its own length: element 1 is the line count as text and the lines follow from
    // element 2. Three lines thus make four elements, '3' and the lines, and the outer loop copies
    // coll(2) to coll(4) into slots 1 to 3. In the execute call, -1 selects the global context and
    // 1 says that a result is bound to :1.
    s.setLines({"declare",
                "  coll sys.dbms_debug_vc2coll;",
                "  errm varchar2(1000);",
                "begin",
                "  sys.dbms_debug.execute(",
                "    'declare ' ||",
                "    '  vc sys.dbms_debug_vc2coll := sys.dbms_debug_vc2coll(); ' ||",
                "    '  lines sys.dbms_output.chararr; ' ||",
                "    '  numlines integer; ' ||",
                "    'begin ' ||",
                "    '  numlines := 100; ' ||",
                "    '  sys.dbms_output.get_lines( lines, numlines); ' ||",
                "    '  vc.EXTEND(numlines+1); ' ||",
                "    '  vc(1) := to_char(numlines); ' ||",
                "    '  for i in 1..numlines loop ' ||",
                "    '    vc(i+1) := lines(i); ' ||",
                "    '  end loop; ' ||",
                "    '  :1 := vc; ' ||",
                "    'end;',",
                "    -1, 1, coll, errm);",
                "  :numlines := 0;",
                "  if errm is null then",
                "    for i in 1..to_number(coll(1)) loop",
                "      :lines(i) := coll(i+1);",
                "    end loop;",
                "    :numlines := coll(1);",
                "  end if;",
                "  :errm := errm;",
                "end;"});
    // The 100 elements match the numlines := 100 requested in the inner block; raising one
    // requires raising the other.
    s.declareParam(QStringLiteral("lines"), ParamType::String, 32767, ParamDirection::Output, 100);
    s.declareParam(QStringLiteral("numlines"), ParamType::Integer32, 0, ParamDirection::Output);
    s.declareParam(QStringLiteral("errm"), ParamType::String, 1000, ParamDirection::Output);
    run(m_session, s);
    const QString errm = s.paramByName(QStringLiteral("errm")).asString();
    // An error in the target ends the loop, and its text is added as the last line after whatever
    // earlier rounds collected, so callers see it as ordinary output.
    if (!errm.isEmpty()) return lines << errm;
    const int count = int(s.paramByName(QStringLiteral("numlines")).asInteger());
    for (int i = 0; i < count; ++i) lines << s.paramByName(QStringLiteral("lines")).element(i).toString();
    // Only an empty round proves that the buffer is drained. With 250 lines waiting, the rounds
    // bring 100, 100, 50 and 0.
    if (count == 0) return lines;
  }
}

// Sets a package variable, whose value lives as long as the debugging session's package state. It
// governs how long calls such as synchronize and continueWith wait for the target, so it should be
// set before them.
void DebugClient::setDefaultTimeout(int seconds) {
  SqlStatement s;
  s.setText(QStringLiteral("begin dbms_debug.default_timeout := :default_timeout; end;"));
  s.declareParam(QStringLiteral("default_timeout"), ParamType::Integer32, 0, ParamDirection::Input);
  s.paramByName(QStringLiteral("default_timeout")).setInt(seconds);
  run(m_session, s);
}

// Lets the package check its own consistency and communication, with a timeout of 60 seconds.
// There is no status bind; a failure is raised as an Oracle error by the statement itself.
void DebugClient::selfCheck() {
  SqlStatement s;
  s.setText(QStringLiteral("begin DBMS_DEBUG.self_check(60); end;"));
  run(m_session, s);
}

// Joins the two numbers with a dot, so major 2 and minor 5 give "2.5".
QString DebugClient::probeVersion() {
  SqlStatement s;
  s.setText(QStringLiteral("begin DBMS_DEBUG.probe_version( :major, :minor); end;"));
  s.declareParam(QStringLiteral("major"), ParamType::Integer32, 0, ParamDirection::Output);
  s.declareParam(QStringLiteral("minor"), ParamType::Integer32, 0, ParamDirection::Output);
  run(m_session, s);
  return s.paramByName(QStringLiteral("major")).asString() + QLatin1Char('.') +
         s.paramByName(QStringLiteral("minor")).asString();
}

// Ends debugging from this side only: the package neither notifies the target nor stops its
// program, so a target that is still waiting should be resumed first.
void DebugClient::detach() {
  SqlStatement s;
  s.setText(QStringLiteral("begin SYS.DBMS_DEBUG.DETACH_SESSION; end;"));
  run(m_session, s);
}

// First step on the target's own session; the returned id is what attach needs. Setting
// plsql_debug comes first so that units compiled afterwards in this session carry debug
// information. Enabling dbms_output here is what gives fetchOutput something to read, since output
// written while it is disabled is discarded.
QString initializeTarget(Session& target) {
  SqlStatement plsqlDebug;
  plsqlDebug.setText(QStringLiteral("alter session set plsql_debug = true"));
  run(target, plsqlDebug);
  SqlStatement s;
  s.setLines({"declare", "  debug_session_id varchar2(2000);", "begin", "  dbms_output.enable( 20000);",
              "  dbms_application_info.set_module( 'PL/SQL Debugger', 'Target Session');",
              "  debug_session_id := sys.dbms_debug.initialize; ", "  :dsid := debug_session_id;", "end;"});
  s.declareParam(QStringLiteral("dsid"), ParamType::String, 2000, ParamDirection::InputOutput);
  s.paramByName(QStringLiteral("dsid")).setString(QString());
  run(target, s);
  return s.paramByName(QStringLiteral("dsid")).asString();
}

// Switches the target session to debug mode, and therefore comes after initializeTarget. PL/SQL
// that the target runs from then on reports its events to the debugging session and waits for it,
// so the target's calls should not share a thread with the code that drives the debugger.
void debugOn(Session& target) {
  SqlStatement s;
  s.setLines({"declare", "  dummy date;", "begin", "  sys.dbms_debug.debug_on;",
              "  select sysdate into dummy from dual;", "end;"});
  run(target, s);
}

}  // namespace debugtest
