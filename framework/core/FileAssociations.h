#pragma once
// The registration of the programs' file types with the desktop, once per program version and
// user: script files for the SQL editor, diagram files for the ER diagrammer.
#include <QString>
#include <QStringList>

namespace framework {

// The 40 script extensions the SQL editor is offered for.
const QStringList& ScriptExtensions();

// Removes what earlier versions wrote over the system's MIME types, then registers the file
// types of the programs in `programFolder` unless the boolean under `scope`,
// section "FileExtensionsRegistered", value "V." + `version` is true; then stores true there.
// Script files ("SQL") go to Scrivo when no program or a program of the same file name opens
// them; diagram files ("DGR") to Relmap unless exactly that program or one of another file name
// opens them. A program of another name keeps its files; Scrivo's application entry and its
// Open With entries are made in any case. Failures are ignored.
void RegisterFileAssociations(const QString& scope, const QString& programFolder, const QString& version);

}  // namespace framework
