// The line difference: change records in the window's terms, a minimal edit script on random
// texts full of repeated lines, one canonical place for changes that could stand in several,
// and stopping through the progress callback.
#include "components/Diff.h"
#include "components/LineDiff.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using components::ComputeLineChanges;
using components::TChangeKind;
using components::TChangeRec;

namespace {

std::vector<uint32_t> Lines(const std::string& letters) { return {letters.begin(), letters.end()}; }

std::vector<TChangeRec> Changes(const std::string& a, const std::string& b) {
  const std::vector<uint32_t> x = Lines(a), y = Lines(b);
  return ComputeLineChanges(x, y).value();
}

// Text 2 built from text 1 and the records; fails the test on records that do not fit.
std::vector<uint32_t> Apply(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b,
                            const std::vector<TChangeRec>& records) {
  std::vector<uint32_t> out;
  size_t i1 = 0, i2 = 0;
  for (const TChangeRec& r : records) {
    EXPECT_EQ(static_cast<size_t>(r.x) - i1, static_cast<size_t>(r.y) - i2) << "unequal unchanged stretch";
    while (i1 < static_cast<size_t>(r.x)) out.push_back(a[i1++]), ++i2;
    if (r.Kind != TChangeKind::ckDelete)
      for (int k = 0; k < r.Range; ++k) out.push_back(b[static_cast<size_t>(r.y + k)]);
    if (r.Kind != TChangeKind::ckAdd) i1 = static_cast<size_t>(r.x + r.Range);
    if (r.Kind != TChangeKind::ckDelete) i2 = static_cast<size_t>(r.y + r.Range);
  }
  while (i1 < a.size()) out.push_back(a[i1++]);
  return out;
}

// Lines deleted plus lines added by a minimal edit script, by the longest common subsequence.
int MinimalEdits(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  std::vector<std::vector<int>> lcs(a.size() + 1, std::vector<int>(b.size() + 1, 0));
  for (size_t i = 1; i <= a.size(); ++i)
    for (size_t j = 1; j <= b.size(); ++j)
      lcs[i][j] = a[i - 1] == b[j - 1] ? lcs[i - 1][j - 1] + 1 : std::max(lcs[i - 1][j], lcs[i][j - 1]);
  return static_cast<int>(a.size() + b.size()) - 2 * lcs[a.size()][b.size()];
}

int Edits(const std::vector<TChangeRec>& records) {
  int edits = 0;
  for (const TChangeRec& r : records) edits += r.Kind == TChangeKind::ckModify ? 2 * r.Range : r.Range;
  return edits;
}

// "n" or "first,last" of `count` lines from 0-based `from`, as GNU diff numbers them.
std::string LineRange(int from, int count) {
  if (count == 1) return std::to_string(from + 1);
  return std::to_string(from + 1) + ',' + std::to_string(from + count);
}

// The records as GNU diff's normal format heads its hunks ("1c1", "3a4,5", "2,3d1"): the records
// of one stretch (a modify and the added or deleted rest) make one hunk.
std::vector<std::string> NormalHunks(const std::vector<TChangeRec>& records) {
  std::vector<std::string> hunks;
  size_t k = 0;
  while (k < records.size()) {
    const int x = records[k].x, y = records[k].y;
    int deleted = 0, added = 0;
    while (k < records.size() && records[k].x == x + deleted && records[k].y == y + added) {
      if (records[k].Kind != TChangeKind::ckAdd) deleted += records[k].Range;
      if (records[k].Kind != TChangeKind::ckDelete) added += records[k].Range;
      ++k;
    }
    if (deleted > 0 && added > 0) {
      hunks.push_back(LineRange(x, deleted) + 'c' + LineRange(y, added));
    } else if (deleted > 0) {
      hunks.push_back(LineRange(x, deleted) + 'd' + std::to_string(y));
    } else {
      hunks.push_back(std::to_string(x) + 'a' + LineRange(y, added));
    }
  }
  return hunks;
}

// GNU diff, when it is installed: other diff programs place ambiguous changes elsewhere.
QString GnuDiff() {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("diff"));
  if (program.isEmpty()) return {};
  QProcess version;
  version.start(program, {QStringLiteral("--version")});
  if (!version.waitForFinished(10000)) return {};
  return QString::fromUtf8(version.readAllStandardOutput()).contains(QStringLiteral("GNU diffutils")) ? program
                                                                                                      : QString();
}

