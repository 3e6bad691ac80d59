#pragma once
// One cached row of a data set, kept compact: a single block per row holding typed cells (64-bit
// integers, doubles, UTF-8 text, bytes, 7-byte dates) after a table of cell offsets. Values of
// other types (LOB locators, values set by code) are kept as QVariant cells inside the block.
// Reading a cell gives the QVariant the value was stored as (text comes back as QString).
#include <QVariant>

#include <cstddef>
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
  enum class Tag : unsigned char { Null, Integer, Double, Text, Bytes, OraDate, Variant };
  void release() noexcept;
  Tag tagAt(size_t index) const;
  const char* payloadAt(size_t index) const;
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

  std::vector<char> m_buffer;
  std::vector<std::pair<size_t, QVariant>> m_variants;  // payload offset, value
  size_t m_cells = 0;
  size_t m_next = 0;
};

}  // namespace dataaccess
