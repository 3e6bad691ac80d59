// OCIAttrGet and OCIAttrSet for the attributes the data-access layer reads and writes.
#include <cstring>

#include "localdb/oci/Guard.h"

using namespace localdb;
using namespace localdb::oci;

namespace {

template <typename T>
void Put(void* target, ub4* sizep, T value) {
  std::memcpy(target, &value, sizeof value);
  if (sizep) *sizep = sizeof value;
}

void PutText(void* target, ub4* sizep, const std::string& text) {
  *static_cast<const OraText**>(target) = reinterpret_cast<const OraText*>(text.c_str());
  if (sizep) *sizep = static_cast<ub4>(text.size());
}

// The OCI describe code of a column type.
ub2 DescribeCode(OraType type) {
  switch (type) {
    case OraType::Varchar2:
    case OraType::NVarchar2: return SQLT_CHR;
    case OraType::Char:
    case OraType::NChar: return SQLT_AFC;
    case OraType::Number: return SQLT_NUM;
    case OraType::BinaryFloat: return SQLT_IBFLOAT;
    case OraType::BinaryDouble: return SQLT_IBDOUBLE;
    case OraType::Date: return SQLT_DAT;
    case OraType::Timestamp: return SQLT_TIMESTAMP;
    case OraType::Raw: return SQLT_BIN;
    case OraType::Long: return SQLT_LNG;
    case OraType::LongRaw: return SQLT_LBI;
    case OraType::Clob:
    case OraType::NClob: return SQLT_CLOB;
    case OraType::Blob: return SQLT_BLOB;
    case OraType::RowId: return SQLT_RDD;
    case OraType::IntervalYearToMonth: return SQLT_INTERVAL_YM;
    case OraType::IntervalDayToSecond: return SQLT_INTERVAL_DS;
  }
  return SQLT_CHR;
}

sword GetParamAttribute(OCIParam* param, void* value, ub4* sizep, ub4 attribute) {
  const ColumnDescription& c = param->column;
  const bool national =
      c.type.type == OraType::NVarchar2 || c.type.type == OraType::NChar || c.type.type == OraType::NClob;
  switch (attribute) {
    case OCI_ATTR_NAME: PutText(value, sizep, c.name); break;
    case OCI_ATTR_DATA_TYPE: Put<ub2>(value, sizep, DescribeCode(c.type.type)); break;
    case OCI_ATTR_DATA_SIZE: Put<ub2>(value, sizep, static_cast<ub2>(c.type.size)); break;
    case OCI_ATTR_PRECISION: Put<sb2>(value, sizep, static_cast<sb2>(c.type.precision)); break;
    case OCI_ATTR_SCALE: Put<sb1>(value, sizep, static_cast<sb1>(c.type.scale)); break;
    case OCI_ATTR_IS_NULL: Put<ub1>(value, sizep, c.nullable ? 1 : 0); break;
    case OCI_ATTR_CHAR_USED: Put<ub1>(value, sizep, c.type.charUsed ? 1 : 0); break;
    case OCI_ATTR_CHAR_SIZE: Put<ub2>(value, sizep, static_cast<ub2>(c.type.charLength)); break;
    case OCI_ATTR_CHARSET_FORM:
      Put<ub1>(value, sizep, national ? SQLCS_NCHAR : IsCharacterType(c.type.type) ? SQLCS_IMPLICIT : 0);
      break;
    case OCI_ATTR_TYPE_NAME: PutText(value, sizep, c.typeName); break;
    case OCI_ATTR_SCHEMA_NAME: PutText(value, sizep, c.schemaName); break;
    default: throw DbError(24315);
  }
  return OCI_SUCCESS;
}

ub2 StatementTypeCode(StatementKind kind) {
  switch (kind) {
    case StatementKind::Select: return OCI_STMT_SELECT;
    case StatementKind::Insert: return OCI_STMT_INSERT;
    case StatementKind::Update: return OCI_STMT_UPDATE;
    case StatementKind::Delete: return OCI_STMT_DELETE;
    case StatementKind::Merge: return OCI_STMT_MERGE;
    case StatementKind::Create: return OCI_STMT_CREATE;
    case StatementKind::Drop: return OCI_STMT_DROP;
    case StatementKind::Alter: return OCI_STMT_ALTER;
    case StatementKind::Begin: return OCI_STMT_BEGIN;
    case StatementKind::Declare: return OCI_STMT_DECLARE;
    case StatementKind::Call: return OCI_STMT_CALL;
    case StatementKind::Other: return OCI_STMT_UNKNOWN;
  }
  return OCI_STMT_UNKNOWN;
}

sword GetStatementAttribute(OCIStmt* stmt, void* value, ub4* sizep, ub4 attribute) {
  switch (attribute) {
    case OCI_ATTR_STMT_TYPE: Put<ub2>(value, sizep, StatementTypeCode(stmt->kind)); break;
    case OCI_ATTR_PARAM_COUNT:
      Put<ub4>(value, sizep, stmt->described ? static_cast<ub4>(stmt->prepared->Columns().size()) : 0);
      break;
    case OCI_ATTR_ROW_COUNT: Put<ub4>(value, sizep, stmt->rowCount); break;
    case OCI_ATTR_ROWS_FETCHED: Put<ub4>(value, sizep, stmt->rowsFetched); break;
    case OCI_ATTR_PREFETCH_ROWS: Put<ub4>(value, sizep, stmt->prefetchRows); break;
    default: throw DbError(24315);
  }
  return OCI_SUCCESS;
}

std::string TextArgument(const void* value, ub4 size) {
  return value ? std::string(static_cast<const char*>(value), size) : std::string();
}

}  // namespace