std::string Spaced(const std::string& letters) {
  std::string out;
  for (char c : letters) out += out.empty() ? std::string(1, c) : std::string(" ") + c;
  return out;
}

}  // namespace

TEST(LineDiff, RecordsPairReplacedLinesAsModified) {
  using K = TChangeKind;
  struct Case {
    const char* a;
    const char* b;
    std::vector<TChangeRec> expected;
  } cases[] = {
      {"abc", "abc", {}},
      {"", "", {}},
      {"", "ab", {{K::ckAdd, 0, 0, 2}}},
      {"ab", "", {{K::ckDelete, 0, 0, 2}}},
      {"abcdefghij", "abcdefghijkl", {{K::ckAdd, 10, 10, 2}}},
      {"abcd", "aXcd", {{K::ckModify, 1, 1, 1}}},
      // Three lines replaced by two: two modified, then one deleted after them.
      {"aXYZb", "aPQb", {{K::ckModify, 1, 1, 2}, {K::ckDelete, 3, 3, 1}}},
      // Two replaced by three: two modified, then one added.
      {"aXYb", "aPQRb", {{K::ckModify, 1, 1, 2}, {K::ckAdd, 3, 3, 1}}},
      {"abcdef", "acdXef", {{K::ckDelete, 1, 1, 1}, {K::ckAdd, 4, 3, 1}}},
  };
  for (const Case& c : cases) EXPECT_EQ(Changes(c.a, c.b), c.expected) << c.a << " -> " << c.b;
}

TEST(LineDiff, RandomTextsGiveValidMinimalScripts) {
  QRandomGenerator random(20261217);
  for (int round = 0; round < 300; ++round) {
    // Few distinct lines, so that many lines repeat, as blank lines and "END;" do in scripts.
    const int alphabet = 2 + round % 6;
    std::vector<uint32_t> a(random.bounded(40)), b;
    for (uint32_t& line : a) line = random.bounded(alphabet);
    for (uint32_t line : a) {
      const int dice = random.bounded(10);
      if (dice == 0) continue;
      if (dice == 1) b.push_back(random.bounded(alphabet + 3));
      b.push_back(dice == 2 ? static_cast<uint32_t>(random.bounded(alphabet + 3)) : line);
    }
    const std::vector<TChangeRec> records = ComputeLineChanges(a, b).value();
    ASSERT_EQ(Apply(a, b, records), b) << "round " << round;
    ASSERT_EQ(Edits(records), MinimalEdits(a, b)) << "round " << round;
    for (size_t k = 1; k < records.size(); ++k) ASSERT_GE(records[k].x, records[k - 1].x);
  }
}

TEST(LineDiff, AmbiguousChangesSlideToOneCanonicalPlace) {
  using K = TChangeKind;
  // A deleted block that could start at the blank line above it or below it goes down; a
  // changed line opposite a changed line pairs with it rather than standing apart.
  EXPECT_EQ(Changes("a_XY_b", "a_b"), (std::vector<TChangeRec>{{K::ckDelete, 2, 2, 3}}));
  EXPECT_EQ(Changes("q__", "r_"), (std::vector<TChangeRec>{{K::ckModify, 0, 0, 1}, {K::ckDelete, 1, 1, 1}}));
  EXPECT_EQ(Changes("a_b", "a__b"), (std::vector<TChangeRec>{{K::ckAdd, 2, 2, 1}}));
}

