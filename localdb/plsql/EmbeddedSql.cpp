// The SQL text of statements inside PL/SQL, with the PL/SQL values they name made binds.
#include "localdb/plsql/EmbeddedSql.h"

#include <algorithm>
#include <cctype>

#include "localdb/plsql/CollectionRows.h"
#include "localdb/plsql/PlsqlError.h"
#include "sqllang/Lexer.h"

namespace localdb::plsql {

using namespace sqllang;

namespace {

std::string QuotedName(const std::string& name) { return "\"" + name + "\""; }

}  // namespace

EmbeddedSql::Words& EmbeddedSql::WordsOf(const sqllang::Node& statement, bool skip, std::string_view unitText) {
  auto [it, added] = words_.try_emplace(&statement);
  Words& words = it->second;
  if (!added) return words;
  words.text = unitText.substr(statement.span.begin, statement.span.end - statement.span.begin);
  words.tokens = Tokenize(words.text);
  words.upper.resize(words.tokens.size());
  for (size_t i = 0; i < words.tokens.size(); ++i) {
    std::string& word = words.upper[i];
    word = words.tokens[i].text;
    for (char& ch : word) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  }
  words.candidates = Candidates(words.tokens, skip);
  return words;
}

std::vector<std::uint32_t> EmbeddedSql::Candidates(const std::vector<Token>& tokens, bool skipping) {
  std::vector<std::uint32_t> candidates;
  for (size_t i = 0; i + 1 < tokens.size(); ++i) {
    // Binds, and words not after a dot, may stand for PL/SQL values; the rest of the text may
    // only be left out (an INTO clause).
    const Token& t = tokens[i];
    const bool name = t.kind == TokenKind::Word && !(i > 0 && tokens[i - 1].Is(Op::Dot));
    if (name || t.kind == TokenKind::Bind || skipping) candidates.push_back(static_cast<std::uint32_t>(i));
  }
  return candidates;
}

void EmbeddedSql::CutText(std::string_view text, const std::vector<Words::Cut>& cuts, std::string& sql,
                          std::vector<Piece>* pieces) {
  sql.clear();
  size_t copied = 0;
  auto copy = [&](size_t end) {
    if (end <= copied) return;
    if (pieces) pieces->push_back({static_cast<std::uint32_t>(sql.size()), static_cast<std::uint32_t>(copied)});
    sql.append(text.substr(copied, end - copied));
  };
  for (const Words::Cut& cut : cuts) {
    copy(cut.begin);
    if (pieces && cut.bind) pieces->push_back({static_cast<std::uint32_t>(sql.size()), cut.begin});
    if (cut.rowid) sql.append("ROWID = ");
    if (!cut.castTo.empty()) sql.append("CAST(");
    if (cut.bind) sql.append(":PLSQL_B").append(std::to_string(cut.bind));
    if (!cut.castTo.empty()) sql.append(" AS ").append(cut.castTo).append(")");
    copied = cut.end;
  }
  copy(text.size());
}

EmbeddedSql::Words& EmbeddedSql::Text(const sqllang::Node& statement, const sqllang::Node* skip,
                                      const BindValues& given, const Place& place) {
  Words& words = WordsOf(statement, skip != nullptr, place.unitText);
  const Scope* scope = place.scope;
  if (words.serial != 0 && words.scope == scope && scope->serial == words.serial && words.given == given.size() &&
      BindsFound(words))
    return words;
  const std::string_view text = words.text;
  const std::vector<Token>& tokens = words.tokens;
  std::vector<Words::Cut>& cuts = cuts_;
  cuts.clear();
  binds_.clear();
  // What the words resolve to is kept for the next run in this scope, unless binds or collection
  // elements stand in the text (what those are may change while the scope is the same).
  words.serial = 0;
  words.found.clear();
  bool keep = scope->serial != 0;
  using Held = Words::Found::Held;
  size_t named = given.size();  // the binds named so far (given's and this text's, each name once)
  auto replace = [&](size_t begin, size_t end, const Datum& value) {
    const auto number = static_cast<std::uint32_t>(++named);
    cuts.push_back({static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end), number});
    binds_.push_back({&PlaceholderName(number), value.ToValue()});
  };
  auto drop = [&](size_t begin, size_t end) {
    cuts.push_back({static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end), 0});
  };
  uint32_t skipBegin = skip ? skip->span.begin - statement.span.begin : 0,
           skipEnd = skip ? skip->span.end - statement.span.begin : 0;
  size_t resume = 0;  // the tokens before it are used up
  for (const std::uint32_t candidate : words.candidates) {
    size_t i = candidate;
    if (i < resume) continue;
    resume = i + 1;
    const Token& t = tokens[i];
    if (skip && t.begin >= skipBegin && t.End() <= skipEnd) {
      drop(t.begin, t.End());
      continue;
    }
    if (t.kind == TokenKind::Bind) {
      keep = false;
      std::string name = NormalizeBindName(t.text);
      if (Datum* row = place.names.TriggerRecord(name); row && i + 2 < tokens.size() && tokens[i + 1].Is(Op::Dot)) {
        // :NEW.column and :OLD.column of a trigger become binds of their values.
        const std::string& field = words.upper[i + 2];
        const int f = row->AsRecord().Find(field);
        if (f < 0) throw PlsqlError(6550, ora::PlsText(49, {name + "." + field}));
        replace(t.begin, tokens[i + 2].End(), row->AsRecord().values[f]);
        resume = i + 3;
        continue;
      }
      auto it = place.hostBinds.find(name);
      if (it == place.hostBinds.end()) continue;
      const bool again = given.count(it->first) > 0 ||
                         std::any_of(binds_.begin(), binds_.end(), [&](const Bind& b) { return *b.name == it->first; });
      if (!again) ++named;
      binds_.push_back({&it->first, it->second});
      continue;
    }
    if (t.kind != TokenKind::Word || (i > 0 && tokens[i - 1].Is(Op::Dot))) continue;  // (inside the skipped part)
    const std::string& word = words.upper[i];
    if (word == "CURRENT" && i + 2 < tokens.size() && words.upper[i + 1] == "OF" &&
        (tokens[i + 2].kind == TokenKind::Word || tokens[i + 2].kind == TokenKind::QuotedIdentifier)) {
      // WHERE CURRENT OF cursor: the row the cursor fetched last, by its ROWID.
      keep = false;
      std::string cursor = words.upper[i + 2];
      if (tokens[i + 2].kind == TokenKind::QuotedIdentifier)
        cursor = std::string(tokens[i + 2].text.substr(1, tokens[i + 2].text.size() - 2));
      const auto number = static_cast<std::uint32_t>(++named);
      cuts.push_back(
          {static_cast<std::uint32_t>(t.begin), static_cast<std::uint32_t>(tokens[i + 2].End()), number, true});
      binds_.push_back({&PlaceholderName(number), place.names.CurrentRowid(cursor)});
      resume = i + 3;
      continue;
    }
    if (word == "BULK" && i + 2 < tokens.size() && tokens[i + 1].kind == TokenKind::Word) {
      // RETURNING ... BULK COLLECT INTO: SQL sees a plain RETURNING ... INTO, whose targets (the
      // collections) are no binds.
      drop(t.begin, tokens[i + 2].begin);
      resume = i + 2;
      continue;
    }
    Variable* v = scope->Find(word);
    if (!v && tokens[i + 1].Is(Op::Dot)) {
      if (const size_t end = PackageReference(words, i, place, replace)) {
        // (the package's state may be discarded before the next run: found again each time)
        keep = false;
        resume = end + 1;
        continue;
      }
    }
    if (!v && place.self && place.self->value.IsRecord()) {
      const Record& self = place.self->value.AsRecord();
      if (const int f = self.Find(word); f >= 0) {
        keep = false;
        replace(t.begin, t.End(), self.values[f]);
      }
      continue;
    }
    if (!v) continue;
    if (v->value.IsRecord()) {
      const Record& record = v->value.AsRecord();
      int f = -1;
      if (tokens[i + 1].Is(Op::Dot) && tokens[i + 2].kind == TokenKind::Word) {
        f = record.Find(words.upper[i + 2]);
        if (f >= 0) replace(t.begin, tokens[i + 2].End(), record.values[f]);
        resume = i + 3;
      }
      words.found.push_back({v, record.type, f, Held::Record, f >= 0 ? binds_.back().name : nullptr});
      continue;
    }
    if (v->value.IsCollection()) {
      if (tokens[i + 1].Is(Op::LParen)) {
        keep = false;
        if (size_t end = ElementReference(tokens, i, *v, place, replace)) resume = end + 1;
      } else if (i >= 2 && tokens[i - 1].Is(Op::LParen) &&
                 (words.upper[i - 2] == "TABLE" || words.upper[i - 2] == "CAST")) {
        // TABLE(coll) reads the collection's rows: SQL gets its value with its schema type.
        const std::optional<CollectionShape> shape = ShapeOf(*v->value.AsCollection().type);
        if (!shape) throw PlsqlError(6550, ora::PlsText(642));
        const auto number = static_cast<std::uint32_t>(++named);
        Words::Cut cut{static_cast<std::uint32_t>(t.begin), static_cast<std::uint32_t>(t.End()), number};
        if (words.upper[i - 2] == "TABLE") cut.castTo = QuotedName(shape->owner) + "." + QuotedName(shape->name);
        cuts.push_back(std::move(cut));
        binds_.push_back({&PlaceholderName(number), CollectionValue(v->value)});
        words.found.push_back({v, nullptr, -1, Held::Collection, binds_.back().name});
        continue;
      }
      words.found.push_back({v, nullptr, -1, Held::Collection, nullptr});
      continue;
    }
    replace(t.begin, t.End(), v->value);
    words.found.push_back({v, nullptr, -1, Held::Scalar, binds_.back().name});
  }
  if (keep) {
    words.scope = scope;
    words.serial = scope->serial;
    words.given = given.size();
  }
  // The text changes only when other parts became binds: most runs reuse the last one.
  if (words.made && cuts == words.cuts) return words;
  words.memo = {};
  CutText(text, cuts, words.sql);
  words.cuts = cuts;
  words.made = true;
  return words;
}

