#pragma once
// Editors bound to one field of a data source: they show the current row's value, follow every
// move and change of the data set, and write what the user typed back into the field when the
// editor loses the focus or Enter is pressed (the row goes into Edit). Delete on an empty
// selection or Ctrl+Delete sets the value to NULL where the editor allows it.
#include "dataaccess/DataSource.h"

#include <QString>
#include <QWidget>
#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QDateTimeEdit;
class QToolButton;
class QLabel;

namespace dataaccess {
class Field;
}

namespace framework {

class TDBEditor : public QWidget, protected dataaccess::DataSourceListener {
  Q_OBJECT
public:
  ~TDBEditor() override;

  // Binds the editor to the field named `fieldName` of `source`'s data set.
  void Bind(dataaccess::DataSource* source, const QString& fieldName);
  dataaccess::DataSource* Source() const { return m_source; }
  const QString& FieldName() const { return m_fieldName; }
  // The bound field; null while the data set is closed or lacks it.
  dataaccess::Field* BoundField() const;
  // The Delete key makes the value NULL.
  bool DeleteClears = true;
  virtual void SetReadOnly(bool readOnly) = 0;
  // The text the editor shows now.
  virtual QString Text() const = 0;
  // Shows the field's value again.
  void Refresh();

protected:
  explicit TDBEditor(QWidget* parent);
  virtual void ShowValue(const dataaccess::Field* field) = 0;
  // Writes `text` into the field when it differs from the field's text.
  void WriteText(const QString& text);
  void SetNull();
  bool HandleDeleteKey(QKeyEvent* event);

  void sourceDataChanged(dataaccess::Field* field) override;
  void sourceStateChanged() override { Refresh(); }
  void sourceReset() override { Refresh(); }

private:
  dataaccess::DataSource* m_source = nullptr;
  QString m_fieldName;
  bool m_showing = false;
};

// A one-line text editor.
class TDBTextEdit : public TDBEditor {
  Q_OBJECT
public:
  explicit TDBTextEdit(QWidget* parent = nullptr);
  QLineEdit* Edit() const { return m_edit; }
  void SetReadOnly(bool readOnly) override;
  QString Text() const override;

protected:
  void ShowValue(const dataaccess::Field* field) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QLineEdit* m_edit;
};

// A date editor showing date and time.
class TDBDateEdit : public TDBEditor {
  Q_OBJECT
public:
  explicit TDBDateEdit(QWidget* parent = nullptr);
  QDateTimeEdit* Edit() const { return m_edit; }
  void SetReadOnly(bool readOnly) override;
  QString Text() const override;

protected:
  void ShowValue(const dataaccess::Field* field) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QDateTimeEdit* m_edit;
  bool m_null = true;
  // The value is a day Qt's calendar lacks: shown as its text, in place of the minimum.
  bool m_textOnly = false;
};

// A text editor with a button beside it ("..."); the button runs ButtonClick.
class TDBButtonEdit : public TDBEditor {
  Q_OBJECT
public:
  explicit TDBButtonEdit(QWidget* parent = nullptr);
  QLineEdit* Edit() const { return m_edit; }
  QToolButton* Button() const { return m_button; }
  void SetReadOnly(bool readOnly) override;
  QString Text() const override;
  std::function<void(TDBButtonEdit& editor)> ButtonClick;

protected:
  void ShowValue(const dataaccess::Field* field) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QLineEdit* m_edit;
  QToolButton* m_button;
};

// A large value in one line: as its text (the first line shown; a drop-down opens the whole text
// in a memo of `DropDownWidth`) or as an icon; an optional "..." button runs ButtonClick.
class TDBBlobEdit : public TDBEditor {
  Q_OBJECT
public:
  enum class TPaintStyle { Text, Icon };
  TDBBlobEdit(TPaintStyle style, bool withButton, QWidget* parent = nullptr);
  TPaintStyle PaintStyle() const { return m_style; }
  QPlainTextEdit* Memo() const { return m_memo; }
  // The "..." button; hidden unless asked for (show it when ButtonClick is set later).
  QToolButton* Button() const { return m_button; }
  void SetReadOnly(bool readOnly) override;
  QString Text() const override;
  // Opens the memo below the editor (Text style).
  void DropDown();
  int DropDownWidth = 0;  // 0: the editor's width
  std::function<void(TDBBlobEdit& editor)> ButtonClick;

protected:
  void ShowValue(const dataaccess::Field* field) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  TPaintStyle m_style;
  QLineEdit* m_line = nullptr;
  QWidget* m_popup = nullptr;
  QPlainTextEdit* m_memo = nullptr;
  QToolButton* m_dropButton = nullptr;
  QToolButton* m_button = nullptr;
  QString m_text;
};

}  // namespace framework
