// The main window's field text handlers on fields of every kind they meet.
#include "dataaccess/DataSet.h"
#include "dataaccess/Errors.h"
#include "tests/framework/AnyMainFixture.h"

#include <map>
#include <optional>

using namespace framework;
using dataaccess::FieldDef;
using dataaccess::FieldKind;
using dataaccess::LobRef;
using dataaccess::Row;

namespace {

// One field and one row held in memory; LOB values are read from `lobContents` (a locator
// without content fails to read, as a lost server would).
class MemoryDataSet : public dataaccess::DataSet {
public:
  // The data set is open when the constructor returns, so field(0) can be used at once. The value
  // is stored first because open() leads to doOpen(), which builds the row from it.
  MemoryDataSet(FieldKind kind, QVariant value) : m_value(std::move(value)) {
    FieldDef def;
    def.name = QStringLiteral("VALUE");
    def.kind = kind;
    def.fieldNo = 1;
    setFields({def});
    open();
  }
  // Closed here and not left to the base class, whose destructor could no longer reach the
  // overrides of this class.
  ~MemoryDataSet() { close(); }

  // Keyed by the locator's address, so an entry matches only the very locator that the field
  // holds. Tests fill it after construction, since it is consulted only when a LOB is read.
  std::map<const dataaccess::LobLocator*, QByteArray> lobContents;

  QByteArray readLob(const LobRef& lob, qint64 offset, qint64 count) const override {
    const auto found = lobContents.find(lob.get());
    if (found == lobContents.end()) throw dataaccess::DataAccessError(QStringLiteral("LOB read failed"));
    // A negative count means everything from the offset on, which mid() expresses as -1.
    return found->second.mid(qsizetype(offset), count < 0 ? -1 : qsizetype(count));
  }

protected:
  void doOpen() override { rows().push_back(Row(dataaccess::RowValues{m_value})); }
  void postRow(const Row*, dataaccess::RowValues&) override {}
  void deleteRow(const Row&) override {}

private:
  QVariant m_value;
};

// The locator belongs to no server; it serves only as an identity, and each call makes a new one.
LobRef NewLob() { return std::make_shared<dataaccess::LobLocator>(nullptr, nullptr, false); }

QByteArray Repeated(char c, int count) { return QByteArray(count, c); }

// Bytes 1, 2, 3 and so on up to `count`. Each differs from its neighbours, so a cut in the wrong
// place shows in the hexadecimal text.
QByteArray Counting(int count) {
  QByteArray bytes;
  for (int i = 0; i < count; ++i) bytes.append(char(i + 1));
  return bytes;
}

QString HexOf(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex().toUpper()); }

struct LobCase {
  const char* name;
  FieldKind kind;
  QVariant value;  // a LobRef is made for `lob` when it is set
  std::optional<QByteArray> lob;
  QString expected;
};

}  // namespace

