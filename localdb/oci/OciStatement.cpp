// Prepare, execute and fetch.
#include "localdb/oci/Guard.h"
#include "localdb/oci/Transfer.h"

using namespace localdb;
using namespace localdb::oci;

namespace {

// Compiles the statement on its first execution (prepare never contacts the engine).
void EnsureCompiled(OCIStmt& stmt) {
  // Executing again in the same session reuses the compiled statement.
  if (stmt.prepared) return;
  stmt.prepared = stmt.session->Prepare(stmt.text);
  stmt.prepared->KeepBinds(&stmt.bindValues);  // the binds' values only ever gain entries
  // From here on OCIParamGet may read the columns.
  stmt.described = true;
}

// Fetches up to rows rows into the defines; OCI_NO_DATA when the cursor ended first.
sword FetchRows(OCIStmt& stmt, OCIError* err, ub4 rows) {
  // Counts this fetch alone and is also the row index in the client's arrays, while rowCount keeps
  // adding up over the whole cursor.
  stmt.rowsFetched = 0;
  // Also the answer to a fetch after the end, because the cursor is dropped when its last row has
  // been passed.
  if (!stmt.cursor) return OCI_NO_DATA;
  bool truncated = false;
  std::vector<Value> row;
  while (stmt.rowsFetched < rows) {
    if (!stmt.cursor->Next(row)) {
      stmt.cursor.reset();
      break;
    }
    // WriteRow stands on the left of the || so that it runs for each row; the other way round,
    // rows after the first cut one would never be written.
    truncated = WriteRow(stmt, stmt.rowsFetched, row, stmt.session->Nls()) || truncated;
    ++stmt.rowsFetched;
    ++stmt.rowCount;
  }
  // The rows already delivered still count: asking for 10 with 4 left writes 4 and returns
  // OCI_NO_DATA. With exactly 10 left this call succeeds and the next one reports the end.
  if (stmt.rowsFetched < rows) return OCI_NO_DATA;
  if (truncated) {
    SetError(err, DbError(1406));
    return OCI_SUCCESS_WITH_INFO;
  }
  return OCI_SUCCESS;
}

// For a query, iters is the number of rows to fetch at once, and zero only opens the cursor. The
// bind values are collected from element 0 alone.
sword ExecuteQuery(OCIStmt& stmt, OCIError* err, ub4 iters) {
  stmt.prepared->SetBindArrays(CollectBindArrays(stmt));
  ExecuteResult result = stmt.session->Run(*stmt.prepared, CollectBinds(stmt, 0));
  stmt.cursor = std::move(result.cursor);
  stmt.rowCount = 0;
  stmt.rowsFetched = 0;
  return iters > 0 ? FetchRows(stmt, err, iters) : OCI_SUCCESS;
}

// For a statement without columns, iters is the number of executions and rowoff the first bind
// element: rowoff 2 with iters 3 runs elements 2, 3 and 4. Zero iterations still run once. Output
// is written back after each run, before the next one begins, and rowCount adds up the affected
// rows.
sword ExecuteOther(OCIStmt& stmt, OCIError* err, ub4 iters, ub4 rowoff) {
  stmt.cursor.reset();
  stmt.rowCount = 0;
  bool truncated = false;
  for (ub4 i = rowoff; i < rowoff + std::max<ub4>(iters, 1); ++i) {
    stmt.prepared->SetBindArrays(CollectBindArrays(stmt));
    const ExecuteResult result = stmt.session->Run(*stmt.prepared, CollectBinds(stmt, i));
    stmt.rowCount += static_cast<ub4>(result.rowsAffected);
    if (const BindValues* out = stmt.prepared->OutBinds())
      truncated = WriteOutBinds(stmt, *out, stmt.session->Nls()) || truncated;
    HandOutCursors(stmt, stmt.prepared->TakeCursors());
    if (const BindArrays* out = stmt.prepared->OutBindArrays())
      truncated = WriteOutBindArrays(stmt, *out, stmt.session->Nls()) || truncated;
    if (const ReturnedRows* rows = stmt.prepared->Returned())
      truncated = WriteReturnedRows(stmt, *rows, i, stmt.session->Nls()) || truncated;
  }
  // A value cut to fit its bind is reported beside success, as a fetch reports a cut column.
  if (!truncated) return OCI_SUCCESS;
  SetError(err, DbError(1406));
  return OCI_SUCCESS_WITH_INFO;
}

}  // namespace

