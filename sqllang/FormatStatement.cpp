// Layout of one statement: clause keywords start lines, list items break at their commas,
// AND and OR break in conditions, a subquery lines up after its parenthesis.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "sqllang/FormatLayout.h"
#include "sqllang/FormatWords.h"
#include "sqllang/Keywords.h"
#include "sqllang/Lexer.h"

namespace sqllang::format {
namespace {

// The clause a frame is in decides its list kind, whether its AND and OR break, and where its
// items start. ClauseAt finds the others by keyword, but Condition is set by the StatementLayout
// constructor for a bare PL/SQL condition. Other starts a line and carries neither a list nor a
// condition.
enum class Clause : std::uint8_t {
  None,
  Select,
  From,
  Where,
  GroupBy,
  Having,
  OrderBy,
  ConnectBy,
  StartWith,
  Into,
  Set,
  Values,
  Returning,
  Using,
  When,
  SetOperator,
  Other,
  Condition,
};
// Picks the layout and comma settings for the commas of a frame. Columns, Values and Parameters
// describe parenthesised lists and are chosen in OpenParen; the rest follow from the clause
// through ListOf. With None a comma never breaks the line.
enum class ListKind : std::uint8_t {
  None,
  Select,
  From,
  Into,
  Set,
  GroupBy,
  OrderBy,
  Returning,
  Columns,
  Values,
  Parameters,
};

// Where an alias is about to be written. The byte offset and the display column are kept apart
// because blanks are inserted by offset but their number is worked out from columns.
struct AliasMark {
  std::size_t line;
  std::size_t pos;
  int column;
};

// Layout state of one nesting level. The bottom frame belongs to the statement itself and each "("
// pushes another, so clauses, CASE depth and alias marks inside parentheses don't disturb those
// outside.
struct Frame {
  bool query = true;   // clause keywords start lines here
  bool paren = false;  // opened by "(", closed by ")"
  bool fresh = true;   // nothing written in it yet
  int base = 0;        // column of the clause keywords
  int item = 0;        // column of the clause's items and continuation lines
  Clause clause = Clause::None;
  ListKind list = ListKind::None;
  bool condition = false;
  bool between = false;  // the next AND belongs to BETWEEN
  int caseDepth = 0;
  bool itemHasAlias = false;
  std::vector<AliasMark> aliases;
};

// Tells whether a value can end at this token. That makes a following minus or plus binary, and a
// following name a possible alias. END counts because it closes a CASE expression; null, meaning
// nothing was written yet, does not.
bool IsOperand(const FTok* t) {
  if (!t) return false;
  switch (t->tok.kind) {
    case TokenKind::Word: {
      const WordKind k = ClassifyWord(t->upper);
      return k == WordKind::Name || k == WordKind::PseudoColumn || k == WordKind::LiteralWord || t->upper == "END";
    }
    case TokenKind::QuotedIdentifier:
    case TokenKind::String:
    case TokenKind::NationalString:
    case TokenKind::QString:
    case TokenKind::Number:
    case TokenKind::Bind: return true;
    case TokenKind::Operator: return t->tok.op == Op::RParen || t->tok.op == Op::OuterJoin;
    default: return false;
  }
}

class StatementLayout {
public:
  StatementLayout(const FormatOptions& o, LineWriter& out, Range r, int indent, Start start)
      : o_(o), out_(out), r_(r), start_(start) {
    Frame top;
    top.query = start == Start::Statement;
    top.base = indent;
    top.item = indent + o.indentLength;
    if (start == Start::Condition) {
      top.clause = Clause::Condition;
      top.condition = true;
    }
    frames_.push_back(top);
    // The first word steers many later choices. Leading comments are skipped, but any other token
    // ahead of the first word leaves firstWord_ empty.
    for (const FTok& t : r) {
      if (t.tok.kind == TokenKind::Word) {
        firstWord_ = t.upper;
        break;
      }
      if (!t.IsComment()) break;
    }
    // The FROM of a REVOKE names who loses the right and opens no table list, so it stays on its
    // line.
    noClauses_ = firstWord_ == "GRANT" || firstWord_ == "REVOKE" || firstWord_ == "AUDIT";
  }

