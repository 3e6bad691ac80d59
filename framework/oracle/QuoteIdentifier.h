#pragma once
// Quoting of identifiers that are spliced into SQL text.
#include <QString>

namespace framework {

// Whether `word` (compared in upper case) is one of the server's reserved words.
bool IsReservedWord(const QString& word);

// `name` as it can stand in a statement: a name already between double quotes comes back
// unchanged; a name that is plain upper case (A-Z first, then A-Z, 0-9, "_") and no reserved word
// comes back unchanged; any other name (and every name when `force` is set) comes back between
// double quotes. An empty name without `force` stays empty. Raises EErrorMessage for a name that
// holds a double quote other than an enclosing pair, or a NUL character, since such a name could
// end the quoted identifier early.
QString QuoteIdentifier(const QString& name, bool force = false);

// The owner part of a name spliced into SQL: empty for no owner or for `sessionUser` (quoted or
// not, any letter case); otherwise the owner as an identifier followed by ".".
QString OwnerPrefixFor(const QString& owner, const QString& sessionUser);

}  // namespace framework
