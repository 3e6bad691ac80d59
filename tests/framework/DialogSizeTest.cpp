// Dialogs open at the size of their contents: no wide empty band between the controls and the
// OK bar, and never taller than a small screen (768 pixels, less the desktop's panels).
#include "framework/main/AnyMain.h"
#include "framework/main/EnvInfo.h"
#include "framework/connect/PasswdExp.h"
#include "tests/framework/AnyMainFixture.h"
#include "tests/support/DialogScript.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>

#include <functional>

using namespace framework;
using testsupport::DialogScript;

namespace {

constexpr int kSmallScreenHeight = 700;
constexpr int kMostEmptyBand = 40;

// What the shown dialog looks like: its height and the empty band above its OK bar.
struct TShownSize {
  int height = 0;
  int band = 0;
};

TShownSize Measure(TdlgAnyModal& dialog) {
  dialog.show();

  QCoreApplication::processEvents();
  QRect used;
  for (QWidget* child : dialog.ClientArea()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (child->isVisible()) used |= QRect(child->mapTo(&dialog, QPoint(0, 0)), child->size());
  TShownSize shown{dialog.height(), dialog.plOkCancelBar->mapTo(&dialog, QPoint(0, 0)).y() - used.bottom()};
  dialog.hide();
  return shown;
}

class DialogSizeTest : public AnyMainTest {};

TEST_F(DialogSizeTest, DialogsOpenAtTheSizeOfTheirContents) {
  const struct {
    const char* name;
    std::function<TShownSize(TfrmAnyMain&)> open;
  } cases[] = {
      {"password expiry",
       [](TfrmAnyMain& form) {
         TShownSize shown;
         TdlgPasswdExp dialog(&form);
         DialogScript script;
         script.Expect(QStringLiteral("Please change your password"), [&](QDialog&) {
           shown = Measure(dialog);
           return int(QDialog::Rejected);
         });
         dialog.Execute(form.OraSession, QStringLiteral("5"));
         return shown;
       }},
      {"environment information",
       [](TfrmAnyMain& form) {
         TShownSize shown;
         DialogScript script;
         script.Expect(QStringLiteral("System Environment Information"), [&](QDialog& dialog) {
           shown = Measure(static_cast<TdlgAnyModal&>(dialog));
           return int(QDialog::Accepted);
         });
         form.mnuSystemEnvironmentInformation->trigger();
         return shown;
       }},
  };
  for (const auto& c : cases) {
    const TShownSize shown = c.open(*form);
    EXPECT_GT(shown.height, 0) << c.name;
    EXPECT_LE(shown.height, kSmallScreenHeight) << c.name;
    EXPECT_LE(shown.band, kMostEmptyBand) << c.name << " is " << shown.height << " pixels high";
  }
}

}  // namespace
