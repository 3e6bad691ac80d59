// Layout of PL/SQL: declarations, BEGIN/EXCEPTION/END sections, IF, loops, CASE statements,
// labels and nested subprograms, each statement laid out on its own lines.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "sqllang/FormatLayout.h"
#include "sqllang/FormatWords.h"

namespace sqllang::format {
namespace {

struct BlockFrame {
  enum class Kind : std::uint8_t { Block, Package, If, Loop, Case } kind = Kind::Block;
  enum class Section : std::uint8_t { Declarations, Body, Handlers } section = Section::Body;
  int depth = 0;
  bool inner = false;  // inside an exception handler or a WHEN/ELSE branch of a CASE statement
};

class BlockLayout {
public:
  BlockLayout(const FormatOptions& o, LineWriter& out, Range r) : o_(o), out_(out), r_(r) {}

  void Run() {
    for (std::size_t i = 0; i < r_.size();) i = Next(i);
  }

private:
  using Kind = BlockFrame::Kind;
  using Section = BlockFrame::Section;

  int Level() const {
    if (stack_.empty()) return 0;
    const BlockFrame& f = stack_.back();
    return f.depth + 1 + (f.inner ? 1 : 0);
  }
  int Column(int level) const { return level * o_.indentLength; }
  BlockFrame* Top() { return stack_.empty() ? nullptr : &stack_.back(); }

  std::size_t NextSignificant(std::size_t i) const {
    for (++i; i < r_.size(); ++i) {
      if (!r_[i].IsComment()) return i;
    }
    return r_.size();
  }

  // The index after the first token at parenthesis depth 0 (outside CASE ... END) that `stop`
  // accepts, searching from `from`; `inclusive` keeps that token in the range. The end of the
  // tokens when none does.
  template <typename Stop>
  std::size_t Until(std::size_t from, Stop stop, bool inclusive) const {
    int depth = 0;
    int cases = 0;
    const FTok* last = &r_[from];
    for (std::size_t i = from + 1; i < r_.size(); ++i) {
      const FTok& t = r_[i];
      if (t.IsComment()) continue;
      const bool afterEnd = last->IsWord("END");
      last = &t;
      if (t.Is(Op::LParen)) ++depth;
      if (t.Is(Op::RParen) && depth > 0) --depth;
      if (depth > 0) continue;
      if (cases == 0 && stop(t)) return inclusive ? i + 1 : i;
      if (t.IsWord("CASE") && !afterEnd) ++cases;
      if (t.IsWord("END") && cases > 0) --cases;
    }
    return r_.size();
  }
  std::size_t StatementEnd(std::size_t from) const {
    return Until(
        from, [](const FTok& t) { return t.Is(Op::Semicolon); }, true);
  }
  std::size_t WordEnd(std::size_t from, std::string_view word) const {
    return Until(
        from, [word](const FTok& t) { return t.IsWord(word); }, true);
  }

  void Emit(std::size_t begin, std::size_t end, int level, Start start, bool join = false) {
    if (begin >= end) return;
    EmitStatement(o_, out_, r_.subspan(begin, end - begin), Column(level), start, join);
  }