  // Writes the tokens in order. Token returns the index of the last token it used, since a clause
  // keyword can span up to three words, and the loop goes on behind it.
  void Run() {
    out_.SetWrapIndent(frames_.back().item);
    for (std::size_t i = 0; i < r_.size(); ++i) {
      const FTok& t = r_[i];
      if (t.IsComment()) {
        Comment(t);
        continue;
      }
      i = Token(i);
    }
    // Frames still open here are the bottom one and those of unclosed parentheses. Their aliases
    // have not been aligned yet, because that otherwise happens at the next clause or at ")".
    while (!frames_.empty()) {
      AlignAliases(frames_.back());
      frames_.pop_back();
    }
  }

private:
  // Index of the next token that is no comment, or r_.size() at the end, so callers must compare
  // before they index.
  std::size_t NextSignificant(std::size_t i) const {
    for (++i; i < r_.size(); ++i) {
      if (!r_[i].IsComment()) return i;
    }
    return r_.size();
  }
  const FTok* Peek(std::size_t i) const {
    const std::size_t n = NextSignificant(i);
    return n < r_.size() ? &r_[n] : nullptr;
  }
  // The outer-join mark written with blanks, "( + )", starting at token i.
  bool OuterJoinMarkAt(std::size_t i) const {
    const std::size_t plus = NextSignificant(i);
    return r_[i].Is(Op::LParen) && plus < r_.size() && r_[plus].Is(Op::Plus) && Peek(plus) &&
           Peek(plus)->Is(Op::RParen);
  }
  bool PeekWord(std::size_t i, std::string_view w) const {
    const FTok* t = Peek(i);
    return t && t->IsWord(w);
  }
  bool PrevWord(std::string_view w) const { return prev_ && prev_->IsWord(w); }

  // A comment moves to a new line only if the input had a line break before it. prev_ is left
  // alone, so spacing and unary signs are judged by the last real token, as if the comment weren't
  // there.
  void Comment(const FTok& t) {
    if (t.breaks > 0 && out_.HasText()) out_.Break(out_.WrapIndent());
    std::string_view text = t.tok.text;
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    out_.Put(text, true);
    // Text put behind a comment that runs to the end of its line would become part of it, so the
    // line has to end here.
    if (t.EndsLine()) out_.EndLineAfter();
  }

  // The clause a word starts and how many words its keyword takes (0: none).
  int ClauseAt(std::size_t i, Clause& clause) const {
    const Frame& f = frames_.back();
    const std::string& w = r_[i].upper;
    const auto two = [&](std::string_view second, Clause c) {
      if (!PeekWord(i, second)) return 0;
      clause = c;
      return 2;
    };
    if (w == "SELECT") return clause = Clause::Select, 1;
    if (w == "WITH") return f.fresh ? (clause = Clause::Other, 1) : 0;
    if (f.fresh || noClauses_) return 0;
    // DELETE FROM stays together; this FROM opens no table list.
    if (w == "FROM") return PrevWord("DELETE") ? 0 : (clause = Clause::From, 1);
    if (w == "WHERE") return clause = Clause::Where, 1;
    if (w == "GROUP") return two("BY", Clause::GroupBy);
    if (w == "HAVING") return clause = Clause::Having, 1;
    if (w == "ORDER") {
      if (PeekWord(i, "SIBLINGS")) return clause = Clause::OrderBy, 3;
      return two("BY", Clause::OrderBy);
    }
    if (w == "CONNECT") return two("BY", Clause::ConnectBy);
    if (w == "START") return two("WITH", Clause::StartWith);
    if (w == "UNION") return PeekWord(i, "ALL") ? (clause = Clause::SetOperator, 2) : (clause = Clause::SetOperator, 1);
    if (w == "INTERSECT" || w == "MINUS") return clause = Clause::SetOperator, 1;
    // INTO after INSERT, MERGE or COLLECT belongs to that word and stays beside it.
    if (w == "INTO")
      return (PrevWord("INSERT") || PrevWord("MERGE") || PrevWord("COLLECT")) ? 0 : (clause = Clause::Into, 1);
    if (w == "BULK" && PeekWord(i, "COLLECT")) {
      // Peek returns a pointer into the token range, so subtracting the start gives the index from
      // which to look for INTO. The three words then start one line together.
      const FTok* collect = Peek(i);
      const std::size_t at = static_cast<std::size_t>(collect - r_.data());
      return PeekWord(at, "INTO") ? (clause = Clause::Into, 3) : 0;
    }
    if (w == "VALUES") return (firstWord_ == "INSERT" || firstWord_ == "MERGE") ? (clause = Clause::Values, 1) : 0;
    if (w == "SET") return (firstWord_ == "UPDATE" || firstWord_ == "MERGE") ? (clause = Clause::Set, 1) : 0;
    if (w == "RETURNING") return clause = Clause::Returning, 1;
    if (w == "USING") {
      // Within a FROM clause this is the column list of a join, as in JOIN b USING (id), and must
      // not start a clause.
      if (f.clause == Clause::From) return 0;
      return (firstWord_ == "MERGE" || firstWord_ == "EXECUTE" || firstWord_ == "OPEN") ? (clause = Clause::Using, 1)
                                                                                        : 0;
    }
    if (w == "WHEN") return firstWord_ == "MERGE" ? (clause = Clause::When, 1) : 0;
    if ((w == "UPDATE" || w == "DELETE" || w == "INSERT") && PrevWord("THEN")) return clause = Clause::Other, 1;
    if (w == "FOR" && PeekWord(i, "UPDATE")) return clause = Clause::Other, 2;
    if (w == "FETCH" && (PeekWord(i, "FIRST") || PeekWord(i, "NEXT"))) return clause = Clause::Other, 1;
    return 0;
  }

