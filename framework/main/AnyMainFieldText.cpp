// The main window's field text handlers for LOB and RAW values.
#include "framework/main/AnyMain.h"

#include "framework/oracle/OneValueQuery.h"

namespace framework {

namespace {

using dataaccess::FieldKind;

// RAW bytes shown before the text is cut.
constexpr qsizetype kRawShownBytes = 49;

bool IsLargeValueKind(FieldKind kind) {
  return kind == FieldKind::Memo || kind == FieldKind::Blob || kind == FieldKind::OraBlob || kind == FieldKind::OraClob;
}

QString RawText(const dataaccess::Field& field) {
  if (field.isNull()) return QStringLiteral("(RAW)");
  const QByteArray bytes = field.asBytes();
  QString text = QString::fromLatin1(bytes.left(kRawShownBytes).toHex().toUpper());
  if (bytes.size() > kRawShownBytes) text += QStringLiteral("...");
  return text;
}

}  // namespace

void TfrmAnyMain::ClobFieldGetText(dataaccess::Field& field, QString& text, bool) {
  text = field.isNull() ? QString() : QStringLiteral("(CLOB)");
}

void TfrmAnyMain::BlobFieldGetText(dataaccess::Field& field, QString& text, bool) {
  text = field.isNull() ? QString() : QStringLiteral("(BLOB)");
}

void TfrmAnyMain::LobFieldGetText(dataaccess::Field& field, QString& text, bool) {
  try {
    if (IsLargeValueKind(field.kind())) text = LargeValueText(field);
    else if (field.kind() == FieldKind::VarBytes) text = RawText(field);
  } catch (...) {
    // The text stays as it was.
  }
}

}  // namespace framework
