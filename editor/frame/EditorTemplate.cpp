/*
 * Holds what the editor frames share: styles, lexers, auto-replace list, dictionaries, key
 * mapping, code templates and the search and print tools. The constructor starts from built-in
 * defaults, lets the settings files replace them and then publishes the object as the single
 * instance that Instance and Required return. Frames register themselves, which lets changed
 * properties be applied to them all and the tools be released when the active frame goes. The
 * destructor writes the settings back to the user's folder.
 */
#include "editor/frame/EditorTemplate.h"

#include "editor/frame/Editor.h"
#include "editor/text/SpellChecker.h"
#include "framework/core/ActionIcons.h"
#include "framework/core/Application.h"
#include "framework/core/BasicUtils.h"
#include "framework/core/KeyFile.h"
#include "framework/core/RegUtils.h"
#include "platform/Exceptions.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <cstdio>

namespace editor {

namespace {

// Not owned: the constructor sets it and the destructor clears it.
TfrmEditorTemplate* g_instance = nullptr;

// SyntProps.ini and SyntKeyMapping.ini are read from the user's folder alone. The other names are
// looked up there first and then in the program folder.
const char* const kProps = "SyntProps.ini";
const char* const kLexLib = "LexLib.LXL";
const char* const kSyntStyles = "SyntStyles.ecs";
const char* const kSharedStyles = "SharedStyles.ess";
const char* const kAutoReplace = "SyntAutoReplace.ari";
const char* const kDictionary = "ecDictionary.ini";
const char* const kKeyMapping = "SyntKeyMapping.ini";
const QString kPropsSection = QStringLiteral("PropsManager1");
const QString kKeyMappingSection = QStringLiteral("SyntKeyMapping1");
const QString kDictionarySection = QStringLiteral("ecDictionary1");

// Blank lines at the end are dropped, so the newline WriteLines puts after the last entry does not
// come back as an empty entry: "a\nb\n" gives a and b.
QStringList ReadLines(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
    throw platform::EErrorMessage(QStringLiteral("Cannot read ") + path);
  QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
  while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
  return lines;
}

// QSaveFile writes to a temporary file and replaces the target at commit, so a failed save leaves
// the previous file whole.
void WriteLines(const QString& path, const QStringList& lines) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
    throw platform::EErrorMessage(QStringLiteral("Cannot write ") + path);
  file.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
  if (!file.commit()) throw platform::EErrorMessage(QStringLiteral("Cannot write ") + path);
}

// Runs one save step; a failure is reported and the next step runs.
void SaveStep(const char* what, const std::function<void()>& step) {
  try {
    step();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "saving %s failed: %s\n", what, e.what());
  }
}

}  // namespace

// The initial values below are the defaults that remain in force for settings whose file is
// absent. An empty `programFolder` means the folder of the running executable.
TfrmEditorTemplate::TfrmEditorTemplate(QWidget* parent, const QString& programFolder)
    : QWidget(parent),
      m_settingsFolder(framework::SyntaxMemoDir()),
      m_programFolder(programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder),
      m_sharedStyles(DefaultSharedStyles()),
      m_syntStyles(DefaultSyntStyles()),
      m_autocompleteStyles(DefaultAutocompleteStyles()),
      m_autoReplace{QStringLiteral("ad=add"), QStringLiteral("thsi=this"), QStringLiteral("gte=get")},
      m_codeTemplates{{QStringLiteral("be"), QStringLiteral("begin .. end block"), QStringLiteral("begin\n  |\nend;")},
                      {QStringLiteral("forl"), QStringLiteral("cursor for loop"),
                       QStringLiteral("  for rec in (\n    SELECT|\n    FROM\n    WHERE\n  ) loop\n\n  end loop;")}} {
  setObjectName(QStringLiteral("frmEditorTemplate"));
  hide();
  SyntReplaceDialog.OnFind = [this] { SyntReplaceDialogFind(); };
  UseMainSession();
  CreatePopups();
  CreatePrintActions();
  FormCreate();
  // Published last, so other code cannot reach a template whose settings are still loading; until
  // then Required throws.
  g_instance = this;
}

