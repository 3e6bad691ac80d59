// Aggregates whose Oracle meaning SQLite lacks: exact NUMBER SUM and AVG, LISTAGG, the STDDEV and
// VARIANCE families, MEDIAN, FIRST_VALUE and LAST_VALUE ignoring NULLs. MIN, MAX and COUNT are
// SQLite's own. The numeric ones are window functions too (their analytic forms), with an inverse
// step for moving frames.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "localdb/functions/FunctionGroups.h"
#include "localdb/functions/SqlCall.h"
#include "localdb/values/DecimalSum.h"

namespace localdb {

namespace {

constexpr size_t kMaxVarchar = 4000;

// The state object lives on the heap; SQLite's aggregate context holds the pointer.
template <typename State>
State* StateOf(sqlite3_context* context, bool create) {
  auto** slot = static_cast<State**>(sqlite3_aggregate_context(context, create ? sizeof(State*) : 0));
  if (!slot) return nullptr;
  if (!*slot && create) *slot = new State();
  return *slot;
}

template <typename State>
std::unique_ptr<State> TakeState(sqlite3_context* context) {
  return std::unique_ptr<State>(StateOf<State>(context, false));
}

template <typename State, void (*Step)(State&, SqlCall&)>
void StepThunk(sqlite3_context* context, int argc, sqlite3_value** argv) {
  try {
    SqlCall call(context, argc, argv);
    State* state = StateOf<State>(context, true);
    if (!state) return sqlite3_result_error_nomem(context);
    Step(*state, call);
  } catch (const std::bad_alloc&) {
    sqlite3_result_error_nomem(context);
  } catch (const std::exception& error) {
    ReportError(context, error);
  }
}

template <typename State, void (*Final)(const State*, const SqlCall&)>
void FinalThunk(sqlite3_context* context) {
  std::unique_ptr<State> state = TakeState<State>(context);
  try {
    SqlCall call(context, 0, nullptr);
    Final(state.get(), call);
  } catch (const std::exception& error) {
    ReportError(context, error);
  }
}

// A LISTAGG ordering key as it came: NULL, a NUMBER, or text (dates and timestamps are stored as
// text that orders as they do).
struct ListAggKey {
  enum class Kind : std::uint8_t { Null, Number, Text } kind = Kind::Null;
  Number number;
  std::string text;
};

struct ListAggEntry {
  std::string value;
  std::vector<ListAggKey> keys;
};

struct ListAggState {
  std::deque<ListAggEntry> entries;
  std::string separator;
  std::string spec;  // see ListAggStep
};

// ora_listagg(value [, separator [, spec, key...]]): spec is "D" for DISTINCT or "-", then for each
// key of WITHIN GROUP (ORDER BY ...) "A" or "D" for its direction and "F" or "L" for where NULLs go.
void ListAggStep(ListAggState& s, SqlCall& c) {
  if (c.IsNull(0)) return;
  if (s.entries.empty()) {
    s.separator = c.Has(1) && !c.IsNull(1) ? c.Text(1) : std::string();
    s.spec = c.Has(2) ? c.Text(2) : std::string("-");
  }
  ListAggEntry entry;
  entry.value = c.Text(0);
  for (int i = 3; i < c.Count(); ++i) {
    ListAggKey key;
    if (c.IsNull(i)) {
      key.kind = ListAggKey::Kind::Null;
    } else if (c.IsNumeric(i)) {
      key.kind = ListAggKey::Kind::Number;
      key.number = c.Num(i);
    } else {
      key.kind = ListAggKey::Kind::Text;
      key.text = c.Text(i);
    }
    entry.keys.push_back(std::move(key));
  }
  s.entries.push_back(std::move(entry));
}

// Its analytic form over a partition: the rows leave in the order they came.
void ListAggInverse(ListAggState& s, SqlCall& c) {
  if (!c.IsNull(0) && !s.entries.empty()) s.entries.pop_front();
}

// <0, 0, >0 as a comes before, with or after b in the order of key i.
int CompareKeys(const ListAggKey& a, const ListAggKey& b, bool descending, bool nullsFirst) {
  using Kind = ListAggKey::Kind;
  if (a.kind == Kind::Null || b.kind == Kind::Null) {
    if (a.kind == b.kind) return 0;
    return (a.kind == Kind::Null) == nullsFirst ? -1 : 1;
  }
  int order = 0;
  if (a.kind != b.kind) order = a.kind == Kind::Number ? -1 : 1;
  else if (a.kind == Kind::Number) order = Compare(a.number, b.number);
  else order = a.text.compare(b.text);
  return descending ? -order : order;
}

void ListAggFinal(const ListAggState* s, const SqlCall& c) {
  if (!s || s->entries.empty()) return c.ResultNull();
  std::vector<const ListAggEntry*> order;
  for (const ListAggEntry& e : s->entries) order.push_back(&e);
  std::stable_sort(order.begin(), order.end(), [&](const ListAggEntry* a, const ListAggEntry* b) {
    for (size_t i = 0; i < a->keys.size() && i < b->keys.size(); ++i) {
      const size_t at = 1 + 2 * i;
      const bool descending = at < s->spec.size() && s->spec[at] == 'D';
      const bool nullsFirst = at + 1 < s->spec.size() && s->spec[at + 1] == 'F';
      if (const int k = CompareKeys(a->keys[i], b->keys[i], descending, nullsFirst)) return k < 0;
    }
    return false;
  });
  const bool distinct = !s->spec.empty() && s->spec[0] == 'D';
  std::set<std::string_view> seen;
  std::string text;
  bool any = false;
  for (const ListAggEntry* e : order) {
    if (distinct && !seen.insert(e->value).second) continue;
    if (any) text += s->separator;
    text += e->value;
    any = true;
    if (text.size() > kMaxVarchar) throw ServerError(1489);
  }
  c.ResultText(text);
}

// xValue: the result so far, the state kept.
template <typename State, void (*Final)(const State*, const SqlCall&)>
void ValueThunk(sqlite3_context* context) {
  try {
    SqlCall call(context, 0, nullptr);
    Final(StateOf<State>(context, false), call);
  } catch (const std::exception& error) {
    ReportError(context, error);
  }
}

// Adds (or takes away) one stored value; NULLs are skipped.
void Accumulate(DecimalSum& sum, int64_t& count, SqlCall& c, bool inverse) {
  if (c.IsNull(0)) return;
  count += inverse ? -1 : 1;
  switch (c.Type(0)) {
    case SQLITE_INTEGER: {
      const int64_t v = sqlite3_value_int64(c.Value(0));
      return inverse ? sum.SubtractInteger(v) : sum.AddInteger(v);
    }
    case SQLITE_FLOAT: return sum.AddStoredReal(sqlite3_value_double(c.Value(0)), inverse);
    default: {
      const Number n = c.Num(0);
      return inverse ? sum.Subtract(n) : sum.Add(n);
    }
  }
}

struct SumState {
  DecimalSum sum;
  int64_t count = 0;
};

void SumStep(SumState& s, SqlCall& c) { Accumulate(s.sum, s.count, c, false); }
void SumInverse(SumState& s, SqlCall& c) { Accumulate(s.sum, s.count, c, true); }

void SumFinal(const SumState* s, const SqlCall& c) {
  if (!s || s->count == 0) return c.ResultNull();
  c.ResultNumber(s->sum.Total());
}

void AvgFinal(const SumState* s, const SqlCall& c) {
  if (!s || s->count == 0) return c.ResultNull();
  c.ResultNumber(Divide(s->sum.Total(), Number::Of(s->count)));
}

// The count, sum and sum of squares, all exact.
struct MomentState {
  int64_t count = 0;
  DecimalSum sum;
  DecimalSum squares;
};

void MomentAccumulate(MomentState& s, SqlCall& c, bool inverse) {
  if (c.IsNull(0)) return;
  const Number x = c.Num(0);
  s.count += inverse ? -1 : 1;
  const Number square = Multiply(x, x);
  if (inverse) {
    s.sum.Subtract(x);
    s.squares.Subtract(square);
  } else {
    s.sum.Add(x);
    s.squares.Add(square);
  }
}

void MomentStep(MomentState& s, SqlCall& c) { MomentAccumulate(s, c, false); }
void MomentInverse(MomentState& s, SqlCall& c) { MomentAccumulate(s, c, true); }

enum class Moment { Variance, StdDev, VarSamp, StdDevSamp, VarPop, StdDevPop };

template <Moment M>
void MomentFinal(const MomentState* s, const SqlCall& c) {
  if (!s || s->count == 0) return c.ResultNull();
  const bool sample = M != Moment::VarPop && M != Moment::StdDevPop;
  const bool root = M == Moment::StdDev || M == Moment::StdDevSamp || M == Moment::StdDevPop;
  Number variance = Number::Of(int64_t{0});
  if (sample && s->count == 1) {
    // VARIANCE and STDDEV give 0 for one row; the _SAMP forms NULL.
    if (M == Moment::VarSamp || M == Moment::StdDevSamp) return c.ResultNull();
  } else {
    // (n * sum(x^2) - sum(x)^2) / (n * (n - 1)), one rounding at the end.
    const Number n = Number::Of(s->count);
    const Number sum = s->sum.Total();
    const Number spread = Subtract(Multiply(n, s->squares.Total()), Multiply(sum, sum));
    variance = Divide(spread, Multiply(n, sample ? Number::Of(s->count - 1) : n));
    if (variance.IsNegative()) variance = Number::Of(int64_t{0});
  }
  c.ResultNumber(root ? SquareRoot(variance) : variance);
}

struct MedianState {
  std::vector<Number> values;
};

void MedianStep(MedianState& s, SqlCall& c) {
  if (!c.IsNull(0)) s.values.push_back(c.Num(0));
}

void MedianInverse(MedianState& s, SqlCall& c) {
  if (c.IsNull(0)) return;
  const Number x = c.Num(0);
  auto found = std::find(s.values.begin(), s.values.end(), x);
  if (found != s.values.end()) s.values.erase(found);
}

void MedianFinal(const MedianState* s, const SqlCall& c) {
  if (!s || s->values.empty()) return c.ResultNull();
  std::vector<Number> v = s->values;
  std::sort(v.begin(), v.end(), [](const Number& a, const Number& b) { return Compare(a, b) < 0; });
  const size_t n = v.size();
  c.ResultNumber(n % 2 ? v[n / 2] : Divide(Add(v[n / 2 - 1], v[n / 2]), Number::Of(int64_t{2})));
}

// FIRST_VALUE and LAST_VALUE ... IGNORE NULLS: the first and the last value of the frame that is
// not NULL. The frame's rows are numbered as they enter it; its non-NULL values are kept in that
// order, and a row leaving the frame (always its oldest) takes its value along.
struct NonNullEndsState {
  struct Kept {
    std::uint64_t row;
    std::unique_ptr<sqlite3_value, void (*)(sqlite3_value*)> value;
  };
  std::deque<Kept> values;
  std::uint64_t entered = 0, left = 0;
};

void NonNullEndsStep(NonNullEndsState& s, SqlCall& c) {
  const std::uint64_t row = s.entered++;
  if (c.IsNull(0)) return;
  sqlite3_value* copy = sqlite3_value_dup(c.Value(0));
  if (!copy) throw std::bad_alloc();
  s.values.push_back({row, {copy, sqlite3_value_free}});
}

void NonNullEndsInverse(NonNullEndsState& s, SqlCall&) {
  const std::uint64_t row = s.left++;
  if (!s.values.empty() && s.values.front().row == row) s.values.pop_front();
}

template <bool Last>
void NonNullEndsFinal(const NonNullEndsState* s, const SqlCall& c) {
  if (!s || s->values.empty()) return c.ResultNull();
  sqlite3_result_value(c.Context(), (Last ? s->values.back() : s->values.front()).value.get());
}

struct AggregateSpec {
  const char* name;
  int minArgs;
  int maxArgs;
  void (*step)(sqlite3_context*, int, sqlite3_value**);
  void (*final)(sqlite3_context*);
  void (*value)(sqlite3_context*);                          // window functions only
  void (*inverse)(sqlite3_context*, int, sqlite3_value**);  // window functions only
};

template <typename State, void (*Step)(State&, SqlCall&), void (*Inverse)(State&, SqlCall&),
          void (*Final)(const State*, const SqlCall&)>
constexpr AggregateSpec WindowSpec(const char* name) {
  return {name,
          1,
          1,
          StepThunk<State, Step>,
          FinalThunk<State, Final>,
          ValueThunk<State, Final>,
          StepThunk<State, Inverse>};
}

template <Moment M>
constexpr AggregateSpec MomentSpec(const char* name) {
  return WindowSpec<MomentState, MomentStep, MomentInverse, MomentFinal<M>>(name);
}

constexpr AggregateSpec kAggregateSpecs[] = {
    {"ora_listagg", 1, 12, StepThunk<ListAggState, ListAggStep>, FinalThunk<ListAggState, ListAggFinal>,
     ValueThunk<ListAggState, ListAggFinal>, StepThunk<ListAggState, ListAggInverse>},
    WindowSpec<SumState, SumStep, SumInverse, SumFinal>("ora_sum"),
    WindowSpec<SumState, SumStep, SumInverse, AvgFinal>("ora_avg"),
    MomentSpec<Moment::Variance>("ora_variance"),
    MomentSpec<Moment::StdDev>("ora_stddev"),
    MomentSpec<Moment::VarSamp>("ora_var_samp"),
    MomentSpec<Moment::StdDevSamp>("ora_stddev_samp"),
    MomentSpec<Moment::VarPop>("ora_var_pop"),
    MomentSpec<Moment::StdDevPop>("ora_stddev_pop"),
    WindowSpec<MedianState, MedianStep, MedianInverse, MedianFinal>("ora_median"),
    WindowSpec<NonNullEndsState, NonNullEndsStep, NonNullEndsInverse, NonNullEndsFinal<false>>(
        "ora_first_value_ignore_nulls"),
    WindowSpec<NonNullEndsState, NonNullEndsStep, NonNullEndsInverse, NonNullEndsFinal<true>>(
        "ora_last_value_ignore_nulls"),
};

}  // namespace

void RegisterAggregateFunctions(sqlite3* db, FunctionHost& host) {
  for (const AggregateSpec& spec : kAggregateSpecs) {
    for (int n = spec.minArgs; n <= spec.maxArgs; ++n) {
      const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
      const int rc = spec.inverse ? sqlite3_create_window_function(db, spec.name, n, flags, &host, spec.step,
                                                                   spec.final, spec.value, spec.inverse, nullptr)
                                  : sqlite3_create_function_v2(db, spec.name, n, flags, &host, nullptr, spec.step,
                                                               spec.final, nullptr);
      if (rc != SQLITE_OK)
        throw std::runtime_error(std::string("cannot register ") + spec.name + ": " + sqlite3_errmsg(db));
    }
  }
}

}  // namespace localdb
