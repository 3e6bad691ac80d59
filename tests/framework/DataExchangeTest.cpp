// The exchange formats without a server: every format reads back what it wrote, CSV quoting,
// the column types an import derives, names made from texts, and specification files.
#include "framework/transfer/DataExchange.h"
#include "framework/main/DataTransfer.h"
#include "platform/Exceptions.h"
#include "tests/support/TestEnvironment.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace framework;

// Three rows over a number, a text with awkward characters, a date and a fraction; one NULL.
TExchangeTable SampleTable() {
  TExchangeTable table;
  table.columns = {{"ID", "Id", TColumnType::Integer, Qt::AlignRight, 6, 0, true},
                   {"NAME", "Name", TColumnType::Text, Qt::AlignLeft, 30, 0, true},
                   {"HIRED", "Hired", TColumnType::DateTime, Qt::AlignLeft, 19, 0, true},
                   {"PCT", "Pct", TColumnType::Float, Qt::AlignRight, 10, 4, true}};
  const QList<QVariantList> rows = {
      {100, QStringLiteral("King; \"Steven\"\nsecond line"), QDateTime(QDate(2003, 6, 17), QTime(0, 0)), 0.25},
      {101, QStringLiteral("Kochhar & <Neena>"), QDateTime(QDate(2005, 9, 21), QTime(13, 5, 9)), QVariant()},
      {102, QStringLiteral("Übersicht"), QVariant(), 1.5},
  };
  table.rowCount = int(rows.size());
  table.value = [rows](int row, int column) { return rows[row][column]; };
  return table;
}

TEST(DataExchange, EveryFormatReadsBackWhatItWrote) {
  QTemporaryDir dir(testsupport::TestRoot() + QStringLiteral("/exchange-XXXXXX"));
  const QList<QStringList> expected = {
      {"100", "King; \"Steven\"\nsecond line", "17.06.2003", "0.25"},
      {"101", "Kochhar & <Neena>", "21.09.2005 13:05:09", ""},
      {"102", "Übersicht", "", "1.5"},
  };
  for (TExchangeFormat format : ExchangeFormats()) {
    SCOPED_TRACE(FormatKey(format).toStdString());
    const QString path = dir.filePath(QStringLiteral("sample.") + FormatExtension(format));
    EXPECT_EQ(WriteTable(format, path, SampleTable(), TWriteOptions{}), 3);
    EXPECT_EQ(FormatOfFile(path), format);
    const TReadTable table = ReadTable(format, path, TReadOptions{});
    // XML keeps the field names, the others the captions.
    EXPECT_EQ(table.names, format == TExchangeFormat::Xml ? QStringList({"ID", "NAME", "HIRED", "PCT"})
                                                          : QStringList({"Id", "Name", "Hired", "Pct"}));
    QList<QStringList> wanted = expected;
    // Tab-separated text has no quoting: a line break inside a cell becomes a blank.
    if (format == TExchangeFormat::Text) wanted[0][1] = QStringLiteral("King; \"Steven\" second line");
    EXPECT_EQ(table.rows, wanted);
  }
}

TEST(DataExchange, UnselectedColumnsAndTheHeaderAreLeftOut) {
  QTemporaryDir dir(testsupport::TestRoot() + QStringLiteral("/exchange-XXXXXX"));
  TExchangeTable table = SampleTable();
  table.columns[1].selected = false;
  TWriteOptions options;
  options.header = false;
  options.delimiter = QLatin1Char(',');
  const QString path = dir.filePath(QStringLiteral("plain.csv"));
  WriteTable(TExchangeFormat::Csv, path, table, options);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), QByteArray("100,17.06.2003,0.25\r\n101,21.09.2005 13:05:09,\r\n102,,1.5\r\n"));
}

TEST(DataExchange, ReadingAMissingOrBrokenFileSaysWhy) {
  QTemporaryDir dir(testsupport::TestRoot() + QStringLiteral("/exchange-XXXXXX"));
  EXPECT_THROW(ReadTable(TExchangeFormat::Xlsx, dir.filePath(QStringLiteral("none.xlsx")), {}),
               platform::EErrorMessage);
  QFile broken(dir.filePath(QStringLiteral("broken.xlsx")));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("not a zip package");
  broken.close();
  EXPECT_THROW(ReadTable(TExchangeFormat::Xlsx, broken.fileName(), {}), platform::EErrorMessage);
  QFile page(dir.filePath(QStringLiteral("page.html")));
  ASSERT_TRUE(page.open(QIODevice::WriteOnly));
  page.write("<html><body>no table here</body></html>");
  page.close();
  EXPECT_THROW(ReadTable(TExchangeFormat::Html, page.fileName(), {}), platform::EErrorMessage);
}

