#include "components/LineDiff.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace components {

namespace {

// Numbers the distinct hashes of both texts 0, 1, 2, ... so that later steps can count and
// index by them; an open-addressing table keeps this one pass over the lines.
class TLineClasses {
public:
  explicit TLineClasses(size_t lines) {
    size_t capacity = 16;
    while (capacity < lines * 2) capacity <<= 1;
    m_mask = capacity - 1;
    m_slots.assign(capacity, Slot{});
  }

  int ClassOf(uint32_t hash) {
    size_t at = (hash * 0x9E3779B1u) & m_mask;
    for (;;) {
      Slot& slot = m_slots[at];
      if (slot.id < 0) {
        slot = Slot{hash, m_count};
        return m_count++;
      }
      if (slot.hash == hash) return slot.id;
      at = (at + 1) & m_mask;
    }
  }

  int Count() const { return m_count; }

private:
  struct Slot {
    uint32_t hash = 0;
    int id = -1;
  };
  std::vector<Slot> m_slots;
  size_t m_mask = 0;
  int m_count = 0;
};

// The lines of one text as class numbers, and the changed mark of each line.
struct TSide {
  std::vector<int> ids;
  std::vector<char> changed;
};

// Myers' search over the lines that are left after the unmatched ones were set aside; it marks
// the changed lines of both reduced texts.
class TMyersSearch {
public:
  TMyersSearch(const std::vector<int>& a, const std::vector<int>& b, const TDiffProgress& progress)
      : m_a(a), m_b(b), m_progress(progress), m_changedA(a.size(), 0), m_changedB(b.size(), 0) {
    const size_t diagonals = a.size() + b.size() + 3;
    m_forward.assign(diagonals, 0);
    m_backward.assign(diagonals, 0);
    m_offset = static_cast<long>(b.size()) + 1;
    // Past about the square root of the text size, a search for the middle snake stops and takes
    // the furthest path found: minimal answers for ordinary edits, bounded time for wild ones.
    m_costLimit = std::max(4096, static_cast<int>(2 * std::sqrt(static_cast<double>(diagonals))));
  }

  // False when the progress callback asked to stop.
  bool Run() {
    struct Range {
      int xoff, xlim, yoff, ylim;
    };
    std::vector<Range> pending{{0, static_cast<int>(m_a.size()), 0, static_cast<int>(m_b.size())}};
    while (!pending.empty()) {
      Range r = pending.back();
      pending.pop_back();
      const int before = r.xlim - r.xoff;
      while (r.xoff < r.xlim && r.yoff < r.ylim && m_a[r.xoff] == m_b[r.yoff]) ++r.xoff, ++r.yoff;
      while (r.xlim > r.xoff && r.ylim > r.yoff && m_a[r.xlim - 1] == m_b[r.ylim - 1]) --r.xlim, --r.ylim;
      m_done += before - (r.xlim - r.xoff);
      if (r.xoff == r.xlim || r.yoff == r.ylim) {
        std::fill(m_changedA.begin() + r.xoff, m_changedA.begin() + r.xlim, 1);
        std::fill(m_changedB.begin() + r.yoff, m_changedB.begin() + r.ylim, 1);
        m_done += r.xlim - r.xoff;
        if (!Report()) return false;
        continue;
      }
      int xmid = 0;
      int ymid = 0;
      if (!MiddleSnake(r.xoff, r.xlim, r.yoff, r.ylim, xmid, ymid)) return false;
      pending.push_back({xmid, r.xlim, ymid, r.ylim});
      pending.push_back({r.xoff, xmid, r.yoff, ymid});
    }
    return true;
  }

  const std::vector<char>& ChangedA() const { return m_changedA; }
  const std::vector<char>& ChangedB() const { return m_changedB; }

private:
  int& Fd(long diagonal) { return m_forward[diagonal + m_offset]; }
  int& Bd(long diagonal) { return m_backward[diagonal + m_offset]; }

  bool Report() {
    if (!m_progress) return true;
    const long total = std::max<long>(1, static_cast<long>(m_a.size()));
    return m_progress(static_cast<int>(std::min<long>(100, m_done * 100 / total)));
  }