  std::size_t Next(std::size_t i) {
    const FTok& t = r_[i];
    if (t.IsComment()) {
      std::string_view text = t.tok.text;
      while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
      if (t.breaks > 0 || !out_.HasText()) {
        if (!out_.Empty()) out_.BlankLines(KeptBlankLines(o_, t.breaks));
        out_.Break(Column(Level()));
      }
      out_.Put(text, true);
      if (t.EndsLine()) out_.EndLineAfter();
      joinNext_ = false;
      return i + 1;
    }
    if (!out_.Empty()) out_.BlankLines(KeptBlankLines(o_, t.breaks));
    // Only a declaration continues the line of DECLARE.
    const bool join = std::exchange(joinNext_, false);
    if (t.Is(Op::LabelOpen)) {
      const std::size_t end = Until(
          i, [](const FTok& x) { return x.Is(Op::LabelClose); }, true);
      Emit(i, end, Level(), Start::Statement);
      return end;
    }
    if (t.tok.kind != TokenKind::Word) return Simple(i, join);
    const std::string& w = t.upper;
    BlockFrame* top = Top();
    if (w == "CREATE") return Create(i);
    if (w == "DECLARE") {
      const int level = Level();
      Emit(i, i + 1, level, Start::Statement);
      stack_.push_back({Kind::Block, Section::Declarations, level});
      joinNext_ = !o_.lineBreakAfterDeclare;
      return i + 1;
    }
    if (w == "BEGIN") {
      if (top && (top->kind == Kind::Block || top->kind == Kind::Package) && top->section == Section::Declarations) {
        top->section = Section::Body;
      } else {
        stack_.push_back({Kind::Block, Section::Body, Level()});
      }
      Emit(i, i + 1, stack_.back().depth, Start::Statement);
      return i + 1;
    }
    if (w == "EXCEPTION" && top && (top->kind == Kind::Block || top->kind == Kind::Package) &&
        top->section == Section::Body) {
      top->section = Section::Handlers;
      top->inner = false;
      Emit(i, i + 1, top->depth, Start::Statement);
      return i + 1;
    }
    if (w == "WHEN" && top && (top->section == Section::Handlers || top->kind == Kind::Case)) {
      const std::size_t end = WordEnd(i, "THEN");
      top->inner = false;
      Emit(i, end, top->depth + 1, top->kind == Kind::Case ? Start::Condition : Start::Statement);
      top->inner = true;
      return end;
    }
    if (w == "END") {
      const std::size_t end = StatementEnd(i);
      int level = 0;
      if (top) {
        level = top->depth;
        stack_.pop_back();
      }
      Emit(i, end, level, Start::Statement);
      return end;
    }
    if (w == "IF") {
      const std::size_t end = WordEnd(i, "THEN");
      const int level = Level();
      Emit(i, end, level, Start::Condition);
      stack_.push_back({Kind::If, Section::Body, level});
      return end;
    }
    if (w == "ELSIF" && top && top->kind == Kind::If) {
      const std::size_t end = WordEnd(i, "THEN");
      Emit(i, end, top->depth, Start::Condition);
      return end;
    }
    if (w == "ELSE" && top && (top->kind == Kind::If || top->kind == Kind::Case)) {
      top->inner = false;
      Emit(i, i + 1, top->depth + (top->kind == Kind::Case ? 1 : 0), Start::Statement);
      top->inner = top->kind == Kind::Case;
      return i + 1;
    }
    if (w == "LOOP") {
      const int level = Level();
      Emit(i, i + 1, level, Start::Statement);
      stack_.push_back({Kind::Loop, Section::Body, level});
      return i + 1;
    }
    if (w == "WHILE" || w == "FOR") {
      const std::size_t end = WordEnd(i, "LOOP");
      if (end < r_.size() || r_.back().IsWord("LOOP")) {
        const int level = Level();
        Emit(i, end, level, w == "WHILE" ? Start::Condition : Start::Statement);
        stack_.push_back({Kind::Loop, Section::Body, level});
        return end;
      }
      return Simple(i);
    }
    if (w == "CASE") {
      const std::size_t end = Until(
          i, [](const FTok& x) { return x.IsWord("WHEN"); }, false);
      const int level = Level();
      Emit(i, end, level, Start::Statement);
      stack_.push_back({Kind::Case, Section::Body, level});
      return end;
    }
    if (StartsSubprogram(i)) return Subprogram(i, Kind::Block);
    if ((w == "BEFORE" || w == "AFTER" || w == "INSTEAD") && top && top->kind == Kind::Package) {
      return Subprogram(i, Kind::Block);  // a timing point of a compound trigger
    }
    return Simple(i, join);
  }

  bool StartsSubprogram(std::size_t i) const {
    static constexpr std::string_view kPrefixes[] = {"CONSTRUCTOR", "FINAL", "INSTANTIABLE", "MAP",   "MEMBER",
                                                     "NOT",         "ORDER", "OVERRIDING",   "STATIC"};
    for (int n = 0; n < 5 && i < r_.size(); ++n, i = NextSignificant(i)) {
      const FTok& t = r_[i];
      if (t.IsWord("PROCEDURE") || t.IsWord("FUNCTION")) return true;
      if (t.tok.kind != TokenKind::Word ||
          std::find(std::begin(kPrefixes), std::end(kPrefixes), t.upper) == std::end(kPrefixes)) {
        return false;
      }
    }
    return false;
  }

  bool ExternalBody(std::size_t i) const {
    return i < r_.size() && (r_[i].IsWord("LANGUAGE") || r_[i].IsWord("EXTERNAL"));
  }

