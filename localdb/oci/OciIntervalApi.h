#pragma once
// The OCI codes and calls localdb serves beyond those the data-access layer uses (OciApi.h):
// cursor variables bound as statement handles (SQLT_RSET) and INTERVAL values in descriptors,
// with the constants and signatures of the published OCI reference.
#include "ociapi/OciApi.h"

extern "C" {

typedef struct OCIInterval OCIInterval;

enum : ub2 {
  SQLT_RSET = 116,  // a statement handle: a cursor variable bound OUT
};
enum : ub4 {
  OCI_DTYPE_INTERVAL_YM = 62,
  OCI_DTYPE_INTERVAL_DS = 63,
};

sword OCIIntervalSetYearMonth(void* hndl, OCIError* err, sb4 yr, sb4 mnth, OCIInterval* result);
sword OCIIntervalGetYearMonth(void* hndl, OCIError* err, sb4* yr, sb4* mnth, const OCIInterval* interval);
sword OCIIntervalSetDaySecond(void* hndl, OCIError* err, sb4 dy, sb4 hr, sb4 mm, sb4 ss, sb4 fsec, OCIInterval* result);
sword OCIIntervalGetDaySecond(void* hndl, OCIError* err, sb4* dy, sb4* hr, sb4* mm, sb4* ss, sb4* fsec,
                              const OCIInterval* interval);

}  // extern "C"