  static ListKind ListOf(Clause c) {
    switch (c) {
      case Clause::Select: return ListKind::Select;
      case Clause::From: return ListKind::From;
      case Clause::Into: return ListKind::Into;
      case Clause::Set: return ListKind::Set;
      case Clause::GroupBy: return ListKind::GroupBy;
      case Clause::OrderBy: return ListKind::OrderBy;
      case Clause::Returning: return ListKind::Returning;
      default: return ListKind::None;
    }
  }
  // FROM counts because the ON conditions of its joins contain AND and OR, and WHEN because MERGE
  // allows WHEN MATCHED AND a further condition.
  static bool IsCondition(Clause c) {
    return c == Clause::Where || c == Clause::Having || c == Clause::ConnectBy || c == Clause::StartWith ||
           c == Clause::When || c == Clause::From || c == Clause::Condition;
  }

  ListLayout LayoutOf(ListKind k) const {
    switch (k) {
      case ListKind::Select: return o_.selectList;
      case ListKind::From: return o_.fromList;
      case ListKind::Into: return o_.intoList;
      case ListKind::Set: return o_.setList;
      case ListKind::GroupBy: return o_.groupByList;
      case ListKind::OrderBy: return o_.orderByList;
      case ListKind::Returning: return o_.returningList;
      case ListKind::Columns: return o_.insertColumnList;
      case ListKind::Values: return o_.valuesList;
      case ListKind::Parameters: return o_.parameterList;
      case ListKind::None: break;
    }
    return ListLayout::SingleLine;
  }
  CommaBreak CommaOf(ListKind k) const {
    if (k == ListKind::Select) return o_.selectListComma;
    if (k == ListKind::Parameters) return o_.parameterComma;
    return o_.otherListComma;
  }

  // Blanks ahead of a keyword so that right-aligned keywords end in one column: SELECT gets 0,
  // WHERE 1, FROM 2 and AND 3. Longer words such as INTERSECT would give a negative number and get
  // 0. Callers pass only the first word, so GROUP BY is padded as GROUP.
  int Pad(std::string_view word) const {
    if (o_.keywordAlign != KeywordAlign::Right) return 0;
    return std::max(0, 6 - static_cast<int>(word.size()));
  }