TEST(DataExchange, ImportColumnTypesComeFromTheTexts) {
  TReadTable table;
  table.names = {"A", "B", "C", "D", "E", "F"};
  table.rows = {{"1", "1.5", "01.02.2003", "abc", "", "7"}, {"-20", "2.125", "2003-02-01 10:00:00", "abcdef", "", "x"}};
  struct Case {
    int column;
    TColumnType type;
    int size;
    int precision;
  };
  const Case cases[] = {{0, TColumnType::Integer, 0, 0},  {1, TColumnType::Float, 0, 3},
                        {2, TColumnType::DateTime, 0, 0}, {3, TColumnType::Text, 6, 0},
                        {4, TColumnType::Text, 0, 0},     {5, TColumnType::Text, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    const TImportColumnType type = DeriveColumnType(table, c.column);
    EXPECT_EQ(type.type, c.type);
    EXPECT_EQ(type.size, c.size);
    EXPECT_EQ(type.precision, c.precision);
  }
  EXPECT_EQ(TDataTransfer::CreateTableLines(QStringLiteral("T"), table),
            QStringList({"CREATE TABLE \"T\" (", "\"A\" INTEGER,", "\"B\" NUMBER,", "\"C\" DATE,", "\"D\" VARCHAR2(6),",
                         "\"E\" VARCHAR2(4000),", "\"F\" VARCHAR2(1)", ")"}));
}

TEST(DataExchange, NamesAreTransliterated) {
  struct Case {
    const char* text;
    const char* name;
  };
  const Case cases[] = {{"Kunden Übersicht", "KUNDEN_UEBERSICHT"},
                        {"a.b-c", "ABC"},
                        {"Größe ", "GROESSE"},
                        {"Äpfel und Öl", "AEPFEL_UND_OEL"},
                        {"abcdefghijklmnopqrstuvwxyz0123456789", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"}};
  for (const Case& c : cases) EXPECT_EQ(TransliterateName(QString::fromUtf8(c.text)), QLatin1String(c.name)) << c.text;
  EXPECT_EQ(TDataTransfer::ProposedTableName(QString(), QStringLiteral("/data/Kunden Übersicht.csv")),
            QStringLiteral("KUNDEN_UEBERSICHT"));
  EXPECT_EQ(TDataTransfer::ProposedTableName(QStringLiteral("Sheet 1"), QStringLiteral("/data/x.xlsx")),
            QStringLiteral("SHEET_1"));
}

TEST(DataExchange, ImportErrorsAreListedUpToFifteen) {
  TDataTransfer transfer;
  for (int row = 1; row <= 40; ++row) {
    transfer.SMIWizardDlgBeforeRecordEvent();
    transfer.SMIWizardDlgErrorEvent(QStringLiteral("bad"));
  }
  ASSERT_EQ(transfer.ErrorList.size(), 16);
  EXPECT_EQ(transfer.ErrorList.first(), QStringLiteral("Row 1: bad"));
  EXPECT_EQ(transfer.ErrorList[14], QStringLiteral("Row 15: bad"));
  EXPECT_EQ(transfer.ErrorList.last(), QStringLiteral("..."));
}

TEST(DataExchange, SpecificationsKeepTheirValuesAndRefuseTheOtherKind) {
  QTemporaryDir dir(testsupport::TestRoot() + QStringLiteral("/exchange-XXXXXX"));
  TSpecification spec;
  spec.kind = QStringLiteral("export");
  spec.name = QStringLiteral("HR_202612171630");
  spec.values = {{"format", "xlsx"}, {"delimiter", ";"}, {"file", "/tmp/a b&c.xlsx"}};
  spec.columns = {"EMPLOYEE_ID=Id", "LAST_NAME=Name <last>"};
  const QString path = dir.filePath(QStringLiteral("spec.sme"));
  WriteSpecification(path, spec);
  const TSpecification read = ReadSpecification(path, QStringLiteral("export"));
  EXPECT_EQ(read.name, spec.name);
  EXPECT_EQ(read.values, spec.values);
  EXPECT_EQ(read.columns, spec.columns);
  EXPECT_THROW(ReadSpecification(path, QStringLiteral("import")), platform::EErrorMessage);
}

}  // namespace
