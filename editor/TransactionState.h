#pragma once
// Whether the main session has work that a commit or rollback would end.
#include "dataaccess/Session.h"

namespace editor {

// False when not connected. Asks the server for the session's local transaction id (servers
// 8.1.7 and later, or of unknown version); older servers are asked for the session's transaction
// address, and count as active when that query fails. Other errors propagate.
bool IsTransactionActive(dataaccess::Session& session, int serverVersion);

}  // namespace editor