  // Writes the clause keyword on a new line, unless the frame is fresh, and resets the frame for
  // the new clause. Aliases are aligned first because the marks belong to the select list that
  // ends here. Returns the index of the last keyword word.
  std::size_t StartClause(std::size_t i, int words, Clause clause) {
    Frame& f = frames_.back();
    AlignAliases(f);
    // The query of "CURSOR c IS SELECT ..." and "OPEN c FOR SELECT ..." goes below, indented.
    if (!f.fresh && clause == Clause::Select && f.clause == Clause::None && frames_.size() == 1 &&
        (firstWord_ == "CURSOR" || firstWord_ == "OPEN")) {
      // Shifting the base moves the later clauses of this query along with its SELECT. Once
      // f.clause is set the test fails, so a second SELECT after UNION isn't indented again.
      f.base += o_.indentLength;
    }
    if (!f.fresh) out_.Break(f.base + Pad(r_[i].tok.text));
    std::size_t last = i;
    for (int n = 0; n < words; ++n) {
      if (n) last = NextSignificant(last);
      PutWord(r_[last], n > 0 || SpaceBefore(r_[last]));
      prev_ = &r_[last];
    }
    prevUnary_ = false;
    f.fresh = false;
    f.clause = clause;
    f.list = ListOf(clause);
    f.condition = IsCondition(clause);
    f.between = false;
    f.itemHasAlias = false;
    const bool below =
        (clause == Clause::Select && o_.selectItemInNewline) || (clause == Clause::From && o_.fromClauseInNewline);
    if (below) {
      // With right alignment the items must clear the six-column keyword and a blank: for base 0
      // and indentLength 2 the item column is 7, with left alignment it is 2.
      f.item = f.base + std::max(o_.indentLength, o_.keywordAlign == KeywordAlign::Right ? 7 : 0);
      out_.Break(f.item);
    } else {
      // One blank after the keyword. For base 0, SELECT ends at column 6 and its items line up at
      // 7; a left-aligned FROM gives 5, while a right-aligned one starts at 2 and gives 7 again.
      f.item = out_.Column() + 1;
    }
    out_.SetWrapIndent(f.item);
    insertInto_ = false;
    return last;
  }

  // Writes the token at i, together with the rest of its clause keyword if it starts one, and
  // returns the index of the last token written.
  std::size_t Token(std::size_t i) {
    const FTok& t = r_[i];
    Frame& f = frames_.back();
    if (t.tok.kind == TokenKind::Word) {
      // Frames of ordinary parentheses have query off, so the FROM in EXTRACT(YEAR FROM d) stays
      // inline. Inside CASE, clause words are left alone too.
      if (f.query && f.caseDepth == 0) {
        Clause clause = Clause::None;
        if (const int words = ClauseAt(i, clause)) return StartClause(i, words, clause);
        if (f.clause == Clause::From && !f.fresh && JoinStarts(i)) out_.Break(f.item);
      }
      if (start_ == Start::TriggerHeader && frames_.size() == 1 && !f.fresh && TriggerClause(i)) {
        out_.Break(f.base + o_.indentLength);
      }
      if ((t.upper == "AND" || t.upper == "OR") && f.caseDepth == 0) {
        // In x BETWEEN 1 AND 5 AND y = 2 the first AND clears the flag and falls through to be
        // written inline; the second finds it cleared and breaks as a condition.
        if (t.upper == "AND" && f.between) {
          f.between = false;
        } else if (f.condition && !out_.OneLine()) {
          AndOr(t);
          return i;
        }
      }
      if (t.upper == "BETWEEN") f.between = true;
      // The CASE of END CASE closes a statement and must not raise the depth again, or later
      // commas, clauses and conditions would stay inline.
      if (t.upper == "CASE" && !PrevWord("END")) ++f.caseDepth;
      if (t.upper == "END" && f.caseDepth > 0) --f.caseDepth;
      if (t.upper == "TABLE" && firstWord_ == "CREATE" && frames_.size() == 1) createTable_ = true;
      if (t.upper == "INTO" && PrevWord("INSERT")) insertInto_ = true;
      // Must come before PutWord, since the mark records the position ahead of the alias.
      MarkAlias(t);
      PutWord(t, SpaceBefore(t));
      // Only the first word gets here, as fresh is cleared below. For an IF at column 0 the first
      // condition, and with it the item column, is 3.
      if (start_ == Start::Condition && frames_.size() == 1 && f.fresh) {
        f.item = out_.Column() + 1;
        out_.SetWrapIndent(f.item);
      }
    } else if (t.Is(Op::LParen)) {
      OpenParen(i);
    } else if (t.Is(Op::RParen)) {
      // The bottom frame is never popped, so a stray ")" is written without leaving frames_ empty.
      if (frames_.size() > 1 && frames_.back().paren) {
        AlignAliases(frames_.back());
        frames_.pop_back();
      }
      out_.Put(")", false);
      out_.SetWrapIndent(frames_.back().item);
    } else if (t.Is(Op::Comma)) {
      Comma();
    } else {
      if (t.tok.kind == TokenKind::QuotedIdentifier) MarkAlias(t);
      // Judged against the token before the sign, so this must run before prev_ moves on. In a -
      // -1 the first minus follows an operand and is binary; the second follows an operator and is
      // unary, so the 1 is written right against it.
      const bool unary = (t.Is(Op::Minus) || t.Is(Op::Plus)) && !IsOperand(prev_);
      out_.Put(t.tok.text, SpaceBefore(t), Glued(t));
      if (t.EndsLine()) out_.EndLineAfter();
      prev_ = &t;
      prevUnary_ = unary;
      frames_.back().fresh = false;
      return i;
    }
    prev_ = &t;
    prevUnary_ = false;
    // f may dangle by now, because "(" pushes a frame and ")" pops one, so the frame is fetched
    // again. After "(" the new frame has to stay fresh, or the SELECT of a subquery would break
    // away from its parenthesis.
    if (!t.Is(Op::LParen)) frames_.back().fresh = false;
    return i;
  }

