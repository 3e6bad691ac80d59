#pragma once
// Code completion of an editor frame: what the name left of the caret stands for (table aliases
// of the statement around the caret, owners, synonyms, the STANDARD package) and the entries the
// completion list offers for it: columns, package members, arguments, database links, %TYPE and
// %ROWTYPE, the functions and procedures of the editor's own text, or the cached object names.
// It also resolves names for Describe and shows hints over names when the mouse rests on them.
#include "editor/objects/CompletionModel.h"
#include "editor/objects/ObjectResolver.h"

#include <QObject>
#include <QPointer>
#include <memory>

class QAction;

namespace editor {

class TfraEditor;
class TSessionDictionary;

class TEditorCompletion : public QObject {
  Q_OBJECT
public:
  // How long the mouse rests on a name before its hint shows.
  static constexpr int kHintDelayMs = 600;

  explicit TEditorCompletion(TfraEditor* frame);
  ~TEditorCompletion() override;

  // Fills the completion lists for the caret of the frame (`trigger`: the character typed, or
  // "." for an explicit request). Nothing while the main session is not connected; dictionary
  // errors leave the lists as far as they were filled.
  void FillCompletionList(QStringList& items, QStringList& display, const QString& trigger);
  // The same entries as a ranked model.
  TCompletionModel CompletionModel(const QString& trigger);
  // Resolves a name against the main session's dictionary.
  framework::TOracleObjectDesc ResolveObject(const QString& text);
  // The name left of the caret with a table alias replaced by its table (upper case).
  QString NameAtCaret() const;
  // The hint for the token at byte position `position` of the memo; empty for none.
  QString SyntaxMemoGetTokenHint(int position);
  // Ctrl+Space and the "Code Completion" action: opens the list even with automatic completion off.
  void actColumnsDropdownExecute();

  // The dictionary completion reads; by default the main session's. Tests and benchmarks set one.
  void SetDictionary(TDictionary* dictionary) { m_dictionary = dictionary; }
  TDictionary* Dictionary();

  QAction* actColumnsDropdown = nullptr;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void AddDbLinks(TCompletionModel& model);
  void AddAttributes(TCompletionModel& model) const;
  void AddDictionaryRows(TCompletionModel& model, const QString& sql, const QStringList& binds);
  void AddLocalFunctions(TCompletionModel& model) const;
  void AddCachedObjects(TCompletionModel& model, const framework::TOracleObjectDesc& desc) const;
  void ShowTokenHint(int position, int x, int y);
  QString OwnerPrefix(const QString& owner);

  QPointer<TfraEditor> m_frame;
  TDictionary* m_dictionary = nullptr;
  std::unique_ptr<TSessionDictionary> m_mainDictionary;
};

}  // namespace editor