TEST_F(AnyMainTest, LobFieldGetTextShowsLargeAndRawValues) {
  const QByteArray longText = Repeated('x', 70000);
  // The limits are tested on both sides. Text stops at the first zero byte and at 65535 bytes, so
  // 70000 lose their last 4465. Raw values show as two digits a byte: 49 bytes give 98 digits in
  // full, while 50 bytes give the same 98 digits and three dots. A null raw reads "(RAW)" where
  // the other null values read empty, and strings and numbers are not touched.
  const LobCase cases[] = {
      {"long", FieldKind::Memo, QStringLiteral("first line\nsecond"), {}, QStringLiteral("first line\nsecond")},
      {"long cut at a zero byte",
       FieldKind::Memo,
       QStringLiteral("ab") + QChar(0) + QStringLiteral("cd"),
       {},
       QStringLiteral("ab")},
      {"long past 65535 bytes",
       FieldKind::Memo,
       QString::fromLatin1(longText),
       {},
       QString::fromLatin1(longText.left(65535))},
      {"null long", FieldKind::Memo, QVariant(), {}, QString()},
      {"long raw", FieldKind::Blob, QByteArray("abc\0def", 7), {}, QStringLiteral("abc")},
      {"blob", FieldKind::OraBlob, QVariant(), QByteArray("blob text"), QStringLiteral("blob text")},
      {"blob past 65535 bytes", FieldKind::OraBlob, QVariant(), longText, QString::fromLatin1(longText.left(65535))},
      {"clob", FieldKind::OraClob, QVariant(), QByteArray("caf\xc3\xa9"), QStringLiteral("caf") + QChar(0xe9)},
      {"null blob", FieldKind::OraBlob, QVariant(), {}, QString()},
      {"raw", FieldKind::VarBytes, QByteArray("\x01\xab\x00\xff", 4), {}, QStringLiteral("01AB00FF")},
      {"raw of 49 bytes", FieldKind::VarBytes, Counting(49), {}, HexOf(Counting(49))},
      {"raw of 50 bytes", FieldKind::VarBytes, Counting(50), {}, HexOf(Counting(49)) + QStringLiteral("...")},
      {"null raw", FieldKind::VarBytes, QVariant(), {}, QStringLiteral("(RAW)")},
      {"string keeps its text", FieldKind::String, QStringLiteral("abc"), {}, QStringLiteral("before")},
      {"number keeps its text", FieldKind::Float, 1.5, {}, QStringLiteral("before")},
  };
  for (const LobCase& c : cases) {
    // The same locator goes into the field and into lobContents. A row without `lob` keeps its own
    // value, so the null blob stays an invalid QVariant.
    const LobRef lob = c.lob ? NewLob() : LobRef();
    MemoryDataSet data(c.kind, lob ? QVariant::fromValue(lob) : c.value);
    if (lob) data.lobContents[lob.get()] = *c.lob;
    // A preset text tells a handler that wrote an empty string from one that wrote nothing.
    QString text = QStringLiteral("before");
    form->LobFieldGetText(data.field(0), text, true);
    EXPECT_EQ(text, c.expected) << c.name;
  }
}

TEST_F(AnyMainTest, LobFieldGetTextLeavesTheTextWhenTheReadFails) {
  // No content is registered for this locator, so readLob() throws. The handler has to catch that
  // itself and leave the text as it was.
  MemoryDataSet data(FieldKind::OraBlob, QVariant::fromValue(NewLob()));
  QString text = QStringLiteral("before");
  EXPECT_NO_THROW(form->LobFieldGetText(data.field(0), text, false));
  EXPECT_EQ(text, QStringLiteral("before"));
}

TEST_F(AnyMainTest, ClobAndBlobHandlersNameTheKindUnlessNull) {
  struct Case {
    FieldKind kind;
    dataaccess::Field::TextHandler handler;
    QVariant value;
    QString expected;
  } const cases[] = {
      {FieldKind::OraClob, &TfrmAnyMain::ClobFieldGetText, QVariant::fromValue(NewLob()), QStringLiteral("(CLOB)")},
      {FieldKind::OraClob, &TfrmAnyMain::ClobFieldGetText, QVariant(), QString()},
      {FieldKind::OraBlob, &TfrmAnyMain::BlobFieldGetText, QVariant::fromValue(NewLob()), QStringLiteral("(BLOB)")},
      {FieldKind::OraBlob, &TfrmAnyMain::BlobFieldGetText, QVariant(), QString()},
  };
  for (const Case& c : cases) {
    MemoryDataSet data(c.kind, c.value);
    // The content can be read here, so "(CLOB)" and "(BLOB)" show that these handlers name the
    // kind by choice and not because a read failed.
    if (c.value.isValid()) data.lobContents[c.value.value<LobRef>().get()] = QByteArray("content");
    dataaccess::Field& field = data.field(0);
    // With a handler set, both displayText() and text() must return what it produces.
    field.setTextHandler(c.handler);
    EXPECT_EQ(field.displayText(), c.expected);
    EXPECT_EQ(field.text(), c.expected);
  }
}
