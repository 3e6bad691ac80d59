/*
 * Installs an application exception handler that rethrows each error to sort it by type and
 * records it in the caller's lists.
 */
#include "tests/support/ShownErrors.h"

#include "dataaccess/Errors.h"
#include "framework/core/Application.h"
#include "platform/Exceptions.h"

namespace testsupport {

void RecordShownErrors(QStringList& messages, std::vector<int>& codes) {
  framework::TApplication::Instance()->SetExceptionHandler([&messages, &codes](std::exception_ptr error) {
    try {
      std::rethrow_exception(error);
    } catch (const platform::EAbort&) {
      // A cancelled action shows nothing.
    } catch (const dataaccess::OraError& e) {
      // Only this branch adds a code, so codes can be shorter than messages and their indexes need
      // not correspond.
      codes.push_back(e.code());
      messages.append(QString::fromUtf8(e.what()));
    } catch (const std::exception& e) {
      messages.append(QString::fromUtf8(e.what()));
    }
  });
}

}  // namespace testsupport
