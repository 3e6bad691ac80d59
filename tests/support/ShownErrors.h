#pragma once
// What the application-wide handler would show during a test, recorded instead of shown.
#include <QStringList>

#include <vector>

namespace testsupport {

// Makes the application's handler append each error's message to `messages` and, for a database
// error, its server code to `codes`. Both must outlive the handler (a fixture's members do).
void RecordShownErrors(QStringList& messages, std::vector<int>& codes);

}  // namespace testsupport
