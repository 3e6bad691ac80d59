// OCIIntervalSet/GetYearMonth and OCIIntervalSet/GetDaySecond: the client's interval descriptors.
#include "localdb/oci/Guard.h"
#include "localdb/values/Interval.h"

using namespace localdb;
using namespace localdb::oci;

namespace {

// Converts between the separate fields a client passes and the single signed number an interval
// descriptor stores: months for YEAR TO MONTH, nanoseconds for DAY TO SECOND. The setters reject
// fields that are out of range or differ in sign with ORA-01873 and leave the descriptor
// unchanged. The getters split the number again by division and remainder. Each call first checks
// that the descriptor is of the kind it handles.
OCIInterval* Interval(const OCIInterval* given, ub4 type) { return As<OCIInterval>(given, type); }

// The parts of a DAY TO SECOND interval must share one sign, as Oracle's own do.
bool OneSign(std::initializer_list<sb4> parts) {
  // Zero counts as neither sign, so it may stand beside positive or negative parts.
  bool negative = false, positive = false;
  for (sb4 part : parts) {
    negative = negative || part < 0;
    positive = positive || part > 0;
  }
  return !(negative && positive);
}

}  // namespace

extern "C" {

sword OCIIntervalSetYearMonth(void*, OCIError* err, sb4 yr, sb4 mnth, OCIInterval* result) {
  OCIInterval* interval = Interval(result, OCI_DTYPE_INTERVAL_YM);
  if (!interval) return OCI_INVALID_HANDLE;
  return Guarded(err, [&]() -> sword {
    // Widened before multiplying, since a large year times 12 would overflow sb4. Years 2 and
    // months 3 give 27.
    const int64_t months = int64_t{yr} * 12 + mnth;
    if ((yr < 0 && mnth > 0) || (yr > 0 && mnth < 0) || mnth <= -12 || mnth >= 12 ||
        !LeadingFits(months / 12, kMaxIntervalPrecision))
      throw DbError(1873);
    interval->months = months;
    return OCI_SUCCESS;
  });
}

// Division truncates toward zero, so both fields carry the interval's sign: -27 months reads back
// as -2 years and -3 months.
sword OCIIntervalGetYearMonth(void*, OCIError* err, sb4* yr, sb4* mnth, const OCIInterval* given) {
  OCIInterval* interval = Interval(given, OCI_DTYPE_INTERVAL_YM);
  if (!interval || !yr || !mnth) return OCI_INVALID_HANDLE;
  return Guarded(err, [&]() -> sword {
    *yr = static_cast<sb4>(interval->months / 12);
    *mnth = static_cast<sb4>(interval->months % 12);
    return OCI_SUCCESS;
  });
}

sword OCIIntervalSetDaySecond(void*, OCIError* err, sb4 dy, sb4 hr, sb4 mm, sb4 ss, sb4 fsec, OCIInterval* result) {
  OCIInterval* interval = Interval(result, OCI_DTYPE_INTERVAL_DS);
  if (!interval) return OCI_INVALID_HANDLE;
  return Guarded(err, [&]() -> sword {
    if (!OneSign({dy, hr, mm, ss, fsec}) || hr <= -24 || hr >= 24 || mm <= -60 || mm >= 60 || ss <= -60 || ss >= 60 ||
        fsec <= -1000000000 || fsec >= 1000000000 || !LeadingFits(dy, kMaxIntervalPrecision))
      throw DbError(1873);
    // The first factor of each product is widened before multiplying. 2 hours, 3 minutes and 4
    // seconds make 7384 seconds, which are then scaled to nanoseconds.
    interval->nanoseconds = IntervalNanos{dy} * kNanosPerDay +
                            (IntervalNanos{hr} * 3600 + IntervalNanos{mm} * 60 + ss) * kNanosPerSecond + fsec;
    return OCI_SUCCESS;
  });
}

sword OCIIntervalGetDaySecond(void*, OCIError* err, sb4* dy, sb4* hr, sb4* mm, sb4* ss, sb4* fsec,
                              const OCIInterval* given) {
  OCIInterval* interval = Interval(given, OCI_DTYPE_INTERVAL_DS);
  if (!interval || !dy || !hr || !mm || !ss || !fsec) return OCI_INVALID_HANDLE;
  return Guarded(err, [&]() -> sword {
    // Each step takes the largest unit and leaves the remainder for the next, so the order
    // matters. A negative interval gives fields that are negative or zero: -26 hours becomes -1
    // day and -2 hours.
    IntervalNanos rest = interval->nanoseconds;
    *dy = static_cast<sb4>(rest / kNanosPerDay);
    rest %= kNanosPerDay;
    *hr = static_cast<sb4>(rest / (kNanosPerSecond * 3600));
    rest %= kNanosPerSecond * 3600;
    *mm = static_cast<sb4>(rest / (kNanosPerSecond * 60));
    rest %= kNanosPerSecond * 60;
    *ss = static_cast<sb4>(rest / kNanosPerSecond);
    *fsec = static_cast<sb4>(rest % kNanosPerSecond);
    return OCI_SUCCESS;
  });
}

}  // extern "C"
