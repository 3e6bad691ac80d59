#include "dataaccess/Row.h"

#include "dataaccess/OraValues.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace dataaccess {

// Block layout: u32 cell count, u32 variant count, u32 block size, u32 offset per cell, then the
// cells. A cell is
// its tag byte followed by its payload: 8 bytes (integer, double), u32 length + bytes (text,
// bytes), 7 bytes (date), or a QVariant at the next 8-byte boundary.
namespace {
constexpr size_t HeaderSize = 3 * sizeof(std::uint32_t);
constexpr size_t SizeAt = 2 * sizeof(std::uint32_t);

std::uint32_t readU32(const char* at) {
  std::uint32_t value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

size_t alignUp(size_t offset) { return (offset + alignof(QVariant) - 1) & ~(alignof(QVariant) - 1); }

size_t blockSize(const char* block) { return readU32(block + SizeAt); }

// malloc's alignment suits the QVariant cells, which sit at 8-byte offsets.
char* allocateBlock(size_t size) {
  void* memory = std::malloc(size);
  if (!memory) throw std::bad_alloc();
  return static_cast<char*>(memory);
}

void freeBlock(char* block) noexcept { std::free(block); }
}  // namespace

Row::Row(const RowValues& values) {
  RowBuilder builder;
  builder.begin(values.size());
  for (const QVariant& value : values) builder.addValue(value);
  *this = builder.take();
}

Row::Row(const Row& other) {
  if (!other.m_block) return;
  const size_t size = blockSize(other.m_block);
  m_block = allocateBlock(size);
  std::memcpy(m_block, other.m_block, size);
  if (readU32(other.m_block + sizeof(std::uint32_t)) == 0) return;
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
  if (readU32(m_block + sizeof(std::uint32_t)) != 0)
    for (size_t i = 0; i < size(); ++i)
      if (tagAt(i) == Tag::Variant) variantAt(i)->~QVariant();
  freeBlock(m_block);
  m_block = nullptr;
}

size_t Row::size() const { return m_block ? readU32(m_block) : 0; }

Row::Tag Row::tagAt(size_t index) const {
  return Tag(m_block[readU32(m_block + HeaderSize + index * sizeof(std::uint32_t))]);
}

const char* Row::payloadAt(size_t index) const {
  return m_block + readU32(m_block + HeaderSize + index * sizeof(std::uint32_t)) + 1;
}

QVariant* Row::variantAt(size_t index) const {
  const size_t offset = size_t(payloadAt(index) - m_block);
  return std::launder(reinterpret_cast<QVariant*>(m_block + alignUp(offset)));
}

bool Row::isNull(size_t index) const {
  if (index >= size()) return true;
  const Tag tag = tagAt(index);
  return tag == Tag::Null || (tag == Tag::Variant && variantAt(index)->isNull());
}

QVariant Row::operator[](size_t index) const {
  if (index >= size()) return {};
  const char* payload = payloadAt(index);
  switch (tagAt(index)) {
    case Tag::Null: return {};
    case Tag::Integer: { qint64 value; std::memcpy(&value, payload, sizeof value); return value; }
    case Tag::Double: { double value; std::memcpy(&value, payload, sizeof value); return value; }
    case Tag::Text: return QString::fromUtf8(payload + sizeof(std::uint32_t), qsizetype(readU32(payload)));
    case Tag::Bytes: return QByteArray(payload + sizeof(std::uint32_t), qsizetype(readU32(payload)));
    case Tag::OraDate: return dateTimeFromOraDate(QByteArray::fromRawData(payload, 7));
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
  m_cells = cells;
  m_next = 0;
  m_variants.clear();
  m_buffer.assign(HeaderSize + cells * sizeof(std::uint32_t), '\0');
  const std::uint32_t count = std::uint32_t(cells);
  std::memcpy(m_buffer.data(), &count, sizeof count);
}

void RowBuilder::append(const void* data, size_t length) {
  const char* bytes = static_cast<const char*>(data);
  m_buffer.insert(m_buffer.end(), bytes, bytes + length);
}

void RowBuilder::startCell(Row::Tag tag) {
  const std::uint32_t offset = std::uint32_t(m_buffer.size());
  std::memcpy(m_buffer.data() + HeaderSize + m_next * sizeof(std::uint32_t), &offset, sizeof offset);
  ++m_next;
  m_buffer.push_back(char(tag));
}

void RowBuilder::addNull() { startCell(Row::Tag::Null); }

void RowBuilder::addInteger(qint64 value) {
  startCell(Row::Tag::Integer);
  append(&value, sizeof value);
}

void RowBuilder::addDouble(double value) {
  startCell(Row::Tag::Double);
  append(&value, sizeof value);
}

void RowBuilder::addText(const char* utf8, size_t length) {
  startCell(Row::Tag::Text);
  const std::uint32_t size = std::uint32_t(length);
  append(&size, sizeof size);
  append(utf8, length);
}

void RowBuilder::addBytes(const char* data, size_t length) {
  startCell(Row::Tag::Bytes);
  const std::uint32_t size = std::uint32_t(length);
  append(&size, sizeof size);
  append(data, length);
}

void RowBuilder::addOraDate(const unsigned char* sevenBytes) {
  startCell(Row::Tag::OraDate);
  append(sevenBytes, 7);
}

void RowBuilder::addVariant(const QVariant& value) {
  startCell(Row::Tag::Variant);
  const size_t at = alignUp(m_buffer.size());
  m_buffer.resize(at + sizeof(QVariant), '\0');
  m_variants.emplace_back(at, value);
}

void RowBuilder::addValue(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return addNull();
  switch (value.typeId()) {
    case QMetaType::LongLong: case QMetaType::Int: case QMetaType::Short: case QMetaType::UInt:
      return addInteger(value.toLongLong());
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
  if (m_cells == 0 && m_buffer.empty()) return row;
  const std::uint32_t variants = std::uint32_t(m_variants.size()), size = std::uint32_t(m_buffer.size());
  std::memcpy(m_buffer.data() + sizeof(std::uint32_t), &variants, sizeof variants);
  std::memcpy(m_buffer.data() + SizeAt, &size, sizeof size);
  row.m_block = allocateBlock(m_buffer.size());
  std::memcpy(row.m_block, m_buffer.data(), m_buffer.size());
  for (auto& [offset, value] : m_variants) new (row.m_block + offset) QVariant(std::move(value));
  m_variants.clear();
  return row;
}

}  // namespace dataaccess
