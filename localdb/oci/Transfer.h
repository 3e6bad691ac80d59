#pragma once
// Moving values between the client's bind and define buffers and the engine's values.
#include <vector>

#include "localdb/engine/Statement.h"
#include "localdb/oci/Handles.h"

namespace localdb::oci {

// The values of every bind of stmt for one iteration (row of the bind arrays), kept in the
// statement's bindValues (reused from one execution to the next). A PL/SQL table bind is there as
// NULL; its elements come from CollectBindArrays.
const BindValues& CollectBinds(OCIStmt& stmt, ub4 iteration);

// The host arrays of the PL/SQL table binds: the first *curelep elements of each.
BindArrays CollectBindArrays(const OCIStmt& stmt);

// Writes the values a PL/SQL block assigned to its host binds back into their buffers. These three
// return true when a value was cut to fit its buffer (its indicator and return code tell).
bool WriteOutBinds(OCIStmt& stmt, const BindValues& values, const NlsSettings& nls);

// Writes the rows a RETURNING ... INTO clause gave back in execution `iteration` into its binds: a
// plain bind takes the one row at element `iteration`; a bind with a current-element count (an
// array of maxarr_len elements) takes every row from element 0 on, and its count tells how many.
bool WriteReturnedRows(OCIStmt& stmt, const ReturnedRows& returned, ub4 iteration, const NlsSettings& nls);

// Writes the tables a PL/SQL block left back into their host arrays and sets their element counts.
bool WriteOutBindArrays(OCIStmt& stmt, const BindArrays& arrays, const NlsSettings& nls);

// Gives the cursors a statement opened for its SQLT_RSET binds to the statement handles the client
// bound for them, ready to be described and fetched.
void HandOutCursors(OCIStmt& stmt, OpenedCursors cursors);

// Writes a fetched row into element `row` of every define; true when a value was cut short
// (ORA-01406). ORA-01405 when a NULL meets a define without an indicator.
bool WriteRow(OCIStmt& stmt, ub4 row, const std::vector<Value>& values, const NlsSettings& nls);

}  // namespace localdb::oci
