#pragma once
// The schema scan: reads tables, columns, primary and unique keys and foreign keys of one schema
// from the data dictionary into the diagram model, over the main window's session.
#include "dataaccess/Query.h"
#include "erdiagram/model/ER.h"
#include "framework/oracle/ServerVersion.h"

#include <functional>

namespace dataaccess {
class Session;
}

namespace erdiagram {

// What a scan reads.
struct TScanRequest {
  QString Schema;
  // Standalone tables whose name is LIKE this pattern are left out.
  QString Exclude = QStringLiteral("%$_%");
  // Foreign keys into the schema from other schemas and out of it to other schemas.
  bool IncludeForeignSchemas = true;
  // Skips standalone tables named VIREO_TEMPORARY.
  bool IgnoreVireoTemporary = true;
};

class TSchemaScan {
public:
  explicit TSchemaScan(dataaccess::Session* session);

  // The status line's text as the scan goes on.
  std::function<void(const QString& text)> ShowStatus;
  // The server version decides which dictionary views the standalone query reads.
  framework::TServerVersion ServerVersion{11, 1, 0};

  // Fills the (empty) diagram: relations, standalone tables, columns, foreign-key columns and
  // primary keys, in this order. `afterTables` runs once the tables are known.
  void Scan(TErDiagram& diagram, const TScanRequest& request, const std::function<void()>& afterTables = {});

  void ScanColumns(TErTable& table);
  // Marks the columns that foreign keys of the table use, and only those.
  void ScanFkColumns(TErTable& table);
  void ScanPrimaryKeys(TErTable& table);
  void LoadFkColumns(TErRelation* relation);
  // Reads one foreign key and adds it to the diagram, with its columns; null when the key is
  // missing or involves an ignored table.
  TErRelation* AddRelationFromDictionary(TErDiagram& diagram, const QString& owner, const QString& constraintName);
  void RefreshColumn(TErTable& table, TERColumn& column);

  dataaccess::Query qyFKs;
  dataaccess::Query qyFkColumns;
  dataaccess::Query qyIndependentTables;
  dataaccess::Query qyColumns;
  dataaccess::Query qyColumn;
  dataaccess::Query qyColumnsWithFk;
  dataaccess::Query qyPk;
  dataaccess::Query qyFK;

private:
  void qyIndependentTablesBeforeOpen();
  TErRelation* AddRelationFromRow(TErDiagram& diagram, dataaccess::Query& query);
  void Status(const QString& text) const;
};

}  // namespace erdiagram
