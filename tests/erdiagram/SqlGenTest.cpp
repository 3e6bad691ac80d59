// The DDL texts of the diagram's editing dialogs, exact to the character. Every table, view and
// index name carries its owner, the session user's own as well: the session's current schema may
// be another one.
#include "erdiagram/ddl/SqlGen.h"
#include "platform/Exceptions.h"

#include <gtest/gtest.h>

// The cases list only the fields that matter to them.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

using namespace erdiagram;

namespace {

// Makes a context from the server version alone, 11.1.0 unless a case asks for another. The
// version decides which clauses are written: with 7.3.4 the key statements lose their DEFERRABLE
// line.
TDdlContext Hr(framework::TServerVersion version = {11, 1, 0}) { return {version}; }

QString Q(const char* text) { return QString::fromUtf8(text); }

// Turns a refusal into a text that can be compared. If the builder returns normally, the fixed
// text comes back, so a refusal that fails to happen shows up as a readable mismatch. Exceptions
// of other types pass through and fail the test.
template <class F>
QString ErrorOf(F build) {
  try {
    build();
  } catch (const platform::EErrorMessage& e) {
    return e.message();
  }
  return QStringLiteral("(no error)");
}

TEST(SqlGenTest, DropConstraintQualifiesEveryOwnerAndQuotesNames) {
  // Oracle folds unquoted names to upper case, so hr and Mixed keep their spelling only in quotes.
  // SELECT is upper case already but a reserved word, and needs them too. Owner, table and
  // constraint are judged one by one: in the second case EMPLOYEES stays bare between two quoted
  // names.
  struct Case {
    const char *owner, *table, *name, *expected;
  } cases[] = {
      {"HR", "EMPLOYEES", "EMP_DEPT_FK", "ALTER TABLE HR.EMPLOYEES DROP CONSTRAINT EMP_DEPT_FK\r\n"},
      {"hr", "EMPLOYEES", "emp_fk", "ALTER TABLE \"hr\".EMPLOYEES DROP CONSTRAINT \"emp_fk\"\r\n"},
      {"ERX", "SELECT", "C_P_FK", "ALTER TABLE ERX.\"SELECT\" DROP CONSTRAINT C_P_FK\r\n"},
      {"Mixed", "T", "X", "ALTER TABLE \"Mixed\".T DROP CONSTRAINT X\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(BuildDropConstraintSql(Hr(), Q(c.owner), Q(c.table), Q(c.name)), Q(c.expected));
  // A double quote can't be part of an Oracle name, even a quoted one; here it would end the name
  // early and turn the rest into SQL. Just the refusal is checked, not its wording.
  EXPECT_NE(ErrorOf([] { BuildDropConstraintSql(Hr(), "HR", "T", "A\" DROP TABLE T --"); }), "(no error)");
}

// The starting point of the foreign key cases: a named one-column key with the remaining options
// at their defaults. The "plain" case shows the text this gives unchanged.
TForeignKeyDef EmpDeptKey() {
  TForeignKeyDef key;
  key.Owner = "HR";
  key.Table = "EMP2";
  key.ConstraintName = "EMP2_DEPARTMENTS_FK";
  key.RefOwner = "HR";
  key.RefTable = "DEPARTMENTS";
  key.FkColumns = QStringList{"DEPARTMENT_ID"};
  key.RefColumns = QStringList{"DEPARTMENT_ID"};
  return key;
}

TEST(SqlGenTest, AddForeignKeyWritesEveryOption) {
  struct Case {
    const char* what;
    // Applied to a new EmpDeptKey for each case, so no option carries over from one case to the
    // next and a case lists just its differences.
    std::function<void(TForeignKeyDef&)> change;
    framework::TServerVersion version;
    const char* expected;
  } cases[] = {
      {"plain",
       [](TForeignKeyDef&) {},
       {11, 1, 0},
       "ALTER TABLE HR.EMP2 ADD\r\n(\r\n  CONSTRAINT EMP2_DEPARTMENTS_FK \r\n  FOREIGN KEY( DEPARTMENT_ID)\r\n"
       "  REFERENCES HR.DEPARTMENTS( DEPARTMENT_ID)\r\n  NOT DEFERRABLE\r\n  ENABLE\r\n) \r\n"},
      {"view of another schema, cascade, two quoted columns, no name",
       [](TForeignKeyDef& k) {
         // For a view the line NOT DEFERRABLE is written behind "--", so the server reads it as a
         // comment.
         k.Kind = "VIEW";
         k.Owner = "ERX";
         k.Table = "c";
         // A name of blanks counts as no name: the whole CONSTRAINT line goes, and the server
         // picks a name.
         k.ConstraintName = "  ";
         k.RefOwner = "ERX";
         k.RefTable = "P";
         // The columns are quoted one by one, on both sides of the key: p_id and Code get quotes,
         // SEQ and ID don't. The two lists pair up by position, so p_id refers to ID and SEQ to
         // Code.
         k.FkColumns = QStringList{"p_id", "SEQ"};
         k.RefColumns = QStringList{"ID", "Code"};
         k.DeleteRule = "CASCADE";
       },
       {11, 1, 0},
       "ALTER VIEW ERX.\"c\" ADD\r\n(\r\n  FOREIGN KEY( \"p_id\", SEQ)\r\n  REFERENCES ERX.P( ID, \"Code\")\r\n"
       "  ON DELETE CASCADE \r\n  -- NOT DEFERRABLE\r\n  ENABLE\r\n) \r\n"},
      {"set null, initially immediate, not validated",
       [](TForeignKeyDef& k) {
         k.DeleteRule = "SET NULL";
         // InitiallyImmediate selects between the two deferrable forms; with Deferrable alone, as
         // in the next case, the text says INITIALLY DEFERRED.
         k.Deferrable = k.InitiallyImmediate = k.NoValidate = true;
         // Set on purpose although the expected text lacks it: with NOVALIDATE existing rows
         // aren't checked, so there are no exceptions to record.
         k.ExceptionsTable = "EXC";
       },
       {10, 2, 0},
       "ALTER TABLE HR.EMP2 ADD\r\n(\r\n  CONSTRAINT EMP2_DEPARTMENTS_FK \r\n  FOREIGN KEY( DEPARTMENT_ID)\r\n"
       "  REFERENCES HR.DEPARTMENTS( DEPARTMENT_ID)\r\n  ON DELETE SET NULL \r\n  INITIALLY IMMEDIATE DEFERRABLE\r\n"
       "  ENABLE NOVALIDATE \r\n) \r\n"},
      {"initially deferred with an exceptions table that needs quotes",
       [](TForeignKeyDef& k) {
         k.Deferrable = true;
         // Blanks around the name are cut off before the quoting is decided; otherwise they would
         // end up inside the quotes as part of the name.
         k.ExceptionsTable = " my_exceptions ";
       },
       {11, 1, 0},
       "ALTER TABLE HR.EMP2 ADD\r\n(\r\n  CONSTRAINT EMP2_DEPARTMENTS_FK \r\n  FOREIGN KEY( DEPARTMENT_ID)\r\n"
       "  REFERENCES HR.DEPARTMENTS( DEPARTMENT_ID)\r\n  INITIALLY DEFERRED DEFERRABLE\r\n"
       "  ENABLE EXCEPTIONS INTO \"my_exceptions\"\r\n) \r\n"},
      {"disabled",
       [](TForeignKeyDef& k) { k.Enabled = false; },
       {11, 1, 0},
       "ALTER TABLE HR.EMP2 ADD\r\n(\r\n  CONSTRAINT EMP2_DEPARTMENTS_FK \r\n  FOREIGN KEY( DEPARTMENT_ID)\r\n"
       "  REFERENCES HR.DEPARTMENTS( DEPARTMENT_ID)\r\n  NOT DEFERRABLE\r\n  DISABLE \r\n) \r\n"},
      {"server 7.3 knows neither deferrable nor ENABLE nor NOVALIDATE",
       [](TForeignKeyDef& k) {
         // NoValidate has no effect here, and unlike in the 10.2 case it doesn't suppress the
         // exceptions table either. That clause then stands on its own line, indented by one blank
         // instead of two.
         k.NoValidate = true;
         k.ExceptionsTable = "EXC";
       },
       {7, 3, 4},
       "ALTER TABLE HR.EMP2 ADD\r\n(\r\n  CONSTRAINT EMP2_DEPARTMENTS_FK \r\n  FOREIGN KEY( DEPARTMENT_ID)\r\n"
       "  REFERENCES HR.DEPARTMENTS( DEPARTMENT_ID)\r\n EXCEPTIONS INTO EXC\r\n) \r\n"},
  };
  for (const Case& c : cases) {
    TForeignKeyDef key = EmpDeptKey();
    c.change(key);
    // The case's description is printed with a mismatch, since the line number would be the same
    // for all of them.
    EXPECT_EQ(BuildAddForeignKeySql(Hr(c.version), key), Q(c.expected)) << c.what;
  }
}

TEST(SqlGenTest, NewForeignKeyColumnTypesFollowTheReferencedColumn) {
  struct Case {
    // The values are texts as a dictionary query delivers them, and an empty one means null. The
    // type decides which are used: a NUMBER without precision stays bare in spite of its length
    // 22, DATE ignores its 7, and RAW takes the length. For the national types the character
    // length counts: NVARCHAR2 with length 40 and character length 20 must become (20), or the new
    // column would be twice as wide as the referenced one.
    const char *type, *precision, *scale, *length, *charLength, *expected;
  } cases[] = {
      {"NUMBER", "6", "0", "22", "", "NUMBER (6,0)"},
      {"NUMBER", "8", "2", "22", "", "NUMBER (8,2)"},
      {"NUMBER", "", "", "22", "", "NUMBER"},
      {"VARCHAR2", "", "", "30", "30", "VARCHAR2 (30)"},
      {"NVARCHAR2", "", "", "40", "20", "NVARCHAR2 (20)"},
      {"NCHAR", "", "", "4", "2", "NCHAR (2)"},
      {"RAW", "", "", "16", "", "RAW (16)"},
      {"DATE", "", "", "7", "", "DATE"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NewFkColumnType(c.type, c.precision, c.scale, c.length, c.charLength), Q(c.expected)) << c.type;
}

TEST(SqlGenTest, AddColumnWritesTypeDefaultVirtualAndCheck) {
  struct Case {
    const char* what;
    // Filled by position: owner, table, column, type, length, scale, default or virtual
    // expression, virtual, nullable, check condition, check name. What a case leaves off keeps its
    // default, so the column is nullable unless the ninth value is false. A field inserted into
    // the struct would shift these values, often without a compile error.
    TAddColumnDef column;
    const char* expected;
  } cases[] = {
      {"number with precision and scale",
       {"HR", "T", "AMOUNT", "NUMBER", "10", "2"},
       "ALTER TABLE HR.T ADD(AMOUNT NUMBER(10,2) NULL )"},
      {"plain number, not null",
       {"HR", "T", "N", "NUMBER", "", "", "", false, false},
       "ALTER TABLE HR.T ADD(N NUMBER NOT NULL )"},
      {"default",
       {"HR", "T", "CREATED", "DATE", "", "", " SYSDATE ", false, false},
       "ALTER TABLE HR.T ADD(CREATED DATE DEFAULT SYSDATE NOT NULL )"},
      {"virtual column",
       {"HR", "T", "TOTAL", "NUMBER", "", "", "A + B", true},
       "ALTER TABLE HR.T ADD(TOTAL NUMBER GENERATED ALWAYS AS (A + B) VIRTUAL NULL )"},
      {"virtual without expression",
       {"HR", "T", "TOTAL", "NUMBER", "", "", "", true},
       "ALTER TABLE HR.T ADD(TOTAL NUMBER NULL )"},
      {"named check, mixed-case name, table of another schema",
       {"ERX", "LONE", " Code ", "VARCHAR2", "10", "", "", false, true, " Code <> 'x' ", "LONE_CODE_CHK"},
       "ALTER TABLE ERX.LONE ADD(\"Code\" VARCHAR2(10) NULL  CONSTRAINT LONE_CODE_CHK CHECK(Code <> 'x'))"},
      {"unnamed check",
       {"HR", "T", "Q", "NUMBER", "", "", "", false, true, "Q > 0", " "},
       "ALTER TABLE HR.T ADD(Q NUMBER NULL  CHECK(Q > 0))"},
  };
  // Names and expressions are trimmed, but only names are quoted: " Code " becomes "Code" in
  // quotes, while the check condition keeps its bare Code as typed. A check name of blanks leaves
  // out the CONSTRAINT part and keeps the CHECK.
  for (const Case& c : cases) EXPECT_EQ(BuildAddColumnSql(Hr(), c.column), Q(c.expected)) << c.what;
  // Length and scale go into the statement without quotes, so they have to be plain digits. This
  // text would close the parenthesis and add a second column Y. The message repeats the value as
  // it was entered.
  EXPECT_EQ(ErrorOf([] {
              BuildAddColumnSql(Hr(), {"HR", "T", "X", "NUMBER", "10) , Y DATE", ""});
            }),
            "Length must be a whole number: 10) , Y DATE");
  // Here the length 10 is accepted, so the refusal must come from the separate check of the scale.
  EXPECT_EQ(ErrorOf([] {
              BuildAddColumnSql(Hr(), {"HR", "T", "X", "NUMBER", "10", "2)"});
            }),
            "Scale must be a whole number: 2)");
}

TEST(SqlGenTest, CommentsDoubleApostrophesAndKeepEmptyText) {
  // The three apostrophes are doubled one by one. The last pair meets the closing quote of the
  // literal, which is why the expected text ends in three.
  EXPECT_EQ(BuildColumnCommentSql(Hr(), "HR", "T", "Name", "it's 'here'"),
            "COMMENT ON COLUMN HR.T.\"Name\" IS 'it''s ''here'''");
  // An empty text still needs a statement, because IS '' is how Oracle removes an existing
  // comment.
  EXPECT_EQ(BuildColumnCommentSql(Hr(), "ERX", "LONE", "ID", ""), "COMMENT ON COLUMN ERX.LONE.ID IS ''");
  // A line break is legal inside a literal and stays as it is; apostrophes are the only characters
  // changed here.
  EXPECT_EQ(BuildTableCommentSql(Hr(), "ERX", "LONE", "O'Neil\nline 2"),
            "COMMENT ON TABLE ERX.LONE IS 'O''Neil\nline 2'");
}

TEST(SqlGenTest, KeysAndIndexesByKind) {
  // Gives an index on HR.T with the other fields at their defaults. The columns are one text, not
  // a list, so expressions such as UPPER(NAME) pass through unchanged. The cases call it inside
  // lambdas that run on the spot, which lets them set further fields in an initializer.
  auto def = [](TIndexKind kind, const char* name, const char* columns) {
    TIndexDef index;
    index.Owner = "HR";
    index.Table = "T";
    index.Create = kind;
    index.Name = name;
    index.Columns = columns;
    return index;
  };
  struct Case {
    const char* what;
    TIndexDef index;
    const char* expected;
  } cases[] = {
      {"primary key in a tablespace",
       [&] {
         TIndexDef i = def(TIndexKind::PrimaryKey, "T_PK", "ID");
         // For a key the tablespace belongs to the USING INDEX clause and gets a line of its own;
         // for a plain index it follows the column list.
         i.Tablespace = "USERS";
         return i;
       }(),
       "ALTER TABLE HR.T ADD (\r\n  CONSTRAINT T_PK\r\n  PRIMARY KEY (ID)\r\n  NOT DEFERRABLE \r\n  USING INDEX\r\n"
       "  TABLESPACE USERS\r\n)"},
      {"disabled unique key of a view",
       [&] {
         // The line break in the column text must survive into the statement, because the text is
         // used as typed.
         TIndexDef i = def(TIndexKind::Unique, "V_UQ", "A, \r\nB");
         i.Kind = "VIEW";
         i.Table = "V";
         i.UsingIndex = false;
         i.Disable = true;
         // Has no trace in the expected text: the key is created disabled, so existing rows aren't
         // checked and none can be recorded.
         i.ExceptionsTable = "EXC";
         // 2 means initially deferred and 1, in the next case, initially immediate; left at its
         // default the key is NOT DEFERRABLE.
         i.Deferrable = 2;
         return i;
       }(),
       "ALTER VIEW HR.V ADD (\r\n  CONSTRAINT V_UQ\r\n  UNIQUE (A, \r\nB)\r\n  DEFERRABLE INITIALLY DEFERRED \r\n"
       "  DISABLE\r\n)"},
      {"unique key with exceptions, reverse and local index",
       [&] {
         // The empty name drops the CONSTRAINT line. REVERSE and LOCAL describe the index, so they
         // have to stand after USING INDEX and before the exceptions clause.
         TIndexDef i = def(TIndexKind::Unique, "", "CODE");
         i.ExceptionsTable = "exc";
         i.Reverse = i.Local = true;
         i.Deferrable = 1;
         return i;
       }(),
       "ALTER TABLE HR.T ADD (\r\n  UNIQUE (CODE)\r\n  DEFERRABLE INITIALLY IMMEDIATE \r\n  USING INDEX\r\n REVERSE LOCAL\r\n"
       "  EXCEPTIONS INTO \"exc\"\r\n)"},
      {"index without sort, reversed",
       [&] {
         TIndexDef i = def(TIndexKind::Index, "T_IDX", "NAME");
         // Sorting is the default and leaves no word in the text; switching it off adds NOSORT.
         i.Sort = false;
         i.Reverse = true;
         return i;
       }(),
       "CREATE INDEX HR.T_IDX  ON HR.T(\r\nNAME) NOSORT REVERSE"},
      {"bitmap index of another schema in a quoted tablespace",
       [&] {
         TIndexDef i = def(TIndexKind::BitmapIndex, "C_IDX", "NOTE");
         // One owner serves for both names, so the index is created in the schema of its table.
         i.Owner = "ERX";
         i.Table = "C";
         i.Tablespace = "idx";
         return i;
       }(),
       "CREATE BITMAP INDEX ERX.C_IDX  ON ERX.C(\r\nNOTE) TABLESPACE \"idx\""},
      {"unique index without a name", def(TIndexKind::UniqueIndex, "", "UPPER(NAME)"),
       "CREATE UNIQUE INDEX  ON HR.T(\r\nUPPER(NAME))"},
  };
  for (const Case& c : cases) EXPECT_EQ(BuildCreateIndexSql(Hr(), c.index), Q(c.expected)) << c.what;
  // For 7.3.4 just the DEFERRABLE line disappears; USING INDEX is still written.
  EXPECT_EQ(BuildCreateIndexSql(Hr({7, 3, 4}), def(TIndexKind::PrimaryKey, "T_PK", "ID")),
            "ALTER TABLE HR.T ADD (\r\n  CONSTRAINT T_PK\r\n  PRIMARY KEY (ID)\r\n  USING INDEX\r\n)");
  // Blanks and line ends alone count as no columns.
  EXPECT_EQ(ErrorOf([&] { BuildCreateIndexSql(Hr(), def(TIndexKind::Index, "X", " \r\n ")); }),
            "Please enter column(s).");
}

// A valid table with one key column, from which the CREATE TABLE cases deviate. PCTFREE isn't set
// here, so the 10 in the expected texts is the default of the definition.
TCreateTableDef IdTable() {
  TCreateTableDef t;
  t.Schema = "HR";
  t.TableName = "T";
  t.ConstraintName = "T_PK";
  // By position: key flag, name, type, length, not null, default, comment. Mind the fifth value:
  // true means NOT NULL here, whereas the flag in TAddColumnDef is true for a nullable column.
  t.Columns = {{true, "ID", "NUMBER", "", true, "", "Primary key"}};
  t.Tablespace = "USERS";
  t.IndexTablespace = "INDX";
  return t;
}

TEST(SqlGenTest, CreateTableStatementByCase) {
  struct Case {
    const char* what;
    std::function<void(TCreateTableDef&)> change;
    QStringList lines;
  } cases[] = {
      {"the default ID row",
       [](TCreateTableDef&) {},
       {"CREATE TABLE HR.T", "(", "  ID NUMBER   NOT NULL,", "  CONSTRAINT T_PK", "  PRIMARY KEY(ID)", "  USING INDEX",
        "  TABLESPACE INDX", ")", "PCTFREE 10", "TABLESPACE USERS"}},
      {"no key: the last column line loses its comma; DATE drops its length; a default",
       [](TCreateTableDef& t) {
         // Without a key column the constraint name and the index tablespace, both still set,
         // leave no trace. The comma after a column depends on what follows, so Born, now the last
         // line in the parentheses, has none.
         t.Columns = {{false, "NAME", "VARCHAR2", "30 CHAR", false, ""},
                      {false, "Born", "DATE", "7", true, " SYSDATE "}};
         t.Tablespace.clear();
         t.PctFree = 20;
       },
       {"CREATE TABLE HR.T", "(", "  NAME VARCHAR2 (30 CHAR)  NULL,", "  \"Born\" DATE  DEFAULT SYSDATE NOT NULL", ")",
        "PCTFREE 20"}},
      {"temporary table of another schema, index-organised, two key columns",
       [](TCreateTableDef& t) {
         t.Schema = "ERX";
         // A temporary table is written without USING INDEX, PCTFREE and tablespace, although both
         // tablespaces are still set; the ON COMMIT line takes their place.
         t.Temporary = ttDeleteRows;
         t.IOT = true;
         t.ConstraintName = " ";
         // The key list follows the order of the columns, hence ID, SEQ.
         t.Columns.append({true, "SEQ", "NUMBER", "10,2", true});
       },
       {"CREATE GLOBAl TEMPORARY TABLE ERX.T", "(", "  ID NUMBER   NOT NULL,", "  SEQ NUMBER (10,2)  NOT NULL,",
        "  PRIMARY KEY(ID, SEQ)", ")", "ON COMMIT DELETE ROWS"}},
      {"range partitions with subpartitions; empty tablespaces are left out",
       [](TCreateTableDef& t) {
         t.PartitionType = "RANGE";
         t.PartKeyColumns = "ID";
         t.SubPartitionType = "HASH";
         // Split at the comma so that each name is quoted by itself; quoting the text as a whole
         // would make one wrong name of it.
         t.SubPartKeyColumns = "ID, Code";
         // Name, tablespace, value, logging. Once there are partitions, the table's own PCTFREE
         // and tablespace lines are left out, and P1 names its tablespace itself.
         t.Partitions = {{"P1", "USERS", "100", "LOGGING"}, {"P2", "", "MAXVALUE", ""}};
         // The first field ties a subpartition to its partition by name: S1 and S2 go under P1, S3
         // under P2. A comma follows each entry but the last of its list, on whatever line that
         // entry ends: after TABLESPACE USERS for S1, after the closing parenthesis for P1.
         t.SubPartitions = {{"P1", "S1", "USERS"}, {"P1", "S2", ""}, {"P2", "S3", ""}};
       },
       {"CREATE TABLE HR.T",
        "(",
        "  ID NUMBER   NOT NULL,",
        "  CONSTRAINT T_PK",
        "  PRIMARY KEY(ID)",
        "  USING INDEX",
        "  TABLESPACE INDX",
        ")",
        "PARTITION BY RANGE(ID)",
        "SUBPARTITION BY HASH(ID, \"Code\")",
        "(",
        "  PARTITION P1",
        "  VALUES LESS THAN ( 100)",
        "  TABLESPACE USERS",
        "  LOGGING",
        "  (",
        "    SUBPARTITION S1",
        "    TABLESPACE USERS,",
        "    SUBPARTITION S2",
        "   ),",
        "  PARTITION P2",
        "  VALUES LESS THAN ( MAXVALUE)",
        "  (",
        "    SUBPARTITION S3",
        "   )",
        ")"}},
      {"list partitions keep their values as typed",
       [](TCreateTableDef& t) {
         t.PartitionType = "LIST";
         t.PartKeyColumns = "ID";
         // The values are neither split nor quoted, since they are literals or the keyword
         // DEFAULT, not names. LIST writes VALUES where RANGE writes VALUES LESS THAN.
         t.Partitions = {{"P_A", "", "'abc', 'Def'", "NOLOGGING"}, {"P_B", "", "DEFAULT", ""}};
       },
       {"CREATE TABLE HR.T", "(", "  ID NUMBER   NOT NULL,", "  CONSTRAINT T_PK", "  PRIMARY KEY(ID)", "  USING INDEX",
        "  TABLESPACE INDX", ")", "PARTITION BY LIST(ID)", "(", "  PARTITION P_A", "  VALUES ( 'abc', 'Def')",
        "  NOLOGGING,", "  PARTITION P_B", "  VALUES ( DEFAULT)", ")"}},
      {"system partitioning has no key list; hash partitions no values",
       [](TCreateTableDef& t) {
         t.PartitionType = "SYSTEM";
         // The value is filled in to show that this kind of partitioning drops it.
         t.Partitions = {{"P1", "", "ignored", ""}};
       },
       {"CREATE TABLE HR.T", "(", "  ID NUMBER   NOT NULL,", "  CONSTRAINT T_PK", "  PRIMARY KEY(ID)", "  USING INDEX",
        "  TABLESPACE INDX", ")", "PARTITION BY SYSTEM", "(", "  PARTITION P1", ")"}},
      {"nested table clause after the storage",
       [](TCreateTableDef& t) {
         // The last two values are the storage table's name and the nested-table flag. The column
         // keeps its normal line, and the flag adds the clause at the end.
         t.Columns.append({false, "ITEMS", "ITEM_LIST", "", false, "", "", "ITEMS_NT", true});
       },
       {"CREATE TABLE HR.T", "(", "  ID NUMBER   NOT NULL,", "  ITEMS ITEM_LIST   NULL,", "  CONSTRAINT T_PK",
        "  PRIMARY KEY(ID)", "  USING INDEX", "  TABLESPACE INDX", ")", "PCTFREE 10", "TABLESPACE USERS",
        "  NESTED TABLE ITEMS STORE AS ITEMS_NT"}},
  };
  for (const Case& c : cases) {
    TCreateTableDef t = IdTable();
    c.change(t);
    const TCreateTableSql sql = BuildCreateTableSql(Hr(), t);
    // The lines are compared as a list; on a mismatch the whole statement is printed as it would
    // run.
    EXPECT_EQ(sql.Lines, c.lines) << c.what << "\n" << sql.Lines.join('\n').toStdString();
  }
}

TEST(SqlGenTest, CreateTableCommentsAndKeyFlag) {
  TCreateTableDef t = IdTable();
  t.Schema = "ERX";
  t.TableComment = "Bob's table";
  // NOTE has an empty comment and so gets no statement: a new table has no old comment to remove.
  // This differs from BuildColumnCommentSql, which writes the empty text.
  t.Columns.append({false, "NOTE", "VARCHAR2", "20", false, "", ""});
  const TCreateTableSql sql = BuildCreateTableSql(Hr(), t);
  EXPECT_TRUE(sql.HasPrimaryKey);
  EXPECT_EQ(sql.Comments,
            QStringList({"COMMENT ON TABLE ERX.T IS 'Bob''s table'", "COMMENT ON COLUMN ERX.T.ID IS 'Primary key'"}));
  // The flag follows the key columns, not the constraint name, which is still T_PK here.
  t.Columns[0].PKey = false;
  EXPECT_FALSE(BuildCreateTableSql(Hr(), t).HasPrimaryKey);
}

TEST(SqlGenTest, CreateTableRefusals) {
  struct Case {
    // Breaks one thing in a table that is otherwise valid, so the message can come from that
    // change alone.
    std::function<void(TCreateTableDef&)> change;
    const char* message;
  } cases[] = {
      {[](TCreateTableDef& t) { t.TableName = "  "; }, "Table name must be specified."},
      {[](TCreateTableDef& t) {
         // A blank length counts as missing, and VARCHAR2 can't do without one, while the NUMBER
         // column ID is accepted with none.
         t.Columns.append({false, "N", "VARCHAR2", " "});
       },
       "Length is required for VARCHAR2 Data Type."},
      {[](TCreateTableDef& t) {
         // This field may hold more than digits, such as 30 CHAR or 10,2, but not a text that
         // closes the parenthesis and starts another column.
         t.Columns.append({false, "N", "NUMBER", "5) , X (1"});
       },
       "Invalid length 5) , X (1 for NUMBER Data Type."},
      {[](TCreateTableDef& t) { t.Columns[0].DataType = "LONG"; },
       "Data Type LONG cannot be used for primary key column"},
      {[](TCreateTableDef& t) {
         t.Columns.append({false, "Items", "ITEM_LIST", "", false, "", "", "", true});
       },
       "Please enter nested table name for \"Items\""},
      {[](TCreateTableDef& t) {
         t.PartitionType = "RANGE";
         t.PartKeyColumns = "ID";
         // A range partition needs its upper bound, and blanks don't count as one.
         t.Partitions = {{"P1", "", "  ", ""}};
       },
       "Please enter the value less than for partition P1"},
  };
  for (const Case& c : cases) {
    TCreateTableDef t = IdTable();
    c.change(t);
    EXPECT_EQ(ErrorOf([&] { BuildCreateTableSql(Hr(), t); }), Q(c.message));
  }
}

}  // namespace
