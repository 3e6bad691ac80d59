/*
 * Registers script and diagram file types for two programs in the program folder.
 * RegisterFileAssociations first removes old MIME packages, on every call, then returns if the
 * flag for this version is set. Otherwise it runs the script step, the diagram step and a database
 * refresh, each under its own catch, and stores the flag last. The flag is stored even after a
 * failed step, so that step is not repeated for the same version.
 */
#include "framework/core/FileAssociations.h"

#include "framework/core/BasicUtils.h"
#include "framework/core/RegUtils.h"

#include <QDir>
#include <QFileInfo>

namespace framework {

namespace {

const QString kSection = QStringLiteral("FileExtensionsRegistered");

// Runs one step of the registration; a failure of one step does not stop the next.
template <typename Step>
void Ignoring(Step step) {
  try {
    step();
  } catch (...) {
  }
}

// Compares only the last path component, so /opt/a/Scrivo and /usr/bin/scrivo count as the same
// program in two places.
bool SameFileName(const QString& a, const QString& b) {
  return QFileInfo(a).fileName().compare(QFileInfo(b).fileName(), Qt::CaseInsensitive) == 0;
}

void RegisterScriptFiles(const QString& editor) {
  const QString associated = GetAssociatedProgram(QStringLiteral("SQL"), false);
  // The second case is a program of the same name at another path, for instance after a move to a
  // new folder.
  if (associated.isEmpty() || (associated != editor && SameFileName(associated, editor)))
    RegisterFileType(QStringLiteral("SQL"), QStringLiteral("SQL Script"), editor, QStringLiteral("text/plain"), true,
                     QStringLiteral("open"));
  RegisterApplication(editor, QStringLiteral("SQL Editor"));
  for (const QString& extension : ScriptExtensions()) AddOpenWithEntry(extension, editor, true);
}

void RegisterDiagramFiles(const QString& diagrammer) {
  const QString associated = GetAssociatedProgram(QStringLiteral("DGR"), false);
  // Unlike the script step, leaving here also skips the application and Open With entries.
  if (associated == diagrammer || (!associated.isEmpty() && !SameFileName(associated, diagrammer))) return;
  RegisterFileType(QStringLiteral("DGR"), QStringLiteral("ER Diagram"), diagrammer, QString(), false,
                   QStringLiteral("open"));
  RegisterApplication(diagrammer, QStringLiteral("ER Diagrammer"));
  AddOpenWithEntry(QStringLiteral("DGR"), diagrammer, true);
}

}  // namespace

const QStringList& ScriptExtensions() {
  static const QStringList kExtensions = {"SQL", "PLB", "ORA", "TXT", "LOG", "CON", "FNC", "PRC", "GRT", "IND",
                                          "PKB", "PKS", "SQS", "TAB", "TRG", "VW",  "SYN", "AVT", "RLE", "USR",
                                          "TBS", "CSS", "CLS", "CLI", "DB",  "DBL", "DIR", "AQN", "AQP", "PRF",
                                          "AQS", "AQT", "RPG", "ROB", "RGR", "RBS", "SNP", "SNL", "TYP", "TYB"};
  return kExtensions;
}

void RegisterFileAssociations(const QString& scope, const QString& programFolder, const QString& version) {
  // What earlier versions wrote over the system's own types goes at every start.
  bool removed = false;
  Ignoring([&] { removed = RemoveFormerMimePackages(ScriptExtensions() + QStringList{QStringLiteral("DGR")}); });
  // The flag stays false when the removal throws, so the refresh runs only after a reported
  // removal.
  if (removed) Ignoring([] { RefreshDesktopDatabases(); });
  const QString key = QStringLiteral("V.") + version;
  try {
    if (ReadRegBool(scope, kSection, key, false)) return;
  } catch (...) {
    // A flag that cannot be read counts as set: nothing is registered.
    return;
  }
  const QDir folder(programFolder);
  Ignoring([&] { RegisterScriptFiles(folder.absoluteFilePath(QStringLiteral("Scrivo"))); });
  Ignoring([&] { RegisterDiagramFiles(folder.absoluteFilePath(QStringLiteral("Relmap"))); });
  Ignoring([] { RefreshDesktopDatabases(); });
  // The desktop has no SendTo folder, so there is no shortcut to make.
  Ignoring([&] { WriteRegBool(scope, kSection, key, true); });
}

}  // namespace framework
