// Character functions with Oracle's rules: positions and lengths count characters of UTF-8 text
// (the ...B forms count bytes), '' is NULL, NULL arguments give NULL unless Oracle says otherwise.

#include <algorithm>

#include "localdb/functions/FunctionGroups.h"
#include "localdb/functions/SqlCall.h"
#include "localdb/values/NumberFormat.h"
#include "localdb/values/Utf8.h"

namespace localdb {

namespace {

// SUBSTR's window over n units: [start, start + length) 0-based, or false for NULL.
bool SubstrWindow(int64_t n, int64_t position, bool hasLength, double length, int64_t* start, int64_t* count) {
  if (position == 0) position = 1;
  const int64_t first = position > 0 ? position - 1 : n + position;
  if (first < 0 || first >= n) return false;
  int64_t take = n - first;
  if (hasLength) {
    if (length < 1) return false;
    take = std::min<int64_t>(take, static_cast<int64_t>(std::min(length, 9e18)));
  }
  *start = first;
  *count = take;
  return true;
}

void Substr(SqlCall& c) {
  if (c.AnyNull()) return c.ResultNull();
  const std::string s = c.Text(0);
  const std::vector<size_t> starts = CharacterStarts(s);
  int64_t first = 0, count = 0;
  if (!SubstrWindow(static_cast<int64_t>(starts.size()) - 1, c.Integer(1), c.Has(2), c.Has(2) ? c.Real(2) : 0, &first,
                    &count))
    return c.ResultNull();
  c.ResultText(s.substr(starts[first], starts[first + count] - starts[first]));
}

void SubstrB(SqlCall& c) {
  if (c.AnyNull()) return c.ResultNull();
  const std::string s = c.Text(0);
  int64_t first = 0, count = 0;
  if (!SubstrWindow(static_cast<int64_t>(s.size()), c.Integer(1), c.Has(2), c.Has(2) ? c.Real(2) : 0, &first, &count))
    return c.ResultNull();
  c.ResultText(s.substr(first, count));
}

// INSTR(s, sub [, position [, occurrence]]): a negative position searches backwards from that
// character counted from the end.
void Instr(SqlCall& c) {
  if (c.AnyNull()) return c.ResultNull();
  const std::string s = c.Text(0);
  const std::string sub = c.Text(1);
  const int64_t position = c.Has(2) ? c.Integer(2) : 1;
  const int64_t occurrence = c.Has(3) ? c.Integer(3) : 1;
  if (occurrence <= 0) throw ArgumentOutOfRange(std::to_string(occurrence));
  const std::vector<size_t> starts = CharacterStarts(s);
  const auto n = static_cast<int64_t>(starts.size()) - 1;
  if (position == 0 || n == 0) return c.ResultInteger(0);
  auto matchesAt = [&](int64_t index) { return s.compare(starts[index], sub.size(), sub) == 0; };
  int64_t found = 0;
  if (position > 0) {
    for (int64_t i = position - 1; i < n; ++i)
      if (matchesAt(i) && ++found == occurrence) return c.ResultInteger(i + 1);
  } else {
    for (int64_t i = n + position; i >= 0; --i)
      if (matchesAt(i) && ++found == occurrence) return c.ResultInteger(i + 1);
  }
  c.ResultInteger(0);
}

void Length(SqlCall& c) {
  if (c.IsNull(0)) return c.ResultNull();
  if (c.Type(0) == SQLITE_BLOB) return c.ResultInteger(sqlite3_value_bytes(c.Value(0)));
  c.ResultInteger(static_cast<int64_t>(CharacterCount(c.Text(0))));
}

void LengthB(SqlCall& c) {
  if (c.IsNull(0)) return c.ResultNull();
  if (c.Type(0) == SQLITE_BLOB) return c.ResultInteger(sqlite3_value_bytes(c.Value(0)));
  c.ResultInteger(static_cast<int64_t>(c.Text(0).size()));
}

void Upper(SqlCall& c) { c.IsNull(0) ? c.ResultNull() : c.ResultText(ToUpper(c.Text(0))); }
void Lower(SqlCall& c) { c.IsNull(0) ? c.ResultNull() : c.ResultText(ToLower(c.Text(0))); }

void InitCap(SqlCall& c) {
  if (c.IsNull(0)) return c.ResultNull();
  const std::string s = c.Text(0);
  std::string out;
  bool wordStart = true;
  for (size_t at = 0; at < s.size();) {
    const uint32_t cp = DecodeCodePoint(s, at);
    const bool alnum = IsLetterOrDigit(cp);
    out += EncodeCodePoint(alnum ? (wordStart ? UpperOf(cp) : LowerOf(cp)) : cp);
    wordStart = !alnum;
  }
  c.ResultText(out);
}

// Trims characters of set from the chosen ends.
std::string TrimSet(std::string_view s, std::string_view set, bool leading, bool trailing) {
  std::vector<std::string_view> chars = SplitCharacters(s);
  const std::vector<std::string_view> setChars = SplitCharacters(set);
  auto inSet = [&](std::string_view ch) { return std::find(setChars.begin(), setChars.end(), ch) != setChars.end(); };
  size_t first = 0, last = chars.size();
  while (leading && first < last && inSet(chars[first])) ++first;
  while (trailing && last > first && inSet(chars[last - 1])) --last;
  std::string out;
  for (size_t i = first; i < last; ++i) out += chars[i];
  return out;
}

void LTrim(SqlCall& c) {
  c.AnyNull() ? c.ResultNull() : c.ResultText(TrimSet(c.Text(0), c.Has(1) ? c.Text(1) : " ", true, false));
}
void RTrim(SqlCall& c) {
  c.AnyNull() ? c.ResultNull() : c.ResultText(TrimSet(c.Text(0), c.Has(1) ? c.Text(1) : " ", false, true));
}

// ora_trim(s) trims blanks at both ends; ora_trim(mode, c, s) is TRIM(mode c FROM s) with mode
// 'LEADING', 'TRAILING' or 'BOTH'.
void Trim(SqlCall& c) {
  if (c.Count() == 1) return c.IsNull(0) ? c.ResultNull() : c.ResultText(TrimSet(c.Text(0), " ", true, true));
  if (c.Count() != 3) throw ServerError(909);
  if (c.IsNull(1) || c.IsNull(2)) return c.ResultNull();
  const std::string set = c.Text(1);
  if (CharacterCount(set) != 1) throw ServerError(30001);
  const std::string mode = c.IsNull(0) ? "BOTH" : ToUpper(c.Text(0));
  if (mode != "LEADING" && mode != "TRAILING" && mode != "BOTH") throw ServerError(1760);
  c.ResultText(TrimSet(c.Text(2), set, mode != "TRAILING", mode != "LEADING"));
}

void Pad(SqlCall& c, bool left) {
  if (c.AnyNull()) return c.ResultNull();
  const double wanted = c.Real(1);
  if (wanted < 1) return c.ResultNull();
  const auto width = static_cast<size_t>(std::min(wanted, 32767.0));
  const std::string s = c.Text(0);
  const std::vector<size_t> starts = CharacterStarts(s);
  const size_t have = starts.size() - 1;
  if (have >= width) return c.ResultText(s.substr(0, starts[width]));
  const std::string padText = c.Has(2) ? c.Text(2) : std::string(" ");
  const std::vector<std::string_view> pad = SplitCharacters(padText);
  std::string fill;
  for (size_t i = 0; i < width - have; ++i) fill += pad[i % pad.size()];
  c.ResultText(left ? fill + s : s + fill);
}

void LPad(SqlCall& c) { Pad(c, true); }
void RPad(SqlCall& c) { Pad(c, false); }

void Replace(SqlCall& c) {
  if (c.IsNull(0)) return c.ResultNull();
  const std::string s = c.Text(0);
  if (c.IsNull(1)) return c.ResultText(s);
  const std::string search = c.Text(1);
  const std::string with = c.Has(2) && !c.IsNull(2) ? c.Text(2) : std::string();
  std::string out;
  size_t at = 0;
  for (size_t hit; (hit = s.find(search, at)) != std::string::npos; at = hit + search.size()) {
    c.CheckLength(out.size() + (hit - at) + with.size());
    out.append(s, at, hit - at).append(with);
  }
  c.CheckLength(out.size() + (s.size() - at));
  c.ResultText(out.append(s, at));
}

void Translate(SqlCall& c) {
  if (c.AnyNull()) return c.ResultNull();
  const std::string fromText = c.Text(1);
  const std::string toText = c.Text(2);
  const std::vector<std::string_view> from = SplitCharacters(fromText);
  const std::vector<std::string_view> to = SplitCharacters(toText);
  const std::string s = c.Text(0);
  std::string out;
  for (std::string_view ch : SplitCharacters(s)) {
    const auto hit = std::find(from.begin(), from.end(), ch);
    if (hit == from.end()) out += ch;
    else if (static_cast<size_t>(hit - from.begin()) < to.size()) out += to[hit - from.begin()];
  }
  c.ResultText(out);
}

// CONCAT and the || operator: NULL operands count as empty; an empty result is NULL.
void Concat(SqlCall& c) {
  std::string out;
  for (int i = 0; i < c.Count(); ++i)
    if (!c.IsNull(i)) {
      // A number converts with the session's decimal character.
      const std::string text = c.IsNumeric(i) ? FormatNumber(c.Num(i), c.Host().Nls()) : c.Text(i);
      c.CheckLength(out.size() + text.size());
      out += text;
    }
  c.ResultText(out);
}

void Ascii(SqlCall& c) {
  if (c.IsNull(0)) return c.ResultNull();
  const std::string s = c.Text(0);
  const std::string_view first = SplitCharacters(s).front();
  int64_t code = 0;
  for (unsigned char b : first) code = code * 256 + b;
  c.ResultInteger(code);
}

// CHR(n): the bytes of n in the database character set (AL32UTF8), most significant first.
void Chr(SqlCall& c) {
  if (c.IsNull(0)) return c.ResultNull();
  int64_t n = c.Integer(0);
  if (n < 0 || n > 0xFFFFFFFFLL) throw ArgumentOutOfRange(std::to_string(n));
  std::string bytes;
  do {
    bytes.insert(bytes.begin(), static_cast<char>(n & 0xFF));
    n >>= 8;
  } while (n > 0);
  sqlite3_result_text(c.Context(), bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
}

void Reverse(SqlCall& c) {
  if (c.IsNull(0)) return c.ResultNull();
  const std::string s = c.Text(0);
  std::vector<std::string_view> chars = SplitCharacters(s);
  std::string out;
  for (auto it = chars.rbegin(); it != chars.rend(); ++it) out += *it;
  c.ResultText(out);
}

void Soundex(SqlCall& c) {
  if (c.IsNull(0)) return c.ResultNull();
  static const char kCodes[] = "01230120022455012623010202";  // A..Z
  std::string out;
  char last = 0;
  for (char ch : ToUpper(c.Text(0))) {
    if (ch < 'A' || ch > 'Z') continue;
    const char code = kCodes[ch - 'A'];
    if (out.empty()) {
      out += ch;
    } else if (code != '0' && code != last) {
      out += code;
    }
    if (ch != 'H' && ch != 'W') last = code;
    if (out.size() == 4) break;
  }
  if (!out.empty()) out.resize(4, '0');
  c.ResultText(out);
}

// LENGTHB and VSIZE of national text: its bytes in AL16UTF16, the national character set (two a
// character, four for one beyond the Basic Multilingual Plane).
void Utf16Bytes(SqlCall& c) {
  if (c.IsNull(0)) return c.ResultNull();
  int64_t bytes = 0;
  for (const char ch : c.Text(0)) {
    const auto byte = static_cast<unsigned char>(ch);
    if ((byte & 0xC0) != 0x80) bytes += byte >= 0xF0 ? 4 : 2;
  }
  c.ResultInteger(bytes);
}

constexpr ScalarSpec kStringSpecs[] = {
    {"ora_substr", 2, 3, true, ScalarThunk<Substr>},   {"ora_substrb", 2, 3, true, ScalarThunk<SubstrB>},
    {"ora_instr", 2, 4, true, ScalarThunk<Instr>},     {"ora_length", 1, 1, true, ScalarThunk<Length>},
    {"ora_lengthb", 1, 1, true, ScalarThunk<LengthB>}, {"ora_upper", 1, 1, true, ScalarThunk<Upper>},
    {"ora_lower", 1, 1, true, ScalarThunk<Lower>},     {"ora_initcap", 1, 1, true, ScalarThunk<InitCap>},
    {"ora_ltrim", 1, 2, true, ScalarThunk<LTrim>},     {"ora_rtrim", 1, 2, true, ScalarThunk<RTrim>},
    {"ora_trim", 1, 1, true, ScalarThunk<Trim>},       {"ora_trim", 3, 3, true, ScalarThunk<Trim>},
    {"ora_lpad", 2, 3, true, ScalarThunk<LPad>},       {"ora_rpad", 2, 3, true, ScalarThunk<RPad>},
    {"ora_replace", 2, 3, true, ScalarThunk<Replace>}, {"ora_translate", 3, 3, true, ScalarThunk<Translate>},
    {"ora_concat", 1, -1, true, ScalarThunk<Concat>},  {"ora_ascii", 1, 1, true, ScalarThunk<Ascii>},
    {"ora_chr", 1, 1, true, ScalarThunk<Chr>},         {"ora_reverse", 1, 1, true, ScalarThunk<Reverse>},
    {"ora_soundex", 1, 1, true, ScalarThunk<Soundex>}, {"ora_utf16_bytes", 1, 1, true, ScalarThunk<Utf16Bytes>},
};

}  // namespace

void RegisterStringFunctions(sqlite3* db, FunctionHost& host) {
  RegisterScalars(db, host, kStringSpecs, std::size(kStringSpecs));
}

}  // namespace localdb
