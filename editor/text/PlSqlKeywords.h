#pragma once
// The word groups of the "PL/SQL" lexer, lower case, each in ascending order.
#include <span>
#include <string_view>

namespace editor {

std::span<const std::string_view> SqlKeyWords();           // "Key words"
std::span<const std::string_view> PlSqlKeyWords();         // "PL/SQL Key words"
std::span<const std::string_view> SqlFunctions();          // "SQL Functions"
std::span<const std::string_view> OraclePackages();        // "Default Oracle Packages"
std::span<const std::string_view> SqlPlusCommands();       // "SQL*Plus Meta Commands"
std::span<const std::string_view> PredefinedExceptions();  // "Predefined Exceptions"
std::span<const std::string_view> Datatypes();             // "Datatypes"

}  // namespace editor
