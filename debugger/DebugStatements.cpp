/*
 * Builds the PL/SQL blocks and dictionary queries that drive an Oracle debug session through
 * DBMS_DEBUG, and declares the binds each one uses. The constructor passes its statements through
 * helpers that give them the shared session, their text and their parameters; it executes none of
 * them. Later a caller sets the inputs by name, calls RunStatement, which empties the pure outputs
 * and executes, and then reads the outputs by name. Bind names therefore tie the block text, the
 * declarations here and the code that reads the results together, so a rename has to reach all
 * three.
 */
#include "debugger/DebugStatements.h"

namespace debugger {

using dataaccess::ParamDirection;
using dataaccess::ParamType;

namespace {

// The direction counts beyond the bind itself: ClearOutputs empties Out parameters before a run
// and leaves In and InOut ones as the caller set them.
constexpr auto In = ParamDirection::Input;
constexpr auto Out = ParamDirection::Output;
constexpr auto InOut = ParamDirection::InputOutput;

// One list drives the null assignments, the copies in and out and the bind declarations, so the
// synchronize and continue blocks cannot drift apart. Each entry must be a field path of the
// server's runtime_info record. A new text field must also be added to the test in DeclareRuntime,
// or it is bound as an integer.
const char* const kRuntimeFields[] = {
    "program.namespace", "program.name", "program.owner", "program.dblink",   "line#",
    "terminated",        "breakpoint",   "stackdepth",    "interpreterdepth", "reason"};

// A bind name cannot contain a dot, so the eight characters of "program." are cut off and
// replaced: "program.owner" leaves "owner" and gives "program_owner". A field without that prefix,
// such as "line#", keeps its name.
QString BindOf(const QString& field) {
  return field.startsWith(QStringLiteral("program.")) ? QStringLiteral("program_") + field.mid(8) : field;
}

// Declares one bind per runtime field, under the name BindOf gives it, so the names match those in
// the generated block text. The direction comes from the caller because synchronize only returns
// the record while continue also takes it in.
void DeclareRuntime(dataaccess::SqlStatement& s, ParamDirection direction) {
  for (const char* field : kRuntimeFields) {
    const QString name = BindOf(QString::fromLatin1(field));
    // The prefix alone does not decide the type: program_namespace is a number although it belongs
    // to the program part, so the three text fields are named one by one.
    const bool text = name == QStringLiteral("program_name") || name == QStringLiteral("program_owner") ||
                      name == QStringLiteral("program_dblink");
    s.declareParam(name, text ? ParamType::String : ParamType::Integer32, text ? 30 : 0, direction);
  }
}

// Makes the lines that hand the record back, for example ":program_owner :=
// runtime_info.program.owner;". They have to stand after the debug call in the block, since they
// copy what that call has filled in.
QStringList CopyRuntimeOut() {
  QStringList lines;
  for (const char* field : kRuntimeFields)
    lines << QStringLiteral("  :%1 := runtime_info.%2;")
                 .arg(BindOf(QString::fromLatin1(field)), QString::fromLatin1(field));
  return lines;
}

void Setup(dataaccess::Session& session, dataaccess::SqlStatement& s, const QStringList& lines) {
  s.setSession(&session);
  s.setLines(lines);
}

// The record is output only here: it starts with null fields, synchronize fills it, and the copy
// lines move it to the binds. The call's own result code comes back separately in sync_result.
void SetupSync(dataaccess::Session& session, dataaccess::SqlStatement& s) {
  QStringList lines = {"declare", "  runtime_info sys.dbms_debug.runtime_info;", "begin"};
  for (const char* field : kRuntimeFields)
    lines << QStringLiteral("  runtime_info.%1 := null;").arg(QString::fromLatin1(field));
  // The info_ constants are flags added into one number, which asks the server for stack depth,
  // line information and breakpoint in a single call.
  lines << "  :sync_result := sys.dbms_debug.synchronize( runtime_info,"
        << "    sys.dbms_debug.info_getStackDepth +"
        << "    sys.dbms_debug.info_getLineInfo + "
        << "    sys.dbms_debug.info_getBreakpoint);";
  lines << CopyRuntimeOut() << "end;";
  Setup(session, s, lines);
  s.declareParam(QStringLiteral("sync_result"), ParamType::Integer32, 0, Out);
  DeclareRuntime(s, Out);
}

// Unlike the synchronize block, this one loads the record from the binds before the call and
// copies it back to the same binds afterwards. What one stop reported is thus sent along with the
// next continue unless the caller changes it.
void SetupContinue(dataaccess::Session& session, dataaccess::SqlStatement& s) {
  QStringList lines = {"declare", "  runtime_info sys.dbms_debug.runtime_info;", "begin"};
  for (const char* field : kRuntimeFields)
    lines << QStringLiteral("  runtime_info.%1 := :%2;")
                 .arg(QString::fromLatin1(field), BindOf(QString::fromLatin1(field)));
  lines << "  :cont_result := sys.dbms_debug.continue(run_info => runtime_info,"
        << "    breakflags => :breakflags,"
        << "    info_requested => sys.dbms_debug.info_getStackDepth +"
        << "      sys.dbms_debug.info_getLineInfo + sys.dbms_debug.info_getBreakpoint);";
  lines << CopyRuntimeOut() << "  :errm := '';"
        << "end;";
  Setup(session, s, lines);
  // InOut is needed because the block reads these binds first. Declared as Out, they would be
  // emptied by ClearOutputs before the run and the record would go in as nulls.
  DeclareRuntime(s, InOut);
  s.declareParam(QStringLiteral("breakflags"), ParamType::Integer32, 0, InOut);
  s.declareParam(QStringLiteral("cont_result"), ParamType::Integer32, 0, Out);
  s.declareParam(QStringLiteral("errm"), ParamType::String, 4000, Out);
}

// Sets up two ways to get program text: from the debug package in pieces of up to 2000 characters,
// or from the data dictionary. If the text does not fit the first buffer, show_source reports it
// in pieces and prcGetMoreSource reads the rest by piece number on the same session.
void SetupSource(TdmDebugStatements& st, dataaccess::Session& session) {
  Setup(session, st.prcShowSource,
        {"declare", "  buffer varchar2(2000);", "begin", "  buffer := :buffer;",
         "  sys.dbms_debug.show_source( :first_line, :last_line, :window, 1, buffer, 2000, :pieces);",
         "  :buffer := buffer;", "end;"});
  for (const char* name : {"first_line", "last_line", "window"})
    st.prcShowSource.declareParam(QString::fromLatin1(name), ParamType::Integer32, 0, In);
  // The 2000 here, the size of the block's local buffer and the length passed to show_source are
  // one limit and have to change together.
  st.prcShowSource.declareParam(QStringLiteral("buffer"), ParamType::String, 2000, InOut);
  st.prcShowSource.declareParam(QStringLiteral("pieces"), ParamType::Integer32, 0, Out);
  st.prcGetMoreSource.setSession(&session);
  st.prcGetMoreSource.setCall(QStringLiteral("DBMS_DEBUG.GET_MORE_SOURCE(:BUFFER, :BUFLEN, :PIECE#);"));
  st.prcGetMoreSource.declareParam(QStringLiteral("BUFFER"), ParamType::String, 2000, InOut);
  // The caller supplies the buffer length, which must not exceed the 2000 declared for BUFFER.
  st.prcGetMoreSource.declareParam(QStringLiteral("BUFLEN"), ParamType::Integer32, 0, In);
  st.prcGetMoreSource.declareParam(QStringLiteral("PIECE#"), ParamType::Integer32, 0, In);
  st.qyAllSource.setSession(&session);
  // The view holds one row per source line, so the order by is what puts the text together
  // correctly; without it the rows may arrive in any order. The comparisons are exact, so owner,
  // name and type must be given in the case the dictionary stores.
  st.qyAllSource.setSql({"select TEXT", "from all_source", "where owner = :owner", "and name = :name",
                         "and type = :type", "order by line"});
  for (const char* name : {"owner", "name", "type"})
    st.qyAllSource.declareParam(QString::fromLatin1(name), ParamType::String, 30);
  st.qyAllTriggers.setSession(&session);
  // A trigger is unique by owner and name, so this yields one row at most and needs no order. The
  // row holds the trigger's body, not its header.
  st.qyAllTriggers.setSql(
      {"select TRIGGER_BODY", "from all_triggers", "where owner = :owner", "and trigger_name = :name"});
  for (const char* name : {"owner", "name"})
    st.qyAllTriggers.declareParam(QString::fromLatin1(name), ParamType::String, 30);
}

// Stack and breakpoints each get two statements: one fills arrays of 50 elements, the other
// returns a text listing. For the stack arrays, a depth of 60 gives first = 60 - 49 = 11, so
// frames 11 to 60 land in elements 1 to 50; a depth of 12 gives greatest(1, -37) = 1 and all
// frames fit. Element k is frame First + k - 1. An empty stack gives First = 1 and the loop does
// not run.
void SetupLists(TdmDebugStatements& st, dataaccess::Session& session) {
  // The stack is read up to its 50th frame; a deeper stack does not overrun the tables.
  Setup(session, st.prcPrintBacktrace8i,
        {"declare", "  backtrace dbms_debug.backtrace_table;", "  empty dbms_debug.backtrace_table;",
         "  first binary_integer;", "begin", "  backtrace := empty;", "  dbms_debug.print_backtrace( backtrace);",
         "  first := greatest(1, backtrace.count - 49);", "  :First := first;",
         "  for i in first..backtrace.count loop", "    :Namespace(i - first + 1) := backtrace(i).Namespace;",
         "    :Name(i - first + 1) := backtrace(i).Name;", "    :Owner(i - first + 1) := backtrace(i).Owner;",
         "    :Dblink(i - first + 1) := backtrace(i).DbLink;", "    :Line(i - first + 1) := backtrace(i).Line#;",
         "    :LibunitType(i - first + 1) := backtrace(i).LibunitType;",
         "    :EntrypointName(i - first + 1) := backtrace(i).EntryPointName;", "  end loop;", "end;"});
  // A stack deeper than the tables holds its deepest frames, the current one among them; First is
  // the stack depth of the first entry.
  st.prcPrintBacktrace8i.declareParam(QStringLiteral("First"), ParamType::Integer32, 0, Out);
  // The array size of 50 belongs with the 49 in the block: a wider window there would write past
  // the bound arrays.
  for (const char* name : {"Namespace", "Line", "LibunitType"})
    st.prcPrintBacktrace8i.declareParam(QString::fromLatin1(name), ParamType::Integer32, 0, Out, 50);
  for (const char* name : {"Name", "Owner", "Dblink"})
    st.prcPrintBacktrace8i.declareParam(QString::fromLatin1(name), ParamType::String, 30, Out, 50);
  st.prcPrintBacktrace8i.declareParam(QStringLiteral("EntrypointName"), ParamType::String, 512, Out, 50);
  st.prcPrintBacktrace80.setSession(&session);
  st.prcPrintBacktrace80.setCall(QStringLiteral("DBMS_DEBUG.PRINT_BACKTRACE(:LISTING);"));
  // As an InOut bind the listing is not emptied by ClearOutputs, so it keeps the last text until
  // the caller or the server replaces it.
  st.prcPrintBacktrace80.declareParam(QStringLiteral("LISTING"), ParamType::String, 2000, InOut);
  // Breakpoint numbers have gaps once one in the middle is deleted: the table is walked with
  // FIRST and NEXT and each entry's own number comes back beside it.
  Setup(session, st.prcShowBreakpoints8i,
        {"declare", "  breakpoints dbms_debug.breakpoint_table;", "  i binary_integer;", "  n binary_integer := 0;",
         "begin", "  dbms_debug.show_breakpoints( breakpoints);", "  i := breakpoints.first;",
         "  while i is not null and n < 50 loop", "    n := n + 1;", "    :Number(n) := i;",
         "    :Name(n) := breakpoints(i).Name;", "    :Owner(n) := breakpoints(i).Owner;",
         "    :DbLink(n) := breakpoints(i).DbLink;", "    :Line(n) := breakpoints(i).Line#;",
         "    :LibunitType(n) := breakpoints(i).LibunitType;", "    :Status(n) := breakpoints(i).Status;",
         "    i := breakpoints.next(i);", "  end loop;", "end;"});
  // With breakpoints 1, 3 and 7, elements 1 to 3 are filled and Number holds 1, 3 and 7. The walk
  // stops after 50 entries, the size declared here, and an empty table gives a null first index,
  // so the loop is skipped. The block returns no count.
  for (const char* name : {"Name", "Owner", "DbLink"})
    st.prcShowBreakpoints8i.declareParam(QString::fromLatin1(name), ParamType::String, 30, Out, 50);
  for (const char* name : {"Number", "Line", "LibunitType", "Status"})
    st.prcShowBreakpoints8i.declareParam(QString::fromLatin1(name), ParamType::Integer32, 0, Out, 50);
  st.prcShowBreakpoints.setSession(&session);
  st.prcShowBreakpoints.setCall(QStringLiteral("DBMS_DEBUG.SHOW_BREAKPOINTS(:LISTING);"));
  st.prcShowBreakpoints.declareParam(QStringLiteral("LISTING"), ParamType::String, 2000, InOut);
}

// The block builds the server's program_info record from four separate binds, because a PL/SQL
// record cannot be bound as one value here. The program is then identified by namespace, name,
// owner and link together.
void SetupBreakpoints(TdmDebugStatements& st, dataaccess::Session& session) {
  Setup(
      session, st.prcSetBreakpoint,
      {"declare", "  program sys.dbms_debug.program_info;", "begin", "  program.namespace := :program_namespace;",
       "  program.name := :program_name;", "  program.owner := :program_owner;", "  program.dblink := :program_dblink;",
       "  :result := sys.dbms_debug.set_breakpoint( program, :line#, :breakpoint#, -1, 0);", "end;"});
  st.prcSetBreakpoint.declareParam(QStringLiteral("program_namespace"), ParamType::Integer32, 0, In);
  for (const char* name : {"program_name", "program_owner", "program_dblink"})
    st.prcSetBreakpoint.declareParam(QString::fromLatin1(name), ParamType::String, 2000, In);
  st.prcSetBreakpoint.declareParam(QStringLiteral("line#"), ParamType::Integer32, 0, In);
  st.prcSetBreakpoint.declareParam(QStringLiteral("result"), ParamType::Integer32, 0, Out);
  // The server assigns this number; it is what prcDeleteBreakpoint takes as BREAKPOINT.
  st.prcSetBreakpoint.declareParam(QStringLiteral("breakpoint#"), ParamType::Integer32, 0, Out);
  st.prcDeleteBreakpoint.setSession(&session);
  // DELETE_BREAKPOINT is a function, so its result has to be assigned to a bind. That is why the
  // whole block is given as text instead of the bare call used for the listing procedures.
  st.prcDeleteBreakpoint.setText(QStringLiteral("begin :Result:= DBMS_DEBUG.DELETE_BREAKPOINT(:BREAKPOINT); end;"));
  st.prcDeleteBreakpoint.declareParam(QStringLiteral("Result"), ParamType::Integer32, 0, Out);
  st.prcDeleteBreakpoint.declareParam(QStringLiteral("BREAKPOINT"), ParamType::Integer32, 0, In);
}

// Values are read and written in two ways: by stack frame for what is visible in a running unit,
// and by a program_info handle for package variables, which belong to no frame. TdmDebug tries the
// frame first and turns to the handle when the name is not found.
void SetupValues(TdmDebugStatements& st, dataaccess::Session& session) {
  // The first attempt passes a date format, so a date comes back in the one form that
  // BuildAssignment can recognise and write back. Any positive code leads to a second attempt
  // without the format, and Result and scalar_value then come from that second call.
  Setup(session, st.prcGetValue,
        {"declare", "  s varchar2(2000);", "  res binary_integer;", "begin",
         "  res := sys.dbms_debug.get_value( :variable_name, :frame, s, 'YYYY_Mon_DD_HH24:MI:SS');",
         "  if res > 0 then ", "    res := sys.dbms_debug.get_value( :variable_name, :frame, s);", "  end if;",
         "  :Result := res;", "  :scalar_value := s;", "end;"});
  st.prcGetValue.declareParam(QStringLiteral("variable_name"), ParamType::String, 2000, In);
  st.prcGetValue.declareParam(QStringLiteral("frame"), ParamType::Integer32, 0, In);
  st.prcGetValue.declareParam(QStringLiteral("Result"), ParamType::Integer32, 0, Out);
  st.prcGetValue.declareParam(QStringLiteral("scalar_value"), ParamType::String, 4000, Out);
  Setup(
      session, st.prcGetPckValue,
      {"declare", "  handle     dbms_debug.program_info;", "  resultbuf  VARCHAR2(2000);", "  varname VARCHAR2(500);",
       "begin", "  varname := :variable_name;", "  handle.Owner := :program_owner;", "  handle.Name := :program_name;",
       "  handle.namespace := :namespace;", "  :Result := dbms_debug.get_value( varname, handle, resultbuf, NULL);",
       "  :scalar_value := resultbuf;", "end;"});
  for (const char* name : {"variable_name", "program_owner", "program_name"})
    st.prcGetPckValue.declareParam(QString::fromLatin1(name), ParamType::String, 2000, In);
  // The caller picks the namespace; TdmDebug::GetValue runs this same block again with another one
  // while the variable is not found.
  st.prcGetPckValue.declareParam(QStringLiteral("namespace"), ParamType::Integer32, 0, In);
  st.prcGetPckValue.declareParam(QStringLiteral("Result"), ParamType::Integer32, 0, Out);
  st.prcGetPckValue.declareParam(QStringLiteral("scalar_value"), ParamType::String, 2000, Out);
  Setup(session, st.prcSetValue, {"begin", "  :Result := sys.dbms_debug.set_value( :frame, :assignment);", "end;"});
  st.prcSetValue.declareParam(QStringLiteral("Result"), ParamType::Integer32, 0, Out);
  st.prcSetValue.declareParam(QStringLiteral("frame"), ParamType::Integer32, 0, In);
  // The bind carries a complete PL/SQL assignment with its semicolon, as BuildAssignment makes it,
  // not just the new value. 32767 is the longest VARCHAR2 that PL/SQL accepts.
  st.prcSetValue.declareParam(QStringLiteral("assignment"), ParamType::String, 32767, In);
  Setup(session, st.prcSetPckValue,
        {"declare", "  handle dbms_debug.program_info;", "begin", "  handle.owner := :program_owner;",
         "  handle.name := :program_name;", "  handle.namespace := :namespace;",
         "  :Result := sys.dbms_debug.set_value( handle, :assignment);", "end;"});
  for (const char* name : {"program_owner", "program_name"})
    st.prcSetPckValue.declareParam(QString::fromLatin1(name), ParamType::String, 2000, In);
  st.prcSetPckValue.declareParam(QStringLiteral("namespace"), ParamType::Integer32, 0, In);
  st.prcSetPckValue.declareParam(QStringLiteral("Result"), ParamType::Integer32, 0, Out);
  st.prcSetPckValue.declareParam(QStringLiteral("assignment"), ParamType::String, 32767, In);
}

// The target's output comes back through EXECUTE; its error text is looked at before the
// collection, which stays empty when the call failed.
void SetupOutput(TdmDebugStatements& st, dataaccess::Session& session) {
  // The quoted inner block runs in the target session, where the output buffer lives, and its :1
  // comes back as coll. Element 1 carries the line count and the lines follow: three lines give
  // four elements, "3" and then the text, which the outer loop shifts back to lines(1) to
  // lines(3). numlines is set to 0 first so that a failed call reports no lines.
  Setup(session, st.qyExecuteDbmsOutput,
        {"declare",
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
  // The 100 elements match the 100 lines requested in the inner block; raising only that number
  // would overrun this array.
  st.qyExecuteDbmsOutput.declareParam(QStringLiteral("lines"), ParamType::String, 32767, Out, 100);
  st.qyExecuteDbmsOutput.declareParam(QStringLiteral("numlines"), ParamType::Integer32, 0, Out);
  st.qyExecuteDbmsOutput.declareParam(QStringLiteral("errm"), ParamType::String, 1000, Out);
}

}  // namespace

TdmDebugStatements::TdmDebugStatements(dataaccess::Session& session) {
  // The module name marks this session in the server's session views. Attaching has to come before
  // the other debug calls, since they act on the target that this session is attached to.
  Setup(session, prcAttachSession,
        {"begin", "  dbms_application_info.set_module( 'PL/SQL Debugger', 'Debug Session');",
         "  SYS.DBMS_DEBUG.ATTACH_SESSION(:DEBUG_SESSION_ID, :DIAGNOSTICS);", "end;"});
  prcAttachSession.declareParam(QStringLiteral("DEBUG_SESSION_ID"), ParamType::String, 2000, In);
  prcAttachSession.declareParam(QStringLiteral("DIAGNOSTICS"), ParamType::Integer32, 0, In);
  SetupSync(session, prcSynchronize);
  SetupContinue(session, prcContinue);
  SetupSource(*this, session);
  SetupLists(*this, session);
  SetupBreakpoints(*this, session);
  SetupValues(*this, session);
  SetupOutput(*this, session);
  // default_timeout is a package variable, and package state belongs to a session, so the value
  // holds for later debug calls on this session only.
  Setup(session, prcDefaultTimeout, {"begin", "  dbms_debug.default_timeout := :default_timeout;", "end;"});
  prcDefaultTimeout.declareParam(QStringLiteral("default_timeout"), ParamType::Integer32, 0, In);
  // self_check signals a problem by raising an exception, so the block needs no output bind.
  Setup(session, prcSelfCheck, {"begin", "  DBMS_DEBUG.self_check(60);", "end;"});
  Setup(session, prcProbeVersion, {"begin", "  DBMS_DEBUG.probe_version( :major, :minor);", "end;"});
  prcProbeVersion.declareParam(QStringLiteral("major"), ParamType::Integer32, 0, Out);
  prcProbeVersion.declareParam(QStringLiteral("minor"), ParamType::Integer32, 0, Out);
  Setup(session, prcDetachSession, {"begin", "  SYS.DBMS_DEBUG.DETACH_SESSION;", "end;"});
  // Only the session and binds are set here. The text depends on the namespace, so it has to be
  // set before the first run and must use :owner and :name.
  qyProgramType.setSession(&session);
  qyProgramType.declareParam(QStringLiteral("owner"), ParamType::String, 30);
  qyProgramType.declareParam(QStringLiteral("name"), ParamType::String, 30);
}

// The statements are reused for the whole session, so without this a value from an earlier run
// could be taken for a new result. InOut parameters are skipped because they carry input, such as
// the runtime record for continue.
void ClearOutputs(dataaccess::SqlStatement& statement) {
  for (int i = 0; i < statement.paramCount(); ++i) {
    dataaccess::Param& param = statement.param(i);
    if (param.direction == ParamDirection::Output) param.clear();
  }
}

// Inputs must be set before this call. Clearing comes first, so if execute throws, the outputs are
// empty and not left over from the run before.
void RunStatement(dataaccess::SqlStatement& statement) {
  ClearOutputs(statement);
  statement.execute();
}

}  // namespace debugger
