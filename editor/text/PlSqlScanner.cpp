/*
 * Scans PL/SQL text into one style byte per text byte and one record per line holding the fold
 * depth at its start and end and the state to carry on. Each step consumes one token, or one
 * line's share of a comment or string, so a construct can continue over line ends and over
 * separate calls. Words are folded to lower case and looked up in the keyword groups, and the
 * resulting style decides whether they may open or close a fold. The line state packs into one
 * integer, which lets the editor store it per line and resume from there.
 */
#include "editor/text/PlSqlScanner.h"

#include "editor/text/PlSqlKeywords.h"

#include <algorithm>
#include <array>
#include <unordered_set>

namespace editor {

namespace {

using WordSet = std::unordered_set<std::string_view>;

// The keyword groups, most specific first: a word in several groups takes the first one's style.
struct KeywordGroups {
  // The tests in KeywordStyle() decide which group wins, not the order of these members. The sets
  // hold views into the constant tables and copy no text.
  WordSet datatypes, exceptions, sqlplus, packages, functions, sqlWords, plsqlWords;
  KeywordGroups()
      : datatypes(Datatypes().begin(), Datatypes().end()),
        exceptions(PredefinedExceptions().begin(), PredefinedExceptions().end()),
        sqlplus(SqlPlusCommands().begin(), SqlPlusCommands().end()),
        packages(OraclePackages().begin(), OraclePackages().end()),
        functions(SqlFunctions().begin(), SqlFunctions().end()),
        sqlWords(SqlKeyWords().begin(), SqlKeyWords().end()),
        plsqlWords(PlSqlKeyWords().begin(), PlSqlKeyWords().end()) {}
};

const KeywordGroups& Groups() {
  // Built on first use and then shared, so the sets are not filled again for each scan.
  static const KeywordGroups groups;
  return groups;
}

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
// Characters not listed here, such as * and %, keep the default style.
bool IsSymbol(unsigned char c) {
  return c == '/' || c == ',' || c == '.' || c == ';' || c == ':' || c == '(' || c == ')' || c == '=' || c == '<' ||
         c == '>' || c == '+' || c == '-';
}

// A lower-case copy of a short word in a fixed buffer; empty when too long to be a keyword.
class LowerWord {
public:
  // Accepts up to 63 characters; only A to Z are folded and other bytes are copied as they are.
  explicit LowerWord(std::string_view word) {
    if (word.size() >= m_buffer.size()) return;
    std::transform(word.begin(), word.end(), m_buffer.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; });
    m_size = word.size();
  }
  // The view points into this object and must not outlive it.
  std::string_view view() const { return {m_buffer.data(), m_size}; }

private:
  std::array<char, 64> m_buffer{};
  size_t m_size = 0;
};

// One bit of the awaiting mask per level, matching the 16 bits that Pack() stores.
constexpr int kMaxTrackedDepth = 16;
// Also serves as the 10-bit mask in Unpack(), so it must stay one less than a power of two.
constexpr int kMaxDepth = 1023;

class Scanner {
public:
  Scanner(std::string_view text, TPlSqlLineState state, std::vector<uint8_t>& styles, std::vector<TPlSqlLine>& lines)
      : m_text(text), m_state(state), m_styles(styles), m_lines(lines) {}

  void Run() {
    m_styles.assign(m_text.size(), psDefault);
    BeginLine();
    while (m_pos < m_text.size()) Step();
    // Text ending in a newline gets no extra record: both a and b on two lines yield two records
    // with or without a final newline, while empty text yields one. The caller should pass an
    // empty line list, since this test looks at its size.
    if (!m_lineEmpty || m_lines.empty() || m_text.empty()) EndLine();
  }

private:
  unsigned char At(size_t i) const { return i < m_text.size() ? static_cast<unsigned char>(m_text[i]) : 0; }
  bool AtLineEnd(size_t i) const { return At(i) == '\n' || At(i) == '\r'; }
  void Style(size_t from, size_t to, TPlSqlStyle style) {
    std::fill(m_styles.begin() + static_cast<std::ptrdiff_t>(from), m_styles.begin() + static_cast<std::ptrdiff_t>(to),
              style);
  }