extern "C" {

sword OCIAttrGet(const void* trgthndlp, ub4 trghndltyp, void* attributep, ub4* sizep, ub4 attrtype, OCIError* errhp) {
  if (!As<Handle>(trgthndlp, trghndltyp) || !attributep) return OCI_INVALID_HANDLE;
  return Guarded(errhp, [&]() -> sword {
    switch (trghndltyp) {
      case OCI_DTYPE_PARAM: return GetParamAttribute(As<OCIParam>(trgthndlp, trghndltyp), attributep, sizep, attrtype);
      case OCI_HTYPE_STMT:
        return GetStatementAttribute(As<OCIStmt>(trgthndlp, trghndltyp), attributep, sizep, attrtype);
      case OCI_HTYPE_ERROR:
        if (attrtype != OCI_ATTR_PARSE_ERROR_OFFSET) throw DbError(24315);
        Put<ub2>(attributep, sizep, As<OCIError>(trgthndlp, trghndltyp)->offset);
        return OCI_SUCCESS;
      case OCI_HTYPE_SVCCTX: {
        auto* svc = As<OCISvcCtx>(trgthndlp, trghndltyp);
        if (attrtype == OCI_ATTR_SERVER) Put<void*>(attributep, sizep, svc->server);
        else if (attrtype == OCI_ATTR_SESSION) Put<void*>(attributep, sizep, svc->userSession);
        else if (attrtype == OCI_ATTR_STMTCACHESIZE) Put<ub4>(attributep, sizep, svc->statementCacheSize);
        else throw DbError(24315);
        return OCI_SUCCESS;
      }
      case OCI_HTYPE_SESSION:
        if (attrtype != OCI_ATTR_USERNAME) throw DbError(24315);
        PutText(attributep, sizep, As<OCISession>(trgthndlp, trghndltyp)->user);
        return OCI_SUCCESS;
      default: throw DbError(24315);
    }
  });
}

sword OCIAttrSet(void* trgthndlp, ub4 trghndltyp, void* attributep, ub4 size, ub4 attrtype, OCIError* errhp) {
  if (!As<Handle>(trgthndlp, trghndltyp)) return OCI_INVALID_HANDLE;
  return Guarded(errhp, [&]() -> sword {
    if (auto* svc = As<OCISvcCtx>(trgthndlp, OCI_HTYPE_SVCCTX)) {
      if (attrtype == OCI_ATTR_SERVER) svc->server = As<OCIServer>(attributep, OCI_HTYPE_SERVER);
      else if (attrtype == OCI_ATTR_SESSION) svc->userSession = As<OCISession>(attributep, OCI_HTYPE_SESSION);
      else if (attrtype == OCI_ATTR_STMTCACHESIZE && attributep)
        svc->statementCacheSize = *static_cast<ub4*>(attributep);
      else throw DbError(24315);
      return OCI_SUCCESS;
    }
    if (auto* user = As<OCISession>(trgthndlp, OCI_HTYPE_SESSION)) {
      if (attrtype == OCI_ATTR_USERNAME) user->user = TextArgument(attributep, size);
      else if (attrtype == OCI_ATTR_PASSWORD) user->password = TextArgument(attributep, size);
      else if (attrtype != OCI_ATTR_MODULE && attrtype != OCI_ATTR_ACTION && attrtype != OCI_ATTR_CLIENT_INFO)
        throw DbError(24315);
      return OCI_SUCCESS;
    }
    if (auto* stmt = As<OCIStmt>(trgthndlp, OCI_HTYPE_STMT)) {
      // The prefetch size is accepted; rows are produced as they are fetched anyway.
      if (attrtype != OCI_ATTR_PREFETCH_ROWS || !attributep) throw DbError(24315);
      stmt->prefetchRows = *static_cast<ub4*>(attributep);
      return OCI_SUCCESS;
    }
    throw DbError(24315);
  });
}

}  // extern "C"