  // Tells whether a new join begins at this word, so that LEFT OUTER JOIN breaks once, before
  // LEFT. The later words of the phrase are recognised by the join word or OUTER in front of them.
  bool JoinStarts(std::size_t i) const {
    static constexpr std::string_view kJoinWords[] = {"CROSS", "FULL", "INNER", "JOIN", "LEFT", "NATURAL", "RIGHT"};
    const std::string& w = r_[i].upper;
    if (std::find(std::begin(kJoinWords), std::end(kJoinWords), w) == std::end(kJoinWords)) return false;
    if (prev_ && prev_->tok.kind == TokenKind::Word &&
        std::find(std::begin(kJoinWords), std::end(kJoinWords), prev_->upper) != std::end(kJoinWords)) {
      return false;
    }
    if (PrevWord("OUTER")) return false;
    if (w == "JOIN") return true;
    // LEFT/RIGHT/FULL/INNER/CROSS/NATURAL start a join only when JOIN follows within three words.
    std::size_t at = i;
    for (int n = 0; n < 3; ++n) {
      at = NextSignificant(at);
      // A call such as LEFT(name, 3) ends the search here, since "(" is no word. NATURAL LEFT
      // OUTER JOIN needs all three steps to reach JOIN.
      if (at >= r_.size() || r_[at].tok.kind != TokenKind::Word) return false;
      if (r_[at].upper == "JOIN") return true;
    }
    return false;
  }

  bool TriggerClause(std::size_t i) const {
    const std::string& w = r_[i].upper;
    if (w == "BEFORE" || w == "AFTER" || w == "INSTEAD" || w == "REFERENCING" || w == "FOLLOWS" || w == "PRECEDES" ||
        w == "COMPOUND") {
      return true;
    }
    if (w == "FOR") return PeekWord(i, "EACH");
    if (w == "WHEN") return true;
    return false;
  }

  // Writes an AND or OR of a condition with its break. It runs only for frames with condition set,
  // so an OR inside plain parentheses stays inline.
  void AndOr(const FTok& t) {
    Frame& f = frames_.back();
    int column;
    if (f.clause == Clause::Condition) {
      column = (o_.alignIf && (firstWord_ == "IF" || firstWord_ == "ELSIF" || firstWord_ == "WHILE"))
                   ? f.item
                   : f.base + o_.indentLength;
    } else {
      // With base 0 and indentLength 2 a left-aligned AND goes to column 2, or to column 0 under
      // its WHERE with andOrUnderWhere. Right alignment adds the 3 blanks from Pad in both cases.
      column = f.base + Pad(t.tok.text) + (o_.andOrUnderWhere ? 0 : o_.indentLength);
    }
    switch (o_.andOrBreak) {
      case AndOrBreak::Before:
        out_.Break(column);
        PutWord(t, true);
        break;
      case AndOrBreak::After:
        PutWord(t, true);
        out_.Break(f.item);
        break;
      case AndOrBreak::None: PutWord(t, true); break;
    }
    prev_ = &t;
    prevUnary_ = false;
    f.fresh = false;
  }

  void Comma() {
    Frame& f = frames_.back();
    // A comma inside CASE doesn't separate list items. Commas of a function call have a frame of
    // their own, whose list is None.
    const ListKind list = f.caseDepth == 0 ? f.list : ListKind::None;
    f.itemHasAlias = false;
    const CommaBreak style = CommaOf(list);
    if (list == ListKind::None || out_.OneLine() || LayoutOf(list) == ListLayout::SingleLine ||
        style == CommaBreak::None) {
      out_.Put(",", false);
      return;
    }
    switch (style) {
      case CommaBreak::After:
        out_.Put(",", false);
        out_.Break(f.item);
        break;
      case CommaBreak::Before:
        // For items at column 7 the comma goes to 6 and the next item follows it without a blank,
        // landing at 7. BeforeWithSpace starts at 5 to leave room for the blank. The lower bound
        // keeps the comma from going left of the frame's base.
        out_.Break(std::max(f.item - 1, f.base));
        out_.Put(",", false);
        tightNext_ = true;
        break;
      case CommaBreak::BeforeWithSpace:
        out_.Break(std::max(f.item - 2, f.base));
        out_.Put(",", false);
        break;
      case CommaBreak::None: break;
    }
  }