  void BeginLine() {
    m_depthAtStart = m_state.depth;
    m_firstOnLine = true;
    m_lineEmpty = true;
  }
  void EndLine() { m_lines.push_back({m_depthAtStart, m_state.depth, m_state}); }

  void Open(bool awaiting) {
    if (m_state.depth >= kMaxDepth) return;
    ++m_state.depth;
    SetAwaiting(m_state.depth, awaiting);
  }
  // Does nothing at depth 0, so a surplus END cannot make the depth negative. Clearing the bit
  // keeps closed levels out of the packed state.
  void Close() {
    if (m_state.depth == 0) return;
    SetAwaiting(m_state.depth, false);
    --m_state.depth;
  }
  void SetAwaiting(int depth, bool on) {
    if (depth < 1 || depth > kMaxTrackedDepth) return;
    const uint32_t bit = 1u << (depth - 1);
    m_state.awaiting = on ? (m_state.awaiting | bit) : (m_state.awaiting & ~bit);
  }
  // True when the innermost block was opened by a header and its BEGIN has not come yet.
  bool Awaiting() const {
    const int d = m_state.depth;
    return d >= 1 && d <= kMaxTrackedDepth && (m_state.awaiting & (1u << (d - 1))) != 0;
  }

  void Step() {
    m_lineEmpty = false;
    // The carried mode is checked before any character, because a line can start inside a comment
    // or string.
    if (m_state.mode == TPlSqlLineState::BlockComment) return BlockComment();
    if (m_state.mode == TPlSqlLineState::String) return StringBody();
    const unsigned char c = At(m_pos);
    if (c == '\n' || c == '\r') return LineBreak();
    if (c == ' ' || c == '\t' || c == '\f') {
      ++m_pos;
      return;
    }
    // Comments are tested before symbols, since - and / are symbols as well.
    if (c == '-' && At(m_pos + 1) == '-') return LineComment();
    if (c == '/' && At(m_pos + 1) == '*') {
      Token();
      Style(m_pos, m_pos + 2, psComment);
      m_pos += 2;
      m_state.mode = TPlSqlLineState::BlockComment;
      // A comment counts as a fold level. Closed on the same line, it leaves the depth unchanged
      // and makes no fold; running on, it makes its first line a fold header.
      Open(false);
      return;
    }
    if (c == '\'') {
      Token();
      Style(m_pos, m_pos + 1, psString);
      ++m_pos;
      m_state.mode = TPlSqlLineState::String;
      return;
    }
    if (c == '"') return QuotedName();
    if (IsDigit(c)) return Number();
    if (IsWordStart(c)) return Word();
    if (c == '@' && m_firstOnLine) {
      Token();
      const size_t end = At(m_pos + 1) == '@' ? m_pos + 2 : m_pos + 1;
      Style(m_pos, end, psSqlPlusCommands);
      m_pos = end;
      return;
    }
    Token();
    if (IsSymbol(c)) {
      Style(m_pos, m_pos + 1, psSymbol);
      // A declaration without a body ends here. After procedure p; a later IS, as in a cursor,
      // must not open a block.
      if (c == ';') m_state.pendingDecl = false;
      if (c == '(') Open(false);
      if (c == ')') Close();
    }
    ++m_pos;
  }

  // Any token but END ends the meaning "after END".
  void Token() {
    m_state.afterEnd = false;
    m_firstOnLine = false;
  }

  void LineBreak() {
    // A carriage return and line feed pair counts as one break.
    m_pos += (At(m_pos) == '\r' && At(m_pos + 1) == '\n') ? 2 : 1;
    EndLine();
    BeginLine();
  }

  void LineComment() {
    size_t end = m_pos;
    while (end < m_text.size() && !AtLineEnd(end)) ++end;
    Style(m_pos, end, psComment);
    m_pos = end;
  }