TfrmEditorTemplate::~TfrmEditorTemplate() {
  m_objectCache.Clear();
  SaveSettingsFiles();
  // A template created later may have taken over the pointer, and then it stays.
  if (g_instance == this) g_instance = nullptr;
}

TfrmEditorTemplate* TfrmEditorTemplate::Instance() { return g_instance; }

// For callers that cannot work without a template; Instance returns null in the same situation.
TfrmEditorTemplate& TfrmEditorTemplate::Required() {
  if (!g_instance) throw platform::EErrorMessage(QStringLiteral("The editor template does not exist."));
  return *g_instance;
}

// The name is appended as it stands, so m_settingsFolder must already end with a separator.
// ProgramFile needs none, because QDir puts it in.
QString TfrmEditorTemplate::UserFile(const char* name) const { return m_settingsFolder + QLatin1String(name); }
QString TfrmEditorTemplate::ProgramFile(const char* name) const {
  return QDir(m_programFolder).filePath(QLatin1String(name));
}

void TfrmEditorTemplate::FormCreate() {
  framework::ApplyActionIcons(this);
  // Creates the folder before loading, so that the later save has a place to write to.
  QDir().mkpath(m_settingsFolder);
  try {
    LoadSettingsFiles();
  } catch (...) {
    // A damaged auto-replace list, dictionary or key mapping ends the loading quietly.
  }
}

// The user's file wins over the program's, and the two are never merged. False means that neither
// exists; true means that a file was handed to `load`, not that its contents were accepted.
bool TfrmEditorTemplate::LoadComponentFile(const std::function<void(const QString&)>& load, const QString& userFile,
                                           const QString& programFile) {
  const QString file =
      QFileInfo::exists(userFile) ? userFile : (QFileInfo::exists(programFile) ? programFile : QString());
  if (file.isEmpty()) return false;
  framework::RunGuarded([&] { load(file); });
  return true;
}

// The order matters on failure: an exception in a later step skips the steps after it. An
// unreadable auto-replace list, for example, leaves dictionary and key mapping at their initial
// values, while properties, lexers and styles are already loaded.
void TfrmEditorTemplate::LoadSettingsFiles() {
  m_props.LoadFromFile(UserFile(kProps), kPropsSection);
  LoadComponentFile([this](const QString& f) { m_syntaxManager.LoadFromFile(f); }, UserFile(kLexLib),
                    ProgramFile(kLexLib));
  LoadComponentFile([this](const QString& f) { m_syntStyles.LoadFromFile(f); }, UserFile(kSyntStyles),
                    ProgramFile(kSyntStyles));
  LoadComponentFile([this](const QString& f) { m_sharedStyles.LoadFromFile(f); }, UserFile(kSharedStyles),
                    ProgramFile(kSharedStyles));
  const QString autoReplace =
      QFileInfo::exists(UserFile(kAutoReplace)) ? UserFile(kAutoReplace) : ProgramFile(kAutoReplace);
  // The file replaces the built-in entries as a whole, so an empty file means no replacements.
  if (QFileInfo::exists(autoReplace)) m_autoReplace = ReadLines(autoReplace);
  const QString dictionary =
      QFileInfo::exists(UserFile(kDictionary)) ? UserFile(kDictionary) : ProgramFile(kDictionary);
  // The words are stored as one comma-separated value and empty parts are dropped: "a,,b" gives a
  // and b. A word containing a comma would come back as two.
  if (QFileInfo::exists(dictionary))
    m_dictionary = framework::TKeyFile(dictionary)
                       .Value(kDictionarySection, QStringLiteral("Words"))
                       .split(QLatin1Char(','), Qt::SkipEmptyParts);
  if (QFileInfo::exists(UserFile(kKeyMapping))) {
    const QString mapping =
        framework::TKeyFile(UserFile(kKeyMapping)).Value(kKeyMappingSection, QStringLiteral("AsString"));
    // An empty value is taken as no mapping stored and keeps the present one.
    if (!mapping.isEmpty()) m_keyMapping = mapping;
  }
}

