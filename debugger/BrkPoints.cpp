#include "debugger/BrkPoints.h"

#include "debugger/ProgramInfo.h"
#include "framework/main/AnyMain.h"

namespace debugger {

TBreakPointInfo::TBreakPointInfo(int number, int libunitType, const QString& owner, const QString& name,
                                 const QString& dblink, int line, int status)
    : Number(number),
      LibunitType(libunitType),
      Owner(owner.trimmed()),
      Name(name.trimmed()),
      DbLink(dblink.trimmed()),
      Line(line),
      Status(status) {}

QString TBreakPointInfo::DisplayName(const QString& currentSchema) const {
  QString text;
  if (!Owner.isEmpty() && Owner != currentSchema) text = Owner + QLatin1Char('.');
  text += Name;
  if (!DbLink.isEmpty()) text += QLatin1Char('@') + DbLink;
  return text;
}

QString TBreakPointInfo::DisplayName() const {
  framework::TfrmAnyMain* main = framework::TfrmAnyMain::Instance();
  return DisplayName(main ? main->CurrentSchema() : QString());
}

QString TBreakPointInfo::DisplayText() const {
  QString text = DisplayName();
  if (Line > 0) text += QStringLiteral(" (%1)").arg(Line);
  return text;
}

bool BreakpointInProgram(const TBreakPointInfo& breakpoint, const TProgramInfo& program) {
  if (breakpoint.Name == kAnonymousBreakpointName) return program.Name.isEmpty();
  if (breakpoint.Name != program.Name) return false;
  if (breakpoint.Owner.isEmpty() && breakpoint.LibunitType == -1) return true;
  return breakpoint.Owner == program.Owner && breakpoint.LibunitType == program.LibunitType;
}

}  // namespace debugger
