#pragma once
// The application-wide exception handler of a main window: Oracle errors go to the Oracle error
// dialog, a lost connection ends the main session, every other error to a message dialog.
#include "framework/core/GenUtils.h"

#include <QString>
#include <exception>
#include <functional>

namespace dataaccess {
class Session;
}

namespace framework {

// The explanation line of a constraint error (codes 2290 to 2292): the check condition, parent or
// child table; empty when there is none. It may raise; the handler then keeps the message as it is.
using TConstraintExplainer = std::function<QString(int code, const QString& message)>;
// Shows a message dialog and returns its modal result.
using TMessageDialogFn = std::function<int(const QString& message, TMsgDlgType type, TMsgDlgButtons buttons)>;

class TAppExceptionHandler {
public:
  TAppExceptionHandler(dataaccess::Session& session, TMessageDialogFn messageDialog, TOraErrorLookupHandler lookup);

  void SetConstraintExplainer(TConstraintExplainer explainer) { m_explainer = std::move(explainer); }

  // Shows `error` as its kind asks; never raises.
  void Handle(std::exception_ptr error) noexcept;

  // The code of the last Oracle error the handler saw; −1 before the first.
  int LastOraError() const { return m_lastOraError; }

  // "ORA-" + the code in five digits (942 gives ORA-00942).
  static QString ErrorLabel(int code);
  // The message a database error is shown with: "Update Failed. Found 0 records" becomes the
  // request to refresh the result set; any other message stays.
  static QString DatabaseMessage(const QString& message);

private:
  void HandleOracleError(int code, QString message);
  void ShowMessage(const QString& message);

  dataaccess::Session& m_session;
  TMessageDialogFn m_messageDialog;
  TOraErrorLookupHandler m_lookup;
  TConstraintExplainer m_explainer;
  int m_lastOraError = -1;
};

}  // namespace framework