extern "C" {

// Copies the text and notes its kind and session; compiling waits until OCIStmtExecute, so a
// syntax error does not show here. The unique_ptr frees the handle if a step throws, and the
// client owns it once it is released.
sword OCIStmtPrepare2(OCISvcCtx* svchp, OCIStmt** stmthp, OCIError* errhp, const OraText* stmttext, ub4 stmt_len,
                      const OraText*, ub4, ub4, ub4) {
  if (!As<OCISvcCtx>(svchp, OCI_HTYPE_SVCCTX) || !stmthp) return OCI_INVALID_HANDLE;
  return Guarded(errhp, [&]() -> sword {
    auto stmt = std::make_unique<OCIStmt>();
    stmt->session = SharedSessionOf(svchp);
    stmt->text.assign(reinterpret_cast<const char*>(stmttext), stmt_len);
    stmt->kind = StatementKindOf(stmt->text);
    *stmthp = stmt.release();
    return OCI_SUCCESS;
  });
}

sword OCIStmtRelease(OCIStmt* stmthp, OCIError* errhp, const OraText*, ub4, ub4) {
  if (!As<OCIStmt>(stmthp, OCI_HTYPE_STMT)) return OCI_INVALID_HANDLE;
  return Guarded(errhp, [&]() -> sword {
    // Deleting the statement drops its reference to the session. This copy keeps the session alive
    // until the Call below, which is destroyed first, has closed.
    std::shared_ptr<Session> session = stmthp->session;
    if (session) {
      // The cursor's SQLite statement belongs to the session's connection.
      Session::Call call(*session);
      delete stmthp;
    } else {
      delete stmthp;
    }
    return OCI_SUCCESS;
  });
}

sword OCIStmtExecute(OCISvcCtx* svchp, OCIStmt* stmtp, OCIError* errhp, ub4 iters, ub4 rowoff, const OCISnapshot*,
                     OCISnapshot*, ub4 mode) {
  if (!As<OCISvcCtx>(svchp, OCI_HTYPE_SVCCTX) || !As<OCIStmt>(stmtp, OCI_HTYPE_STMT)) return OCI_INVALID_HANDLE;
  return Guarded(errhp, [&]() -> sword {
    std::shared_ptr<Session> session = SharedSessionOf(svchp);
    // The compiled form belongs to the session that prepared it, so running on another session
    // compiles the text again.
    if (stmtp->session != session) {
      stmtp->session = session;
      stmtp->prepared.reset();
      stmtp->described = false;
    }
    Session::Call call(*session);
    stmtp->cursor.reset();
    EnsureCompiled(*stmtp);
    // Stops after compiling, which is enough for the columns to be described without running
    // anything.
    if (mode & (OCI_DESCRIBE_ONLY | OCI_PARSE_ONLY)) return OCI_SUCCESS;
    // A statement counts as a query when it has result columns.
    const sword status = stmtp->prepared->Columns().empty() ? ExecuteOther(*stmtp, errhp, iters, rowoff)
                                                            : ExecuteQuery(*stmtp, errhp, iters);
    // OCI_NO_DATA from a query that returned fewer rows than asked also commits. An exception
    // leaves before this line, so a failed run does not.
    if ((mode & OCI_COMMIT_ON_SUCCESS) && status != OCI_ERROR) session->Commit();
    return status;
  });
}

sword OCIStmtFetch2(OCIStmt* stmthp, OCIError* errhp, ub4 nrows, ub2 orientation, sb4, ub4) {
  if (!As<OCIStmt>(stmthp, OCI_HTYPE_STMT)) return OCI_INVALID_HANDLE;
  return Guarded(errhp, [&]() -> sword {
    // Both accepted orientations read the next rows; the cursor only moves forward.
    if (orientation != OCI_FETCH_NEXT && orientation != OCI_FETCH_CURRENT) throw DbError(24391);
    // A handle from OCIHandleAlloc has no session until it is executed or otherwise given one.
    if (!stmthp->session) throw DbError(1012);
    // Opened before the check below, because OCISessionEnd also ends the session inside a Call.
    Session::Call call(*stmthp->session);
    // The session the cursor belongs to has ended (its rows are no longer the server's to give).
    if (stmthp->session->Ended()) {
      stmthp->cursor.reset();
      throw DbError(3114);
    }
    if (nrows == 0) {
      // A fetch of no rows cancels the cursor.
      stmthp->cursor.reset();
      return OCI_SUCCESS;
    }
    // Comes after the zero-row case, so cancelling succeeds even on a statement that was never
    // executed or has no columns.
    if (!stmthp->prepared || stmthp->prepared->Columns().empty()) throw DbError(24374);
    return FetchRows(*stmthp, errhp, nrows);
  });
}

}  // extern "C"
