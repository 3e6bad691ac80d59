/*
 * Reports an exception according to its type. Handle rethrows it to find that type, sends Oracle
 * errors to HandleOracleError and shows the text of others in the message dialog; EAbort stays
 * silent. HandleOracleError remembers the code, may add an explanation, shows the Oracle dialog
 * and disconnects the session when the connection is lost.
 */
#include "framework/core/AppExceptionHandler.h"

#include "dataaccess/Errors.h"
#include "dataaccess/Session.h"
#include "framework/core/InOutError.h"

#include <cstdio>

namespace framework {

// The session is kept by reference and has to outlive the handler.
TAppExceptionHandler::TAppExceptionHandler(dataaccess::Session& session, TMessageDialogFn messageDialog,
                                           TOraErrorLookupHandler lookup)
    : m_session(session), m_messageDialog(std::move(messageDialog)), m_lookup(std::move(lookup)) {}

QString TAppExceptionHandler::ErrorLabel(int code) {
  // Adding 100000 keeps the leading zeros: 942 becomes 100942, and dropping the first digit leaves
  // 00942. This holds for codes from 0 to 99999.
  return QStringLiteral("ORA-") + QString::number(code + 100000).mid(1);
}

QString TAppExceptionHandler::DatabaseMessage(const QString& message) {
  if (message == QLatin1String("Update Failed. Found 0 records"))
    return QStringLiteral("Update failed. Please refresh the result set and try again.");
  return message;
}

void TAppExceptionHandler::Handle(std::exception_ptr error) noexcept {
  try {
    // The inner try sorts the error by type; the outer one catches what the dialogs throw, which
    // would otherwise end the program because the method is noexcept.
    try {
      // `error` must hold an exception. The catch clauses are tried in order, so a derived type
      // has to stand before its base.
      std::rethrow_exception(error);
    } catch (const platform::EAbort&) {
      return;
    } catch (const dataaccess::OraError& e) {
      HandleOracleError(e.code(), DatabaseMessage(e.message()));
    } catch (const dataaccess::DataAccessError& e) {
      ShowMessage(DatabaseMessage(e.message()));
    } catch (const EInOutError& e) {
      QString message = e.message();
      InOutErrorText(message, e.ErrorCode());
      ShowMessage(message);
    } catch (const platform::Exception& e) {
      ShowMessage(e.message());
    } catch (const std::exception& e) {
      ShowMessage(QString::fromUtf8(e.what()));
    } catch (...) {
      ShowMessage(QStringLiteral("Unknown error"));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error while reporting an error: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "error while reporting an error\n");
  }
}

void TAppExceptionHandler::HandleOracleError(int code, QString message) {
  // Stored before the early return below, so LastOraError also reports 24344, for which no dialog
  // appears.
  m_lastOraError = code;
  if (code >= 2290 && code <= 2292 && m_explainer) {
    // The explanation runs queries of its own; when they fail, the original message stands.
    try {
      const QString line = m_explainer(code, message);
      if (!line.isEmpty()) message += QStringLiteral("\r\n") + line;
    } catch (...) {
    }
  }
  if (code == 24344) return;  // success with compilation errors: the caller reports those
  OraErrorDialog(message, TMsgDlgType::mtError, mbOK, m_lookup, ErrorLabel(code));
  if (dataaccess::OraError::isLostConnectionCode(code)) {
    try {
      m_session.disconnect();
    } catch (...) {
      // The connection is gone already; the next database action needs a new connect.
    }
  }
}

void TAppExceptionHandler::ShowMessage(const QString& message) { m_messageDialog(message, TMsgDlgType::mtError, mbOK); }

}  // namespace framework
