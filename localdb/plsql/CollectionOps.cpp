// PL/SQL's conditions and operators on nested tables: IS [NOT] EMPTY, IS [NOT] A SET, [NOT] MEMBER
// OF, [NOT] SUBMULTISET OF, = and <> between nested tables, MULTISET UNION, INTERSECT and EXCEPT
// (ALL or DISTINCT), CARDINALITY and SET. Nested tables compare as multisets: order does not
// count, how often an element occurs does. A NULL (atomically null) nested table makes the answer
// NULL.
#include <algorithm>
#include <vector>

#include "localdb/plsql/Evaluator.h"
#include "localdb/plsql/PlsqlError.h"

namespace localdb::plsql {

using namespace sqllang;

namespace {

using Elements = std::vector<const Datum*>;

}  // namespace

// The nested table value holds (a NULL one: false); an error when value is another kind of value.
bool Evaluator::NestedTable(const Datum& value, std::string_view operation) {
  if (value.IsNull()) return false;
  if (!value.IsCollection() || value.AsCollection().type->kind != TypeInfo::Kind::Nested)
    throw WrongArguments(operation);
  return value.AsCollection().initialized;
}

bool Evaluator::SameElement(const Datum& a, const Datum& b) {
  if (a.IsNull() || b.IsNull()) return a.IsNull() && b.IsNull();
  const Datum same = Compare(BinaryOp::Eq, a, b);
  return same.IsBool() && same.AsBool();
}

namespace {

Elements ElementsOf(const Datum& table) {
  Elements out;
  for (const auto& [key, element] : table.AsCollection().byInt) out.push_back(&element);
  return out;
}

}  // namespace

// What is left of from once each element of take is taken from it (as often as it occurs there).
std::vector<const Datum*> Evaluator::MultisetMinus(const std::vector<const Datum*>& from,
                                                   std::vector<const Datum*> take) {
  Elements left;
  for (const Datum* element : from) {
    auto found = std::find_if(take.begin(), take.end(), [&](const Datum* t) { return SameElement(*element, *t); });
    if (found == take.end()) left.push_back(element);
    else take.erase(found);
  }
  return left;
}

std::vector<const Datum*> Evaluator::Distinct(const std::vector<const Datum*>& elements) {
  Elements out;
  for (const Datum* element : elements)
    if (std::none_of(out.begin(), out.end(), [&](const Datum* o) { return SameElement(*element, *o); }))
      out.push_back(element);
  return out;
}

Datum Evaluator::MakeNestedTable(const TypePtr& type, const std::vector<const Datum*>& elements) {
  Collection table;
  table.type = type;
  int64_t key = 0;
  for (const Datum* element : elements) table.byInt.emplace(++key, *element);
  return Datum::Of(std::move(table));
}

Datum Evaluator::EvalCollectionTest(const CollectionTestExpr& e) {
  using Test = CollectionTestExpr::Test;
  const char* name = e.test == Test::Empty      ? "IS EMPTY"
                     : e.test == Test::Set      ? "IS A SET"
                     : e.test == Test::MemberOf ? "MEMBER OF"
                                                : "SUBMULTISET";
  const Datum operand = Eval(*e.operand);
  std::optional<bool> answer;
  if (e.test == Test::Empty || e.test == Test::Set) {
    if (!NestedTable(operand, name)) return Datum();
    const Elements elements = ElementsOf(operand);
    answer = e.test == Test::Empty ? elements.empty() : Distinct(elements).size() == elements.size();
  } else {
    const Datum collection = Eval(*e.collection);
    if (!NestedTable(collection, name)) return Datum();
    const Elements elements = ElementsOf(collection);
    if (e.test == Test::MemberOf) {
      if (operand.IsNull()) return Datum();
      answer = std::any_of(elements.begin(), elements.end(), [&](const Datum* x) { return SameElement(operand, *x); });
    } else {
      if (!NestedTable(operand, name)) return Datum();
      answer = MultisetMinus(ElementsOf(operand), elements).empty();
    }
  }
  return Datum::Bool(*answer != e.negated);
}

Datum Evaluator::EvalMultiset(const MultisetExpr& e) {
  const char* name = e.op == MultisetExpr::Op::Union       ? "MULTISET UNION"
                     : e.op == MultisetExpr::Op::Intersect ? "MULTISET INTERSECT"
                                                           : "MULTISET EXCEPT";
  const Datum left = Eval(*e.left), right = Eval(*e.right);
  const bool leftHolds = NestedTable(left, name), rightHolds = NestedTable(right, name);
  if (!leftHolds || !rightHolds) {
    if (left.IsCollection()) return DefaultFor(left.AsCollection().type);  // atomically null
    return Datum();
  }
  const Elements a = ElementsOf(left), b = ElementsOf(right);
  Elements result;
  switch (e.op) {
    case MultisetExpr::Op::Union:
      result = a;
      result.insert(result.end(), b.begin(), b.end());
      break;
    case MultisetExpr::Op::Intersect: {
      const Elements notInB = MultisetMinus(a, b);
      result = MultisetMinus(a, notInB);
      break;
    }
    case MultisetExpr::Op::Except: result = MultisetMinus(a, b); break;
  }
  if (e.distinct) result = Distinct(result);
  CheckMemory(ElementsBytes(result.size()));
  return MakeNestedTable(left.AsCollection().type, result);
}

// = and <> between nested tables: the same elements, as often each.
Datum Evaluator::CompareNestedTables(BinaryOp op, const Datum& a, const Datum& b) {
  if (op != BinaryOp::Eq && op != BinaryOp::Ne) throw WrongArguments(op == BinaryOp::Lt ? "<" : ">");
  if (!NestedTable(a, "=") || !NestedTable(b, "=")) return Datum();
  const Elements x = ElementsOf(a), y = ElementsOf(b);
  const bool same = x.size() == y.size() && MultisetMinus(x, y).empty();
  return Datum::Bool(same == (op == BinaryOp::Eq));
}

// CARDINALITY(table) and SET(table); false when the call is not one of them.
bool Evaluator::CollectionFunction(std::string_view name, const std::vector<Argument>& args, Datum& result) {
  if ((name != "CARDINALITY" && name != "SET") || args.size() != 1) return false;
  Datum table = Eval(*args[0].value);
  if (table.IsNull()) {
    result = Datum();
    return true;
  }
  if (!table.IsCollection()) throw WrongArguments(name);
  if (!NestedTable(table, name)) {
    result = name == "SET" ? DefaultFor(table.AsCollection().type) : Datum();
    return true;
  }
  if (name == "CARDINALITY") {
    result = Datum::Int(table.AsCollection().Count());
    return true;
  }
  result = MakeNestedTable(table.AsCollection().type, Distinct(ElementsOf(table)));
  return true;
}

}  // namespace localdb::plsql
