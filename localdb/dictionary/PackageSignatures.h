#pragma once
// The signature tables BuiltinPackages() is assembled from (one function per package or group).
#include "localdb/dictionary/BuiltinPackages.h"

namespace localdb::dictionary {

BuiltinPackage StandardPackage();
BuiltinPackage DbmsStandardPackage();

}  // namespace localdb::dictionary