// Each file is its own step, so one that cannot be written does not keep the others from being
// saved. The lexer library is not among them; SaveLexerLibrary writes it on request.
void TfrmEditorTemplate::SaveSettingsFiles() const {
  SaveStep(kProps, [&] { m_props.SaveToFile(UserFile(kProps), kPropsSection); });
  SaveStep(kSyntStyles, [&] { m_syntStyles.SaveToFile(UserFile(kSyntStyles)); });
  SaveStep(kSharedStyles, [&] { m_sharedStyles.SaveToFile(UserFile(kSharedStyles)); });
  SaveStep(kAutoReplace, [&] { WriteLines(UserFile(kAutoReplace), m_autoReplace); });
  SaveStep(kDictionary, [&] {
    framework::TKeyFile file(UserFile(kDictionary));
    file.SetValue(kDictionarySection, QStringLiteral("Words"), m_dictionary.join(QLatin1Char(',')));
    // Save reports failure by its result; throwing turns that into an error SaveStep can report.
    if (!file.Save()) throw platform::EErrorMessage(QStringLiteral("Cannot write ") + UserFile(kDictionary));
  });
  SaveStep(kKeyMapping, [&] {
    framework::TKeyFile file(UserFile(kKeyMapping));
    file.SetValue(kKeyMappingSection, QStringLiteral("AsString"), m_keyMapping);
    if (!file.Save()) throw platform::EErrorMessage(QStringLiteral("Cannot write ") + UserFile(kKeyMapping));
  });
}

// Loads the dictionary on first use and shares it with later callers. Null means that spelling is
// not checked.
std::shared_ptr<const THunspellDictionary> TfrmEditorTemplate::SpellDictionary() {
  if (m_spellDictionaryLoaded) return m_spellDictionary;
  // Set before the attempt, so a missing or damaged dictionary is tried and reported once, not at
  // every call.
  m_spellDictionaryLoaded = true;
  const QString affix = THunspellDictionary::FindAffixFile(QLocale());
  if (affix.isEmpty()) {
    std::fprintf(stderr, "no spelling dictionary is installed: the editors mark no misspelt words\n");
    return nullptr;
  }
  try {
    // Replaces the four characters of the extension: "en_US.aff" leads to "en_US.dic" beside it.
    m_spellDictionary = std::make_shared<THunspellDictionary>(affix, affix.chopped(4) + QStringLiteral(".dic"));
  } catch (const platform::Exception& e) {
    std::fprintf(stderr, "%s\n", e.message().toLocal8Bit().constData());
  }
  return m_spellDictionary;
}

QString TfrmEditorTemplate::AutoReplacement(const QString& word) const {
  // The equals sign is part of the prefix, so the word must match in full: "ad" finds "ad=add" and
  // gives "add", while "a" finds nothing. Case counts, and the first matching entry wins.
  const QString prefix = word + QLatin1Char('=');
  for (const QString& item : m_autoReplace)
    if (item.startsWith(prefix)) return item.mid(prefix.size());
  return {};
}

// Writes each command as number=key,alternate and joins the entries with semicolons, the form
// ApplyKeyMapping reads. Changing one of the two means changing the other, and mappings already
// saved use this form.
QString TfrmEditorTemplate::KeyMappingOf(QsciScintilla& memo) {
  QStringList entries;
  for (QsciCommand* command : memo.standardCommands()->commands())
    entries << QStringLiteral("%1=%2,%3")
                   .arg(static_cast<int>(command->command()))
                   .arg(command->key())
                   .arg(command->alternateKey());
  return entries.join(QLatin1Char(';'));
}