// Where an edit can stand in several places, the engine puts it where GNU diff does: thousands of
// small random texts over two to four distinct lines, each pair's hunks compared with the normal
// output of `diff`.
TEST(LineDiff, HunksAgreeWithGnuDiffOnRandomSmallTexts) {
  const QString diff = GnuDiff();
  ASSERT_FALSE(diff.isEmpty())
      << "GNU diff is not installed (Debian package diffutils, installed by scripts/install-deps.sh)";
  constexpr int kPairs = 2000;
  QRandomGenerator random(56005);
  std::vector<std::pair<std::string, std::string>> pairs;
  for (int i = 0; i < kPairs; ++i) {
    const int alphabet = 2 + i % 3;
    std::string a(random.bounded(9), 'a'), b(random.bounded(9), 'a');
    for (char& c : a) c = static_cast<char>('a' + random.bounded(alphabet));
    for (char& c : b) c = static_cast<char>('a' + random.bounded(alphabet));
    pairs.emplace_back(a, b);
  }
  // One shell runs every comparison, with a marker after each.
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QByteArray script;
  for (int i = 0; i < kPairs; ++i) {
    for (const auto& [name, text] : {std::pair{'a', pairs[i].first}, std::pair{'b', pairs[i].second}}) {
      QFile file(folder.filePath(QStringLiteral("%1%2").arg(QChar::fromLatin1(name)).arg(i)));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      for (char c : text) file.write(QByteArray(1, c) + '\n');
    }
    script += QStringLiteral("'%1' a%2 b%2\necho @@\n").arg(diff).arg(i).toUtf8();
  }
  QProcess shell;
  shell.setWorkingDirectory(folder.path());
  shell.start(QStringLiteral("/bin/sh"), {});
  shell.write(script);
  shell.closeWriteChannel();
  ASSERT_TRUE(shell.waitForFinished(120000));
  const QList<QByteArray> output = shell.readAllStandardOutput().split('\n');

  int pair = 0, differing = 0;
  std::string examples;
  std::vector<std::string> expected;
  for (const QByteArray& line : output) {
    if (line == "@@") {
      ASSERT_LT(pair, kPairs);
      const auto& [a, b] = pairs[pair];
      const std::vector<std::string> hunks = NormalHunks(Changes(a, b));
      if (hunks != expected && ++differing <= 5) {
        auto join = [](const std::vector<std::string>& list) {
          std::string text;
          for (const std::string& h : list) text += (text.empty() ? "" : ", ") + h;
          return text;
        };
        examples +=
            "\n  " + Spaced(a) + "  against  " + Spaced(b) + ": diff " + join(expected) + ", engine " + join(hunks);
      }
      expected.clear();
      ++pair;
    } else if (!line.isEmpty() && line[0] >= '0' && line[0] <= '9') {
      expected.push_back(line.toStdString());
    }
  }
  ASSERT_EQ(pair, kPairs) << "diff did not answer for every pair";
  EXPECT_EQ(differing, 0) << "pairs placed differently from GNU diff, for instance:" << examples;
}

TEST(LineDiff, TheComponentStopsWhenCancelledAndKeepsItsLastResult) {
  std::vector<uint32_t> a(20000), b(20000);
  QRandomGenerator random(7);
  // Two unrelated texts over a small alphabet keep the search busy for many rounds.
  for (uint32_t& line : a) line = random.bounded(4);
  for (uint32_t& line : b) line = random.bounded(4);
  components::TDiff diff;
  const std::vector<uint32_t> one = Lines("ab"), two = Lines("aXb");
  ASSERT_TRUE(diff.Execute(one.data(), two.data(), 2, 3));
  ASSERT_EQ(diff.Count(), 1);
  std::vector<int> seen;
  QObject::connect(&diff, &components::TDiff::OnProgress, [&](int percent) {
    seen.push_back(percent);
    diff.Cancel();
  });
  EXPECT_FALSE(diff.Execute(a.data(), b.data(), 20000, 20000));
  EXPECT_FALSE(seen.empty());
  EXPECT_EQ(diff.Count(), 1);
  EXPECT_EQ(diff.Compares(0), (TChangeRec{TChangeKind::ckAdd, 1, 1, 1}));
}
