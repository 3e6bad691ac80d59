// The output window of Scrivo's main window against the built-in server: a block that writes a
// thousand lines with DBMS_OUTPUT shows every one of them, in order, long ones whole.
#include "dataaccess/Errors.h"
#include "dataaccess/OciClient.h"
#include "dataaccess/SqlStatement.h"
#include "editor/DbmsOutput.h"
#include "editor/Editor.h"
#include "editor/EditorTemplate.h"
#include "editor/Main.h"
#include "framework/Application.h"
#include "platform/WindowMessages.h"
#include "localdb/storage/Catalog.h"
#include "localdb/storage/Paths.h"
#include "tests/framework/AnyMainFixture.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QTemporaryDir>
#include <filesystem>

namespace {

const char* const kPassword = "output-window-test";

// Server answers that mean the built-in server does not run PL/SQL blocks yet.
bool IsNoPlSql(int code) { return code == 900 || code == 6550; }

class DbmsOutputLocalDbTest : public ::testing::Test {
protected:
  void SetUp() override {
    const QString folder = testsupport::TestRoot() + QStringLiteral("/localdb-output");
    QDir().mkpath(folder);
    qputenv("LOCALDB_HOME", QFile::encodeName(folder));
    const auto file = localdb::ServiceFile(folder.toStdString(), localdb::kDefaultService);
    if (!std::filesystem::exists(file)) localdb::CreateDatabase(file, localdb::kDefaultService, kPassword, kPassword);
    dir = std::make_unique<QTemporaryDir>(testsupport::TestRoot() + QStringLiteral("/tpl-XXXXXX"));
    tpl = std::make_unique<editor::TfrmEditorTemplate>(nullptr, dir->path());
    form = framework::TfrmAnyMain::Create<editor::TfrmMain>();
    dataaccess::OciClient::instance().setLibraryPath(testsupport::ProgramPath(QStringLiteral("liblocaldboci.so")));
    form->OraSession.setUsername(QStringLiteral("SYSTEM"));
    form->OraSession.setPassword(QString::fromLatin1(kPassword));
    form->OraSession.connect();
    framework::TApplication::Instance()->SetExceptionHandler([this](std::exception_ptr error) {
      try {
        std::rethrow_exception(error);
      } catch (const dataaccess::OraError& e) {
        errorCodes.push_back(e.code());
        errors.append(e.message());
      } catch (const std::exception& e) {
        errors.append(QString::fromUtf8(e.what()));
      }
    });
  }
  void TearDown() override {
    form.reset();
    tpl.reset();
    dataaccess::OciClient::instance().release();
    dataaccess::OciClient::instance().setLibraryPath({});
  }

  NoDesktopTools noTools;
  std::unique_ptr<QTemporaryDir> dir;
  std::unique_ptr<editor::TfrmEditorTemplate> tpl;
  std::unique_ptr<editor::TfrmMain> form;
  std::vector<int> errorCodes;
  QStringList errors;
};

TEST_F(DbmsOutputLocalDbTest, AThousandLinesShowInOrder) {
  ASSERT_TRUE(form->OraSession.connected());
  editor::TfrmDbmsOutput* window = editor::EnsureDbmsOutputForm();
  ASSERT_NE(window, nullptr);
  window->EnableServerOutput(true);
  if (!errorCodes.empty() && IsNoPlSql(errorCodes.front()))
    GTEST_SKIP() << "the built-in server does not run PL/SQL yet: " << errors.first().toStdString();
  ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();

  dataaccess::SqlStatement block(&form->OraSession);
  block.setLines({QStringLiteral("begin"),
                  QStringLiteral("  for i in 1 .. 1000 loop"),
                  QStringLiteral("    if i = 500 then"),
                  QStringLiteral("      dbms_output.put_line(rpad('x', 1000, 'x'));"),
                  QStringLiteral("    else"),
                  QStringLiteral("      dbms_output.put_line('line ' || i);"),
                  QStringLiteral("    end if;"),
                  QStringLiteral("  end loop;"),
                  QStringLiteral("end;")});
  try {
    block.execute();
  } catch (const dataaccess::OraError& e) {
    if (IsNoPlSql(e.code())) GTEST_SKIP() << "the built-in server does not run PL/SQL yet: " << e.what();
    throw;
  }
  platform::PostMessage(window, platform::WM_GETDBMSOUTPUT);
  qsizetype before = -1;
  while (window->Lines().size() != before && errors.isEmpty()) {
    before = window->Lines().size();
    QCoreApplication::sendPostedEvents();
  }
  ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
  const QStringList lines = window->Lines();
  ASSERT_EQ(lines.size(), 1000);
  for (int i = 0; i < 1000; ++i) {
    const QString expected = i == 499 ? QString(1000, QLatin1Char('x')) : QStringLiteral("line %1").arg(i + 1);
    ASSERT_EQ(lines[i], expected) << "line " << i + 1;
  }
}

}  // namespace
