// libFuzzer target: any bytes read as a diagram file either load or fail with a message, never
// crash or allocate without bound; a file that loads saves to bytes that load to the same bytes.
#include <cstddef>
#include <cstdint>

#include "erdiagram/model/ER.h"
#include "erdiagram/model/SaveStreams.h"

namespace {

QByteArray SaveOf(erdiagram::TErDiagram& diagram, const erdiagram::TSubsetTabs& tabs) {
  erdiagram::TSaveStream out;
  diagram.SaveToStream(tabs, out);
  return out.Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  erdiagram::TErDiagram diagram;
  erdiagram::TSubsetTabs tabs = erdiagram::DefaultSubsetTabs();
  try {
    erdiagram::TSaveStream in(bytes);
    diagram.LoadFromStream(tabs, in);
  } catch (const platform::Exception&) {
    // A damaged file leaves the empty diagram as it was.
    if (diagram.Count() != 0 || tabs != erdiagram::DefaultSubsetTabs()) __builtin_trap();
    return 0;
  }
  QByteArray saved;
  try {
    saved = SaveOf(diagram, tabs);
  } catch (const platform::Exception&) {
    return 0;  // a text the file format cannot hold, refused with a message
  }
  erdiagram::TErDiagram again;
  erdiagram::TSubsetTabs againTabs;
  erdiagram::TSaveStream in(saved);
  again.LoadFromStream(againTabs, in);
  if (SaveOf(again, againTabs) != saved) __builtin_trap();
  // The layout over whatever the file held ends.
  again.AutoLayout(16);
  // Merging the file over the model it made.
  erdiagram::TSaveStream merge(saved);
  again.MergeFromStream(againTabs, merge);
  return 0;
}
