#pragma once
// Dictionary reads of the DDL dialogs on the main session: rows of a query with bind values.
#include <QList>
#include <QString>
#include <QStringList>

namespace erdiagram {

// The rows of `sql` on the main session, each as the texts of its columns; the parameters, in
// order of first appearance, take `binds`. Errors propagate.
QList<QStringList> QueryRows(const QString& sql, const QStringList& binds = {});
// The first column of those rows.
QStringList QueryColumn(const QString& sql, const QStringList& binds = {});

}  // namespace erdiagram
