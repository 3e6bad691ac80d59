#pragma once
// The find and replace dialogs every editor shares: each is bound to one memo at a time, keeps
// its options between uses (so that "Search Again" repeats the last search) and reports a search
// that finds nothing with a message.
//
// The dialog forms name their controls for whoever fills them: "edFind", "edReplace" (replace
// only), the check boxes "cbMatchCase", "cbWholeWord", "cbRegExp", "cbBackward", "cbWrapAround"
// and "cbPrompt" (replace only). The find form's result is Accepted to search; the replace
// form's is Accepted to replace one occurrence and `mrReplaceAll` to replace all.
#include "editor/text/TextSearch.h"

#include <Qsci/qsciscintilla.h>

#include <QPointer>
#include <QString>
#include <functional>

class QWidget;

namespace editor {

class TSyntFindDialog {
public:
  TSyntFindDialog() = default;
  virtual ~TSyntFindDialog() = default;
  TSyntFindDialog(const TSyntFindDialog&) = delete;
  TSyntFindDialog& operator=(const TSyntFindDialog&) = delete;

  // The memo searched; none until an editor binds it.
  void SetControl(QsciScintilla* memo) { m_memo = memo; }
  QsciScintilla* Control() const { return m_memo; }

  TSearchOptions Options;
  // "%s" stands for the find text.
  QString NotFoundText = QStringLiteral("Search string '%s' not found.");

  // Shows the dialog (preset with a one-line selection of the memo); when the user asks to
  // search, searches like FindNext. False when cancelled, unbound or nothing was found.
  virtual bool Execute(QWidget* parent);
  // Searches for the next occurrence with the current options and selects it; shows the
  // not-found message and returns false when there is none.
  bool FindNext();

protected:
  // The text with "%s" replaced by the find text.
  QString WithFindText(const QString& pattern) const;
  void ShowNotFound() const;
  void PresetFromSelection();

private:
  QPointer<QsciScintilla> m_memo;
};

class TSyntReplaceDialog : public TSyntFindDialog {
public:
  static constexpr int mrReplaceAll = 100;

  // "%s" stands for the occurrence found.
  QString ReplacePrompt = QStringLiteral("Replace this occurence of '%s'?");
  // Called for every occurrence found that is replaced.
  std::function<void()> OnFind;

  // Shows the dialog and runs the replacement the user chose. False when cancelled or unbound.
  bool Execute(QWidget* parent) override;
  // Replaces with the current options, asking before each replacement when they say so; shows
  // the not-found message when the text does not occur. Returns the number replaced.
  int Replace(bool all);
};

}  // namespace editor
