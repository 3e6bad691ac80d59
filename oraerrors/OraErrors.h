#pragma once
// Oracle's error codes and the server's message texts, one table for every layer.
//
// A message is Oracle's template: each "%s" stands for one argument, filled in order; arguments
// not given are empty, as Oracle's own SQLERRM shows them ("ORA-00904: : invalid identifier").
// The full text of an error is "ORA-nnnnn: message".
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace ora {

// Codes raised by name.
inline constexpr int kUniqueViolated = 1;
inline constexpr int kRecursionTooDeep = 36;
inline constexpr int kInternalError = 600;
inline constexpr int kInvalidStatement = 900;
inline constexpr int kInvalidCreate = 901;
inline constexpr int kInvalidDatatype = 902;
inline constexpr int kInvalidTableName = 903;
inline constexpr int kInvalidIdentifier = 904;
inline constexpr int kMissingKeyword = 905;
inline constexpr int kMissingLeftParen = 906;
inline constexpr int kMissingRightParen = 907;
inline constexpr int kMissingNull = 908;
inline constexpr int kInvalidArgumentCount = 909;
inline constexpr int kInvalidCharacter = 911;
inline constexpr int kMissingComma = 917;
inline constexpr int kInvalidRelationalOperator = 920;
inline constexpr int kUnexpectedEnd = 921;
inline constexpr int kMissingOrInvalidOption = 922;
inline constexpr int kFromNotFound = 923;
inline constexpr int kMissingBy = 924;
inline constexpr int kMissingInto = 925;
inline constexpr int kMissingValues = 926;
inline constexpr int kMissingEqualSign = 927;
inline constexpr int kMissingSelect = 928;
inline constexpr int kMissingIdentifier = 931;
inline constexpr int kNotProperlyEnded = 933;
inline constexpr int kMissingExpression = 936;
inline constexpr int kInvalidAlter = 940;
inline constexpr int kTableNotFound = 942;
inline constexpr int kMissingTo = 946;
inline constexpr int kInvalidDrop = 950;
inline constexpr int kMissingOn = 969;
inline constexpr int kMissingSet = 971;
inline constexpr int kIdentifierTooLong = 972;
inline constexpr int kInvalidUsername = 987;
inline constexpr int kInvalidPassword = 988;
inline constexpr int kInvalidPrivilege = 990;
inline constexpr int kCancelled = 1013;
inline constexpr int kCannotInsertNull = 1400;
inline constexpr int kCannotUpdateToNull = 1407;
inline constexpr int kArgumentOutOfRange = 1428;
inline constexpr int kInvalidNumber = 1722;
inline constexpr int kPrecisionOutOfRange = 1727;
inline constexpr int kScaleOutOfRange = 1728;
inline constexpr int kInvalidAlterTableOption = 1735;
inline constexpr int kMissingDoubleQuote = 1740;
inline constexpr int kZeroLengthIdentifier = 1741;
inline constexpr int kCommentNotTerminated = 1742;
inline constexpr int kInvalidColumnSpec = 1747;
inline constexpr int kStringNotTerminated = 1756;
inline constexpr int kStringLiteralRequired = 1780;
inline constexpr int kMissingUserOrRole = 1935;
inline constexpr int kIdentifiedByRequired = 1938;
inline constexpr int kRemoteDatabaseNotFound = 2019;
inline constexpr int kInvalidResourceLimit = 2377;
inline constexpr int kInvalidAlterSessionOption = 2248;
inline constexpr int kConstraintNotAllowed = 2253;
inline constexpr int kNeedDatatype = 2263;
inline constexpr int kCheckViolated = 2290;
inline constexpr int kParentKeyNotFound = 2291;
inline constexpr int kChildRecordFound = 2292;
inline constexpr int kNotConnected = 3114;
inline constexpr int kInvalidTruncate = 3290;
inline constexpr int kObjectNotFound = 4043;
inline constexpr int kPlsqlCompileError = 6550;  // "line L, column C:\nPLS-nnnnn: ..."
inline constexpr int kNotAProcedure = 6576;
inline constexpr int kValueTooLarge = 12899;

// Oracle's message template for code; "" for a code the table does not hold.
std::string_view MessageTemplate(int code);

// The message of code with its arguments filled in (no "ORA-" prefix).
std::string Message(int code, std::initializer_list<std::string_view> args = {});

// "ORA-nnnnn: message".
std::string FormatError(int code, std::string_view message);

// The full text of code with its arguments: "ORA-nnnnn: " + Message(code, args).
std::string ErrorText(int code, std::initializer_list<std::string_view> args = {});

// The code of a text that starts with "ORA-nnnnn:", else nothing.
std::optional<int> ParseErrorCode(std::string_view text);

// The PL/SQL compiler's messages, a table of their own (PLS codes overlap ORA codes).
// Its template for code; "" for a code the table does not hold.
std::string_view PlsTemplate(int code);
// "PLS-nnnnn: message" with the arguments filled in as Message fills them.
std::string PlsText(int code, std::initializer_list<std::string_view> args = {});

}  // namespace ora
