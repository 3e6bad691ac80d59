#pragma once
// The SQL text of a statement inside PL/SQL as SQL runs it: the PL/SQL variables, record fields
// and collection elements it names become binds (:PLSQL_B<n>), a trigger's :NEW and :OLD columns
// too, host binds pass through, a part may be left out (an INTO clause). Each statement's text is
// cut into words once; what its names resolved to, the text made and its binds are kept for its
// next run, as long as they still hold.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "localdb/plsql/Runtime.h"
#include "localdb/plsql/SqlRunner.h"
#include "sqllang/Ast.h"
#include "sqllang/Token.h"

namespace localdb::plsql {

class EmbeddedSql {
public:
  // What the rewriting asks of the code that runs the statement.
  class Names {
  public:
    // :NEW or :OLD of the trigger firing now (the bind's name as normalised); null otherwise.
    virtual Datum* TriggerRecord(const std::string& bindName) const = 0;
    // The element of collection coll at key; raises as an element read does when there is none.
    virtual const Datum& ElementAt(Datum& coll, const Datum& key) = 0;
    virtual Datum ToNumber(const Datum& d) const = 0;
    // The ROWID of the row the cursor fetched last (WHERE CURRENT OF cursor); raises when the
    // cursor is not open or was not read with its rows' ROWIDs.
    virtual Value CurrentRowid(const std::string& cursor) = 0;
    // The variable or constant of a package that name ([schema.]package.member) denotes; null
    // when it denotes none.
    virtual Variable* PackageMember(const std::vector<sqllang::Identifier>& name) = 0;

  protected:
    ~Names() = default;
  };

  // An embedded statement's text cut into tokens (with each token upper-cased), once per statement,
  // and the SQL text its last run made.
  struct Words {
    // Text replaced by the bind :PLSQL_B<bind> (after "ROWID = " for CURRENT OF), or left out
    // when bind is 0.
    struct Cut {
      std::uint32_t begin = 0, end = 0, bind = 0;
      bool rowid = false;
      std::string castTo;  // a collection's bind: CAST(:bind AS castTo), the collection's schema type
      friend bool operator==(const Cut&, const Cut&) = default;
    };
    std::string_view text;
    std::vector<sqllang::Token> tokens;
    std::vector<std::string> upper;
    std::vector<std::uint32_t> candidates;  // the tokens Text looks at
    std::vector<Cut> cuts;
    std::string sql;
    bool made = false;
    // The variables its last run found, in order, when kept for runs in the same scope: those
    // only take the values again, unless a variable holds another kind of value than then.
    struct Found {
      enum class Held : std::uint8_t { Scalar, Record, Collection };
      Variable* variable;
      TypePtr record;  // Held::Record: the record's type
      int field;       // Held::Record: the field made a bind; -1 when none was
      Held held;
      const std::string* bind;  // the placeholder it, or its field, became; null when none
    };
    std::vector<Found> found;
    const Scope* scope = nullptr;
    std::uint64_t serial = 0;  // the scope's; 0 when found is not kept
    size_t given = 0;          // how many binds were given
    // The binds of its last run (StatementBinds): the next run with the same names only changes values.
    BindValues binds;
    std::vector<std::string> bindNames;  // in the order Text found them
    std::vector<Value*> slots;           // each name's value in binds
    SqlRunner::Memo memo;                // for the runs of this text with these binds
  };
  // A value Text found for the statement: a PL/SQL value as :PLSQL_B<n> or a host bind.
  struct Bind {
    const std::string* name;
    Value value;
  };

  // Where a statement runs: the text of the unit it is part of, the innermost scope and the host binds.
  struct Place {
    std::string_view unitText;
    const Scope* scope;
    const BindValues& hostBinds;
    Names& names;
    const Variable* self = nullptr;  // in an object type's method: SELF, whose attributes it names bare
  };

  // What the compile-time check of a unit and the run share in the text of a statement.
  // The tokens of a statement that may stand for PL/SQL values: its binds and the words not after a
  // dot (which qualify a column); with skipping (a part of the statement is left out), every token.
  // Never the closing EndOfInput.
  static std::vector<std::uint32_t> Candidates(const std::vector<sqllang::Token>& tokens, bool skipping);
  // Where a piece of the text SQL gets begins in it and in the statement's text.
  struct Piece {
    std::uint32_t sqlBegin, textBegin;
  };
  // The text SQL gets: text with cuts (in order, apart) made, into sql; pieces, when given, where
  // each piece of sql comes from, for an error's position in it to be found in text.
  static void CutText(std::string_view text, const std::vector<Words::Cut>& cuts, std::string& sql,
                      std::vector<Piece>* pieces = nullptr);

  // Makes the SQL text of statement (less skip) in its words' sql, with PL/SQL values as binds
  // numbered after those of given, which it leaves in Binds() (host binds too); the text stays
  // valid until the same statement's text is made again.
  Words& Text(const sqllang::Node& statement, const sqllang::Node* skip, const BindValues& given, const Place& place);
  // The binds the last Text found; its caller may move their values out.
  std::vector<Bind>& Binds() { return binds_; }
  // Binds() as the binds of words' statement, kept with the words for its next run.
  const BindValues& StatementBinds(Words& words);

private:
  // skip: whether the statement is run with a part left out (the same each time it runs).
  Words& WordsOf(const sqllang::Node& statement, bool skip, std::string_view unitText);
  const std::string& PlaceholderName(std::uint32_t number);  // "PLSQL_B<number>"
  // Text's binds from what words' last run found, false when that no longer holds.
  bool BindsFound(Words& words);
  template <typename Replace>
  size_t PackageReference(const Words& words, size_t at, const Place& place, Replace& replace);
  template <typename Replace>
  size_t ElementReference(const std::vector<sqllang::Token>& tokens, size_t at, Variable& coll, const Place& place,
                          Replace& replace);

  std::unordered_map<const sqllang::Node*, Words> words_;
  std::vector<Words::Cut> cuts_;              // Text's scratch
  std::vector<Bind> binds_;                   // Text's binds
  std::deque<std::string> placeholderNames_;  // (a deque: binds_ points into it)
};

}  // namespace localdb::plsql
