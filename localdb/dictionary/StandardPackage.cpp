// The STANDARD package's functions as the dictionary lists them (ALL_ARGUMENTS rows that
// completion and the object cache read), and DBMS_STANDARD's routines.
#include "localdb/dictionary/BuiltinPackages.h"
#include "localdb/dictionary/PackageSignatures.h"

namespace localdb::dictionary {

namespace {

// Type names in the spelling that goes into the tables below, both for results and for parameters.
// They are plain text, so changing one changes it in every signature that uses it.
constexpr std::string_view kV = "VARCHAR2";
constexpr std::string_view kN = "NUMBER";
constexpr std::string_view kI = "BINARY_INTEGER";
constexpr std::string_view kD = "DATE";
constexpr std::string_view kB = "PL/SQL BOOLEAN";

// A default is given as the text of an expression, so a string literal carries its own quotes:
// "'DDD'" for ROUND on dates, but "1" or "NULL" without them. The text "NULL" is a default in its
// own right and differs from leaving the argument out.
BuiltinParam In(std::string_view name, std::string_view type, std::string_view defaultValue = {}) {
  return {name, type, BuiltinMode::In, defaultValue};
}

// One function per type for the functions STANDARD overloads on NUMBER, VARCHAR2 and DATE alike.
void ForEachType(std::vector<BuiltinRoutine>& out, std::string_view name, const std::vector<std::string_view>& params) {
  // The result and every parameter take the same type, and no parameter gets a default. NVL with
  // B1 and B2 therefore becomes NVL(NUMBER, NUMBER) returning NUMBER, then the same for VARCHAR2
  // and for DATE. The three are added next to each other, in this order.
  for (std::string_view type : {kN, kV, kD}) {
    // The routine starts with an empty parameter list that the loop below fills in the order of
    // params.
    BuiltinRoutine r{name, type, {}};
    for (std::string_view p : params) r.params.push_back(In(p, type));
    out.push_back(std::move(r));
  }
}

// Overloads are separate entries with the same name, such as the four TO_CHAR, and nothing merges
// or checks them. A function called without arguments, like SYSDATE, has an empty parameter list.
// An optional argument is expressed either by a default, as in INSTR, or by a second entry without
// it, as in LPAD.
std::vector<BuiltinRoutine> StandardFunctions() {
  std::vector<BuiltinRoutine> f = {
      {"ABS", kN, {In("N", kN)}},
      {"ADD_MONTHS", kD, {In("LEFT", kD), In("RIGHT", kN)}},
      {"ASCII", kN, {In("CH", kV)}},
      {"CEIL", kN, {In("N", kN)}},
      {"CHR", kV, {In("N", kI)}},
      {"CONCAT", kV, {In("LEFT", kV), In("RIGHT", kV)}},
      {"COS", kN, {In("N", kN)}},
      {"EXP", kN, {In("N", kN)}},
      {"FLOOR", kN, {In("N", kN)}},
      {"INITCAP", kV, {In("STR", kV)}},
      {"INSTR", kI, {In("STR1", kV), In("STR2", kV), In("POS", kI, "1"), In("NTH", kI, "1")}},
      {"LAST_DAY", kD, {In("RIGHT", kD)}},
      {"LENGTH", kI, {In("CH", kV)}},
      {"LN", kN, {In("N", kN)}},
      {"LOG", kN, {In("LEFT", kN), In("RIGHT", kN)}},
      {"LOWER", kV, {In("CH", kV)}},
      {"LPAD", kV, {In("STR1", kV), In("LEN", kI), In("PAD", kV)}},
      {"LPAD", kV, {In("STR1", kV), In("LEN", kI)}},
      {"LTRIM", kV, {In("STR1", kV, "' '"), In("TSET", kV, "' '")}},
      {"MOD", kN, {In("N1", kN), In("N2", kN)}},
      {"MONTHS_BETWEEN", kN, {In("DATE1", kD), In("DATE2", kD)}},
      {"NEXT_DAY", kD, {In("LEFT", kD), In("RIGHT", kV)}},
      {"POWER", kN, {In("N", kN), In("E", kN)}},
      {"REGEXP_INSTR",
       kI,
       {In("SRCSTR", kV), In("PATTERN", kV), In("POSITION", kI, "1"), In("OCCURRENCE", kI, "1"),
        In("RETURNOPT", kI, "0"), In("MODIFIER", kV, "NULL")}},
      {"REGEXP_LIKE", kB, {In("SRCSTR", kV), In("PATTERN", kV), In("MODIFIER", kV, "NULL")}},
      {"REGEXP_REPLACE",
       kV,
       {In("SRCSTR", kV), In("PATTERN", kV), In("REPLACESTR", kV, "NULL"), In("POSITION", kI, "1"),
        In("OCCURRENCE", kI, "0"), In("MODIFIER", kV, "NULL")}},
      {"REGEXP_SUBSTR",
       kV,
       {In("SRCSTR", kV), In("PATTERN", kV), In("POSITION", kI, "1"), In("OCCURRENCE", kI, "1"),
        In("MODIFIER", kV, "NULL")}},
      {"REPLACE", kV, {In("SRCSTR", kV), In("OLDSUB", kV), In("NEWSUB", kV, "NULL")}},
      {"ROUND", kN, {In("LEFT", kN), In("RIGHT", kI, "0")}},
      {"ROUND", kD, {In("LEFT", kD), In("RIGHT", kV, "'DDD'")}},
      {"RPAD", kV, {In("STR1", kV), In("LEN", kI), In("PAD", kV)}},
      {"RPAD", kV, {In("STR1", kV), In("LEN", kI)}},
      {"RTRIM", kV, {In("STR1", kV, "' '"), In("TSET", kV, "' '")}},
      {"SIGN", kN, {In("N", kN)}},
      {"SIN", kN, {In("N", kN)}},
      {"SOUNDEX", kV, {In("CH", kV)}},
      {"SQLCODE", kI, {}},
      {"SQLERRM", kV, {}},
      {"SQLERRM", kV, {In("CODE", kI)}},
      {"SQRT", kN, {In("N", kN)}},
      {"SUBSTR", kV, {In("STR1", kV), In("POS", kI), In("LEN", kI, "2147483647")}},
      {"SYSDATE", kD, {}},
      {"SYSTIMESTAMP", "TIMESTAMP WITH TIME ZONE", {}},
      {"TAN", kN, {In("N", kN)}},
      {"TO_CHAR", kV, {In("LEFT", kD), In("RIGHT", kV)}},
      {"TO_CHAR", kV, {In("LEFT", kN)}},
      {"TO_CHAR", kV, {In("LEFT", kN), In("RIGHT", kV)}},
      {"TO_CHAR", kV, {In("LEFT", kD)}},
      {"TO_DATE", kD, {In("LEFT", kV), In("RIGHT", kV)}},
      {"TO_DATE", kD, {In("LEFT", kV)}},
      {"TO_NUMBER", kN, {In("LEFT", kV)}},
      {"TO_NUMBER", kN, {In("LEFT", kV), In("RIGHT", kV)}},
      {"TO_TIMESTAMP", "TIMESTAMP", {In("ARG", kV)}},
      {"TRANSLATE", kV, {In("STR1", kV), In("SRC", kV), In("DEST", kV)}},
      {"TRUNC", kN, {In("N", kN), In("PLACES", kI, "0")}},
      {"TRUNC", kD, {In("LEFT", kD)}},
      {"TRUNC", kD, {In("LEFT", kD), In("RIGHT", kV)}},
      {"UID", kI, {}},
      {"UPPER", kV, {In("CH", kV)}},
      {"USER", kV, {}},
      {"USERENV", kV, {In("ENVSTR", kV)}},
      {"VSIZE", kN, {In("E", kV)}},
  };
  // These calls append after the table, so their twelve entries come last and the list as a whole
  // is not alphabetical. Code that needs a sorted list must sort it.
  ForEachType(f, "DECODE", {"EXPR", "PAT", "RES"});
  // GREATEST and LEAST are listed with a single parameter per type; the entry does not express
  // that a call can pass more values.
  ForEachType(f, "GREATEST", {"PATTERN"});
  ForEachType(f, "LEAST", {"PATTERN"});
  ForEachType(f, "NVL", {"B1", "B2"});
  return f;
}

}  // namespace

// Builds the whole table anew on each call and returns it by value, so a caller that needs it
// often should keep the result.
BuiltinPackage StandardPackage() { return {"STANDARD", StandardFunctions()}; }

// RAISE_APPLICATION_ERROR has an empty result type because it is a procedure, while the others
// return a BOOLEAN. UPDATING is entered twice, once without arguments and once with a column name,
// since the two forms are overloads and not one routine with a default.
BuiltinPackage DbmsStandardPackage() {
  return {"DBMS_STANDARD",
          {
              {"DELETING", kB, {}},
              {"INSERTING", kB, {}},
              {"RAISE_APPLICATION_ERROR", {}, {In("NUM", kI), In("MSG", kV), In("KEEPERRORSTACK", kB, "FALSE")}},
              {"UPDATING", kB, {}},
              {"UPDATING", kB, {In("COLNAM", kV)}},
          }};
}

}  // namespace localdb::dictionary
