// OCIBindByName, OCIDefineByPos, OCIDefineDynamic: remembering the client's buffers.
#include <algorithm>

#include "localdb/oci/Guard.h"

using namespace localdb;
using namespace localdb::oci;

extern "C" {

// Stores the addresses of the client's buffers on a statement without touching the data in them.
// Bind entries are looked up by normalized name and define entries by column position, so
// repeating a call overwrites the entry and hands back the same handle. The statement owns every
// entry through a unique_ptr, which keeps those handles valid while its vectors grow. Execute and
// fetch work through these addresses later, so the buffers must still be live then.
sword OCIBindByName(OCIStmt* stmtp, OCIBind** bindpp, OCIError* errhp, const OraText* placeholder, sb4 placeh_len,
                    void* valuep, sb4 value_sz, ub2 dty, void* indp, ub2* alenp, ub2* rcodep, ub4 maxarr_len,
                    ub4* curelep, ub4) {
  if (!As<OCIStmt>(stmtp, OCI_HTYPE_STMT) || !bindpp || !placeholder) return OCI_INVALID_HANDLE;
  return Guarded(errhp, [&]() -> sword {
    // A negative length means the name is null-terminated and is measured here; otherwise exactly
    // placeh_len bytes are taken.
    const size_t length = placeh_len < 0 ? std::char_traits<char>::length(reinterpret_cast<const char*>(placeholder))
                                         : static_cast<size_t>(placeh_len);
    const std::string name = NormalizeBindName(std::string_view(reinterpret_cast<const char*>(placeholder), length));
    if (name.empty()) throw DbError(1036);
    auto found = std::find_if(stmtp->binds.begin(), stmtp->binds.end(), [&](const auto& b) { return b->name == name; });
    if (found == stmtp->binds.end()) {
      stmtp->binds.push_back(std::make_unique<OCIBind>());
      found = std::prev(stmtp->binds.end());
    }
    OCIBind& bind = **found;
    bind.name = name;
    bind.value = valuep;
    bind.valueSize = value_sz;
    bind.type = dty;
    bind.indicators = indp;
    bind.lengths = alenp;
    bind.codes = rcodep;
    bind.maxElements = maxarr_len;
    bind.currentElements = curelep;
    *bindpp = &bind;
    return OCI_SUCCESS;
  });
}

sword OCIDefineByPos(OCIStmt* stmtp, OCIDefine** defnpp, OCIError* errhp, ub4 position, void* valuep, sb4 value_sz,
                     ub2 dty, void* indp, ub2* rlenp, ub2* rcodep, ub4 mode) {
  if (!As<OCIStmt>(stmtp, OCI_HTYPE_STMT) || !defnpp) return OCI_INVALID_HANDLE;
  return Guarded(errhp, [&]() -> sword {
    // A select list has at most 1000 columns.
    if (position < 1 || position > 1000) throw DbError(24334);
    // Defining column 3 first grows the vector to three slots and leaves 1 and 2 null until they
    // are defined themselves.
    if (stmtp->defines.size() < position) stmtp->defines.resize(position);
    auto& slot = stmtp->defines[position - 1];
    if (!slot) slot = std::make_unique<OCIDefine>();
    OCIDefine& define = *slot;
    define.position = position;
    define.value = valuep;
    define.valueSize = value_sz;
    define.type = dty;
    define.indicators = indp;
    define.lengths = rlenp;
    define.codes = rcodep;
    // Assigned on each call, so redefining a column without OCI_DYNAMIC_FETCH also clears the flag
    // that OCIDefineDynamic sets.
    define.dynamic = (mode & OCI_DYNAMIC_FETCH) != 0;
    *defnpp = &define;
    return OCI_SUCCESS;
  });
}

// Needs the handle from an earlier OCIDefineByPos, and marks the column dynamic whatever mode that
// call was given.
sword OCIDefineDynamic(OCIDefine* defnp, OCIError* errhp, void* octxp, OCICallbackDefine ocbfp) {
  if (!As<OCIDefine>(defnp, OCI_HTYPE_DEFINE)) return OCI_INVALID_HANDLE;
  return Guarded(errhp, [&]() -> sword {
    defnp->callbackContext = octxp;
    defnp->callback = ocbfp;
    defnp->dynamic = true;
    return OCI_SUCCESS;
  });
}

}  // extern "C"
