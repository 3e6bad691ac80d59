#pragma once
// The hidden form that owns what all editor frames of a program share: the lexer library, the
// text styles, the display properties, the auto-replace list, the word dictionary, the key
// mapping, the code templates and the cache of database objects completion offers. It reads its
// settings files from the per-user editor settings folder when created and writes them back
// when destroyed, so every frame and every run shares one editor configuration.
#include "editor/frame/EditorHandOffs.h"
#include "editor/text/EditorStyles.h"
#include "editor/text/EditorTemplatePopups.h"
#include "editor/text/FindReplaceDialogs.h"
#include "editor/objects/ObjectCache.h"
#include "editor/text/SyntExport.h"
#include "editor/text/SyntPrinter.h"
#include "editor/text/SyntaxManager.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QsciScintilla;

namespace editor {

class TfraEditor;

// A code template: its name (what is typed), description and text; "|" marks the caret.
struct TCodeTemplate {
  QString name;
  QString description;
  QString text;
};

class THunspellDictionary;

class TfrmEditorTemplate : public QWidget {
  Q_OBJECT
public:
  // `programFolder`: where the files shipped with the program are looked for second (the
  // running program's folder when empty).
  explicit TfrmEditorTemplate(QWidget* parent = nullptr, const QString& programFolder = QString());
  ~TfrmEditorTemplate() override;

  // The program's one instance, or nullptr before start-up created it and after it was destroyed.
  static TfrmEditorTemplate* Instance();
  // The instance; EErrorMessage when there is none.
  static TfrmEditorTemplate& Required();

  // ---- settings files ----
  // Loads `load` from the per-user file when it exists, else from the program-folder file;
  // a failure goes to the application's exception handler. True when a file was loaded.
  static bool LoadComponentFile(const std::function<void(const QString&)>& load, const QString& userFile,
                                const QString& programFile);
  // Writes every settings file but the lexer library into the settings folder; each failure is
  // reported on the standard error stream and the next file is written.
  void SaveSettingsFiles() const;

  // ---- what the frames share ----
  const TSyntaxManager& SyntaxManager() const { return m_syntaxManager; }
  TSyntaxManager& SyntaxManager() { return m_syntaxManager; }
  // Writes the lexer library ("LexLib.LXL") into the settings folder.
  void SaveLexerLibrary() const;
  const TEditorProps& Props() const { return m_props; }
  TEditorProps& Props() { return m_props; }
  const TStyleList& SharedStyles() const { return m_sharedStyles; }
  const TStyleList& SyntStyles() const { return m_syntStyles; }
  const TStyleList& AutocompleteStyles() const { return m_autocompleteStyles; }
  const QStringList& AutoReplaceItems() const { return m_autoReplace; }
  void SetAutoReplaceItems(const QStringList& items) { m_autoReplace = items; }
  // The replacement of `word` in the auto-replace list (exact match), or empty.
  QString AutoReplacement(const QString& word) const;
  const QStringList& DictionaryWords() const { return m_dictionary; }
  void SetDictionaryWords(const QStringList& words) { m_dictionary = words; }
  // The key mapping: "command=key[,alternate]" entries joined by ";"; empty: the control's own.
  QString KeyMapping() const { return m_keyMapping; }
  void SetKeyMapping(const QString& mapping) { m_keyMapping = mapping; }
  static QString KeyMappingOf(QsciScintilla& memo);
  static void ApplyKeyMapping(QsciScintilla& memo, const QString& mapping);
  const std::vector<TCodeTemplate>& CodeTemplates() const { return m_codeTemplates; }
  const TCodeTemplate* FindCodeTemplate(const QString& name) const;

  // ---- editors ----
  TfraEditor* ActiveEditor() const { return m_activeEditor; }
  void SetActiveEditor(TfraEditor* frame) { m_activeEditor = frame; }
  // Frames registered for the display properties.
  void RegisterEditor(TfraEditor* frame);
  void UnregisterEditor(TfraEditor* frame);
  int RegisteredEditors() const;

