/*
 * Runs a search or replacement on one bound memo, from asking the user to reporting that nothing
 * matched. Both dialogs build the same form from Options and write its fields back when the user
 * accepts; the search functions then work from Options alone, so a later FindNext or Replace
 * repeats the last request without a form. A memo must be bound first: without one, the entry
 * points return false or 0 and show nothing.
 */
#include "editor/text/FindReplaceDialogs.h"

#include "framework/core/GenUtils.h"
#include "framework/help/HTMLHelpViewer2005.h"
#include "framework/core/MessageBox.h"
#include "platform/ModalSeam.h"

#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace editor {

namespace {

// The form of both dialogs; the replace form adds the replacement and the prompt option.
class TSearchForm : public QDialog {
public:
  // The tab order follows the order in which the controls are created here. In the find form
  // m_replace and m_prompt stay null, which Store relies on.
  TSearchForm(QWidget* parent, bool replace, const TSearchOptions& options) : QDialog(parent) {
    setWindowTitle(replace ? QStringLiteral("Replace text") : QStringLiteral("Find text"));
    setProperty(framework::THTMLHelpViewer::kHelpTopicProperty, QStringLiteral("find_replace.htm"));
    auto* fields = new QFormLayout;
    m_find = AddEdit(fields, QStringLiteral("edFind"), QStringLiteral("&Text to find:"), options.findText);
    if (replace)
      m_replace = AddEdit(fields, QStringLiteral("edReplace"), QStringLiteral("&Replace with:"), options.replaceText);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    m_matchCase = AddCheck(layout, QStringLiteral("cbMatchCase"), QStringLiteral("&Case sensitive"), options.matchCase);
    m_wholeWord =
        AddCheck(layout, QStringLiteral("cbWholeWord"), QStringLiteral("&Whole words only"), options.wholeWord);
    m_regExp = AddCheck(layout, QStringLiteral("cbRegExp"), QStringLiteral("Regular &expressions"), options.regExp);
    m_backward = AddCheck(layout, QStringLiteral("cbBackward"), QStringLiteral("Search &backward"), options.backward);
    m_wrap = AddCheck(layout, QStringLiteral("cbWrapAround"), QStringLiteral("Wrap &around"), options.wrapAround);
    if (replace)
      m_prompt =
          AddCheck(layout, QStringLiteral("cbPrompt"), QStringLiteral("&Prompt on replace"), options.promptOnReplace);
    AddButtons(layout, replace);
  }

