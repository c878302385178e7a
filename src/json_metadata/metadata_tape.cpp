#include "json_metadata/metadata_tape.h"

#include <algorithm>
#include <cstring>

#include "json/json_number_reader.h"
#include "json/json_string_reader.h"
#include "json/key_prefix.h"
#include "json_metadata/buffer_release.h"
#include "json_metadata/trim_white_space.h"
#include "masking/size_limits.h"

namespace tv::json_metadata {

namespace {

// Objects are mostly small, where insertion sort beats the merge sort's buffer allocation.
constexpr size_t kInsertionSortLimit = 24;

// JSON whitespace; compact text has none, so the first test usually ends the walk.
const char* skipWhitespace(const char* p, const char* end) {
  while (p != end && static_cast<unsigned char>(*p) <= ' ' &&
         (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t')) {
    ++p;
  }
  return p;
}

bool startsWith(const char* p, const char* end, std::string_view word) {
  return static_cast<size_t>(end - p) >= word.size() &&
         std::memcmp(p, word.data(), word.size()) == 0;
}

}  // namespace

// A node is made in place, field by field: one built aside and then copied is read back in
// wider pieces than it was written in, which stalls the copy until the writes land.
[[gnu::always_inline]] inline MetadataTape::Node& MetadataTape::push(Kind kind) {
  const auto index = static_cast<uint32_t>(nodes_.size());
  Node& node = nodes_.emplace_back();
  node.kind = kind;
  node.end = index + 1;
  return node;
}

// A string literal whose opening quote is just before `p`. A literal without escapes stays a
// view into the input; the others are decoded straight into the arena.
[[gnu::always_inline]] inline const char* MetadataTape::readString(const char* p, const char* end,
                                                                   Kind kind,
                                                                   std::string_view& decoded) {
  const size_t arenaSize = arena_.size();
  if (!json::readJsonString(p, end, arena_, decoded)) return nullptr;
  Node& node = push(kind);
  node.textSize = decoded.size();
  // Every escape decodes to at least one byte, so a literal with escapes always grows the arena.
  node.inArena = arena_.size() != arenaSize;
  node.textOffset = node.inArena ? arenaSize : static_cast<size_t>(decoded.data() - input_.data());
  return p;
}

// A member's key and its colon, from `p` on; nullptr when they are not there.
[[gnu::always_inline]] inline const char* MetadataTape::readKey(const char* p, const char* end) {
  if (p == end || *p != '"') return nullptr;
  const auto key = static_cast<uint32_t>(nodes_.size());
  std::string_view text;
  p = readString(p + 1, end, Kind::Key, text);
  if (p == nullptr) return nullptr;
  // A key in the input has the rest of the input after it; one in the arena ends the arena.
  const size_t readable =
      nodes_[key].inArena ? text.size() : static_cast<size_t>(end - text.data());
  constexpr size_t kPrefixBytes = MetadataTape::kSortKeyBytes / 2;
  const uint64_t suffix = text.size() > kPrefixBytes
                              ? json::keyPrefix(text.substr(kPrefixBytes), readable - kPrefixBytes)
                              : 0;
  keyRun_.push_back(
      {json::keyPrefix(text, readable), suffix, key, static_cast<uint32_t>(text.size())});
  if (p == end || *p != ':') {
    p = skipWhitespace(p, end);
    if (p == end || *p != ':') return nullptr;
  }
  return p + 1;
}

// Stable order of the keys (equal keys keep their text order).
void MetadataTape::sortKeys(SortKey* keys, size_t count) const {
  const auto less = [this](const SortKey& a, const SortKey& b) { return keyLess(a, b); };
  if (count > kInsertionSortLimit) {
    // Large objects are mostly written in key order already.
    if (!std::is_sorted(keys, keys + count, less)) std::stable_sort(keys, keys + count, less);
    return;
  }
  for (size_t i = 1; i < count; ++i) {
    const SortKey key = keys[i];
    size_t j = i;
    for (; j > 0 && less(key, keys[j - 1]); --j) keys[j] = keys[j - 1];
    keys[j] = key;
  }
}

bool MetadataTape::sameKeys(const KeyShape& shape, const SortKey* keys, size_t count) const {
  if (shape.shape == kNoShape || count != shape.keys.size()) return false;
  for (size_t i = 0; i < count; ++i) {
    const KeyShape::Key& known = shape.keys[i];
    const SortKey& key = keys[i];
    if (key.prefix != known.prefix || key.suffix != known.suffix || key.size != known.size) {
      return false;
    }
    if (key.size > kSortKeyBytes &&
        std::memcmp(text(nodes_[key.node]).data() + kSortKeyBytes,
                    shape.tails.data() + known.tailOffset, key.size - kSortKeyBytes) != 0) {
      return false;
    }
  }
  return true;
}

// Makes `keys` (in text order) the keys of `shape`.
void MetadataTape::rememberKeys(KeyShape& shape, const SortKey* keys, size_t count) {
  shape.keys.clear();
  shape.tails.clear();
  for (size_t i = 0; i < count; ++i) {
    const SortKey& key = keys[i];
    shape.keys.push_back(
        {key.prefix, key.suffix, key.size, static_cast<uint32_t>(shape.tails.size())});
    if (key.size > kSortKeyBytes) shape.tails.append(text(nodes_[key.node]).substr(kSortKeyBytes));
  }
}

// The member order of a small object's `keys` (in text order) as positions among them: a
// stable insertion sort, as sortKeys makes, of the positions (which fit a byte).
void MetadataTape::sortPositions(const SortKey* keys, size_t count,
                                 std::vector<uint32_t>& order) const {
  uint8_t positions[kInsertionSortLimit];
  for (size_t i = 0; i < count; ++i) {
    const auto position = static_cast<uint8_t>(i);
    size_t j = i;
    for (; j > 0 && keyLess(keys[position], keys[positions[j - 1]]); --j) {
      positions[j] = positions[j - 1];
    }
    positions[j] = position;
  }
  for (size_t i = 0; i < count; ++i) {
    if (i + 1 < count && sameKey(keys[positions[i]], keys[positions[i + 1]])) continue;
    order.push_back(positions[i]);
  }
}

// Appends the member order of the `keys` (in text order) of an object closed at nesting
// `level` to order_: its keys ascending, the last of a repeated key winning. The keys may be
// reordered. Answers the object's shape.
uint64_t MetadataTape::orderKeys(SortKey* keys, size_t count, size_t level) {
  const auto appendSorted = [&](auto&& onKept) {
    sortKeys(keys, count);
    for (size_t i = 0; i < count; ++i) {
      if (i + 1 < count && sameKey(keys[i], keys[i + 1])) continue;
      order_.push_back(keys[i].node);
      onKept(keys[i]);
    }
  };
  if (count == 0 || count > kMaxShapeKeys || level >= kShapeLevels) {
    appendSorted([](const SortKey&) {});
    return kNoShape;
  }
  KeyShape& shape = shapes_[level];
  if (sameKeys(shape, keys, count)) {
    for (const uint32_t position : shape.order) order_.push_back(keys[position].node);
    return shape.shape;
  }
  // A shape is kept only with its order complete (an allocation may fail on the way).
  shape.shape = kNoShape;
  shape.order.clear();
  rememberKeys(shape, keys, count);
  if (count <= kInsertionSortLimit) {
    sortPositions(keys, count, shape.order);
    for (const uint32_t position : shape.order) order_.push_back(keys[position].node);
  } else {
    // Sorted in place, each kept key's position found by its node (nodes grow in text order).
    textOrderNodes_.clear();
    for (size_t i = 0; i < count; ++i) textOrderNodes_.push_back(keys[i].node);
    appendSorted([&](const SortKey& key) {
      const auto at = std::lower_bound(textOrderNodes_.begin(), textOrderNodes_.end(), key.node);
      shape.order.push_back(static_cast<uint32_t>(at - textOrderNodes_.begin()));
    });
  }
  shape.shape = ++lastShape_;
  return shape.shape;
}

// The innermost open object ends: its member order is its keys ascending, the last of a
// repeated key winning, cut to `maxMembers` with the "_truncated" entry replacing or joining
// them.
void MetadataTape::closeObject(uint32_t maxMembers) {
  const OpenContainer open = open_.back();
  open_.pop_back();
  const size_t orderStart = order_.size();
  const uint64_t shape =
      orderKeys(keyRun_.data() + open.keyRunStart, keyRun_.size() - open.keyRunStart, open_.size());
  keyRun_.resize(open.keyRunStart);

  Node& object = nodes_[open.node];
  const masking::LimitedCount limited = masking::limitCount(order_.size() - orderStart, maxMembers);
  object.omitted = limited.omitted;
  size_t members = limited.kept;
  if (limited.omitted > 0) {
    order_.resize(orderStart + members);
    const auto at = std::lower_bound(
        order_.begin() + static_cast<std::ptrdiff_t>(orderStart), order_.end(),
        masking::kTruncatedKey,
        [this](uint32_t key, std::string_view truncated) { return text(nodes_[key]) < truncated; });
    if (at != order_.end() && text(nodes_[*at]) == masking::kTruncatedKey) {
      *at = kTruncatedEntry;
    } else {
      order_.insert(at, kTruncatedEntry);
      ++members;
    }
  }
  object.orderStart = static_cast<uint32_t>(orderStart);
  object.shape = shape;
  object.count = static_cast<uint32_t>(members);
  object.end = static_cast<uint32_t>(nodes_.size());
}

void MetadataTape::closeArray(uint32_t maxItems) {
  const OpenContainer open = open_.back();
  open_.pop_back();
  Node& array = nodes_[open.node];
  array.count = open.items;
  array.omitted = masking::limitCount(open.items, maxItems).omitted;
  array.end = static_cast<uint32_t>(nodes_.size());
}

bool MetadataTape::read(std::string_view text, uint32_t maxMembers, uint32_t maxItems) {
  nodes_.clear();
  arena_.clear();
  order_.clear();
  keyRun_.clear();
  open_.clear();
  input_ = trimWhiteSpace(text);
  if (input_.empty() || input_ == "null") return true;
  if (readValues(maxMembers, maxItems)) return true;
  nodes_.clear();
  return false;
}

// The language of json::JsonPullReader (strings and numbers are read by the same functions),
// walked here without its events: the tape is the hot path of every JSON-metadata call, and
// the tree path kept on the pull reader serves as the reference the tape is tested against.
bool MetadataTape::readValues(uint32_t maxMembers, uint32_t maxItems) {
  const char* p = input_.data();
  const char* const end = p + input_.size();
  for (;;) {
    // A value starts at `p`, or whitespace before it.
    if (p == end) return false;
    switch (*p) {
      case ' ':
      case '\t':
      case '\n':
      case '\r':
        p = skipWhitespace(p, end);
        continue;
      case '{':
        if (open_.size() >= kMaxMetadataNesting) return false;
        open_.push_back(
            {static_cast<uint32_t>(nodes_.size()), static_cast<uint32_t>(keyRun_.size()), 0, true});
        push(Kind::Object);
        p = skipWhitespace(p + 1, end);
        if (p != end && *p == '}') {
          ++p;
          closeObject(maxMembers);
          break;
        }
        p = readKey(p, end);
        if (p == nullptr) return false;
        continue;
      case '[':
        if (open_.size() >= kMaxMetadataNesting) return false;
        open_.push_back({static_cast<uint32_t>(nodes_.size()), 0, 1, false});
        push(Kind::Array);
        p = skipWhitespace(p + 1, end);
        if (p != end && *p == ']') {
          ++p;
          open_.back().items = 0;
          closeArray(maxItems);
          break;
        }
        continue;
      case '"': {
        std::string_view text;
        p = readString(p + 1, end, Kind::String, text);
        if (p == nullptr) return false;
        break;
      }
      case 't':
        if (!startsWith(p, end, "true")) return false;
        push(Kind::Bool).boolValue = true;
        p += 4;
        break;
      case 'f':
        if (!startsWith(p, end, "false")) return false;
        push(Kind::Bool);
        p += 5;
        break;
      case 'n':
        if (!startsWith(p, end, "null")) return false;
        push(Kind::Null);
        p += 4;
        break;
      default: {
        json::JsonNumber number;
        if (json::readJsonNumber(p, end, number) != json::NumberStatus::Ok) return false;
        switch (number.kind) {
          case json::NumberKind::Int:
            push(Kind::Int).intValue = number.intValue;
            break;
          case json::NumberKind::Uint:
            push(Kind::Uint).uintValue = number.uintValue;
            break;
          case json::NumberKind::Double:
            push(Kind::Double).doubleValue = number.doubleValue;
            break;
        }
        break;
      }
    }
    // A value ended: close the containers it ends, then go on to the next item or member.
    // Compact text has no whitespace, so the byte after a value is tested first.
    for (;;) {
      if (p == end) return open_.empty();
      const char c = *p;
      if (c == ',') {
        if (open_.empty()) return false;
        OpenContainer& open = open_.back();
        if (!open.isObject) {
          ++open.items;
          ++p;
          break;
        }
        p = readKey(skipWhitespace(p + 1, end), end);
        if (p == nullptr) return false;
        break;
      }
      if (c == '}' || c == ']') {
        if (open_.empty() || c != (open_.back().isObject ? '}' : ']')) return false;
        ++p;
        if (c == '}') {
          closeObject(maxMembers);
        } else {
          closeArray(maxItems);
        }
        continue;
      }
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return false;
      p = skipWhitespace(p, end);
    }
  }
}

void MetadataTape::releaseLargeBuffers() {
  for (KeyShape& shape : shapes_) {
    // A shape is forgotten whole: its keys refer into its tails.
    if (!kKeptBytes.allows(shape.tails.capacity(), 0)) shape = KeyShape();
  }
  keepRoom(nodes_, kKeptItems<decltype(nodes_)>);
  keepRoom(arena_, kKeptBytes);
  keepRoom(order_, kKeptItems<decltype(order_)>);
  keepRoom(keyRun_, kKeptItems<decltype(keyRun_)>);
  keepRoom(textOrderNodes_, kKeptItems<decltype(textOrderNodes_)>);
}

}  // namespace tv::json_metadata
