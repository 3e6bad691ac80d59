#pragma once
// The line difference of two texts given as arrays of 32-bit line hashes: Myers' O(ND)
// algorithm in its linear-space form (the middle snake, split and solved on each side), after
// the lines both texts begin and end with alike are matched and left out, and lines that occur
// nowhere in the other text are set aside. The result is a minimal edit script
// unless a search grows too expensive, where the best path found so far is taken instead.
// Changed stretches are slid, never into those common ends, to one canonical place and reported as change records, a stretch
// that deletes p lines and adds q lines as min(p, q) modified lines followed by the rest as
// added or deleted lines.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace components {

enum class TChangeKind { ckAdd, ckDelete, ckModify };

// One change: `Range` lines of kind `Kind` at index `x` of text 1 and `y` of text 2 (0-based).
// Between two records, and before the first and after the last, the unchanged stretches are of
// equal length on both sides.
struct TChangeRec {
  TChangeKind Kind = TChangeKind::ckAdd;
  int x = 0;
  int y = 0;
  int Range = 0;
  bool operator==(const TChangeRec&) const = default;
};

// Called now and then with the share done so far (0 to 100); returning false stops the search.
using TDiffProgress = std::function<bool(int percent)>;

// The change records that turn `a` into `b`, in ascending order; nothing when stopped.
std::optional<std::vector<TChangeRec>> ComputeLineChanges(std::span<const uint32_t> a, std::span<const uint32_t> b,
                                                          const TDiffProgress& progress = {});

}  // namespace components
