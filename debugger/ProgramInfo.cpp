#include "debugger/ProgramInfo.h"

#include "framework/main/AnyMain.h"

namespace debugger {

namespace {

QString MainSchema() {
  framework::TfrmAnyMain* main = framework::TfrmAnyMain::Instance();
  return main ? main->CurrentSchema() : QString();
}

}  // namespace

TProgramInfo TProgramInfo::CreateProgram(int ns, int libunitType, const QString& owner, const QString& name,
                                         const QString& dblink, const QString& entrypoint, int stackDepth, int line) {
  TProgramInfo p;
  p.Namespace = ns;
  p.LibunitType = libunitType;
  p.Owner = owner.trimmed();
  p.Name = name.trimmed();
  p.DbLink = dblink.trimmed();
  p.EntryPoint = entrypoint.trimmed();
  p.StackDepth = stackDepth;
  p.Line = line;
  return p;
}

void TProgramInfo::Clear() {
  Namespace = 0;
  Name.clear();
  Owner.clear();
  DbLink.clear();
  Line = 1;
  StackDepth = 0;
}

bool TProgramInfo::SameProgram(const TProgramInfo& a, const TProgramInfo& b) {
  return a.Namespace == b.Namespace && a.LibunitType == b.LibunitType && a.Owner == b.Owner && a.Name == b.Name &&
         a.DbLink == b.DbLink;
}

QString TProgramInfo::DisplayName(const QString& currentSchema) const {
  QString text;
  if (!Owner.isEmpty() && Owner != currentSchema) text = Owner + QLatin1Char('.');
  if (!Name.isEmpty()) text += Name;
  else text += TypeName() == QStringLiteral("Anonymous") ? QStringLiteral("Anonymous") : QStringLiteral("?");
  if (!DbLink.isEmpty()) text += QLatin1Char('@') + DbLink;
  return text;
}

QString TProgramInfo::DisplayName() const { return DisplayName(MainSchema()); }

QString TProgramInfo::DisplayText(bool withLine, const QString& currentSchema) const {
  QString text = DisplayName(currentSchema);
  if (withLine && Line > 0) text += QStringLiteral(" (%1)").arg(Line);
  if (!EntryPoint.isEmpty() && EntryPoint != Name) text += QLatin1Char(' ') + EntryPoint;
  return text;
}

QString TProgramInfo::DisplayText(bool withLine) const { return DisplayText(withLine, MainSchema()); }

QString TProgramInfo::TypeName() const {
  switch (LibunitType) {
    case 0: return StackDepth > 1 ? QStringLiteral("Cursor") : QStringLiteral("Anonymous");
    case 7: return QStringLiteral("Procedure");
    case 8: return QStringLiteral("Function");
    case 9: return QStringLiteral("Package");
    case 11: return QStringLiteral("Package Body");
    case 12: return QStringLiteral("Trigger");
    default: return QString();
  }
}

void TProgramInfo::SetTypeName(const QString& name) {
  static const struct {
    const char* name;
    int type;
  } kTypes[] = {{"CURSOR", 0},  {"PROCEDURE", 7},     {"FUNCTION", 8},
                {"PACKAGE", 9}, {"PACKAGE BODY", 11}, {"TRIGGER", 12}};
  if (name == QStringLiteral("ANONYMOUS")) {
    LibunitType = 0;
    StackDepth = 1;
    return;
  }
  LibunitType = -1;
  for (const auto& entry : kTypes)
    if (name == QLatin1String(entry.name)) LibunitType = entry.type;
}

int TProgramInfo::ImageIndex() const {
  switch (LibunitType) {
    case 0: return 20;
    case 7: return 17;
    case 8: return 18;
    case 9: return 15;
    case 11: return 16;
    case 12: return 19;
    default: return -1;
  }
}

}  // namespace debugger