  void BlockComment() {
    size_t end = m_pos;
    while (end < m_text.size() && !AtLineEnd(end)) {
      if (At(end) == '*' && At(end + 1) == '/') {
        end += 2;
        m_state.mode = TPlSqlLineState::Code;
        Close();
        break;
      }
      ++end;
    }
    Style(m_pos, end, psComment);
    m_pos = end;
    // If the comment has closed, the next step handles the line break as ordinary code.
    if (m_state.mode != TPlSqlLineState::Code && AtLineEnd(m_pos)) LineBreak();
  }

  void StringBody() {
    size_t end = m_pos;
    while (end < m_text.size() && !AtLineEnd(end)) {
      if (At(end) == '\'') {
        // A doubled quote is text, so the string goes on after it.
        if (At(end + 1) == '\'') {
          end += 2;
          continue;
        }
        ++end;
        m_state.mode = TPlSqlLineState::Code;
        break;
      }
      ++end;
    }
    Style(m_pos, end, psString);
    m_pos = end;
    if (m_state.mode != TPlSqlLineState::Code && AtLineEnd(m_pos)) LineBreak();
  }

  void QuotedName() {
    Token();
    size_t end = m_pos + 1;
    while (end < m_text.size() && !AtLineEnd(end) && At(end) != '"') ++end;
    // Unlike a string, a quoted name left open ends with its line and carries no mode over.
    if (At(end) == '"') ++end;
    Style(m_pos, end, psIdentifier);
    m_pos = end;
  }

  size_t Digits(size_t from) const {
    while (IsDigit(At(from))) ++from;
    return from;
  }

  void Number() {
    Token();
    size_t end = Digits(m_pos);
    // The dot needs a digit after it, so in 1..10 the number is just 1 and the range dots remain
    // symbols.
    if (At(end) == '.' && IsDigit(At(end + 1))) end = Digits(end + 1);
    if ((At(end) == 'e' || At(end) == 'E')) {
      size_t exponent = end + 1;
      if (At(exponent) == '+' || At(exponent) == '-') ++exponent;
      // Without a digit the exponent is not taken: 2e gives the number 2 and leaves the e for the
      // next step.
      if (IsDigit(At(exponent))) end = Digits(exponent);
    }
    Style(m_pos, end, psNumber);
    m_pos = end;
  }

  size_t WordEnd(size_t from) const {
    while (IsWordChar(At(from))) ++from;
    return from;
  }

  void Word() {
    // Saved now because Token() clears the flag; wasAfterEnd below is saved for the same reason.
    const bool first = m_firstOnLine;
    const size_t end = WordEnd(m_pos);
    const LowerWord word(m_text.substr(m_pos, end - m_pos));
    if (At(end) == '.' && IsWordStart(At(end + 1))) {
      const size_t memberEnd = WordEnd(end + 1);
      const LowerWord dotted(m_text.substr(m_pos, memberEnd - m_pos));
      TPlSqlStyle style = psDefault;
      // The prefix is enough here, so dbms_output.put_line is styled as one piece without a table
      // lookup.
      if (word.view().size() > 5 && word.view().substr(0, 5) == "dbms_") style = psPublicPackageProcedure;
      else if (Groups().exceptions.count(dotted.view())) style = psPredefinedExceptions;
      if (style != psDefault) {
        Token();
        Style(m_pos, memberEnd, style);
        m_pos = memberEnd;
        return;
      }
    }
    const TPlSqlStyle style = KeywordStyle(word.view(), first);
    Style(m_pos, end, style);
    m_pos = end;
    // Leaves before the block logic. Otherwise the apostrophe in a line such as prompt it's done
    // would start a string that ran on into the following lines.
    if (first && IsProseCommand(word.view())) return ProseLine(word.view());
    const bool wasAfterEnd = m_state.afterEnd;
    Token();
    if (style != psIdentifier) Block(word.view(), wasAfterEnd);
  }

