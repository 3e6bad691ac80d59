#include "editor/TransactionState.h"

#include "dataaccess/Query.h"

namespace editor {

namespace {

QString FirstValue(dataaccess::Session& session, const QString& sql) {
  dataaccess::Query query(&session);
  query.macrosEnabled = false;
  query.setText(sql);
  query.open();
  return query.eof() || query.fieldCount() == 0 ? QString() : query.field(0).asString();
}

}  // namespace

bool IsTransactionActive(dataaccess::Session& session, int serverVersion) {
  if (!session.connected()) return false;
  if (serverVersion == 0 || serverVersion >= 817)
    return !FirstValue(session, QStringLiteral("select Dbms_transaction.LOCAL_TRANSACTION_ID  from dual")).isEmpty();
  try {
    return !FirstValue(session, QStringLiteral("select taddr from sys.v_$session where audsid = userenv('SESSIONID')"))
                .isEmpty();
  } catch (const std::exception&) {
    return true;
  }
}

}  // namespace editor