  // Finds a point (xmid, ymid) on an optimal path from (xoff, yoff) to (xlim, ylim) by running
  // the search from both ends until the paths meet; diagonal d holds the points with x − y = d.
  bool MiddleSnake(int xoff, int xlim, int yoff, int ylim, int& xmid, int& ymid) {
    const long dmin = xoff - ylim;
    const long dmax = xlim - yoff;
    const long fmid = xoff - yoff;
    const long bmid = xlim - ylim;
    long fmin = fmid, fmax = fmid, bmin = bmid, bmax = bmid;
    const bool odd = ((fmid - bmid) & 1) != 0;
    Fd(fmid) = xoff;
    Bd(bmid) = xlim;
    for (int cost = 1;; ++cost) {
      if (fmin > dmin) Fd(--fmin - 1) = -1;
      else ++fmin;
      if (fmax < dmax) Fd(++fmax + 1) = -1;
      else --fmax;
      for (long d = fmax; d >= fmin; d -= 2) {
        const int low = Fd(d - 1), high = Fd(d + 1);
        int x = low >= high ? low + 1 : high;
        int y = static_cast<int>(x - d);
        while (x < xlim && y < ylim && m_a[x] == m_b[y]) ++x, ++y;
        Fd(d) = x;
        if (odd && bmin <= d && d <= bmax && Bd(d) <= x) {
          xmid = x, ymid = y;
          return true;
        }
      }
      if (bmin > dmin) Bd(--bmin - 1) = INT_MAX;
      else ++bmin;
      if (bmax < dmax) Bd(++bmax + 1) = INT_MAX;
      else --bmax;
      for (long d = bmax; d >= bmin; d -= 2) {
        const int low = Bd(d - 1), high = Bd(d + 1);
        int x = low < high ? low : high - 1;
        int y = static_cast<int>(x - d);
        while (x > xoff && y > yoff && m_a[x - 1] == m_b[y - 1]) --x, --y;
        Bd(d) = x;
        if (!odd && fmin <= d && d <= fmax && x <= Fd(d)) {
          xmid = x, ymid = y;
          return true;
        }
      }
      if ((cost & 255) == 0 && !Report()) return false;
      if (cost >= m_costLimit) {
        BestSplit(xoff, xlim, yoff, ylim, fmin, fmax, bmin, bmax, xmid, ymid);
        return true;
      }
    }
  }

  // The furthest point either search reached, for a search that grew too expensive.
  void BestSplit(int xoff, int xlim, int yoff, int ylim, long fmin, long fmax, long bmin, long bmax, int& xmid,
                 int& ymid) {
    long bestForward = -1;
    for (long d = fmax; d >= fmin; d -= 2) {
      const long x = std::min<long>(Fd(d), xlim);
      const long y = x - d;
      if (y > ylim) continue;
      if (x + y > bestForward) bestForward = x + y, xmid = static_cast<int>(x), ymid = static_cast<int>(y);
    }
    const long forwardGain = bestForward - (xoff + yoff);
    long bestBackward = LONG_MAX;
    int bx = xlim, by = ylim;
    for (long d = bmax; d >= bmin; d -= 2) {
      const long x = std::max<long>(xoff, Bd(d));
      const long y = x - d;
      if (y < yoff) continue;
      if (x + y < bestBackward) bestBackward = x + y, bx = static_cast<int>(x), by = static_cast<int>(y);
    }
    const long backwardGain = (xlim + ylim) - bestBackward;
    if (bestForward < 0 || (bestBackward != LONG_MAX && backwardGain > forwardGain)) xmid = bx, ymid = by;
    // A split at either corner would not make the problem smaller.
    if ((xmid == xoff && ymid == yoff) || (xmid == xlim && ymid == ylim)) {
      xmid = xoff + (xlim - xoff) / 2;
      ymid = yoff + (ylim - yoff) / 2;
    }
  }