// Changes just the commands the mapping names; the rest keep their keys. The entry "5=65,0" gives
// command 5 the key 65 and no alternate key.
void TfrmEditorTemplate::ApplyKeyMapping(QsciScintilla& memo, const QString& mapping) {
  if (mapping.isEmpty()) return;
  for (const QString& entry : mapping.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const int command = entry.section(QLatin1Char('='), 0, 0).toInt();
    const QStringList keys = entry.section(QLatin1Char('='), 1).split(QLatin1Char(','));
    QsciCommand* target = memo.standardCommands()->find(static_cast<QsciCommand::Command>(command));
    // A number unknown to the memo's command set is skipped and the remaining entries still apply.
    if (!target) continue;
    // A missing or non-numeric part reads as 0, so "5=65" clears the alternate key.
    const int key = keys.value(0).toInt(), alternate = keys.value(1).toInt();
    // 0 removes the binding. A key that QScintilla does not accept leaves the command's present
    // key in place.
    if (key == 0 || QsciCommand::validKey(key)) target->setKey(key);
    if (alternate == 0 || QsciCommand::validKey(alternate)) target->setAlternateKey(alternate);
  }
}

// The result points into m_codeTemplates and holds until that list changes; null means no template
// has this exact name.
const TCodeTemplate* TfrmEditorTemplate::FindCodeTemplate(const QString& name) const {
  for (const TCodeTemplate& code : m_codeTemplates)
    if (code.name == name) return &code;
  return nullptr;
}

void TfrmEditorTemplate::RegisterEditor(TfraEditor* frame) {
  // Registering a frame twice has no further effect, so it is counted and updated once.
  if (std::find(m_editors.begin(), m_editors.end(), frame) == m_editors.end()) m_editors.emplace_back(frame);
}

void TfrmEditorTemplate::UnregisterEditor(TfraEditor* frame) {
  // Entries whose frame has already been destroyed are cleared out along the way.
  std::erase_if(m_editors, [frame](const QPointer<TfraEditor>& p) { return p.isNull() || p == frame; });
  // The shared tools may still be bound to this frame, so they are released before it goes.
  if (m_activeEditor == frame) {
    m_activeEditor = nullptr;
    BindTools(nullptr);
  }
}

void TfrmEditorTemplate::SaveLexerLibrary() const { m_syntaxManager.SaveToFile(UserFile(kLexLib)); }

// Skips frames that no longer exist and keeps the order of registration. The pointers are meant
// for immediate use, as they do not notice a later destruction.
std::vector<TfraEditor*> TfrmEditorTemplate::Editors() const {
  std::vector<TfraEditor*> editors;
  for (const QPointer<TfraEditor>& editor : m_editors)
    if (editor) editors.push_back(editor);
  return editors;
}

void TfrmEditorTemplate::ApplyPropsToEditors() {
  // Walks over the copy that Editors returns, so a frame registering or leaving meanwhile does not
  // upset the loop.
  for (TfraEditor* editor : Editors()) editor->ApplyTemplateProps();
}

int TfrmEditorTemplate::RegisteredEditors() const {
  return static_cast<int>(std::count_if(m_editors.begin(), m_editors.end(), [](const auto& p) { return !p.isNull(); }));
}

void TfrmEditorTemplate::AutoCompletePopup1GetAutoCompleteList(QStringList& items, QStringList& display) {
  // Cleared before any check, so each early return leaves an empty completion list.
  items.clear();
  display.clear();
  // Completion needs a connected main session; an unset callback counts as not connected.
  if (!IsMainSessionConnected || !IsMainSessionConnected()) return;
  TfraEditor* frame = m_activeEditor;
  if (!frame || !frame->FillCompletionLists) return;
  try {
    const bool automatic = framework::ReadRegBool(QStringLiteral("Shared"), QStringLiteral("Editor"),
                                                  QStringLiteral("Auto Completion"), true);
    // With automatic completion switched off, the list is filled just for an explicit request by
    // the user.
    if (!automatic && !frame->ExplicitCompletionRequest) return;
    // The frame fills copies, which are taken over after it returns. If it throws halfway, the
    // caller's lists stay empty rather than half filled or of unequal length.
    QStringList newItems = items, newDisplay = display;
    frame->FillCompletionLists(newItems, newDisplay, QStringLiteral("."));
    items = newItems;
    display = newDisplay;
  } catch (...) {
    // Completion never interrupts typing.
  }
}

// Clears the hints whatever the arguments, so no parameter hints are offered from here.
void TfrmEditorTemplate::ParamCompletion1GetParams(const QString&, int, QStringList& hints) const { hints.clear(); }

}  // namespace editor