  // Decides what the parenthesis holds, writes it and pushes its frame. A subquery gets clause
  // handling; the other kinds are told from the word before and the flags that earlier words left
  // behind.
  void OpenParen(std::size_t i) {
    const FTok* next = Peek(i);
    const bool subquery = next && (next->IsWord("SELECT") || next->IsWord("WITH"));
    ListKind list = ListKind::None;
    const bool afterName =
        prev_ && (prev_->tok.kind == TokenKind::QuotedIdentifier ||
                  (prev_->tok.kind == TokenKind::Word && ClassifyWord(prev_->upper) == WordKind::Name));
    if (!subquery) {
      if (PrevWord("VALUES")) {
        list = ListKind::Values;
      } else if (insertInto_ && afterName) {
        list = ListKind::Columns;
      } else if (frames_.size() == 1 && !paramsSeen_ && afterName &&
                 (start_ == Start::Header || firstWord_ == "CURSOR")) {
        list = ListKind::Parameters;
      } else if (frames_.size() == 1 && !paramsSeen_ && createTable_ && afterName) {
        list = ListKind::Columns;
      }
    }
    // Only the first such list at the outer level counts. Without this flag, a later STORAGE (...)
    // of a CREATE TABLE would be laid out as a second column list.
    if (frames_.size() == 1 && (list == ListKind::Parameters || list == ListKind::Columns)) paramsSeen_ = true;
    insertInto_ = false;
    // A list that would start far to the right opens on a line of its own.
    if ((list == ListKind::Parameters || list == ListKind::Columns) && !out_.OneLine() &&
        LayoutOf(list) == ListLayout::MultiLine && out_.Column() + 2 > o_.lineWidth / 2) {
      out_.Break(frames_.back().base + o_.indentLength);
    }
    out_.Put("(", list != ListKind::None || ParenNeedsSpace());
    frames_.back().fresh = false;
    Frame f;
    f.query = subquery;
    f.paren = true;
    // Both columns lie just behind "(", so the clauses of a subquery and the items of a list line
    // up there.
    f.base = out_.Column();
    f.item = out_.Column();
    f.list = list;
    frames_.push_back(f);
    out_.SetWrapIndent(f.item);
    prev_ = &r_[i];
    prevUnary_ = false;
  }

  bool ParenNeedsSpace() const {
    if (!prev_ || tightNext_) return false;
    switch (prev_->tok.kind) {
      case TokenKind::Word: {
        const std::size_t at = static_cast<std::size_t>(prev_ - r_.data());
        if (at > 0 && r_[at - 1].Is(Op::Dot)) return false;  // a member name: pkg.continue(...)
        const WordKind k = ClassifyWord(prev_->upper);
        // Calls and type lengths stay tight, as in f(x), VARCHAR2(10) or REPLACE(a, b), while IN (
        // and AND ( get a blank.
        return !(k == WordKind::Name || k == WordKind::Datatype || IsKeywordFunction(prev_->upper));
      }
      case TokenKind::QuotedIdentifier:
      case TokenKind::Bind: return false;
      case TokenKind::Operator:
        return !(prev_->tok.op == Op::LParen || prev_->tok.op == Op::RParen || prev_->tok.op == Op::Dot ||
                 prev_->tok.op == Op::LabelOpen || prevUnary_);
      default: return true;
    }
  }

  // Has a side effect: it uses up tightNext_, which Comma sets after a leading comma. Call it once
  // for each token written, or the blank goes missing or shows up in the wrong place.
  bool SpaceBefore(const FTok& t) {
    if (std::exchange(tightNext_, false)) return false;
    if (!prev_ || prevUnary_) return false;
    const Op cur = t.tok.kind == TokenKind::Operator ? t.tok.op : Op::None;
    const Op before = prev_->tok.kind == TokenKind::Operator ? prev_->tok.op : Op::None;
    if (cur == Op::Comma || cur == Op::Semicolon || cur == Op::RParen || cur == Op::Dot || cur == Op::Percent ||
        cur == Op::At || cur == Op::OuterJoin || cur == Op::LabelClose) {
      return false;
    }
    if (before == Op::LParen || before == Op::Dot || before == Op::Percent || before == Op::At ||
        before == Op::LabelOpen || before == Op::Ampersand) {
      return false;
    }
    return true;
  }

