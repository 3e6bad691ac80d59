#include "dataaccess/StatementType.h"

#include "dataaccess/SqlLexer.h"
#include "sqllang/Parser.h"

namespace dataaccess {

StatementType StatementTypeFromOci(ub2 ociType) {
  switch (ociType) {
    case OCI_STMT_SELECT: return StatementType::Select;
    case OCI_STMT_INSERT: return StatementType::Insert;
    case OCI_STMT_UPDATE: return StatementType::Update;
    case OCI_STMT_DELETE: return StatementType::Delete;
    case OCI_STMT_MERGE: return StatementType::Merge;
    case OCI_STMT_BEGIN:
    case OCI_STMT_DECLARE:
    case OCI_STMT_CALL: return StatementType::PlSqlBlock;
    case OCI_STMT_UNKNOWN: return StatementType::Unknown;
    default: return StatementType::Other;
  }
}

StatementType StatementTypeOfText(const QString& text) {
  const QString head = text.left(200);
  using Kind = sqllang::StatementKind;
  switch (sqllang::ClassifyStatement(head.toStdString())) {
    case Kind::Select: return StatementType::Select;
    case Kind::Insert: return StatementType::Insert;
    case Kind::Update: return StatementType::Update;
    case Kind::Delete: return StatementType::Delete;
    case Kind::Merge: return StatementType::Merge;
    case Kind::Begin:
    case Kind::Declare:
    case Kind::Call: return StatementType::PlSqlBlock;
    default: break;
  }
  return SqlLexer(head).tokens().empty() ? StatementType::Unknown : StatementType::Other;
}

bool CountsRows(StatementType type) {
  return type == StatementType::Insert || type == StatementType::Update || type == StatementType::Delete ||
         type == StatementType::Merge;
}

}  // namespace dataaccess
