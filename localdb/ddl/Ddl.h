#pragma once
// The DDL executor: CREATE/ALTER/DROP of tables, indexes, views, sequences and synonyms, COMMENT,
// TRUNCATE and RENAME, kept in the catalog and carried out on SQLite. Names are resolved when
// the statement runs, as Oracle does for DDL.
#include <string>
#include <string_view>

#include "localdb/translate/SchemaCatalog.h"
#include "sqllang/AstDdl.h"

namespace localdb::ddl {

// A text value to bind.
inline Value TextValue(std::string_view text) { return Value::Text(std::string(text)); }

// True for the statement types ExecuteDdl handles.
bool IsSchemaDdl(sqllang::StatementType type);
// False when the statement created its object with compilation errors (CREATE FORCE VIEW).
bool ExecuteDdl(Session& session, translate::SchemaCatalog& catalog, const sqllang::Statement& statement,
                std::string_view text);

// Compiles the view's query again as its owner reads it: VALID with the columns it gives now, or
// INVALID with the error in USER_ERRORS; false then.
bool CompileView(Session& session, translate::SchemaCatalog& catalog, int64_t viewId);
// ALTER VIEW name COMPILE: CompileView's answer (ORA-00942 when there is no such view, ORA-02243
// for other actions).
bool AlterView(Session& session, translate::SchemaCatalog& catalog, const sqllang::AlterObjectStatement& s);

// Table DDL (TableDdl.cpp).
void CreateTable(Session& session, translate::SchemaCatalog& catalog, const sqllang::CreateTableStatement& s,
                 std::string_view text);
void AlterTable(Session& session, translate::SchemaCatalog& catalog, const sqllang::AlterTableStatement& s,
                std::string_view text);
// What the dictionary shows of a column's type: DATA_TYPE, DATA_LENGTH, DATA_PRECISION, DATA_SCALE,
// CHAR_LENGTH and CHAR_USED.
struct DictionaryType {
  std::string dataType;
  int64_t length = 0;
  Value precision;
  Value scale;
  int64_t charLength = 0;
  Value charUsed;
};
DictionaryType DictionaryTypeOf(const sqllang::DataType& declared, const ColumnType& type);
// Adds a column's row to the dictionary (its DEFAULT as the user wrote it, a slice of text).
void InsertColumn(sqlite3* db, int64_t tableId, int columnId, const sqllang::ColumnDef& def, const ColumnType& type,
                  std::string_view text);

}  // namespace localdb::ddl
