#pragma once
// The catalog type of a column type as a statement declares it.
#include "localdb/engine/Statement.h"
#include "sqllang/AstExpr.h"

namespace localdb::translate {

// The catalog type of a declared column type (ORA-00902 for types localdb refuses).
ColumnType ColumnTypeOf(const sqllang::DataType& type);

}  // namespace localdb::translate