  // Columns of the tokens after `t` that follow it without a blank (a.b, x%TYPE, f(, "),").
  int Glued(const FTok& t) const {
    int width = 0;
    const auto glues = [](const FTok& x) {
      return x.Is(Op::Dot) || x.Is(Op::Percent) || x.Is(Op::At) || x.Is(Op::OuterJoin) || x.Is(Op::Comma) ||
             x.Is(Op::Semicolon) || x.Is(Op::RParen);
    };
    for (std::size_t j = static_cast<std::size_t>(&t - r_.data()) + 1; j < r_.size(); ++j) {
      const FTok& x = r_[j];
      const FTok& before = r_[j - 1];
      const bool joined =
          glues(x) || before.Is(Op::Dot) || before.Is(Op::Percent) || before.Is(Op::At) ||
          (x.Is(Op::LParen) && before.tok.kind == TokenKind::Word && ClassifyWord(before.upper) == WordKind::Name);
      if (!joined || x.IsComment()) break;
      width += static_cast<int>(x.tok.text.size());
      if (x.Is(Op::Comma) || x.Is(Op::Semicolon) || x.Is(Op::LParen)) break;
    }
    return width;
  }

  // Writes a word in the letter case set for its kind. The word after it matters as well, because
  // a following "(" turns a name into a function name.
  void PutWord(const FTok& t, bool space) {
    const FTok* next = nullptr;
    for (std::size_t j = static_cast<std::size_t>(&t - r_.data()) + 1; j < r_.size(); ++j) {
      if (!r_[j].IsComment()) {
        next = &r_[j];
        break;
      }
    }
    // "( + )" after a column is its outer-join mark, not a call's parentheses.
    const bool call = next && next->Is(Op::LParen) && !OuterJoinMarkAt(static_cast<std::size_t>(next - r_.data()));
    WordKind kind = ClassifyWord(t.upper);
    // REPLACE(a, b) takes the case for function names, while the REPLACE of CREATE OR REPLACE
    // stays a keyword. A word after a dot is a member name even if it is spelled like a keyword.
    if ((call && IsKeywordFunction(t.upper)) || (prev_ && prev_->Is(Op::Dot))) kind = WordKind::Name;
    // A SQL*Plus substitution variable keeps its spelling.
    const WordCase wordCase =
        (prev_ && prev_->Is(Op::Ampersand)) ? WordCase::NoChange : CaseFor(o_, kind, call && kind == WordKind::Name);
    if (wordCase == WordCase::NoChange) {
      out_.Put(t.tok.text, space, Glued(t));
    } else {
      out_.Put(ApplyCase(t.tok.text, wordCase), space, Glued(t));
    }
  }

  // Notes where the alias of a select item starts, at AS or at a bare name right after an operand.
  // In "a.b total" b follows a dot and is no alias, but total follows b and is. One mark per item:
  // itemHasAlias blocks more until the next comma or clause.
  void MarkAlias(const FTok& t) {
    Frame& f = frames_.back();
    if (!o_.alignAliases || out_.OneLine() || !f.query || f.clause != Clause::Select || f.caseDepth > 0 ||
        f.itemHasAlias) {
      return;
    }
    const bool as = t.IsWord("AS");
    const bool bare = (t.tok.kind == TokenKind::QuotedIdentifier ||
                       (t.tok.kind == TokenKind::Word && ClassifyWord(t.upper) == WordKind::Name)) &&
                      IsOperand(prev_) && !(prev_ && prev_->IsWord("AS"));
    if (!as && !bare) return;
    f.itemHasAlias = true;
    f.aliases.push_back({out_.LineNumber(), out_.LineBytes(), out_.Column()});
  }

