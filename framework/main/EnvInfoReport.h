#pragma once
// What the environment-information dialog shows and copies: the values of its fields, the facts
// of the client machine that fill them, and the support report built from them.
#include <QString>
#include <QStringList>
#include <cstdint>

namespace framework {

struct TEnvInfoValues {
  // client configuration
  QString os;
  QString comCtl;
  QString ociDll;
  QString brenmoorVersion;
  QStringList thirdParty;
  QString memorySize;
  QString diskSize;
  QString processType;
  QString screenResolution;
  QString fontSize;
  QString cpu;
  QString videoCard;
  bool themesEnabled = false;
  // 0 no administrator, 1 may become one (not enabled), 2 runs as one
  int adminStatus = 0;
  QStringList privileges;
  bool directConnection = false;
  bool programOnNetwork = false;
  bool oracleOnNetwork = false;
  QString nlsLang;
  QString lookAndFeel;
  QString skinName;
  bool abortable = true;
  bool longNumbersAsString = false;
  // server configuration
  QString version;
  QString compatibility;
  QString portString;
  QString charSet;
  QStringList versionLines;
  QStringList optionLines;
};

// "1,234 MB (567 MB)": total and free bytes in whole megabytes (or gigabytes with `unit` "GB").
QString SizeWithFreeText(uint64_t totalBytes, uint64_t freeBytes, uint64_t unitBytes, const QString& unit);
// "Normal Fonts" at 96 ppi, "Large Fonts" at 120, else the number and " ppi".
QString FontSizeText(int pixelsPerInch);
// The desktop's size, and the primary screen's in brackets when it differs.
QString ScreenResolutionText(int desktopWidth, int desktopHeight, int screenWidth, int screenHeight);
// "Standard", "Flat", "Office11" for the look-and-feel setting 0, 1, 2; empty otherwise.
QString LookAndFeelText(int setting);
// Whether `path` lies on a file system of another machine (NFS, SMB, SSHFS ...).
bool IsOnNetworkFileSystem(const QString& path);

// The facts of the client machine, the client library and the settings; never asks the server.
TEnvInfoValues GatherClientFacts(bool directConnection);

// The support report: CR LF line breaks, value lines indented by four blanks.
QString BuildEnvInfoReport(const TEnvInfoValues& values);

}  // namespace framework
