#include "localdb/debug/ExecutableLines.h"

namespace localdb::debug {

using namespace sqllang::plsql;

namespace {

class Collector {
public:
  std::set<std::uint32_t> lines;

  void Decls(const DeclList& decls) {
    for (const DeclPtr& d : decls)
      if (d->kind == DeclKind::Subprogram)
        if (const auto& sub = As<SubprogramDecl>(*d); sub.body) Body(*sub.body);
  }
  void Body(const Block& block) {
    Decls(block.declarations);
    List(block.statements);
    for (const ExceptionHandler& h : block.handlers) List(h.statements);
  }
  void List(const StmtList& list) {
    for (const StmtPtr& s : list) One(*s);
  }
  void One(const Stmt& s) {
    lines.insert(s.line);
    switch (s.kind) {
      case StmtKind::If: {
        const auto& i = As<IfStmt>(s);
        for (const CondBranch& b : i.branches) List(b.statements);
        List(i.elseStatements);
        break;
      }
      case StmtKind::Case: {
        const auto& c = As<CaseStmt>(s);
        for (const CondBranch& b : c.whens) List(b.statements);
        List(c.elseStatements);
        break;
      }
      case StmtKind::Loop: List(As<LoopStmt>(s).body); break;
      case StmtKind::Block: Body(*As<BlockStmt>(s).block); break;
      default: break;
    }
  }
};

}  // namespace

std::set<std::uint32_t> ExecutableLines(const Unit& unit) {
  Collector c;
  switch (unit.kind) {
    case sqllang::PlsqlKind::AnonymousBlock: c.Body(As<AnonymousBlockUnit>(unit).block); break;
    case sqllang::PlsqlKind::Procedure:
    case sqllang::PlsqlKind::Function:
      if (const auto& sub = As<SubprogramUnit>(unit).subprogram; sub.body) c.Body(*sub.body);
      break;
    case sqllang::PlsqlKind::PackageBody: c.Body(As<PackageBodyUnit>(unit).body); break;
    case sqllang::PlsqlKind::Trigger:
      c.Body(As<TriggerUnit>(unit).body);
      for (const TriggerUnit::TimingPoint& point : As<TriggerUnit>(unit).points) c.Body(point.body);
      break;
    default: break;
  }
  return c.lines;
}

}  // namespace localdb::debug
