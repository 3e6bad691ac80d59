// The PL/SQL corpus (one script per feature group) and the HR code script parse cleanly.
#include <gtest/gtest.h>

#include "sqllang/Parser.h"
#include "sqllang/PlsqlParse.h"
#include "sqllang/ScriptSplitter.h"
#include "tests/sqllang/Fixtures.h"

namespace sqllang {
namespace {

struct Corpus {
  const char* file;
  std::vector<PlsqlKind> units;  // the PL/SQL units of the script, in order
};

using K = PlsqlKind;

class PlsqlCorpus : public ::testing::TestWithParam<Corpus> {};

TEST_P(PlsqlCorpus, EveryUnitParsesWithoutErrors) {
  const std::string script = testing::ReadFixture(GetParam().file);
  std::vector<PlsqlKind> kinds;
  for (const ScriptItem& item : SplitScript(script)) {
    if (item.kind != ScriptItem::Kind::Plsql) continue;
    std::unique_ptr<Statement> stmt;
    try {
      stmt = Parse(item.text);
    } catch (const ParseError& e) {
      ADD_FAILURE() << GetParam().file << " line " << item.line << ":\n" << e.what();
      continue;
    }
    const auto& unit = As<PlsqlUnitStatement>(*stmt);
    kinds.push_back(unit.kind);
    for (const plsql::CompileError& error : unit.errors) {
      ADD_FAILURE() << GetParam().file << " unit at line " << item.line << ": line " << error.line << ", column "
                    << error.position << "\n"
                    << error.text;
    }
    ASSERT_TRUE(unit.unit) << item.text;
    EXPECT_EQ(unit.unit->kind, unit.kind);
    // The collecting entry point agrees with Parse().
    plsql::ParseResult again = plsql::ParseUnit(item.text);
    EXPECT_TRUE(again.errors.empty());
    EXPECT_EQ(again.kind, unit.kind);
  }
  EXPECT_EQ(kinds, GetParam().units);
}

INSTANTIATE_TEST_SUITE_P(
    Features, PlsqlCorpus,
    ::testing::Values(Corpus{"tests/fixtures/plsql/declarations.sql", {K::AnonymousBlock, K::Function, K::Procedure}},
                      Corpus{"tests/fixtures/plsql/collections.sql", {K::AnonymousBlock, K::AnonymousBlock}},
                      Corpus{"tests/fixtures/plsql/cursors.sql", {K::AnonymousBlock, K::AnonymousBlock}},
                      Corpus{"tests/fixtures/plsql/control_flow.sql", {K::AnonymousBlock, K::AnonymousBlock}},
                      Corpus{"tests/fixtures/plsql/exceptions.sql", {K::AnonymousBlock, K::AnonymousBlock}},
                      Corpus{"tests/fixtures/plsql/dynamic_sql.sql", {K::AnonymousBlock}},
                      Corpus{"tests/fixtures/plsql/packages.sql", {K::Package, K::PackageBody}},
                      Corpus{"tests/fixtures/plsql/triggers.sql", {K::Trigger, K::Trigger, K::Trigger, K::Trigger}},
                      Corpus{"tests/fixtures/plsql/types.sql",
                             {K::Type, K::TypeBody, K::Type, K::Type, K::Type, K::Type}},
                      Corpus{"tests/fixtures/hr/hr_code.sql", {K::Procedure, K::Trigger, K::Procedure, K::Trigger}}),
    [](const auto& info) {
      std::string name = info.param.file;
      name = name.substr(name.rfind('/') + 1);
      return name.substr(0, name.find('.'));
    });

}  // namespace
}  // namespace sqllang
