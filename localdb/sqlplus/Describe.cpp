#include <cstdio>

#include "localdb/engine/DbError.h"
#include "localdb/oci/Convert.h"
#include "localdb/session/Session.h"
#include "localdb/sqlplus/ServerQueries.h"
#include "localdb/sqlplus/Words.h"

namespace localdb::sqlplus {

namespace {

std::string Padded(const std::string& text, int width) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, "%-*s", width, text.c_str());
  return buffer;
}

std::string TrimRight(std::string line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

// "schema.name" or "name"; unquoted parts upper-cased.
std::pair<std::string, std::string> SplitName(std::string_view text) {
  std::vector<std::string> parts(1);
  bool quoted = false;
  for (char c : text) {
    if (c == '"') quoted = !quoted;
    else if (c == '.' && !quoted) parts.emplace_back();
    else parts.back() += quoted ? c : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  if (parts.size() == 1) return {std::string(), parts[0]};
  return {parts[0], parts[1]};
}

std::string ColumnTypeText(const TextRow& c) {
  const std::string& type = c[2];
  if (type == "NUMBER") {
    if (c[4].empty()) return c[5] == "0" ? "NUMBER(38)" : "NUMBER";
    return "NUMBER(" + c[4] + (c[5].empty() || c[5] == "0" ? "" : "," + c[5]) + ")";
  }
  if (type == "FLOAT") return "FLOAT(" + c[4] + ")";
  if (type == "VARCHAR2" || type == "CHAR") return type + "(" + c[6] + (c[7] == "C" ? " CHAR" : "") + ")";
  if (type == "NVARCHAR2" || type == "NCHAR") return type + "(" + c[6] + ")";
  if (type == "RAW") return "RAW(" + c[3] + ")";
  return type;
}

std::string DescribeColumns(Session& session, const std::string& owner, const std::string& name) {
  const std::vector<TextRow> columns = QueryText(
      session,
      "SELECT column_name, nullable, data_type, data_length, data_precision, data_scale, char_length, char_used "
      "FROM all_tab_columns WHERE owner = :o AND table_name = :n ORDER BY column_id",
      {{"O", Value::Text(owner)}, {"N", Value::Text(name)}});
  std::string text = TrimRight(" " + Padded("Name", 41) + " " + Padded("Null?", 8) + " Type") + "\n";
  text += " " + std::string(41, '-') + " " + std::string(8, '-') + " " + std::string(28, '-') + "\n";
  for (const TextRow& c : columns)
    text +=
        TrimRight(" " + Padded(c[0], 41) + " " + Padded(c[1] == "N" ? "NOT NULL" : "", 8) + " " + ColumnTypeText(c)) +
        "\n";
  return text;
}

// One subprogram as DESCRIBE shows it: "PROCEDURE NAME" or "FUNCTION NAME RETURNS TYPE", then its
// arguments' table when it has any. Rows: argument_name, data_type, in_out, defaulted, position.
std::string ProgramText(const std::string& name, const std::vector<TextRow>& arguments) {
  std::string text = "PROCEDURE " + name;
  for (const TextRow& a : arguments)
    if (a[4] == "0") text = "FUNCTION " + name + " RETURNS " + a[1];
  text += "\n";
  bool header = false;
  for (const TextRow& a : arguments) {
    // A subprogram without arguments has one row without a name.
    if (a[4] == "0" || a[0].empty()) continue;
    if (!header) {
      text += " Argument Name                  Type                    In/Out Default?\n";
      text += " ------------------------------ ----------------------- ------ --------\n";
      header = true;
    }
    text += TrimRight(" " + Padded(a[0], 30) + " " + Padded(a[1], 23) + " " + Padded(a[2], 6) + " " +
                      (a[3] == "Y" ? "DEFAULT" : "")) +
            "\n";
  }
  return text;
}

std::string DescribeProgram(Session& session, const std::string& owner, const std::string& name) {
  const std::vector<TextRow> arguments =
      QueryText(session,
                "SELECT argument_name, data_type, in_out, defaulted, position FROM all_arguments "
                "WHERE owner = :o AND object_name = :n AND package_name IS NULL AND data_level = 0 ORDER BY sequence",
                {{"O", Value::Text(owner)}, {"N", Value::Text(name)}});
  return ProgramText(name, arguments);
}

// A package: each of its subprograms in the order of their names, overloads in the order of
// their declaration.
std::string DescribePackage(Session& session, const std::string& owner, const std::string& name) {
  const std::vector<TextRow> rows = QueryText(
      session,
      "SELECT a.argument_name, a.data_type, a.in_out, a.defaulted, a.position, p.procedure_name, p.subprogram_id "
      "FROM all_procedures p LEFT JOIN all_arguments a ON a.owner = p.owner AND a.package_name = p.object_name "
      "AND a.subprogram_id = p.subprogram_id AND a.data_level = 0 "
      "WHERE p.owner = :o AND p.object_name = :n AND p.procedure_name IS NOT NULL "
      "ORDER BY p.procedure_name, p.subprogram_id, a.sequence",
      {{"O", Value::Text(owner)}, {"N", Value::Text(name)}});
  std::string text;
  for (size_t at = 0; at < rows.size();) {
    size_t end = at;
    while (end < rows.size() && rows[end][5] == rows[at][5] && rows[end][6] == rows[at][6]) ++end;
    text += ProgramText(rows[at][5], std::vector<TextRow>(rows.begin() + static_cast<std::ptrdiff_t>(at),
                                                          rows.begin() + static_cast<std::ptrdiff_t>(end)));
    at = end;
  }
  return text;
}

}  // namespace

std::string Describe(Session& session, std::string_view text) {
  auto [owner, name] = SplitName(text);
  const bool ownerGiven = !owner.empty();
  if (!ownerGiven) owner = session.CurrentSchema();
  for (int hop = 0; hop < 2; ++hop) {
    const std::vector<TextRow> found =
        QueryText(session,
                  "SELECT object_type FROM all_objects WHERE owner = :o AND object_name = :n AND object_type IN "
                  "('TABLE', 'VIEW', 'PROCEDURE', 'FUNCTION', 'PACKAGE', 'SYNONYM')",
                  {{"O", Value::Text(owner)}, {"N", Value::Text(name)}});
    std::vector<TextRow> synonym;
    if (!found.empty() && found[0][0] != "SYNONYM") {
      if (found[0][0] == "TABLE" || found[0][0] == "VIEW") return DescribeColumns(session, owner, name);
      if (found[0][0] == "PACKAGE") return DescribePackage(session, owner, name);
      return DescribeProgram(session, owner, name);
    }
    synonym = QueryText(session,
                        "SELECT table_owner, table_name FROM all_synonyms WHERE synonym_name = :n AND "
                        "(owner = :o OR (owner = 'PUBLIC' AND :given = 0)) ORDER BY DECODE(owner, 'PUBLIC', 1, 0)",
                        {{"O", Value::Text(owner)}, {"N", Value::Text(name)}, {"GIVEN", Value::Integer(ownerGiven)}});
    if (synonym.empty()) break;
    owner = synonym[0][0];
    name = synonym[0][1];
  }
  throw DbError(ora::kObjectNotFound, {std::string(text)});
}

std::string ShowErrors(Session& session, const std::string& type, const std::string& owner, const std::string& name) {
  const std::string schema = owner.empty() ? session.CurrentSchema() : owner;
  const std::vector<TextRow> errors =
      QueryText(session,
                // SQL*Plus's order: by place, errors before warnings, and "Statement ignored" (message 0)
                // before the error that caused it.
                "SELECT line, position, text FROM all_errors WHERE owner = :o AND name = :n AND type = :t "
                "ORDER BY line, position, attribute, message_number, sequence",
                {{"O", Value::Text(schema)}, {"N", Value::Text(name)}, {"T", Value::Text(type)}});
  if (errors.empty()) return "No errors.\n";
  std::string text = "Errors for " + type + " " + (owner.empty() ? "" : owner + ".") + name + ":\n\n";
  text += "LINE/COL ERROR\n-------- -----------------------------------------------------------------\n";
  for (const TextRow& e : errors) {
    const std::string where = Padded(e[0] + "/" + e[1], 8);
    bool first = true;
    // The message is word-wrapped inside its column of 65 characters.
    for (const std::string& piece : WordWrap(e[2], 65, false)) {
      text += TrimRight((first ? where : std::string(8, ' ')) + " " + piece) + "\n";
      first = false;
    }
  }
  return text;
}

std::vector<TextRow> QueryText(Session& session, std::string_view sql, const BindValues& binds) {
  std::unique_ptr<PreparedStatement> statement = session.Prepare(sql);
  ExecuteResult result = session.Run(*statement, binds);
  std::vector<TextRow> rows;
  std::vector<Value> row;
  while (result.cursor && result.cursor->Next(row)) {
    TextRow text;
    for (size_t i = 0; i < row.size(); ++i)
      text.push_back(row[i].IsNull() ? std::string()
                                     : oci::DisplayText(row[i], statement->Columns()[i].type, session.Nls()));
    rows.push_back(std::move(text));
  }
  return rows;
}

}  // namespace localdb::sqlplus