bool EmbeddedSql::BindsFound(Words& words) {
  using Held = Words::Found::Held;
  binds_.clear();
  for (const Words::Found& found : words.found) {
    const Datum& value = found.variable->value;
    const Held held = value.IsRecord() ? Held::Record : value.IsCollection() ? Held::Collection : Held::Scalar;
    if (held != found.held || (held == Held::Record && value.AsRecord().type != found.record)) return false;
    if (!found.bind) continue;
    const Datum& bound = found.field >= 0 ? value.AsRecord().values[found.field] : value;
    binds_.push_back({found.bind, held == Held::Collection ? CollectionValue(bound) : bound.ToValue()});
  }
  return true;
}

const BindValues& EmbeddedSql::StatementBinds(Words& words) {
  bool same = words.bindNames.size() == binds_.size();
  for (size_t i = 0; same && i < binds_.size(); ++i) same = words.bindNames[i] == *binds_[i].name;
  if (!same) {
    words.memo = {};
    words.binds.clear();
    words.bindNames.clear();
    words.slots.clear();
    for (const Bind& bind : binds_) {
      words.bindNames.push_back(*bind.name);
      words.slots.push_back(&words.binds[*bind.name]);
    }
  }
  for (size_t i = 0; i < binds_.size(); ++i) *words.slots[i] = std::move(binds_[i].value);
  return words.binds;
}

