// Aggregates whose Oracle meaning SQLite lacks: LISTAGG, STDDEV/VARIANCE families, MEDIAN.
// SUM, AVG, MIN, MAX and COUNT are SQLite's own.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "localdb/functions/FunctionGroups.h"
#include "localdb/functions/SqlCall.h"

namespace localdb {

namespace {

constexpr size_t kMaxVarchar = 4000;

// The state object lives on the heap; SQLite's aggregate context holds the pointer.
template <typename State>
State* StateOf(sqlite3_context* context, bool create)
{
    auto** slot = static_cast<State**>(sqlite3_aggregate_context(context, create ? sizeof(State*) : 0));
    if (!slot)
        return nullptr;
    if (!*slot && create)
        *slot = new State();
    return *slot;
}

template <typename State>
std::unique_ptr<State> TakeState(sqlite3_context* context)
{
    return std::unique_ptr<State>(StateOf<State>(context, false));
}

template <typename State, void (*Step)(State&, SqlCall&)>
void StepThunk(sqlite3_context* context, int argc, sqlite3_value** argv)
{
    try {
        SqlCall call(context, argc, argv);
        State* state = StateOf<State>(context, true);
        if (!state)
            return sqlite3_result_error_nomem(context);
        Step(*state, call);
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(context);
    } catch (const std::exception& error) {
        ReportError(context, error);
    }
}

template <typename State, void (*Final)(const State*, const SqlCall&)>
void FinalThunk(sqlite3_context* context)
{
    std::unique_ptr<State> state = TakeState<State>(context);
    try {
        SqlCall call(context, 0, nullptr);
        Final(state.get(), call);
    } catch (const std::exception& error) {
        ReportError(context, error);
    }
}

struct ListAggState {
    std::string text;
    bool any = false;
};

// ora_listagg(value [, separator]): the translator orders the rows (WITHIN GROUP).
void ListAggStep(ListAggState& s, SqlCall& c)
{
    if (c.IsNull(0))
        return;
    if (s.any && c.Has(1) && !c.IsNull(1))
        s.text += c.Text(1);
    s.text += c.Text(0);
    s.any = true;
    if (s.text.size() > kMaxVarchar)
        throw OraError(1489);
}

void ListAggFinal(const ListAggState* s, const SqlCall& c) { s ? c.ResultText(s->text) : c.ResultNull(); }

// Welford's running mean and sum of squared deviations.
struct MomentState {
    int64_t count = 0;
    double mean = 0;
    double squares = 0;
};

void MomentStep(MomentState& s, SqlCall& c)
{
    if (c.IsNull(0))
        return;
    const double x = c.Real(0);
    ++s.count;
    const double delta = x - s.mean;
    s.mean += delta / static_cast<double>(s.count);
    s.squares += delta * (x - s.mean);
}

enum class Moment { Variance, StdDev, VarSamp, StdDevSamp, VarPop, StdDevPop };

template <Moment M>
void MomentFinal(const MomentState* s, const SqlCall& c)
{
    if (!s || s->count == 0)
        return c.ResultNull();
    const bool sample = M != Moment::VarPop && M != Moment::StdDevPop;
    const bool root = M == Moment::StdDev || M == Moment::StdDevSamp || M == Moment::StdDevPop;
    double variance = 0;
    if (sample && s->count == 1) {
        // VARIANCE and STDDEV give 0 for one row; the _SAMP forms NULL.
        if (M == Moment::VarSamp || M == Moment::StdDevSamp)
            return c.ResultNull();
    } else {
        variance = s->squares / static_cast<double>(sample ? s->count - 1 : s->count);
    }
    c.ResultReal(root ? std::sqrt(variance) : variance);
}

struct MedianState {
    std::vector<double> values;
};

void MedianStep(MedianState& s, SqlCall& c)
{
    if (!c.IsNull(0))
        s.values.push_back(c.Real(0));
}

void MedianFinal(const MedianState* s, const SqlCall& c)
{
    if (!s || s->values.empty())
        return c.ResultNull();
    std::vector<double> v = s->values;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    c.ResultReal(n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

struct AggregateSpec {
    const char* name;
    int minArgs;
    int maxArgs;
    void (*step)(sqlite3_context*, int, sqlite3_value**);
    void (*final)(sqlite3_context*);
};

constexpr AggregateSpec kAggregateSpecs[] = {
    {"ora_listagg", 1, 2, StepThunk<ListAggState, ListAggStep>, FinalThunk<ListAggState, ListAggFinal>},
    {"ora_variance", 1, 1, StepThunk<MomentState, MomentStep>, FinalThunk<MomentState, MomentFinal<Moment::Variance>>},
    {"ora_stddev", 1, 1, StepThunk<MomentState, MomentStep>, FinalThunk<MomentState, MomentFinal<Moment::StdDev>>},
    {"ora_var_samp", 1, 1, StepThunk<MomentState, MomentStep>, FinalThunk<MomentState, MomentFinal<Moment::VarSamp>>},
    {"ora_stddev_samp", 1, 1, StepThunk<MomentState, MomentStep>,
     FinalThunk<MomentState, MomentFinal<Moment::StdDevSamp>>},
    {"ora_var_pop", 1, 1, StepThunk<MomentState, MomentStep>, FinalThunk<MomentState, MomentFinal<Moment::VarPop>>},
    {"ora_stddev_pop", 1, 1, StepThunk<MomentState, MomentStep>,
     FinalThunk<MomentState, MomentFinal<Moment::StdDevPop>>},
    {"ora_median", 1, 1, StepThunk<MedianState, MedianStep>, FinalThunk<MedianState, MedianFinal>},
};

}  // namespace

void RegisterAggregateFunctions(sqlite3* db, FunctionHost& host)
{
    for (const AggregateSpec& spec : kAggregateSpecs) {
        for (int n = spec.minArgs; n <= spec.maxArgs; ++n) {
            const int rc = sqlite3_create_function_v2(db, spec.name, n, SQLITE_UTF8 | SQLITE_DETERMINISTIC, &host,
                                                      nullptr, spec.step, spec.final, nullptr);
            if (rc != SQLITE_OK)
                throw std::runtime_error(std::string("cannot register ") + spec.name + ": " + sqlite3_errmsg(db));
        }
    }
}

}  // namespace localdb
