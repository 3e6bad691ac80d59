#include "framework/ScratchQuery.h"

#include "dataaccess/OciCall.h"
#include "dataaccess/Session.h"

#include <QByteArray>
#include <vector>

namespace framework {

namespace {

using namespace dataaccess;

// The longest text a one-value query reads (4000 characters of up to 4 bytes, and the NUL).
constexpr sb4 kValueBytes = 16001;

// A prepared statement, released on every path.
class PreparedStatement {
public:
  PreparedStatement(const SessionCall& call, const QByteArray& text) : m_call(call) {
    checkOci(call.api(),
             call.api().OCIStmtPrepare2(call.service(), &m_statement, call.error(), ociText(text), ub4(text.size()),
                                        nullptr, 0, OCI_NTV_SYNTAX, OCI_DEFAULT),
             call.error(), "OCIStmtPrepare2", nullptr, QString::fromUtf8(text));
  }
  ~PreparedStatement() {
    if (m_statement) m_call.api().OCIStmtRelease(m_statement, m_call.error(), nullptr, 0, OCI_DEFAULT);
  }
  PreparedStatement(const PreparedStatement&) = delete;
  PreparedStatement& operator=(const PreparedStatement&) = delete;
  OCIStmt* get() const { return m_statement; }

private:
  const SessionCall& m_call;
  OCIStmt* m_statement = nullptr;
};

struct BoundText {
  QByteArray name;
  QByteArray value;
  sb2 indicator = 0;
};

}  // namespace

QString TScratchQuery::SelectValue(const QString& sql, const Binds& binds) const {
  SessionCall call(m_session);
  const OciFunctions& api = call.api();
  const QByteArray text = sql.toUtf8();
  PreparedStatement statement(call, text);

  std::vector<BoundText> bound;
  bound.reserve(size_t(binds.size()));
  for (const auto& [name, value] : binds) {
    BoundText& b = bound.emplace_back();
    b.name = ':' + name.toUtf8();
    b.value = value.toUtf8();
    b.value.append('\0');
    b.indicator = value.isEmpty() ? sb2(-1) : sb2(0);
    OCIBind* bind = nullptr;
    checkOci(api,
             api.OCIBindByName(statement.get(), &bind, call.error(), ociText(b.name), sb4(b.name.size()),
                               b.value.data(), sb4(b.value.size()), SQLT_STR, &b.indicator, nullptr, nullptr, 0,
                               nullptr, OCI_DEFAULT),
             call.error(), "OCIBindByName", nullptr, sql);
  }

  QByteArray buffer(kValueBytes, '\0');
  sb2 indicator = 0;
  ub2 length = 0;
  OCIDefine* define = nullptr;
  checkOci(api,
           api.OCIDefineByPos(statement.get(), &define, call.error(), 1, buffer.data(), kValueBytes, SQLT_STR,
                              &indicator, &length, nullptr, OCI_DEFAULT),
           call.error(), "OCIDefineByPos", nullptr, sql);
  checkOci(api,
           api.OCIStmtExecute(call.service(), statement.get(), call.error(), 0, 0, nullptr, nullptr, OCI_DEFAULT),
           call.error(), "OCIStmtExecute", nullptr, sql);
  const sword rc = checkOci(api, api.OCIStmtFetch2(statement.get(), call.error(), 1, OCI_FETCH_NEXT, 0, OCI_DEFAULT),
                            call.error(), "OCIStmtFetch2", nullptr, sql);
  if (rc == OCI_NO_DATA || indicator == -1) return {};
  return QString::fromUtf8(buffer.constData());
}

}  // namespace framework
