#include "regex/required_run.h"

#include <algorithm>
#include <bitset>
#include <vector>

#include "regex/length_bounds.h"
#include "regex/literal_needle.h"
#include "regex/node_bytes.h"
#include "regex/program.h"
#include "regex/syntax_tree.h"

namespace tv::regex {

namespace {

constexpr size_t kNoBound = RequiredRun::kNoBound;
// Runs across more parts of a concatenation than this are not tried: the walk stays linear.
constexpr size_t kMaxJoinedParts = 8;
// A run is looked for when log text would hold one by chance less than once in 2^16 places,
// its bytes taken one by one, or when it is longer than most words and holds no space: log
// text is words between spaces and punctuation, so a run of letters and digits that long is
// a token, an identifier or a key.
constexpr double kMostChance = 1.0 / 65536;
constexpr size_t kMinSpacelessRun = 20;

// The share of log text a byte makes up, roughly, after the rarity ranking of needles: the
// letters and spaces most text is made of, then digits, capitals and punctuation; bytes past
// ASCII are rare in most logs.
double share(int byte) {
  if (byte >= 0x80) return 0.0002;
  switch (byteRarity(static_cast<unsigned char>(byte))) {
    case 0:
      return 0.027;
    case 1:
      return 0.002;
    case 2:
      return 0.01;
    default:
      return 0.005;
  }
}

// How likely a run of `length` bytes of `bytes` is at one place of log text, its bytes taken
// one by one (multiplied out: the math library's logarithms would raise the prebuilt binary's
// C library floor).
constexpr double kLeastChance = 1e-300;
double chanceOf(const ByteSet& bytes, size_t length) {
  double total = 0;
  for (int b = 0; b < 256; ++b) {
    if (bytes[b]) total += share(b);
  }
  if (total >= 1) return 1;
  double chance = 1;
  for (size_t i = 0; i < length && chance > kLeastChance; ++i) chance *= total;
  return std::max(chance, kLeastChance);
}

struct Run {
  ByteSet bytes;
  size_t length = 0;
  size_t before = kNoBound;
  double chance = 1;
};

void offer(Run& best, const ByteSet& bytes, size_t length, size_t before) {
  if (length == 0) return;
  const double chance = chanceOf(bytes, length);
  if (chance < best.chance) best = {bytes, length, before, chance};
}

struct Info {
  ByteSet bytes;        // every byte a match can hold
  size_t minBytes = 0;  // the fewest bytes a match takes
  size_t maxBytes = 0;  // the most, or kNoBound
  Run best;             // the rarest run every match holds
};

Info analyze(const Node& node) {
  Info info;
  switch (node.kind) {
    case NodeKind::Empty:
    case NodeKind::Assertion:
      return info;
    case NodeKind::Literal:
      info.bytes = literalBytes(node.codePoint);
      info.minBytes = info.maxBytes = utf8Length(node.codePoint);
      break;
    case NodeKind::Class: {
      info.bytes = classBytes(node.charClass);
      const auto& ranges = node.charClass.ranges();
      info.minBytes = node.charClass.empty() ? 0 : 1;
      info.maxBytes = ranges.empty() ? 1 : utf8Length(ranges.back().last);
      break;
    }
    case NodeKind::Capture:
      return analyze(*node.children[0]);
    case NodeKind::Concat: {
      std::vector<Info> parts;
      parts.reserve(node.children.size());
      for (const NodePtr& child : node.children) parts.push_back(analyze(*child));
      size_t before = 0;
      for (size_t i = 0; i < parts.size(); ++i) {
        // Runs of whole parts from part i on, and the best run within part i.
        ByteSet bytes;
        size_t length = 0;
        for (size_t j = i; j < parts.size() && j < i + kMaxJoinedParts; ++j) {
          bytes |= parts[j].bytes;
          length += parts[j].minBytes;
          offer(info.best, bytes, length, before);
        }
        if (parts[i].best.length > 0) {
          offer(info.best, parts[i].best.bytes, parts[i].best.length,
                addBounded(before, parts[i].best.before));
        }
        info.bytes |= parts[i].bytes;
        info.minBytes += parts[i].minBytes;
        before = addBounded(before, parts[i].maxBytes);
      }
      info.maxBytes = before;
      return info;
    }
    case NodeKind::Alternate: {
      bool first = true;
      for (const NodePtr& child : node.children) {
        const Info part = analyze(*child);
        info.bytes |= part.bytes;
        info.minBytes = first ? part.minBytes : std::min(info.minBytes, part.minBytes);
        info.maxBytes = std::max(info.maxBytes, part.maxBytes);
        first = false;
      }
      break;
    }
    case NodeKind::Repeat: {
      const Info part = analyze(*node.children[0]);
      if (node.max == 0) return info;
      info.bytes = part.bytes;
      info.minBytes = part.minBytes * std::min<size_t>(node.min, kNoBound / (part.minBytes + 1));
      info.maxBytes = node.max == kUnbounded || part.maxBytes == kNoBound ||
                              (part.maxBytes != 0 && part.maxBytes > kNoBound / node.max)
                          ? kNoBound
                          : part.maxBytes * node.max;
      if (node.min > 0) info.best = part.best;
      break;
    }
  }
  offer(info.best, info.bytes, info.minBytes, 0);
  return info;
}

}  // namespace

RequiredRun requiredRun(const Node& root) {
  const Info info = analyze(root);
  RequiredRun run;
  const bool spaceless = !info.best.bytes[' '] && info.best.length >= kMinSpacelessRun;
  if (info.best.length == 0 || (info.best.chance > kMostChance && !spaceless)) return run;
  for (int b = 0; b < 256; ++b) run.bytes[b] = info.best.bytes[b];
  run.length = info.best.length;
  run.maxBefore = info.best.before;
  return run;
}

}  // namespace tv::regex
