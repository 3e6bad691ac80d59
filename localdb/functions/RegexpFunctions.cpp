// REGEXP_LIKE, REGEXP_SUBSTR, REGEXP_INSTR, REGEXP_REPLACE, REGEXP_COUNT over std::regex
// (ECMAScript grammar; POSIX classes such as [[:alpha:]] work inside brackets as in Oracle).
// Match parameters: i (ignore case), c (case sensitive), n ('.' matches newline), m (multi-line),
// x (ignore blanks in the pattern). Positions count characters; the pattern itself is matched on
// UTF-8 bytes, so '.' stands for one byte of a multi-byte character.

#include <regex>

#include "localdb/functions/FunctionGroups.h"
#include "localdb/functions/SqlCall.h"
#include "localdb/values/Utf8.h"

namespace localdb {

namespace {

struct CompiledPattern {
    std::string key;
    std::regex regex;
};

OraError RegexError(const std::regex_error& e)
{
    switch (e.code()) {
    case std::regex_constants::error_paren: return OraError(12725);
    case std::regex_constants::error_brack: return OraError(12726);
    case std::regex_constants::error_range: return OraError(12728);
    case std::regex_constants::error_ctype: return OraError(12729);
    default: return OraError(12722);
    }
}

// Oracle's pattern in ECMAScript terms for the match parameter.
std::string Rewrite(const std::string& pattern, bool dotAll, bool extended)
{
    std::string out;
    size_t bracketStart = std::string::npos;  // where the open bracket expression began
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char ch = pattern[i];
        if (bracketStart != std::string::npos) {
            const bool first = i == bracketStart + 1 || (i == bracketStart + 2 && pattern[bracketStart + 1] == '^');
            if (ch == '[' && i + 1 < pattern.size() && pattern[i + 1] == ':') {
                const size_t end = pattern.find(":]", i + 2);
                if (end != std::string::npos) {
                    out += pattern.substr(i, end + 2 - i);
                    i = end + 1;
                    continue;
                }
            }
            if (ch == ']' && !first)
                bracketStart = std::string::npos;
            out += ch;
        } else if (ch == '\\' && i + 1 < pattern.size()) {
            out += pattern.substr(i++, 2);
        } else if (ch == '[') {
            bracketStart = i;
            out += ch;
        } else if (ch == '.' && dotAll) {
            out += "[\\s\\S]";
        } else if (!(extended && (ch == ' ' || ch == '\t' || ch == '\n'))) {
            out += ch;
        }
    }
    return out;
}

const std::regex& Compile(SqlCall& c, int patternArg, int matchArg)
{
    const std::string match = c.Has(matchArg) && !c.IsNull(matchArg) ? c.Text(matchArg) : "";
    const std::string pattern = c.Text(patternArg);
    const std::string key = match + '\n' + pattern;
    if (auto* cached = static_cast<CompiledPattern*>(sqlite3_get_auxdata(c.Context(), patternArg)))
        if (cached->key == key)
            return cached->regex;
    bool icase = false, dotAll = false, multiline = false, extended = false;
    for (char m : match) {
        switch (m) {
        case 'i': icase = true; break;
        case 'c': icase = false; break;
        case 'n': dotAll = true; break;
        case 'm': multiline = true; break;
        case 'x': extended = true; break;
        default: throw OraError(1760);
        }
    }
    auto flags = std::regex::ECMAScript;
    if (icase)
        flags |= std::regex::icase;
    if (multiline)
        flags |= std::regex::multiline;
    auto compiled = std::make_unique<CompiledPattern>();
    compiled->key = key;
    try {
        compiled->regex = std::regex(Rewrite(pattern, dotAll, extended), flags);
    } catch (const std::regex_error& e) {
        throw RegexError(e);
    }
    CompiledPattern* raw = compiled.release();
    sqlite3_set_auxdata(c.Context(), patternArg, raw, [](void* p) { delete static_cast<CompiledPattern*>(p); });
    // SQLite may have destroyed it at once when it cannot keep auxiliary data; fetch it back.
    if (auto* kept = static_cast<CompiledPattern*>(sqlite3_get_auxdata(c.Context(), patternArg)))
        return kept->regex;
    throw std::bad_alloc();
}

// Byte offset of the 1-based character position in s (ORA-01428 when below 1).
size_t ByteOffset(const std::string& s, int64_t position)
{
    if (position < 1)
        throw ArgumentOutOfRange(std::to_string(position));
    const std::vector<size_t> starts = CharacterStarts(s);
    return static_cast<size_t>(position - 1) < starts.size() ? starts[position - 1] : s.size() + 1;
}

int64_t CharPosition(const std::string& s, size_t byteOffset)
{
    return static_cast<int64_t>(CharacterCount(std::string_view(s).substr(0, byteOffset))) + 1;
}

// The occurrence-th match at or after byte offset from; false when there is none.
bool FindMatch(const std::string& s, const std::regex& re, size_t from, int64_t occurrence, std::smatch* out)
{
    if (from > s.size())
        return false;
    auto begin = s.cbegin() + static_cast<std::ptrdiff_t>(from);
    for (std::sregex_iterator it(begin, s.cend(), re), end; it != end; ++it)
        if (--occurrence == 0) {
            *out = *it;
            return true;
        }
    return false;
}

int64_t Occurrence(SqlCall& c, int arg)
{
    const int64_t n = c.Has(arg) && !c.IsNull(arg) ? c.Integer(arg) : 1;
    if (n < 1)
        throw ArgumentOutOfRange(std::to_string(n));
    return n;
}

void RegexpLike(SqlCall& c)
{
    if (c.IsNull(0) || c.IsNull(1))
        return c.ResultNull();
    const std::string s = c.Text(0);
    c.ResultInteger(std::regex_search(s, Compile(c, 1, 2)) ? 1 : 0);
}

// (s, pattern [, position [, occurrence [, match [, subexpression]]]])
void RegexpSubstr(SqlCall& c)
{
    if (c.IsNull(0) || c.IsNull(1))
        return c.ResultNull();
    const std::string s = c.Text(0);
    const std::regex& re = Compile(c, 1, 4);
    const size_t from = ByteOffset(s, c.Has(2) ? c.Integer(2) : 1);
    const int64_t group = c.Has(5) ? c.Integer(5) : 0;
    std::smatch m;
    if (!FindMatch(s, re, from, Occurrence(c, 3), &m) || group < 0 || group >= static_cast<int64_t>(m.size()))
        return c.ResultNull();
    c.ResultText(m[group].str());
}

// (s, pattern [, position [, occurrence [, return_option [, match [, subexpression]]]]])
void RegexpInstr(SqlCall& c)
{
    if (c.IsNull(0) || c.IsNull(1))
        return c.ResultNull();
    const std::string s = c.Text(0);
    const std::regex& re = Compile(c, 1, 5);
    const size_t from = ByteOffset(s, c.Has(2) ? c.Integer(2) : 1);
    const bool after = c.Has(4) && c.Integer(4) != 0;
    const int64_t group = c.Has(6) ? c.Integer(6) : 0;
    std::smatch m;
    if (!FindMatch(s, re, from, Occurrence(c, 3), &m) || group < 0 || group >= static_cast<int64_t>(m.size()) ||
        !m[group].matched)
        return c.ResultInteger(0);
    const size_t offset = from + static_cast<size_t>(m.position(group)) + (after ? m.length(group) : 0);
    c.ResultInteger(CharPosition(s, offset));
}

// Oracle's replacement text: \1..\9 are groups, \\ a backslash.
std::string Expand(const std::string& replacement, const std::smatch& m)
{
    std::string out;
    for (size_t i = 0; i < replacement.size(); ++i) {
        const char ch = replacement[i];
        if (ch == '\\' && i + 1 < replacement.size()) {
            const char next = replacement[++i];
            if (next >= '1' && next <= '9') {
                const auto group = static_cast<size_t>(next - '0');
                out += group < m.size() ? m[group].str() : "";
            } else {
                out += next;
            }
        } else {
            out += ch;
        }
    }
    return out;
}

// (s, pattern [, replacement [, position [, occurrence (0 = all) [, match]]]])
void RegexpReplace(SqlCall& c)
{
    if (c.IsNull(0))
        return c.ResultNull();
    const std::string s = c.Text(0);
    if (c.IsNull(1))
        return c.ResultText(s);
    const std::regex& re = Compile(c, 1, 5);
    const std::string replacement = c.Has(2) && !c.IsNull(2) ? c.Text(2) : "";
    const size_t from = ByteOffset(s, c.Has(3) ? c.Integer(3) : 1);
    const int64_t occurrence = c.Has(4) ? c.Integer(4) : 0;
    if (occurrence < 0)
        throw ArgumentOutOfRange(std::to_string(occurrence));
    if (from > s.size())
        return c.ResultText(s);
    std::string out = s.substr(0, from);
    size_t copied = from;
    int64_t seen = 0;
    const auto begin = s.cbegin() + static_cast<std::ptrdiff_t>(from);
    for (std::sregex_iterator it(begin, s.cend(), re), end; it != end; ++it) {
        ++seen;
        if (occurrence != 0 && seen != occurrence)
            continue;
        const size_t at = from + static_cast<size_t>(it->position());
        out += s.substr(copied, at - copied) + Expand(replacement, *it);
        copied = at + static_cast<size_t>(it->length());
        if (occurrence != 0)
            break;
    }
    c.ResultText(out + s.substr(copied));
}

// (s, pattern [, position [, match]])
void RegexpCount(SqlCall& c)
{
    if (c.IsNull(0) || c.IsNull(1))
        return c.ResultNull();
    const std::string s = c.Text(0);
    const std::regex& re = Compile(c, 1, 3);
    const size_t from = ByteOffset(s, c.Has(2) ? c.Integer(2) : 1);
    if (from > s.size())
        return c.ResultInteger(0);
    const auto begin = s.cbegin() + static_cast<std::ptrdiff_t>(from);
    c.ResultInteger(std::distance(std::sregex_iterator(begin, s.cend(), re), std::sregex_iterator()));
}

constexpr ScalarSpec kRegexpSpecs[] = {
    {"ora_regexp_like", 2, 3, true, ScalarThunk<RegexpLike>},
    {"ora_regexp_substr", 2, 6, true, ScalarThunk<RegexpSubstr>},
    {"ora_regexp_instr", 2, 7, true, ScalarThunk<RegexpInstr>},
    {"ora_regexp_replace", 2, 6, true, ScalarThunk<RegexpReplace>},
    {"ora_regexp_count", 2, 4, true, ScalarThunk<RegexpCount>},
};

}  // namespace

void RegisterRegexpFunctions(sqlite3* db, FunctionHost& host)
{
    RegisterScalars(db, host, kRegexpSpecs, std::size(kRegexpSpecs));
}

}  // namespace localdb