  // Fields the find form lacks are skipped, so the stored replacement text and prompt option keep
  // their earlier values.
  void Store(TSearchOptions& options) const {
    options.findText = m_find->text();
    if (m_replace) options.replaceText = m_replace->text();
    options.matchCase = m_matchCase->isChecked();
    options.wholeWord = m_wholeWord->isChecked();
    options.regExp = m_regExp->isChecked();
    options.backward = m_backward->isChecked();
    options.wrapAround = m_wrap->isChecked();
    if (m_prompt) options.promptOnReplace = m_prompt->isChecked();
  }

private:
  QLineEdit* AddEdit(QFormLayout* fields, const QString& name, const QString& label, const QString& text) {
    auto* edit = new QLineEdit(text, this);
    edit->setObjectName(name);
    // Given a text label, addRow makes the edit its buddy, so the letter after "&" in the label
    // moves the focus to the edit.
    fields->addRow(label, edit);
    return edit;
  }
  QCheckBox* AddCheck(QVBoxLayout* layout, const QString& name, const QString& caption, bool checked) {
    auto* box = new QCheckBox(caption, this);
    box->setObjectName(name);
    box->setChecked(checked);
    layout->addWidget(box);
    return box;
  }
  void AddButtons(QVBoxLayout* layout, bool replace) {
    auto* buttons = new QDialogButtonBox(this);
    // Each button is connected by its own clicked signal; the button box's accepted and rejected
    // signals stay unconnected, so a click closes the form just once.
    QPushButton* ok = buttons->addButton(replace ? QStringLiteral("&Replace") : QStringLiteral("&Find"),
                                         QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    if (replace) {
      QPushButton* all = buttons->addButton(QStringLiteral("Replace &All"), QDialogButtonBox::ActionRole);
      // An ActionRole button does not close a dialog by itself. done() ends it with 100, which
      // differs from Accepted (1) and Rejected (0), so Execute can tell the three outcomes apart.
      connect(all, &QPushButton::clicked, this, [this] { done(TSyntReplaceDialog::mrReplaceAll); });
    }
    connect(buttons->addButton(QDialogButtonBox::Cancel), &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(buttons);
  }

  QLineEdit* m_find = nullptr;
  QLineEdit* m_replace = nullptr;
  QCheckBox* m_matchCase = nullptr;
  QCheckBox* m_wholeWord = nullptr;
  QCheckBox* m_regExp = nullptr;
  QCheckBox* m_backward = nullptr;
  QCheckBox* m_wrap = nullptr;
  QCheckBox* m_prompt = nullptr;
};

// Any result other than yes, no or all counts as Cancel, so a box closed without a choice does not
// replace anything by accident.
TReplaceAnswer AnswerOf(int modalResult) {
  switch (modalResult) {
    case framework::mrYes: return TReplaceAnswer::Yes;
    case framework::mrNo: return TReplaceAnswer::No;
    case framework::mrAll: return TReplaceAnswer::All;
    default: return TReplaceAnswer::Cancel;
  }
}

}  // namespace

// Works on a copy so the pattern keeps its "%s" for the next message: with "abc" as find text,
// "'%s' not found" becomes "'abc' not found".
QString TSyntFindDialog::WithFindText(const QString& pattern) const {
  QString text = pattern;
  return text.replace(QStringLiteral("%s"), Options.findText);
}

void TSyntFindDialog::ShowNotFound() const {
  framework::ShowMessageBox(WithFindText(NotFoundText), framework::TMsgDlgType::mtInformation, framework::mbOK);
}

// Callers check m_memo first, since it is used here unchecked. An empty selection or one with a
// line break leaves the previous find text in place.
void TSyntFindDialog::PresetFromSelection() {
  const QString selected = m_memo->selectedText();
  if (!selected.isEmpty() && !selected.contains(QLatin1Char('\n')) && !selected.contains(QLatin1Char('\r')))
    Options.findText = selected;
}

bool TSyntFindDialog::Execute(QWidget* parent) {
  if (!m_memo) return false;
  PresetFromSelection();
  TSearchForm form(parent, false, Options);
  if (platform::ModalSeam::Exec(form) != QDialog::Accepted) return false;
  // Reached only on acceptance, so a cancelled form leaves the options as they were after the
  // preset.
  form.Store(Options);
  return FindNext();
}

bool TSyntFindDialog::FindNext() {
  if (!m_memo || Options.findText.isEmpty()) return false;
  if (FindNextOccurrence(*m_memo, Options)) return true;
  ShowNotFound();
  return false;
}

bool TSyntReplaceDialog::Execute(QWidget* parent) {
  if (!Control()) return false;
  PresetFromSelection();
  TSearchForm form(parent, true, Options);
  const int result = platform::ModalSeam::Exec(form);
  // Both accepting results go on; the comparison in the Replace call below then picks one
  // occurrence or all.
  if (result != QDialog::Accepted && result != mrReplaceAll) return false;
  form.Store(Options);
  Replace(result == mrReplaceAll);
  return true;
}

int TSyntReplaceDialog::Replace(bool all) {
  QsciScintilla* memo = Control();
  if (!memo || Options.findText.isEmpty()) return 0;
  TReplaceHooks hooks;
  hooks.onFound = OnFind;
  hooks.ask = [this](const QString& match) {
    // The prompt is copied because replace() changes the string in place, and ReplacePrompt must
    // keep its "%s" for the next match.
    QString prompt = ReplacePrompt;
    prompt.replace(QStringLiteral("%s"), match);
    return AnswerOf(
        framework::ShowMessageBox(prompt, framework::TMsgDlgType::mtConfirmation,
                                  framework::mbYes | framework::mbNo | framework::mbCancel | framework::mbAll));
  };
  int replaced = 0;
  // The message depends on the returned count, not on `replaced`, which is kept apart as this
  // method's own result.
  if (ReplaceOccurrences(*memo, Options, all, hooks, replaced) == 0) ShowNotFound();
  return replaced;
}

}  // namespace editor
