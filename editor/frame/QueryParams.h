#pragma once
// Asks for the values of a statement's bind parameters (with their data types) or of its lexical
// macros before it runs, and remembers them by upper-case name for the rest of the program's
// run: a parameter named like one asked for before offers the earlier value and type.
#include "framework/AnyModal.h"

#include <QMap>

class QTableWidget;

namespace dataaccess {
class Query;
}

namespace editor {

class TdlgQueryParams : public framework::TdlgAnyModal {
  Q_OBJECT
public:
  explicit TdlgQueryParams(QWidget* parent = nullptr);
  ~TdlgQueryParams() override;

  // Prompts for the query's bind parameters and assigns them; a query without any returns at
  // once. Cancel ends by the silent abort; a value that does not convert raises its message.
  void AskParams(dataaccess::Query& query);
  // Prompts for the query's macros and sets their texts; cancel as above.
  void AskMacros(dataaccess::Query& query);

  // The grid (`vtParams`): "Parameter name", "Data type", "Value".
  QTableWidget* grdParams = nullptr;
  static const QStringList& DataTypes();

  QMap<QString, QString> ParamValues;
  QMap<QString, QString> ParamTypes;
  QMap<QString, QString> MacroValues;

protected:
  void FormShow() override;
  // Enter and Escape answer the dialog wherever the focus is (the grid's cell editors included).
  bool eventFilter(QObject* watched, QEvent* event) override;
  void hideEvent(QHideEvent* event) override;

private:
  struct TPromptRow {
    QString name;
    QString type;
    QString value;
  };
  // Fills the grid and shows the dialog; false when it was not closed with OK.
  bool Prompt(const QList<TPromptRow>& rows, bool withTypes, const QString& caption);
  QString CellText(int row, int column) const;
};

// The program's parameter dialog, made on first use.
TdlgQueryParams& EnsureQueryParamsDialog();

}  // namespace editor
