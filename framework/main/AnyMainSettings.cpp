// The main window's options dialog and what it sends to the main session.
#include "framework/main/AnyMain.h"

#include "framework/settings/Settings.h"
#include "framework/main/UtilsOracle.h"
#include "platform/ModalSeam.h"

namespace framework {

namespace {

// The optimizer mode and the PL/SQL warning categories go to the main window's session through
// the Oracle utility routines, like every other statement of the program.
class TMainSessionSettingsLink final : public TSettingsSessionLink {
public:
  explicit TMainSessionSettingsLink(TfrmAnyMain& form) : m_form(form) {}
  bool Connected() const override { return m_form.OraSession.connected(); }
  int ServerMajorVersion() const override { return m_form.ServerVersion().Major; }
  void ExecSql(const QString& sql) override { framework::ExecSql(sql); }
  void AddWarningSettingCat(const QString& category, const QString& value) override {
    framework::AddWarningSettingCat(category, value);
  }

private:
  TfrmAnyMain& m_form;
};

}  // namespace

TdlgSettings& TfrmAnyMain::CreateSettingsDialog() {
  if (TdlgSettings* existing = findChild<TdlgSettings*>(QString(), Qt::FindDirectChildrenOnly)) return *existing;
  auto* dialog = new TdlgSettings(this);
  dialog->SetSessionLink(std::make_unique<TMainSessionSettingsLink>(*this));
  return *dialog;
}

void TfrmAnyMain::actSettingsExecute() { platform::ModalSeam::Exec(CreateSettingsDialog()); }

}  // namespace framework