  // A header up to IS/AS opens a block (a package) of declarations; up to ";" it is a declaration.
  std::size_t Subprogram(std::size_t i, Kind kind) {
    const std::size_t end = Until(
        i, [](const FTok& t) { return t.Is(Op::Semicolon) || t.IsWord("IS") || t.IsWord("AS"); }, true);
    const int level = Level();
    const bool found = end > i && end <= r_.size() &&
                       (r_[end - 1].Is(Op::Semicolon) || r_[end - 1].IsWord("IS") || r_[end - 1].IsWord("AS"));
    const bool opens = found && !r_[end - 1].Is(Op::Semicolon) && !ExternalBody(NextSignificant(end - 1));
    if (!opens) {
      const std::size_t last = (found && r_[end - 1].Is(Op::Semicolon)) ? end : StatementEnd(end - 1);
      Emit(i, last, level, Start::Header);
      return last;
    }
    Emit(i, end, level, Start::Header);
    stack_.push_back({kind, Section::Declarations, level});
    return end;
  }

  std::size_t Create(std::size_t i) {
    std::size_t at = NextSignificant(i);
    while (at < r_.size() && (r_[at].IsWord("OR") || r_[at].IsWord("REPLACE") || r_[at].IsWord("EDITIONABLE") ||
                              r_[at].IsWord("NONEDITIONABLE"))) {
      at = NextSignificant(at);
    }
    if (at >= r_.size()) return Simple(i);
    const std::string& unit = r_[at].upper;
    if (unit == "TRIGGER") {
      const std::size_t end = Until(
          i,
          [](const FTok& t) {
            return t.IsWord("DECLARE") || t.IsWord("BEGIN") || t.IsWord("COMPOUND") || t.IsWord("CALL");
          },
          false);
      if (end < r_.size() && r_[end].IsWord("COMPOUND")) {
        const std::size_t header = WordEnd(end, "TRIGGER");
        Emit(i, header, Level(), Start::TriggerHeader);
        stack_.push_back({Kind::Package, Section::Declarations, Level()});
        return header;
      }
      if (end < r_.size() && r_[end].IsWord("CALL")) return Simple(i);
      Emit(i, end, Level(), Start::TriggerHeader);
      return end;
    }
    const std::size_t next = NextSignificant(at);
    const bool body = next < r_.size() && r_[next].IsWord("BODY");
    if (unit == "PACKAGE") return Subprogram(i, Kind::Package);
    if (unit == "PROCEDURE" || unit == "FUNCTION" || (unit == "TYPE" && body)) return Subprogram(i, Kind::Block);
    return Simple(i);
  }

  // A plain variable declaration ("name type;"): its place among its neighbours does not matter.
  bool PlainDeclaration(std::size_t begin, std::size_t end) const {
    if (end - begin < 3 || !r_[end - 1].Is(Op::Semicolon)) return false;
    if (r_[begin].tok.kind != TokenKind::Word || ClassifyWord(r_[begin].upper) != WordKind::Name) return false;
    for (std::size_t i = begin; i < end; ++i) {
      const FTok& t = r_[i];
      if (t.IsComment() || t.Is(Op::Assign) || t.Is(Op::Percent) || t.IsWord("DEFAULT") || t.IsWord("CONSTANT")) {
        return false;
      }
    }
    return true;
  }

  std::size_t Simple(std::size_t i, bool join = false) {
    const std::size_t end = StatementEnd(i);
    BlockFrame* top = Top();
    const bool declarations =
        top && (top->kind == Kind::Block || top->kind == Kind::Package) && top->section == Section::Declarations;
    if (!o_.sortDeclarations || !declarations || !PlainDeclaration(i, end)) {
      Emit(i, end, Level(), Start::Statement, join);
      return end;
    }
    std::vector<std::pair<std::size_t, std::size_t>> run{{i, end}};
    std::size_t at = end;
    while (at < r_.size() && !r_[at].IsComment() && r_[at].breaks < 2) {
      const std::size_t stop = StatementEnd(at);
      if (!PlainDeclaration(at, stop)) break;
      run.emplace_back(at, stop);
      at = stop;
    }
    std::stable_sort(run.begin(), run.end(),
                     [this](const auto& a, const auto& b) { return r_[a.first].upper < r_[b.first].upper; });
    for (const auto& [b, e] : run) {
      Emit(b, e, Level(), Start::Statement, std::exchange(join, false));
    }
    return at;
  }

  const FormatOptions& o_;
  LineWriter& out_;
  Range r_;
  std::vector<BlockFrame> stack_;
  bool joinNext_ = false;
};

}  // namespace

void LayoutBlock(const FormatOptions& options, LineWriter& out, Range tokens) {
  BlockLayout(options, out, tokens).Run();
}

}  // namespace sqllang::format
