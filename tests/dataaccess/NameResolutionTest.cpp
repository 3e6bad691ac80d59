// Name-resolution files: aliases with includes, comments and domains; the default domain.
#include "dataaccess/NameResolution.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace dataaccess;

namespace {

void writeNamesFile(const QString& path, const char* text) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text);
}

QStringList aliasesOf(const QString& file, const QString& domain = {}) {
  QStringList list;
  ReadTnsNamesFile(list, file, domain);
  return list;
}

}  // namespace

TEST(StripDomain, StripsOnlyADotAndTheDomainAsWritten) {
  struct Case {
    const char* alias;
    const char* domain;
    const char* shown;
  } const cases[] = {
      {"orcl.world", "world", "orcl"}, {"Orcl.world", "world", "Orcl"},         {"ORCL.WORLD", "world", "orcl.world"},
      {"myworld", "world", "myworld"}, {"sales.hq.world", "world", "sales.hq"}, {" Sales ", "", "sales"},
      {"world", "world", "world"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StripDomain(QString::fromLatin1(c.alias), QString::fromLatin1(c.domain)), QString::fromLatin1(c.shown))
        << c.alias;
}

TEST(DefaultDomain, TopmostLineWinsWhateverTheFileNameCase) {
  QTemporaryDir folder;
  writeNamesFile(folder.filePath("sqlnet.ora"),
                 "# names.default_domain = commented\n"
                 "  NAMES.DEFAULT_DOMAIN = Sales.Example  \n"
                 "names.default_domainx = wrong\n"
                 "names.default_domain = later\n"
                 "sqlnet.authentication_services = (NONE)\n");
  EXPECT_EQ(DefaultDomainIn(folder.path()), QStringLiteral("sales.example"));
  EXPECT_EQ(DefaultDomainIn(QString()), QString());
  QTemporaryDir empty;
  EXPECT_EQ(DefaultDomainIn(empty.path()), QString());
}

TEST(FindNamesFile, MatchesEitherLetterCase) {
  QTemporaryDir folder;
  writeNamesFile(folder.filePath("tnsnames.ora"), "a = (x)\n");
  EXPECT_EQ(FindNamesFile(folder.path(), QStringLiteral("Tnsnames.ora")), folder.filePath("tnsnames.ora"));
  EXPECT_EQ(FindNamesFile(QString(), QStringLiteral("Tnsnames.ora")), QString());
}

TEST(ReadTnsNames, AliasesAtDepthZeroWithCommentsAndDomain) {
  QTemporaryDir folder;
  writeNamesFile(folder.filePath("tnsnames.ora"),
                 "# the company's databases\n"
                 "orcl.world =\n"
                 "  (DESCRIPTION =\n"
                 "    (ADDRESS = (PROTOCOL = TCP)(HOST = db1)(PORT = 1521)) # inner = comment\n"
                 "    (CONNECT_DATA = (SERVICE_NAME = orcl)))\n"
                 "\n"
                 "Sales.world=(DESCRIPTION=(ADDRESS=(HOST=db2))) # trailing\n"
                 "#hidden = (DESCRIPTION=(ADDRESS=(HOST=db3)))\n"
                 "this line is malformed\n"
                 "MYWORLD = (DESCRIPTION=(ADDRESS=(HOST=db4)))\n"
                 "TEST.WORLD = (DESCRIPTION=(ADDRESS=(HOST=db5)))\n");
  EXPECT_EQ(aliasesOf(folder.filePath("tnsnames.ora"), QStringLiteral("world")),
            (QStringList{"orcl", "Sales", "myworld", "test.world"}));
  EXPECT_EQ(aliasesOf(folder.filePath("tnsnames.ora")),
            (QStringList{"orcl.world", "sales.world", "myworld", "test.world"}));
}

TEST(ReadTnsNames, IncludesComeFirstLastLineFirstAndSelfIncludesAreReadOnce) {
  QTemporaryDir folder;
  QDir(folder.path()).mkpath("other");
  writeNamesFile(folder.filePath("other/first.ora"), "first_a = (x)\nfirst_b = (x)\n");
  writeNamesFile(folder.filePath("other/second.ora"),
                 "second = (x)\nifile = " + folder.filePath("main.ora").toUtf8() + "\n");
  writeNamesFile(folder.filePath("main.ora"),
                 "main_a = (DESCRIPTION=(ADDRESS=(HOST=h)))\n"
                 "IFILE = " +
                     folder.filePath("other/first.ora").toUtf8() +
                     "\n"
                     "main_b = (x)\n"
                     "  IFile=other/second.ora # relative to this file\n"
                     "ifile = /nonexistent/names.ora\n"
                     "# ifile = other/first.ora\n");
  EXPECT_EQ(aliasesOf(folder.filePath("main.ora")), (QStringList{"second", "first_a", "first_b", "main_a", "main_b"}));
}

TEST(ReadTnsNames, MissingFileAddsNothing) {
  QStringList list{"kept"};
  ReadTnsNamesFile(list, QStringLiteral("/nonexistent/tnsnames.ora"), QString());
  EXPECT_EQ(list, QStringList{"kept"});
}
