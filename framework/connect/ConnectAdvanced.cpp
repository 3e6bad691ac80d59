// The connection dialog's lists, its show step and the advanced panel: client library and the
// name-resolution file.
#include "framework/connect/Connect.h"

#include "dataaccess/ClientChoice.h"
#include "dataaccess/OciClient.h"
#include "dataaccess/OracleHomes.h"
#include "framework/core/BasicUtils.h"
#include "framework/core/GenUtils.h"
#include "framework/help/UrlOpener.h"
#include "platform/ModalSeam.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

namespace framework {

namespace {

QString TnsNamesFile() { return QDir(dataaccess::GetTnsAdminDir()).filePath(QStringLiteral("Tnsnames.ora")); }

}  // namespace

void TdlgConnect::ReloadLists(bool clear) {
  const QString server = cmbConnect->currentText();
  const QString description = edShortDescription->text();
  QStringList names;
  try {
    dataaccess::ReadTnsNames(names, true);
  } catch (const std::exception&) {
    names.clear();
  }
  names.sort(Qt::CaseInsensitive);
  {
    const QSignalBlocker blocker(cmbConnect);
    cmbConnect->clear();
    cmbConnect->addItems(names);
    cmbConnect->setEditText(server);
  }
  cmbConnect->setToolTip(QStringLiteral("TNS names from ") + TnsNamesFile());
  cmbConnect->setMaxVisibleItems(std::clamp(static_cast<int>(names.size()), 1, 15));
  RebuildUserList();
  if (clear) {
    cmbUser->setEditText({});
    edPassword->clear();
    cmbConnect->setEditText({});
    edBackgroundBitmap->clear();
    edShortDescription->clear();
  } else {
    cmbConnect->setEditText(server);
    edShortDescription->setText(description);
  }
}

void TdlgConnect::FormShow() {
  TdlgAnyModal::FormShow();
  edPassword->setFocus();
  edPassword->selectAll();
  QString library = dataaccess::ReadOciDllSetting();
  if (library.isEmpty()) library = dataaccess::OciClient::instance().libraryPath();
  {
    const QSignalBlocker blocker(edOciDLL);
    edOciDLL->setEditText(library);
  }
  ReloadLists(false);
  RefreshTnsNamesBox();
}

void TdlgConnect::RefreshTnsNamesBox() {
  const bool haveClient = !edOciDLL->currentText().isEmpty();
  edTnsNames->setText(haveClient ? TnsNamesFile() : QString());
  lblConnect->setEnabled(haveClient);
}

void TdlgConnect::btnAdvancedClick() {
  const int panel = plAdvanced->sizeHint().height();
  if (height() >= FFullHeight) {
    plAdvanced->hide();
    resize(width(), FFullHeight - panel);
    btnAdvanced->setText(QStringLiteral("Advanced  >>>"));
  } else {
    plAdvanced->show();
    resize(width(), FFullHeight);
    btnAdvanced->setText(QStringLiteral("<<<  Simplify"));
  }
}

// The chosen library becomes the setting and the library in use; the lists follow it.
void TdlgConnect::SelectOciDll(const QString& path) {
  if (FSession) FSession->disconnect();
  dataaccess::WriteOciDllSetting(path);
  dataaccess::OciClient::instance().switchLibrary(path);
  RefreshTnsNamesBox();
}

void TdlgConnect::btnOciDLLClick() {
  QString folder = QFileInfo(edOciDLL->currentText()).absolutePath();
  if (edOciDLL->currentText().isEmpty() || !QFileInfo(folder).isDir()) {
    const QString home = dataaccess::OciClient::instance().defaultHome();
    folder = home.isEmpty() ? QString() : QDir(home).filePath(QStringLiteral("bin"));
  }
  QFileDialog dialog(this, QString(), folder,
                     QStringLiteral("Oracle Call Interface libraries (libclntsh.so* liblocaldboci.so*);;"
                                    "All shared libraries (*.so*);;All files (*)"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.selectFile(QFileInfo(edOciDLL->currentText()).fileName());
  if (platform::ModalSeam::Exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString file = dialog.selectedFiles().constFirst();
  {
    const QSignalBlocker blocker(edOciDLL);
    edOciDLL->setEditText(file);
  }
  SelectOciDll(file);
  ReloadLists(true);
}

void TdlgConnect::edOciDLLChange() {
  const bool exists = QFileInfo(edOciDLL->currentText()).isFile();
  edOciDLL->setStyleSheet(exists ? QStringLiteral("color: black;") : QStringLiteral("color: red;"));
}

// A typed path is taken when the user leaves the box or confirms it, never at a keystroke: a text
// on its way to the wanted path may already name another file.
void TdlgConnect::edOciDLLExit() {
  const QString file = edOciDLL->currentText();
  if (!QFileInfo(file).isFile()) return;
  if (file == dataaccess::ReadOciDllSetting() && file == dataaccess::OciClient::instance().libraryPath()) return;
  SelectOciDll(file);
  ReloadLists(false);
}

void TdlgConnect::btnTnsNamesClick() {
  const QString file = TnsNamesFile();
  if (!QFileInfo::exists(file))
    throw EErrorMessage(QStringLiteral("File ") + file + QStringLiteral(" could not be found."));
  const QString crlf = QStringLiteral("\r\n");
  ConfirmOrAbort(QStringLiteral("Do you really want to edit the Oracle TNS names configuration file") + crlf +
                 QLatin1Char('"') + file + QLatin1Char('"') + QStringLiteral("  manually?") + crlf + crlf +
                 QStringLiteral("It is strictly recommended to use Oracle Net8 Configuration Assistent") + crlf +
                 QStringLiteral("or other Oracle configuration tools for changing your local TNS names.") + crlf +
                 crlf + QStringLiteral("Please press the ") + QLatin1Char('"') + QStringLiteral("Cancel") +
                 QLatin1Char('"') + QStringLiteral(" button if you are no expert in configuring") + crlf +
                 QStringLiteral("your local TNS names manually."));
  const QString backup = file.left(file.size() - 3) + QStringLiteral("~or");
  QFile::remove(backup);
  QFile::copy(file, backup);
  const QString program = GetAssociatedProgram(QStringLiteral("ORA"), false);
  if (!program.isEmpty() && QFileInfo(program).fileName().toUpper() != QStringLiteral("NOTEPAD.EXE"))
    UrlOpener::OpenLocalFile(file);
  else QProcess::startDetached(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Scrivo")), {file});
  ReloadLists(false);
}

}  // namespace framework