  // SQL*Plus remarks and prompts: the rest of the line is prose, not code.
  static bool IsProseCommand(std::string_view w) { return w == "rem" || w == "remark" || w == "pro" || w == "prompt"; }
  void ProseLine(std::string_view w) {
    Token();
    size_t end = m_pos;
    while (end < m_text.size() && !AtLineEnd(end)) ++end;
    Style(m_pos, end, (w == "rem" || w == "remark") ? psComment : psDefault);
    m_pos = end;
  }

  // How a keyword opens or closes a foldable block.
  void Block(std::string_view w, bool afterEnd) {
    if (w == "end") {
      Close();
      m_state.afterEnd = true;
    } else if (w == "if" || w == "loop" || w == "case") {
      // In END IF or END LOOP the keyword belongs to the END, which has already closed the block.
      if (!afterEnd) Open(false);
    } else if (w == "begin") {
      // Joins the block its header opened. For procedure p is, begin, end, the depth goes to 1 at
      // IS, stays 1 at BEGIN and returns to 0 at END.
      if (Awaiting()) SetAwaiting(m_state.depth, false);
      else Open(false);
    } else if (w == "declare") {
      // After a trigger header the block is already open, so DECLARE adds no level.
      if (!Awaiting()) Open(true);
    } else if (w == "package" || w == "procedure" || w == "function") {
      m_state.pendingDecl = true;
    } else if (w == "trigger") {
      // A trigger header has no IS or AS to wait for, so its block opens at once.
      Open(true);
    } else if ((w == "is" || w == "as") && m_state.pendingDecl) {
      m_state.pendingDecl = false;
      Open(true);
    }
  }

  std::string_view m_text;
  TPlSqlLineState m_state;
  std::vector<uint8_t>& m_styles;
  std::vector<TPlSqlLine>& m_lines;
  size_t m_pos = 0;
  int m_depthAtStart = 0;
  bool m_firstOnLine = true;
  bool m_lineEmpty = true;
};

}  // namespace

// Bits 0 and 1 hold the mode, 2 to 11 the depth, 12 and 13 the two flags, and 14 to 29 the
// awaiting mask. Depth 3 with a pending declaration adds 12 + 4096 = 4108 to the mode. Unpack()
// must mirror this layout.
int TPlSqlLineState::Pack() const {
  return static_cast<int>(mode) | (std::min(depth, kMaxDepth) << 2) | (pendingDecl ? 1 << 12 : 0) |
         (afterEnd ? 1 << 13 : 0) | static_cast<int>((awaiting & 0xFFFFu) << 14);
}

TPlSqlLineState TPlSqlLineState::Unpack(int packed) {
  TPlSqlLineState state;
  state.mode = static_cast<Mode>(packed & 3);
  state.depth = (packed >> 2) & kMaxDepth;
  state.pendingDecl = (packed >> 12) & 1;
  state.afterEnd = (packed >> 13) & 1;
  state.awaiting = static_cast<uint32_t>(packed >> 14) & 0xFFFFu;
  return state;
}

// Expects a lower-case word. At the start of a line execute is a SQL*Plus command; elsewhere it is
// a reserved word.
TPlSqlStyle KeywordStyle(std::string_view word, bool firstOnLine) {
  const KeywordGroups& g = Groups();
  if (g.datatypes.count(word)) return psDatatypes;
  if (g.exceptions.count(word)) return psPredefinedExceptions;
  if (firstOnLine && g.sqlplus.count(word)) return psSqlPlusCommands;
  if (g.packages.count(word)) return psOraclePackages;
  if (g.functions.count(word)) return psSqlFunctions;
  if (g.sqlWords.count(word)) return psReservedWord;
  if (g.plsqlWords.count(word)) return psReservedPlSqlWord;
  return psIdentifier;
}

void ScanPlSql(std::string_view text, TPlSqlLineState state, std::vector<uint8_t>& styles,
               std::vector<TPlSqlLine>& lines) {
  Scanner(text, state, styles, lines).Run();
}

}  // namespace editor