  // Pads the aliases of a finished select list to the widest column: marks at 10 and 14 get 4 and
  // 0 blanks. The marks are moved out first, so a repeated call does nothing.
  void AlignAliases(Frame& f) {
    std::vector<AliasMark> marks = std::move(f.aliases);
    f.aliases.clear();
    if (marks.size() < 2) return;
    for (std::size_t a = 1; a < marks.size(); ++a) {
      // Two aliases on one line can't share a column, so the whole list is left as it is. Marks
      // are added in writing order, which makes comparing neighbours enough.
      if (marks[a].line == marks[a - 1].line) return;
    }
    int widest = 0;
    for (const AliasMark& m : marks) widest = std::max(widest, m.column);
    for (const AliasMark& m : marks) out_.InsertBlanks(m.line, m.pos, widest - m.column);
  }

  const FormatOptions& o_;
  LineWriter& out_;
  Range r_;
  Start start_;
  std::vector<Frame> frames_;
  // The last token written that is no comment. It points into r_, and some methods derive its
  // index from that.
  const FTok* prev_ = nullptr;
  bool prevUnary_ = false;
  bool tightNext_ = false;
  std::string firstWord_;
  bool noClauses_ = false;
  bool insertInto_ = false;
  bool createTable_ = false;
  bool paramsSeen_ = false;
};

// Counts UTF-8 characters by skipping continuation bytes, those of the form 10xxxxxx, so a
// two-byte letter counts as one column.
int TextWidth(std::string_view text) {
  int width = 0;
  for (char c : text) width += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return width;
}

}  // namespace

// Drops whitespace but keeps on each token the number of line breaks before it. Comments stay in
// the list as tokens. The upper-case form is filled for words only, so a quoted identifier has an
// empty one.
std::vector<FTok> LexForLayout(std::string_view text, const FormatOptions& options) {
  std::vector<FTok> tokens;
  tokens.reserve(text.size() / 4 + 4);
  Lexer lexer(text, LexOptions{.keepTrivia = true});
  std::uint32_t breaks = 0;
  for (Token token = lexer.Next(); token.kind != TokenKind::EndOfInput; token = lexer.Next()) {
    if (token.kind == TokenKind::Whitespace) {
      breaks += static_cast<std::uint32_t>(std::count(token.text.begin(), token.text.end(), '\n'));
      continue;
    }
    FTok t;
    t.tok = token;
    t.breaks = options.removeLineBreaks ? 0 : breaks;
    if (token.kind == TokenKind::Word) t.upper = ToUpperAscii(token.text);
    tokens.push_back(std::move(t));
    breaks = 0;
  }
  return tokens;
}

// Two line breaks in a row enclose one empty line, hence the minus one: for 4 breaks Keep gives 3
// and Merge gives 1.
int KeptBlankLines(const FormatOptions& options, std::uint32_t breaks) {
  if (options.removeLineBreaks || breaks < 2) return 0;
  const int empty = static_cast<int>(breaks) - 1;
  switch (options.emptyLines) {
    case EmptyLines::Remove: return 0;
    case EmptyLines::Merge: return 1;
    case EmptyLines::Keep: return empty;
  }
  return 0;
}

// A new StatementLayout for each call, so no frame or flag carries over from one statement to the
// next.
void LayoutStatement(const FormatOptions& options, LineWriter& out, Range tokens, int indent, Start start) {
  StatementLayout(options, out, tokens, indent, start).Run();
}

// Tries the statement on one line first and falls back to the full layout. With join set it goes
// on in the current line instead of starting a new one.
void EmitStatement(const FormatOptions& options, LineWriter& out, Range tokens, int indent, Start start, bool join) {
  if (tokens.empty()) return;
  if (!join) out.Break(indent);
  if (options.compactMode == CompactMode::Compact) {
    // The trial run goes to a writer of its own, so a failed attempt leaves nothing in out. It
    // uses indent 0; the real start column is added in the width test.
    LineWriter probe(options, true);
    LayoutStatement(options, probe, tokens, 0, start);
    const std::string& line = probe.CurrentLine();
    const int from = join ? out.Column() + 1 : indent;
    // With indent 4 and compactWidth 80 a line of 76 columns still fits and one of 77 does not. A
    // probe that had to break is rejected whatever its width.
    if (!probe.Broken() && from + TextWidth(line) <= options.compactWidth) {
      out.SetWrapIndent(indent + options.indentLength);
      out.Put(line, true);
      // The pending line end is known only to the probe and has to be handed on, or the next text
      // would join this line.
      if (probe.AtLineEnd()) out.EndLineAfter();
      return;
    }
  }
  LayoutStatement(options, out, tokens, indent, start);
}

}  // namespace sqllang::format
