#include "json_metadata/metadata_tape.h"

#include <algorithm>
#include <cstring>

#include "json/json_pull_reader.h"
#include "json_metadata/metadata_text.h"
#include "json_metadata/trim_white_space.h"
#include "serialize/limit_markers.h"

namespace tv::json_metadata {

namespace {

// Objects are mostly small, where insertion sort beats the merge sort's buffer allocation.
constexpr size_t kInsertionSortLimit = 24;

// Buffers beyond these sizes are given back after the call.
constexpr size_t kKeptNodes = 16 * 1024;
constexpr size_t kKeptBytes = 1024 * 1024;

template <typename Vector>
void releaseIfLarge(Vector& buffer, size_t keep) {
  if (buffer.capacity() > keep) Vector().swap(buffer);
}

}  // namespace

uint32_t MetadataTape::push(Kind kind) {
  const auto index = static_cast<uint32_t>(nodes_.size());
  nodes_.push_back(Node{kind, false, false, index + 1, 0, 0, 0, 0, {0}});
  if (!open_.empty() && kind != Kind::Key) {
    Node& parent = nodes_[open_.back().node];
    if (parent.kind == Kind::Array) ++parent.count;
  }
  return index;
}

// The reader's text is a view into the input or into its own scratch buffer (a string with
// escapes), which the next string reuses: those texts are copied into the arena.
void MetadataTape::pushText(Kind kind, std::string_view text) {
  Node& node = nodes_[push(kind)];
  node.textSize = text.size();
  const char* inputBegin = input_.data();
  if (text.data() >= inputBegin && text.data() + text.size() <= inputBegin + input_.size()) {
    node.textOffset = static_cast<size_t>(text.data() - inputBegin);
  } else {
    node.inArena = true;
    node.textOffset = arena_.size();
    arena_.append(text);
  }
}

MetadataTape::SortKey MetadataTape::sortKey(uint32_t key) const {
  const std::string_view keyText = text(nodes_[key]);
  unsigned char b[8] = {};
  std::memcpy(b, keyText.data(), std::min(keyText.size(), sizeof b));
  // Written out byte by byte, which compilers turn into one load (and a byte swap).
  const uint64_t prefix = uint64_t{b[0]} << 56 | uint64_t{b[1]} << 48 | uint64_t{b[2]} << 40 |
                          uint64_t{b[3]} << 32 | uint64_t{b[4]} << 24 | uint64_t{b[5]} << 16 |
                          uint64_t{b[6]} << 8 | uint64_t{b[7]};
  return {prefix, key};
}

// Stable order of the keys (equal keys keep their text order).
void MetadataTape::sortKeys(SortKey* keys, size_t count) const {
  const auto less = [this](const SortKey& a, const SortKey& b) { return keyLess(a, b); };
  if (count > kInsertionSortLimit) {
    std::stable_sort(keys, keys + count, less);
    return;
  }
  for (size_t i = 1; i < count; ++i) {
    const SortKey key = keys[i];
    size_t j = i;
    for (; j > 0 && less(key, keys[j - 1]); --j) keys[j] = keys[j - 1];
    keys[j] = key;
  }
}

// The object's member order: its keys ascending, the last of a repeated key winning, cut to
// `maxMembers` with the "_truncated" entry replacing or joining them, as limitJsonValue does.
void MetadataTape::closeObject(const OpenContainer& open, uint32_t maxMembers) {
  const size_t count = keyRun_.size() - open.keyRunStart;
  const uint32_t* run = keyRun_.data() + open.keyRunStart;
  sortKeys_.resize(count);
  SortKey* keys = sortKeys_.data();
  for (size_t i = 0; i < count; ++i) keys[i] = sortKey(run[i]);
  bool ascending = true;
  for (size_t i = 1; i < count && ascending; ++i) ascending = keyLess(keys[i - 1], keys[i]);

  sorted_.clear();
  if (ascending) {
    sorted_.assign(run, run + count);
  } else {
    sortKeys(keys, count);
    for (size_t i = 0; i < count; ++i) {
      if (i + 1 < count && keys[i + 1].prefix == keys[i].prefix &&
          text(nodes_[keys[i + 1].node]) == text(nodes_[keys[i].node])) {
        continue;
      }
      sorted_.push_back(keys[i].node);
    }
  }
  keyRun_.resize(open.keyRunStart);

  Node& object = nodes_[open.node];
  object.omitted = 0;
  if (sorted_.size() > maxMembers) {
    object.omitted = sorted_.size() - maxMembers;
    sorted_.resize(maxMembers);
    const auto at = std::lower_bound(
        sorted_.begin(), sorted_.end(), serialize::kTruncatedKey,
        [this](uint32_t key, std::string_view truncated) { return text(nodes_[key]) < truncated; });
    if (at != sorted_.end() && text(nodes_[*at]) == serialize::kTruncatedKey) {
      *at = kTruncatedEntry;
    } else {
      sorted_.insert(at, kTruncatedEntry);
    }
  }
  object.orderStart = static_cast<uint32_t>(order_.size());
  object.count = static_cast<uint32_t>(sorted_.size());
  order_.insert(order_.end(), sorted_.begin(), sorted_.end());
}

bool MetadataTape::read(std::string_view text, uint32_t maxMembers, uint32_t maxItems) {
  nodes_.clear();
  arena_.clear();
  order_.clear();
  keyRun_.clear();
  open_.clear();
  input_ = trimWhiteSpace(text);
  if (input_.empty() || input_ == "null") return true;

  json::JsonPullReader& reader = reader_;
  reader.reset(input_);
  for (;;) {
    switch (reader.next()) {
      case json::JsonEvent::BeginObject:
        open_.push_back({push(Kind::Object), static_cast<uint32_t>(keyRun_.size())});
        break;
      case json::JsonEvent::BeginArray:
        open_.push_back({push(Kind::Array), 0});
        break;
      case json::JsonEvent::EndObject: {
        const OpenContainer open = open_.back();
        open_.pop_back();
        closeObject(open, maxMembers);
        nodes_[open.node].end = static_cast<uint32_t>(nodes_.size());
        break;
      }
      case json::JsonEvent::EndArray: {
        Node& array = nodes_[open_.back().node];
        open_.pop_back();
        array.end = static_cast<uint32_t>(nodes_.size());
        array.omitted = array.count > maxItems ? array.count - maxItems : 0;
        break;
      }
      case json::JsonEvent::Key:
        keyRun_.push_back(static_cast<uint32_t>(nodes_.size()));
        pushText(Kind::Key, reader.stringValue());
        break;
      case json::JsonEvent::String:
        pushText(Kind::String, reader.stringValue());
        break;
      case json::JsonEvent::Number: {
        switch (reader.numberKind()) {
          case json::NumberKind::Int:
            nodes_[push(Kind::Int)].intValue = reader.intValue();
            break;
          case json::NumberKind::Uint:
            nodes_[push(Kind::Uint)].uintValue = reader.uintValue();
            break;
          case json::NumberKind::Double:
            nodes_[push(Kind::Double)].doubleValue = reader.doubleValue();
            break;
        }
        break;
      }
      case json::JsonEvent::Bool:
        nodes_[push(Kind::Bool)].boolValue = reader.boolValue();
        break;
      case json::JsonEvent::Null:
        push(Kind::Null);
        break;
      case json::JsonEvent::End:
        return true;
      case json::JsonEvent::Error:
        nodes_.clear();
        return false;
    }
  }
}

void MetadataTape::releaseLargeBuffers() {
  releaseIfLarge(nodes_, kKeptNodes);
  releaseIfLarge(arena_, kKeptBytes);
  releaseIfLarge(order_, kKeptNodes);
  releaseIfLarge(keyRun_, kKeptNodes);
  releaseIfLarge(sortKeys_, kKeptNodes);
  releaseIfLarge(sorted_, kKeptNodes);
}

}  // namespace tv::json_metadata