const std::string& EmbeddedSql::PlaceholderName(std::uint32_t number) {
  while (placeholderNames_.size() < number)
    placeholderNames_.push_back("PLSQL_B" + std::to_string(placeholderNames_.size() + 1));
  return placeholderNames_[number - 1];
}

// package.member, schema.package.member and their record fields, where member is a variable or
// constant of the package, become one bind of its value, as any PL/SQL variable does; the index of
// the last token used, 0 when the words name no such member (a table's or an alias's column, a
// call). A word the statement gives a table or an alias qualifies that one's columns.
template <typename Replace>
size_t EmbeddedSql::PackageReference(const Words& words, size_t at, const Place& place, Replace& replace) {
  const std::vector<Token>& tokens = words.tokens;
  std::vector<Identifier> parts;
  std::vector<size_t> tokenOf;  // each part's token
  for (size_t k = at; k < tokens.size() && parts.size() < 4; k += 2) {
    const Token& t = tokens[k];
    Identifier part;
    if (t.kind == TokenKind::Word) part.name = words.upper[k];
    else if (t.kind == TokenKind::QuotedIdentifier && t.text.size() > 2)
      part.name = std::string(t.text.substr(1, t.text.size() - 2)), part.quoted = true;
    else break;
    parts.push_back(std::move(part));
    tokenOf.push_back(k);
    if (k + 1 >= tokens.size() || !tokens[k + 1].Is(Op::Dot)) break;
  }
  if (parts.size() < 2 || (tokenOf.back() + 1 < tokens.size() && tokens[tokenOf.back() + 1].Is(Op::LParen))) return 0;
  for (size_t k = 0; k < tokens.size(); ++k) {
    const bool dotted = (k > 0 && tokens[k - 1].Is(Op::Dot)) || (k + 1 < tokens.size() && tokens[k + 1].Is(Op::Dot));
    if (k != at && !dotted && tokens[k].kind == TokenKind::Word && words.upper[k] == words.upper[at]) return 0;
  }
  for (size_t n = std::min<size_t>(parts.size(), 3); n >= 2; --n) {
    const std::vector<Identifier> name(parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(n));
    Variable* member = place.names.PackageMember(name);
    if (!member) continue;
    const Datum* value = &member->value;
    size_t used = n;
    if (value->IsRecord() && used < parts.size()) {
      const int f = value->AsRecord().Find(parts[used].name);
      if (f < 0) throw PlsqlError(6550, ora::PlsText(302, {parts[used].name}));
      value = &value->AsRecord().values[f];
      ++used;
    }
    if (used != parts.size() || value->IsRecord() || value->IsCollection()) return 0;
    replace(tokens[at].begin, tokens[tokenOf[used - 1]].End(), *value);
    return tokenOf[used - 1];
  }
  return 0;
}