  const std::vector<int>& m_a;
  const std::vector<int>& m_b;
  const TDiffProgress& m_progress;
  std::vector<char> m_changedA;
  std::vector<char> m_changedB;
  std::vector<int> m_forward;
  std::vector<int> m_backward;
  long m_offset = 0;
  int m_costLimit = 0;
  long m_done = 0;
};

// For each count K of unchanged lines, whether changed lines of `other` stand just before its
// K-th unchanged line (or at its end, for K = the number of unchanged lines).
std::vector<char> ChangeGaps(std::span<const char> other) {
  std::vector<char> gaps;
  bool pending = false;
  for (char changed : other) {
    if (changed) {
      pending = true;
    } else {
      gaps.push_back(pending);
      pending = false;
    }
  }
  gaps.push_back(pending);
  return gaps;
}

// Slides every run of changed lines of `e` (marked in `c`) to one canonical place among the places
// where it could stand equally well: merged with neighbouring runs where it can be, and opposite a
// run of changes in the other text (`other`) where one is, else as far down as it goes.
void ShiftBoundaries(std::span<const int> e, std::span<char> c, std::span<const char> other) {
  const std::vector<char> gaps = ChangeGaps(other);
  const int n = static_cast<int>(e.size());
  int i = 0;
  int k = 0;  // unchanged lines before i
  for (;;) {
    while (i < n && !c[i]) ++i, ++k;
    if (i == n) break;
    int start = i;
    while (i < n && c[i]) ++i;
    int corresponding = -1;
    int length = 0;
    do {
      length = i - start;
      while (start > 0 && e[start - 1] == e[i - 1]) {
        c[--start] = 1, c[--i] = 0, --k;
        while (start > 0 && c[start - 1]) --start;
      }
      corresponding = gaps[k] ? i : -1;
      while (i < n && e[start] == e[i]) {
        c[start++] = 0, c[i++] = 1, ++k;
        while (i < n && c[i]) ++i;
        if (gaps[k]) corresponding = i;
      }
    } while (length != i - start);
    if (corresponding >= 0) {
      while (i > corresponding) c[--start] = 1, c[--i] = 0, --k;
    }
  }
}

// Walks both texts in step and turns each stretch of changes into its records.
std::vector<TChangeRec> ChangeRecords(const std::vector<char>& ca, const std::vector<char>& cb) {
  std::vector<TChangeRec> records;
  const int n = static_cast<int>(ca.size());
  const int m = static_cast<int>(cb.size());
  int i = 0, j = 0;
  while (i < n || j < m) {
    if (i < n && j < m && !ca[i] && !cb[j]) {
      ++i, ++j;
      continue;
    }
    const int x = i, y = j;
    while (i < n && ca[i]) ++i;
    while (j < m && cb[j]) ++j;
    const int deleted = i - x, added = j - y;
    const int paired = std::min(deleted, added);
    if (paired > 0) records.push_back({TChangeKind::ckModify, x, y, paired});
    if (added > paired) records.push_back({TChangeKind::ckAdd, x + paired, y + paired, added - paired});
    if (deleted > paired) records.push_back({TChangeKind::ckDelete, x + paired, y + paired, deleted - paired});
  }
  return records;
}

// The lines of `side` that occur in the other text, as class numbers, with their line indexes;
// the others can never match and are marked changed at once.
void SetAsideUnmatched(TSide& side, const std::vector<int>& countsInOther, std::vector<int>& kept,
                       std::vector<int>& index) {
  const int n = static_cast<int>(side.ids.size());
  for (int i = 0; i < n; ++i) {
    if (countsInOther[side.ids[i]] == 0) {
      side.changed[i] = 1;
    } else {
      kept.push_back(side.ids[i]);
      index.push_back(i);
    }
  }
}

}  // namespace

std::optional<std::vector<TChangeRec>> ComputeLineChanges(std::span<const uint32_t> a, std::span<const uint32_t> b,
                                                          const TDiffProgress& progress) {
  // The lines both texts begin and end with alike are left out: they match, and no change slides
  // into them.
  const size_t shortest = std::min(a.size(), b.size());
  size_t prefix = 0, suffix = 0;
  while (prefix < shortest && a[prefix] == b[prefix]) ++prefix;
  while (suffix < shortest - prefix && a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix]) ++suffix;
  a = a.subspan(prefix, a.size() - prefix - suffix);
  b = b.subspan(prefix, b.size() - prefix - suffix);

  TLineClasses classes(a.size() + b.size());
  TSide sa, sb;
  sa.ids.reserve(a.size());
  sb.ids.reserve(b.size());
  for (uint32_t hash : a) sa.ids.push_back(classes.ClassOf(hash));
  for (uint32_t hash : b) sb.ids.push_back(classes.ClassOf(hash));
  sa.changed.assign(a.size(), 0);
  sb.changed.assign(b.size(), 0);

  std::vector<int> inA(classes.Count(), 0), inB(classes.Count(), 0);
  for (int id : sa.ids) ++inA[id];
  for (int id : sb.ids) ++inB[id];
  std::vector<int> keptA, indexA, keptB, indexB;
  SetAsideUnmatched(sa, inB, keptA, indexA);
  SetAsideUnmatched(sb, inA, keptB, indexB);

  TMyersSearch search(keptA, keptB, progress);
  if (!search.Run()) return std::nullopt;
  for (size_t i = 0; i < keptA.size(); ++i)
    if (search.ChangedA()[i]) sa.changed[indexA[i]] = 1;
  for (size_t j = 0; j < keptB.size(); ++j)
    if (search.ChangedB()[j]) sb.changed[indexB[j]] = 1;

  ShiftBoundaries(sa.ids, sa.changed, sb.changed);
  ShiftBoundaries(sb.ids, sb.changed, sa.changed);
  if (progress && !progress(100)) return std::nullopt;
  std::vector<TChangeRec> records = ChangeRecords(sa.changed, sb.changed);
  for (TChangeRec& record : records) record.x += static_cast<int>(prefix), record.y += static_cast<int>(prefix);
  return records;
}

}  // namespace components
