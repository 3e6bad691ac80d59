#pragma once
// One cached row of a data set, kept compact: a single block per row holding typed cells one after
// the other (integers and whole doubles in as few bytes as hold them, other doubles, UTF-8 text,
// bytes, 7-byte dates), with the offset of every eighth cell kept to find a cell quickly. Values of
// other types (LOB locators, values set by code) are kept as QVariant cells inside the block.
// Reading a cell gives the QVariant the value was stored as (text comes back as QString).
#include <QVariant>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dataaccess {

// A row's values while it is edited or built by code.
using RowValues = std::vector<QVariant>;

class Row {
public:
  Row() = default;
  explicit Row(const RowValues& values);
  Row(const Row& other);
  Row(Row&& other) noexcept : m_block(other.m_block) { other.m_block = nullptr; }
  Row& operator=(const Row& other);
  Row& operator=(Row&& other) noexcept;
  ~Row() { release(); }

  size_t size() const;
  bool empty() const { return size() == 0; }
  QVariant operator[](size_t index) const;
  bool isNull(size_t index) const;
  RowValues values() const;

private:
  friend class RowBuilder;
  enum class Tag : unsigned char {
    Null,
    Int8,
    Int16,
    Int32,
    Int64,
    Double,
    WholeDouble8,
    WholeDouble16,
    WholeDouble32,
    ShortText,
    Text,
    ShortBytes,
    Bytes,
    OraDate,
    Variant
  };
  void release() noexcept;
  // The offset of the cell after the one whose tag is at `at`.
  static size_t nextCell(const char* block, size_t at);
  // The offset of cell index's tag in the block.
  size_t cellAt(size_t index) const;
  Tag tagAt(size_t index) const { return Tag(m_block[cellAt(index)]); }
  QVariant* variantAt(size_t index) const;

  char* m_block = nullptr;
};

// Builds rows cell by cell without going through QVariant; one buffer serves every row.
class RowBuilder {
public:
  void begin(size_t cells);
  void addNull();
  void addInteger(qint64 value);
  void addDouble(double value);
  void addText(const char* utf8, size_t length);
  void addBytes(const char* data, size_t length);
  void addOraDate(const unsigned char* sevenBytes);
  void addVariant(const QVariant& value);
  // Adds the value by its type: numbers, text, bytes and null are stored typed.
  void addValue(const QVariant& value);
  Row take();

private:
  void startCell(Row::Tag tag);
  void append(const void* data, size_t length);
  void addSized(Row::Tag shortTag, Row::Tag longTag, const char* data, size_t length);

  std::vector<char> m_buffer;                           // the cells
  std::vector<std::uint32_t> m_marks;                   // offsets of every eighth cell in m_buffer
  std::vector<std::pair<size_t, QVariant>> m_variants;  // offset in m_buffer, value
  size_t m_cells = 0;
  size_t m_next = 0;
};

}  // namespace dataaccess