// coll(i) and coll(i).field with a variable or number as subscript (FORALL's statements) become
// one bind of the element's value; the index of the last token used, 0 when not of that form.
template <typename Replace>
size_t EmbeddedSql::ElementReference(const std::vector<Token>& tokens, size_t at, Variable& coll, const Place& place,
                                     Replace& replace) {
  if (at + 4 >= tokens.size() || !tokens[at + 3].Is(Op::RParen)) return 0;
  const Token& key = tokens[at + 2];
  Datum index;
  if (key.kind == TokenKind::Number) {
    index = place.names.ToNumber(Datum::Text(std::string(key.text)));
  } else if (key.kind == TokenKind::Word) {
    std::string name(key.text);
    for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    Variable* k = place.scope->Find(name);
    if (!k) return 0;
    index = k->value;
  } else {
    return 0;
  }
  const Datum* element = &place.names.ElementAt(coll.value, index);
  size_t end = at + 3;
  if (element->IsRecord() && end + 2 < tokens.size() && tokens[end + 1].Is(Op::Dot) &&
      tokens[end + 2].kind == TokenKind::Word) {
    std::string field(tokens[end + 2].text);
    for (char& ch : field) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    const int f = element->AsRecord().Find(field);
    if (f < 0) throw PlsqlError(6550, ora::PlsText(302, {field}));
    element = &element->AsRecord().values[f];
    end += 2;
  }
  replace(tokens[at].begin, tokens[end].End(), *element);
  return end;
}

}  // namespace localdb::plsql
