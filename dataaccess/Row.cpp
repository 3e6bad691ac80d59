#include "dataaccess/Row.h"

#include "dataaccess/OraValues.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

namespace dataaccess {

// Block layout: u16 cell count, a flag byte (the row holds QVariant cells; the marks are 32-bit), a
// spare byte, then a mark for every eighth cell (cells 0, 8, 16 ...: its offset from the start of
// the cells, 16 bits wide unless the cells take more than 64 KB), then, at the next 8-byte boundary,
// the cells. A cell is its tag byte followed by its payload: 1, 2, 4 or 8 bytes (integers, and
// doubles holding whole numbers that fit 32 bits), 8 bytes (other doubles), a u8 or u32 length and
// the bytes (text, bytes), 7 bytes (date), or a QVariant at the next 8-byte boundary.
namespace {
constexpr size_t HeaderSize = 4;
constexpr size_t FlagsAt = 2;
constexpr unsigned char HasVariants = 1;
constexpr unsigned char WideMarks = 2;
constexpr size_t CellsPerMark = 8;

template <typename T>
T ReadAt(const char* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

template <typename T>
void WriteAt(char* at, T value) {
  std::memcpy(at, &value, sizeof value);
}

size_t MarkCount(size_t cells) { return (cells + CellsPerMark - 1) / CellsPerMark; }

size_t AlignUp(size_t offset) { return (offset + alignof(QVariant) - 1) & ~(alignof(QVariant) - 1); }

unsigned char FlagsOf(const char* block) { return static_cast<unsigned char>(block[FlagsAt]); }
size_t MarkWidth(unsigned char flags) { return flags & WideMarks ? sizeof(std::uint32_t) : sizeof(std::uint16_t); }
size_t CellsStart(size_t cells, unsigned char flags) {
  return AlignUp(HeaderSize + MarkCount(cells) * MarkWidth(flags));
}

// malloc's alignment suits the QVariant cells, which sit at 8-byte offsets.
char* AllocateBlock(size_t size) {
  void* memory = std::malloc(size);
  if (!memory) throw std::bad_alloc();
  return static_cast<char*>(memory);
}

void FreeBlock(char* block) noexcept { std::free(block); }
}  // namespace

Row::Row(const RowValues& values) {
  RowBuilder builder;
  builder.begin(values.size());
  for (const QVariant& value : values) builder.addValue(value);
  *this = builder.take();
}

Row::Row(const Row& other) {
  if (!other.m_block) return;
  const size_t size = other.size() == 0 ? CellsStart(0, FlagsOf(other.m_block))
                                        : nextCell(other.m_block, other.cellAt(other.size() - 1));
  m_block = AllocateBlock(size);
  std::memcpy(m_block, other.m_block, size);
  if (!(FlagsOf(other.m_block) & HasVariants)) return;
  for (size_t i = 0; i < other.size(); ++i)
    if (other.tagAt(i) == Tag::Variant) new (variantAt(i)) QVariant(*other.variantAt(i));
}

Row& Row::operator=(const Row& other) {
  if (this != &other) *this = Row(other);
  return *this;
}

Row& Row::operator=(Row&& other) noexcept {
  if (this != &other) {
    release();
    m_block = other.m_block;
    other.m_block = nullptr;
  }
  return *this;
}

void Row::release() noexcept {
  if (!m_block) return;
  if (FlagsOf(m_block) & HasVariants)
    for (size_t i = 0; i < size(); ++i)
      if (tagAt(i) == Tag::Variant) variantAt(i)->~QVariant();
  FreeBlock(m_block);
  m_block = nullptr;
}

size_t Row::size() const { return m_block ? ReadAt<std::uint16_t>(m_block) : 0; }

size_t Row::nextCell(const char* block, size_t at) {
  const char* payload = block + at + 1;
  switch (Tag(block[at])) {
    case Tag::Null: return at + 1;
    case Tag::Int8:
    case Tag::WholeDouble8: return at + 2;
    case Tag::Int16:
    case Tag::WholeDouble16: return at + 3;
    case Tag::Int32:
    case Tag::WholeDouble32: return at + 5;
    case Tag::Int64:
    case Tag::Double: return at + 9;
    case Tag::ShortText:
    case Tag::ShortBytes: return at + 2 + size_t(static_cast<unsigned char>(*payload));
    case Tag::Text:
    case Tag::Bytes: return at + 5 + ReadAt<std::uint32_t>(payload);
    case Tag::OraDate: return at + 8;
    case Tag::Variant: break;
  }
  return AlignUp(at + 1) + sizeof(QVariant);
}

size_t Row::cellAt(size_t index) const {
  const unsigned char flags = FlagsOf(m_block);
  const char* mark = m_block + HeaderSize + index / CellsPerMark * MarkWidth(flags);
  size_t at =
      CellsStart(size(), flags) + (flags & WideMarks ? ReadAt<std::uint32_t>(mark) : ReadAt<std::uint16_t>(mark));
  for (size_t skip = index % CellsPerMark; skip > 0; --skip) at = nextCell(m_block, at);
  return at;
}

QVariant* Row::variantAt(size_t index) const {
  return std::launder(reinterpret_cast<QVariant*>(m_block + AlignUp(cellAt(index) + 1)));
}

bool Row::isNull(size_t index) const {
  if (index >= size()) return true;
  const Tag tag = tagAt(index);
  return tag == Tag::Null || (tag == Tag::Variant && variantAt(index)->isNull());
}

QVariant Row::operator[](size_t index) const {
  if (index >= size()) return {};
  const size_t at = cellAt(index);
  const char* payload = m_block + at + 1;
  switch (Tag(m_block[at])) {
    case Tag::Null: return {};
    case Tag::Int8: return qint64(ReadAt<std::int8_t>(payload));
    case Tag::Int16: return qint64(ReadAt<std::int16_t>(payload));
    case Tag::Int32: return qint64(ReadAt<std::int32_t>(payload));
    case Tag::Int64: return qint64(ReadAt<std::int64_t>(payload));
    case Tag::WholeDouble8: return double(ReadAt<std::int8_t>(payload));
    case Tag::WholeDouble16: return double(ReadAt<std::int16_t>(payload));
    case Tag::WholeDouble32: return double(ReadAt<std::int32_t>(payload));
    case Tag::Double: return ReadAt<double>(payload);
    case Tag::ShortText: return QString::fromUtf8(payload + 1, qsizetype(static_cast<unsigned char>(*payload)));
    case Tag::Text: return QString::fromUtf8(payload + 4, qsizetype(ReadAt<std::uint32_t>(payload)));
    case Tag::ShortBytes: return QByteArray(payload + 1, qsizetype(static_cast<unsigned char>(*payload)));
    case Tag::Bytes: return QByteArray(payload + 4, qsizetype(ReadAt<std::uint32_t>(payload)));
    case Tag::OraDate: return DateValueFromOraDate(QByteArray::fromRawData(payload, 7));
    case Tag::Variant: return *variantAt(index);
  }
  return {};
}

RowValues Row::values() const {
  RowValues result;
  result.reserve(size());
  for (size_t i = 0; i < size(); ++i) result.push_back((*this)[i]);
  return result;
}

// ---- RowBuilder ----

void RowBuilder::begin(size_t cells) {
  if (cells > UINT16_MAX) throw std::length_error("a row holds at most 65535 cells");
  m_cells = cells;
  m_next = 0;
  m_variants.clear();
  m_marks.clear();
  m_buffer.clear();
}

void RowBuilder::append(const void* data, size_t length) {
  const char* bytes = static_cast<const char*>(data);
  m_buffer.insert(m_buffer.end(), bytes, bytes + length);
}

void RowBuilder::startCell(Row::Tag tag) {
  if (m_next % CellsPerMark == 0) m_marks.push_back(std::uint32_t(m_buffer.size()));
  ++m_next;
  m_buffer.push_back(char(tag));
}

void RowBuilder::addNull() { startCell(Row::Tag::Null); }

void RowBuilder::addInteger(qint64 value) {
  if (value >= INT8_MIN && value <= INT8_MAX) {
    startCell(Row::Tag::Int8);
    const std::int8_t narrow = std::int8_t(value);
    append(&narrow, 1);
  } else if (value >= INT16_MIN && value <= INT16_MAX) {
    startCell(Row::Tag::Int16);
    const std::int16_t narrow = std::int16_t(value);
    append(&narrow, sizeof narrow);
  } else if (value >= INT32_MIN && value <= INT32_MAX) {
    startCell(Row::Tag::Int32);
    const std::int32_t narrow = std::int32_t(value);
    append(&narrow, sizeof narrow);
  } else {
    startCell(Row::Tag::Int64);
    append(&value, sizeof value);
  }
}

void RowBuilder::addDouble(double value) {
  // Whole numbers (most keys and counts) keep their double type in fewer bytes; -0 stays a double.
  const bool whole =
      std::trunc(value) == value && value >= INT32_MIN && value <= INT32_MAX && !(value == 0 && std::signbit(value));
  if (!whole) {
    startCell(Row::Tag::Double);
    return append(&value, sizeof value);
  }
  const auto integer = std::int32_t(value);
  if (integer >= INT8_MIN && integer <= INT8_MAX) {
    startCell(Row::Tag::WholeDouble8);
    const std::int8_t narrow = std::int8_t(integer);
    append(&narrow, 1);
  } else if (integer >= INT16_MIN && integer <= INT16_MAX) {
    startCell(Row::Tag::WholeDouble16);
    const std::int16_t narrow = std::int16_t(integer);
    append(&narrow, sizeof narrow);
  } else {
    startCell(Row::Tag::WholeDouble32);
    append(&integer, sizeof integer);
  }
}

void RowBuilder::addSized(Row::Tag shortTag, Row::Tag longTag, const char* data, size_t length) {
  if (length <= UINT8_MAX) {
    startCell(shortTag);
    m_buffer.push_back(char(static_cast<unsigned char>(length)));
  } else {
    startCell(longTag);
    const std::uint32_t size = std::uint32_t(length);
    append(&size, sizeof size);
  }
  append(data, length);
}

void RowBuilder::addText(const char* utf8, size_t length) {
  addSized(Row::Tag::ShortText, Row::Tag::Text, utf8, length);
}

void RowBuilder::addBytes(const char* data, size_t length) {
  addSized(Row::Tag::ShortBytes, Row::Tag::Bytes, data, length);
}

void RowBuilder::addOraDate(const unsigned char* sevenBytes) {
  startCell(Row::Tag::OraDate);
  append(sevenBytes, 7);
}

void RowBuilder::addVariant(const QVariant& value) {
  startCell(Row::Tag::Variant);
  const size_t at = AlignUp(m_buffer.size());
  m_buffer.resize(at + sizeof(QVariant), '\0');
  m_variants.emplace_back(at, value);
}

void RowBuilder::addValue(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return addNull();
  switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UInt: return addInteger(value.toLongLong());
    case QMetaType::Double: return addDouble(value.toDouble());
    case QMetaType::QString: {
      const QByteArray utf8 = value.toString().toUtf8();
      return addText(utf8.constData(), size_t(utf8.size()));
    }
    case QMetaType::QByteArray: {
      const QByteArray bytes = value.toByteArray();
      return addBytes(bytes.constData(), size_t(bytes.size()));
    }
    default: return addVariant(value);
  }
}

Row RowBuilder::take() {
  while (m_next < m_cells) addNull();
  Row row;
  if (m_cells == 0) return row;
  const unsigned char flags = (m_variants.empty() ? 0 : HasVariants) | (m_buffer.size() > UINT16_MAX ? WideMarks : 0);
  const size_t start = CellsStart(m_cells, flags);
  row.m_block = AllocateBlock(start + m_buffer.size());
  std::memset(row.m_block, 0, start);
  WriteAt(row.m_block, std::uint16_t(m_cells));
  row.m_block[FlagsAt] = char(flags);
  for (size_t i = 0; i < m_marks.size(); ++i) {
    char* mark = row.m_block + HeaderSize + i * MarkWidth(flags);
    flags& WideMarks ? WriteAt(mark, m_marks[i]) : WriteAt(mark, std::uint16_t(m_marks[i]));
  }
  std::memcpy(row.m_block + start, m_buffer.data(), m_buffer.size());
  for (auto& [offset, value] : m_variants) new (row.m_block + start + offset) QVariant(std::move(value));
  m_variants.clear();
  return row;
}

}  // namespace dataaccess