  // ---- find, replace, print and export: bound to the active editor's memo ----
  TSyntFindDialog SyntFindDialog;
  TSyntReplaceDialog SyntReplaceDialog;
  TSyntPrinter ecSyntPrinter1;
  TSyntExporter SyntExporter;
  // The print and export actions ("ActionList1"), enabled while a memo is bound:
  // "&Print ...", "Print Pre&view ...", "Page Set&up ...", "Export to &HTML ...", "Export to &RTF ...".
  QAction* actPrint = nullptr;
  QAction* actPrintPreview = nullptr;
  QAction* actPageSetup = nullptr;
  QAction* actExportHTML = nullptr;
  QAction* actExportRTF = nullptr;
  QList<QAction*> ActionList1() const;
  // Export the bound memo's selection, or its whole text, to a file asked for in a save dialog
  // proposed beside the active editor's file under its name. The file written; empty when cancelled.
  QString actExportHTMLExecute() { return ExportActive(TExportFormat::Html); }
  QString actExportRTFExecute() { return ExportActive(TExportFormat::Rtf); }
  // Binds the find and replace dialogs, the printer and the exporter to `memo`.
  void BindTools(QsciScintilla* memo);
  // Counts each occurrence the replace dialog finds and replaces.
  int ReplaceCount = 0;
  void SyntReplaceDialogFind() { ++ReplaceCount; }

  // ---- completion and code templates: pop-ups at the caret of the bound memo ----
  TAutoCompletePopup* AutoCompletePopup1 = nullptr;
  TTemplatePopup* TemplatePopup1 = nullptr;
  // Opens the completion list with the entries the active editor offers (below); false when
  // there are none. Editors call it after a character of TAutoCompletePopup::StartChars().
  bool ExecuteAutoComplete();
  // Opens the code templates; the chosen one is inserted by the active editor. False when
  // no memo is bound.
  bool ExecuteTemplatePopup();
  // Whether the main session is connected (the main window provides it).
  std::function<bool()> IsMainSessionConnected;
  // Runs the object cache query on the main session (the main window provides it).
  TObjectCacheQuery ObjectCacheQuery;
  // Fills the completion lists from the active editor frame; empty when not connected, or when
  // automatic completion is off and the frame did not ask explicitly. Errors leave the lists.
  void AutoCompletePopup1GetAutoCompleteList(QStringList& items, QStringList& display);
  // Parameter hints: none are offered.
  void ParamCompletion1GetParams(const QString& functionName, int position, QStringList& hints) const;
  void LoadObjectCache(const QString& schema) { m_objectCache.Load(schema, ObjectCacheQuery); }
  void GetCompletionItems(const QString& prefix, QStringList& items, QStringList& display) const {
    m_objectCache.GetCompletionItems(prefix, items, display);
  }
  const TObjectCache& ObjectCache() const { return m_objectCache; }

  QString SettingsFolder() const { return m_settingsFolder; }
  // The spelling dictionary of the user's language, loaded on first use; null when none is
  // installed (the editors then mark nothing).
  std::shared_ptr<const THunspellDictionary> SpellDictionary();

  // The tool windows the editors' actions hand their text to, filled in by the program
  // (ConnectEditorTools for the toolkit's own).
  TEditorHandOffs HandOffs;
  // Applies the display properties to every registered editor.
  void ApplyPropsToEditors();
  // Every registered editor, in order of registration.
  std::vector<TfraEditor*> Editors() const;

private:
  void FormCreate();
  // Completion asks the program's main session: whether it is connected, and the cache query.
  void UseMainSession();
  void CreatePopups();
  void CreatePrintActions();
  QAction* AddAction(const char* name, const QString& caption, const std::function<void()>& execute);
  QString ExportActive(TExportFormat format);
  void LoadSettingsFiles();
  QString UserFile(const char* name) const;
  QString ProgramFile(const char* name) const;

  QString m_settingsFolder;
  std::shared_ptr<const THunspellDictionary> m_spellDictionary;
  bool m_spellDictionaryLoaded = false;
  QString m_programFolder;
  TSyntaxManager m_syntaxManager;
  TEditorProps m_props;
  TStyleList m_sharedStyles;
  TStyleList m_syntStyles;
  TStyleList m_autocompleteStyles;
  QStringList m_autoReplace;
  QStringList m_dictionary;
  QString m_keyMapping;
  std::vector<TCodeTemplate> m_codeTemplates;
  std::vector<QPointer<TfraEditor>> m_editors;
  QPointer<TfraEditor> m_activeEditor;
  TObjectCache m_objectCache;
};

}  // namespace editor
