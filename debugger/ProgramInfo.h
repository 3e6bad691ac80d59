#pragma once
// A PL/SQL unit as the server's debug interface names it, with a position in it: the target's
// runtime position, the program shown in the editor, a call-stack entry, a source tab.
#include <QString>

namespace debugger {

class TProgramInfo {
public:
  TProgramInfo() { Clear(); }
  // Every text is trimmed before it is stored.
  static TProgramInfo CreateProgram(int ns, int libunitType, const QString& owner, const QString& name,
                                    const QString& dblink, const QString& entrypoint, int stackDepth, int line);

  // Namespace 0, no name, owner or dblink, line 1, stack depth 0; type and entry point stay.
  void Clear();
  void Assign(const TProgramInfo& source) { *this = source; }
  // Namespace, unit type, owner, name and dblink equal (exact text comparison).
  static bool SameProgram(const TProgramInfo& a, const TProgramInfo& b);

  // Owner prefix (only for an owner other than `currentSchema`), name or "Anonymous"/"?", "@" dblink.
  QString DisplayName(const QString& currentSchema) const;
  // As above, against the main window's current schema.
  QString DisplayName() const;
  QString DisplayText(bool withLine) const;
  QString DisplayText(bool withLine, const QString& currentSchema) const;
  QString TypeName() const;
  QString TypeNameUpper() const { return TypeName().toUpper(); }
  // "ANONYMOUS" also sets stack depth 1; an unknown name gives type -1.
  void SetTypeName(const QString& name);
  // The tool-bar image of the unit type; -1 for none.
  int ImageIndex() const;

  int Namespace = 0;
  int LibunitType = 0;
  QString Owner;
  QString Name;
  QString DbLink;
  QString EntryPoint;
  int StackDepth = 0;
  int Line = 1;
};

}  // namespace debugger
