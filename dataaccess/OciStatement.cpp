#include "dataaccess/OciStatement.h"

#include "dataaccess/Errors.h"
#include "dataaccess/OciCall.h"
#include "dataaccess/OraValues.h"
#include "dataaccess/Param.h"
#include "dataaccess/Session.h"
#include "dataaccess/SqlLexer.h"

#include <cstring>

namespace dataaccess {

namespace {
constexpr int MaxOffsetBytes = 65535;  // the offset attribute is 16 bits wide
constexpr ub4 LongPieceSize = 64 * 1024;
constexpr sb4 LongMaxSize = 0x7fffffff;

bool IsPlainName(const QString& name) {
  if (name.isEmpty() || !name[0].isLetter())
    return name.size() > 0 && std::all_of(name.begin(), name.end(), [](QChar c) { return c.isDigit(); });
  return std::all_of(name.begin(), name.end(), [](QChar c) {
    return (c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('_') || c == QLatin1Char('$') ||
           c == QLatin1Char('#');
  });
}
}  // namespace

QByteArray PlaceholderOf(const QString& name) {
  if (IsPlainName(name) && name == name.toUpper()) return ':' + name.toUtf8();
  return ":\"" + name.toUtf8() + '"';
}

struct OciStatement::Binding {
  Param* param = nullptr;
  BindBuffer buffer;
  OCIBind* handle = nullptr;
  std::vector<OCILobLocator*> temporaries;
};

struct OciStatement::Column {
  FieldDef def;
  OCIDefine* handle = nullptr;
  QByteArray data;
  std::vector<sb2> indicators;
  std::vector<ub2> lengths;
  std::vector<ub2> codes;
  std::vector<OCILobLocator*> locators;  // LOB columns: one descriptor per row slot
  // LONG pieces of the current row
  QByteArray piece;
  ub4 pieceLength = 0;
  bool piecePending = false;
  QByteArray longValue;
  sb2 longIndicator = 0;
};

OciStatement::OciStatement() = default;
OciStatement::~OciStatement() { release(); }

void OciStatement::release() noexcept {
  for (auto& column : m_columns)
    for (OCILobLocator* locator : column->locators)
      if (locator) m_api->OCIDescriptorFree(locator, OCI_DTYPE_LOB);
  m_columns.clear();
  m_binds.clear();
  if (m_stmt) m_api->OCIStmtRelease(m_stmt, m_error, nullptr, 0, OCI_DEFAULT);
  m_stmt = nullptr;
  m_client.reset();
  m_cursorEnded = false;
}

void OciStatement::prepare(SessionCall& call, const QString& sent, const ExpandedText* expansion) {
  release();
  m_api = &call.api();
  m_error = call.error();
  m_client = call.client();
  m_sent = sent;
  m_expansion = expansion ? std::make_unique<ExpandedText>(*expansion) : nullptr;
  const QByteArray text = sent.toUtf8();
  OCIStmt* stmt = nullptr;
  const sword rc = m_api->OCIStmtPrepare2(call.service(), &stmt, m_error, OciText(text), ub4(text.size()), nullptr, 0,
                                          OCI_NTV_SYNTAX, OCI_DEFAULT);
  if (rc != OCI_SUCCESS && rc != OCI_SUCCESS_WITH_INFO) fail(call, rc, "OCIStmtPrepare2");
  m_stmt = stmt;
}

int OciStatement::mapOffset(int byteOffset) const {
  const QByteArray utf8 = m_sent.toUtf8();
  if (byteOffset <= 0 || utf8.size() > MaxOffsetBytes) return 0;
  const std::vector<int> charAt = Utf8ToCharIndex(m_sent);
  const int index = charAt[size_t(std::min<qsizetype>(byteOffset, qsizetype(charAt.size()) - 1))];
  return m_expansion ? m_expansion->originalIndex(index) : index;
}

void OciStatement::fail(SessionCall& call, sword rc, const char* what) const {
  ub2 offset = 0;
  ub4 size = 0;
  if (rc == OCI_ERROR)
    call.api().OCIAttrGet(m_error, OCI_HTYPE_ERROR, &offset, &size, OCI_ATTR_PARSE_ERROR_OFFSET, m_error);
  RaiseOci(call.api(), rc, m_error, what, m_sent, mapOffset(offset));
}

sword OciStatement::check(SessionCall& call, sword rc, const char* what) const {
  if (rc == OCI_SUCCESS || rc == OCI_NO_DATA) return rc;
  if (rc == OCI_SUCCESS_WITH_INFO) return CheckOci(call.api(), rc, m_error, what, nullptr, m_sent, 0);
  fail(call, rc, what);
}

StatementType OciStatement::type(SessionCall& call) const {
  ub2 type = 0;
  check(call, m_api->OCIAttrGet(m_stmt, OCI_HTYPE_STMT, &type, nullptr, OCI_ATTR_STMT_TYPE, m_error), "OCIAttrGet");
  return StatementTypeFromOci(type);
}

void OciStatement::parse(SessionCall& call, bool query) {
  check(call,
        m_api->OCIStmtExecute(call.service(), m_stmt, m_error, query ? 0 : 1, 0, nullptr, nullptr,
                              query ? OCI_DESCRIBE_ONLY : OCI_PARSE_ONLY),
        "OCIStmtExecute");
}

std::vector<ColumnDescription> OciStatement::describe(SessionCall& call) const {
  ub4 count = 0;
  check(call, m_api->OCIAttrGet(m_stmt, OCI_HTYPE_STMT, &count, nullptr, OCI_ATTR_PARAM_COUNT, m_error), "OCIAttrGet");
  std::vector<ColumnDescription> columns;
  for (ub4 i = 1; i <= count; ++i) {
    void* param = nullptr;
    check(call, m_api->OCIParamGet(m_stmt, OCI_HTYPE_STMT, m_error, &param, i), "OCIParamGet");
    ColumnDescription c;
    auto get = [&](void* target, ub4 attribute) {
      m_api->OCIAttrGet(param, OCI_DTYPE_PARAM, target, nullptr, attribute, m_error);
    };
    auto text = [&](ub4 attribute) {
      OraText* value = nullptr;
      ub4 length = 0;
      m_api->OCIAttrGet(param, OCI_DTYPE_PARAM, &value, &length, attribute, m_error);
      return FromOciText(value, length);
    };
    ub2 type = 0, dataSize = 0, charSize = 0;
    sb2 precision = 0;
    sb1 scale = 0;
    ub1 isNull = 1, form = SQLCS_IMPLICIT;
    get(&type, OCI_ATTR_DATA_TYPE);
    get(&dataSize, OCI_ATTR_DATA_SIZE);
    get(&charSize, OCI_ATTR_CHAR_SIZE);
    get(&precision, OCI_ATTR_PRECISION);
    get(&scale, OCI_ATTR_SCALE);
    get(&isNull, OCI_ATTR_IS_NULL);
    get(&form, OCI_ATTR_CHARSET_FORM);
    c.name = text(OCI_ATTR_NAME);
    c.dataType = type;
    c.dataSize = dataSize;
    c.charSize = charSize;
    c.precision = precision;
    c.scale = scale;
    c.nullable = isNull != 0;
    c.charsetForm = form;
    if (type == SQLT_NTY) {
      c.typeName = text(OCI_ATTR_TYPE_NAME);
      c.schemaName = text(OCI_ATTR_SCHEMA_NAME);
    }
    m_api->OCIDescriptorFree(param, OCI_DTYPE_PARAM);
    columns.push_back(std::move(c));
  }
  return columns;
}

void OciStatement::bind(SessionCall& call, const std::vector<Param*>& params, bool plsqlBlock) {
  m_binds.clear();
  for (Param* param : params) {
    auto binding = std::make_unique<Binding>();
    binding->param = param;
    binding->buffer = MakeBindBuffer(*param, plsqlBlock);
    BindBuffer& b = binding->buffer;
    m_binds.push_back(std::move(binding));
    Binding& bound = *m_binds.back();
    if (b.lob && b.indicators[0] == 0) {
      const bool character = b.type == SQLT_CLOB;
      const QByteArray content = character ? param->asString().toUtf8() : param->asBytes();
      OCILobLocator* locator = CreateTemporaryLob(call, content, character);
      bound.temporaries.push_back(locator);
      std::memcpy(b.slot(0), &locator, sizeof locator);
    }
    const QByteArray name = PlaceholderOf(param->name());
    const bool table = b.maxElements > 0;
    check(call,
          m_api->OCIBindByName(m_stmt, &bound.handle, m_error, OciText(name), sb4(name.size()), b.data.data(),
                               sb4(b.elementSize), b.type, b.indicators.data(), b.lengths.data(), b.returnCodes.data(),
                               table ? b.maxElements : 0, table ? &b.currentElements : nullptr, OCI_DEFAULT),
          "OCIBindByName");
  }
}

void OciStatement::execute(SessionCall& call, bool query, bool autoCommit) {
  m_cursorEnded = false;
  const sword rc = m_api->OCIStmtExecute(call.service(), m_stmt, m_error, query ? 0 : 1, 0, nullptr, nullptr,
                                         autoCommit ? OCI_COMMIT_ON_SUCCESS : OCI_DEFAULT);
  if (rc == OCI_ERROR || rc == OCI_INVALID_HANDLE) fail(call, rc, "OCIStmtExecute");
  check(call, rc, "OCIStmtExecute");
}

void OciStatement::readOutputs() {
  for (auto& binding : m_binds) ReadBindBuffer(*binding->param, binding->buffer);
}

void OciStatement::finishBinds(SessionCall& call) noexcept {
  for (auto& binding : m_binds)
    for (OCILobLocator* locator : binding->temporaries) FreeTemporaryLob(call, locator);
  m_binds.clear();
}

ub4 OciStatement::rowCount(SessionCall& call) const {
  ub4 rows = 0;
  check(call, m_api->OCIAttrGet(m_stmt, OCI_HTYPE_STMT, &rows, nullptr, OCI_ATTR_ROW_COUNT, m_error), "OCIAttrGet");
  return rows;
}

void OciStatement::setPrefetch(SessionCall& call, int rows) {
  ub4 value = ub4(std::max(rows, 0));
  check(call, m_api->OCIAttrSet(m_stmt, OCI_HTYPE_STMT, &value, 0, OCI_ATTR_PREFETCH_ROWS, m_error), "OCIAttrSet");
}

sb4 OciStatement::longPiece(void* context, OCIDefine*, ub4, void** buffer, ub4** length, ub1*, void** indicator,
                            ub2** code) {
  auto* column = static_cast<Column*>(context);
  if (column->piecePending) column->longValue.append(column->piece.constData(), qsizetype(column->pieceLength));
  column->piecePending = true;
  column->pieceLength = ub4(column->piece.size());
  *buffer = column->piece.data();
  *length = &column->pieceLength;
  *indicator = &column->longIndicator;
  *code = nullptr;
  return OCI_CONTINUE;
}

void OciStatement::defineLong(SessionCall& call, Column& column) {
  column.piece.resize(LongPieceSize);
  check(call,
        m_api->OCIDefineByPos(m_stmt, &column.handle, m_error, ub4(column.def.fieldNo), nullptr, LongMaxSize,
                              column.def.fetchType, nullptr, nullptr, nullptr, OCI_DYNAMIC_FETCH),
        "OCIDefineByPos");
  check(call, m_api->OCIDefineDynamic(column.handle, m_error, &column, &OciStatement::longPiece), "OCIDefineDynamic");
}

void OciStatement::define(SessionCall& call, const std::vector<FieldDef>& fields, int rowsPerFetch) {
  m_columns.clear();
  const bool hasLong = std::any_of(fields.begin(), fields.end(), [](const FieldDef& f) {
    return f.fetchType == SQLT_LNG || f.fetchType == SQLT_LBI;
  });
  m_rowsPerFetch = hasLong ? 1 : std::max(rowsPerFetch, 1);
  const size_t n = size_t(m_rowsPerFetch);
  for (const FieldDef& def : fields) {
    auto column = std::make_unique<Column>();
    column->def = def;
    Column& c = *column;
    m_columns.push_back(std::move(column));
    if (def.kind == FieldKind::Unsupported || def.fetchType == 0) continue;
    if (def.fetchType == SQLT_LNG || def.fetchType == SQLT_LBI) {
      defineLong(call, c);
      continue;
    }
    c.indicators.assign(n, 0);
    c.lengths.assign(n, 0);
    c.codes.assign(n, 0);
    void* target = nullptr;
    sb4 size = def.fetchSize;
    if (def.fetchType == SQLT_CLOB || def.fetchType == SQLT_BLOB) {
      c.locators.assign(n, nullptr);
      for (auto& locator : c.locators) locator = AllocateLobLocator(*m_client);
      target = c.locators.data();
      size = sizeof(OCILobLocator*);
    } else {
      c.data = QByteArray(qsizetype(n) * def.fetchSize, '\0');
      target = c.data.data();
    }
    check(call,
          m_api->OCIDefineByPos(m_stmt, &c.handle, m_error, ub4(def.fieldNo), target, size, def.fetchType,
                                c.indicators.data(), c.lengths.data(), c.codes.data(), OCI_DEFAULT),
          "OCIDefineByPos");
  }
}

void OciStatement::addCell(RowBuilder& builder, Column& c, int row) {
  const FieldDef& def = c.def;
  if (def.fetchType == SQLT_LNG || def.fetchType == SQLT_LBI) {
    if (c.piecePending) c.longValue.append(c.piece.constData(), qsizetype(c.pieceLength));
    c.piecePending = false;
    const QByteArray value = std::exchange(c.longValue, {});
    if (c.longIndicator == -1) return builder.addNull();
    if (def.fetchType == SQLT_LNG) return builder.addText(value.constData(), size_t(value.size()));
    return builder.addBytes(value.constData(), size_t(value.size()));
  }
  if (def.kind == FieldKind::Unsupported || def.fetchType == 0 || c.indicators[size_t(row)] == -1)
    return builder.addNull();
  if (!c.locators.empty()) {
    OCILobLocator*& slot = c.locators[size_t(row)];
    auto lob = std::make_shared<LobLocator>(m_client, slot, def.fetchType == SQLT_CLOB);
    slot = AllocateLobLocator(*m_client);
    return builder.addVariant(QVariant::fromValue(LobRef(std::move(lob))));
  }
  const char* data = c.data.constData() + qsizetype(row) * def.fetchSize;
  const size_t length = c.lengths[size_t(row)];
  switch (def.fetchType) {
    case SQLT_VNU: {
      const auto* bytes = reinterpret_cast<const unsigned char*>(data);
      if (def.kind == FieldKind::Bcd) {
        const QByteArray text = DecimalFromVarnum(QByteArray(data, def.fetchSize)).toUtf8();
        return builder.addText(text.constData(), size_t(text.size()));
      }
      if (def.kind == FieldKind::SmallInt || def.kind == FieldKind::Integer || def.kind == FieldKind::LargeInt) {
        bool ok = false;
        const qint64 value = IntegerFromVarnum(bytes, &ok);
        if (ok) return builder.addInteger(value);
      }
      return builder.addDouble(DoubleFromVarnum(bytes));
    }
    case SQLT_INT: {
      qint64 value;
      std::memcpy(&value, data, sizeof value);
      return builder.addInteger(value);
    }
    case SQLT_FLT: {
      double value;
      std::memcpy(&value, data, sizeof value);
      return builder.addDouble(value);
    }
    case SQLT_DAT: return builder.addOraDate(reinterpret_cast<const unsigned char*>(data));
    case SQLT_BIN: return builder.addBytes(data, length);
    default: return builder.addText(data, length);
  }
}

bool OciStatement::fetch(SessionCall& call, std::vector<Row>& rows) {
  if (m_cursorEnded) return false;
  const sword rc = m_api->OCIStmtFetch2(m_stmt, m_error, ub4(m_rowsPerFetch), OCI_FETCH_NEXT, 0, OCI_DEFAULT);
  if (rc != OCI_SUCCESS && rc != OCI_NO_DATA) check(call, rc, "OCIStmtFetch2");
  ub4 fetched = 0;
  check(call, m_api->OCIAttrGet(m_stmt, OCI_HTYPE_STMT, &fetched, nullptr, OCI_ATTR_ROWS_FETCHED, m_error),
        "OCIAttrGet");
  for (ub4 r = 0; r < fetched; ++r) {
    m_builder.begin(m_columns.size());
    for (auto& column : m_columns) addCell(m_builder, *column, int(r));
    rows.push_back(m_builder.take());
  }
  m_cursorEnded = rc == OCI_NO_DATA;
  return !m_cursorEnded;
}

}  // namespace dataaccess
