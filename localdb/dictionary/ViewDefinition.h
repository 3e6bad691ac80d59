#pragma once
// How a data dictionary view is declared: its Oracle name, its columns with the Oracle types the
// dictionary declares for them and the SQLite expression computing each, and the FROM/WHERE text.
// ViewBuilder turns a spec into one SQLite view per family member (ALL_, USER_, DBA_) and registers
// each in the catalog as a SYS view with a PUBLIC synonym.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace localdb::dictionary {

// The texts are literals (a definition is kept only for as long as it takes to build its view).
struct ViewColumn {
  std::string_view name;
  // "VARCHAR2(30)", "NUMBER", "DATE", "LONG"; " NOT NULL" may follow.
  std::string_view type;
  std::string_view expression;
  // False for the owner columns that the USER_ form of a view leaves out.
  bool inUserView = true;
};

// The `inUserView` of an owner column: only the ALL_ and DBA_ forms show it.
inline constexpr bool kAllOnly = false;

enum class Family {
  Single,      // one view under its own name (V_$VERSION, SESSION_PRIVS ...)
  AllUserDba,  // ALL_<name>, USER_<name> and DBA_<name>
  AllDba,      // ALL_<name> and DBA_<name> (no USER_ form)
  UserDba,     // USER_<name> and DBA_<name> (USER_TABLESPACES ...)
};

// Who may read the view without SELECT ANY DICTIONARY (DBA_ and V_$ views need it).
enum class Access { Public, Privileged };

// SQL text given as a literal or built at run time.
struct SqlText {
  SqlText(const char* text) : text(text) {}
  SqlText(std::string_view text) : text(text) {}
  SqlText(std::string text) : text(std::move(text)) {}
  std::string text;
};

struct ViewDefinition {
  // The name without its ALL_/USER_/DBA_ prefix for families; the full name for Single.
  std::string_view name;
  Family family = Family::Single;
  std::vector<ViewColumn> columns;
  // Everything after the select list. "{objects}" stands for the catalog objects the view's
  // reader may see: ldb_objects for DBA_, the session user's own for USER_, the visible ones for ALL_.
  SqlText from;
  Access access = Access::Public;
  // A public synonym under another name too (V$VERSION for V_$VERSION); empty for none.
  std::string_view dollarName = {};
};

// The view groups, each in its own file.
std::vector<ViewDefinition> CatalogViewDefinitions();   // tables, columns, constraints, indexes, objects ...
std::vector<ViewDefinition> SecurityViewDefinitions();  // users, privileges, roles, tablespaces
std::vector<ViewDefinition> InstanceViewDefinitions();  // V_$ views, NLS parameters, product versions
std::vector<ViewDefinition> PlsqlViewDefinitions();     // source, errors, arguments, procedures, triggers

}  // namespace localdb::dictionary
