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
#include "tests/editor/ScrivoLocalDbFixture.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QTemporaryDir>
#include <filesystem>

namespace {

using DbmsOutputLocalDbTest = ScrivoLocalDbTest;

TEST_F(DbmsOutputLocalDbTest, AThousandLinesShowInOrder) {
  ASSERT_TRUE(form->OraSession.connected());
  editor::TfrmDbmsOutput* window = editor::EnsureDbmsOutputForm();
  ASSERT_NE(window, nullptr);
  window->EnableServerOutput(true);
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
  block.execute();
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
