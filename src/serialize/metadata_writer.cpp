#include "serialize/metadata_writer.h"

#include <algorithm>

#include "base/byte_words.h"
#include "base/kept_room.h"
#include "json/json_writer.h"
#include "json/key_prefix.h"
#include "masking/size_limits.h"

namespace tv::serialize {

namespace {

// 64 KiB of room are kept whatever the call used, and 1 MiB at most. In between, room is kept
// while the last call used a quarter of it: the writer's first growth clears all of the room,
// which should stay near what a call needs.
constexpr KeptRoom kKeptRoom{64 * 1024, 1024 * 1024, 4};

EntryBufferSet& threadBuffers() {
  thread_local EntryBufferSet buffers;
  return buffers;
}

}  // namespace

void MetadataWriter::begin() {
  sink_.reset();
  text_.clear();
  keys_.clear();
  members_.clear();
  shape_ = Shape::Value;
  sink_.emplace(text_);
}

void MetadataWriter::end() {
  sink_.reset();
  if (shape_ == Shape::Value && text_ == "null") shape_ = Shape::Null;
}

void MetadataWriter::abandon() {
  sink_.reset();
  members_.clear();
  shape_ = Shape::Null;
}

MetadataWriter::OpenObject MetadataWriter::openObject(bool isMetadata) {
  const OpenObject object{sink_->size(), static_cast<uint32_t>(members_.size()), keys_.size(),
                          isMetadata};
  if (isMetadata) {
    shape_ = Shape::Object;
  } else {
    sink_->put('{');
  }
  return object;
}

void MetadataWriter::endLastMember(const OpenObject& object) {
  if (members_.size() > object.firstMember) members_.back().end = sink_->size();
}

void MetadataWriter::beginMember(const OpenObject& object, std::string_view key) {
  json::JsonSink& sink = *sink_;
  const bool first = members_.size() == object.firstMember;
  if (!first) members_.back().end = sink.size();
  if (!first && !object.isMetadata) sink.put(',');
  const size_t textBegin = sink.size();
  Member member{0, textBegin, textBegin, 0, 0, static_cast<uint32_t>(key.size()), false, true};
  if (object.isMetadata) {
    sink.put(key);
    member.plainKey = json::isPlainJsonString(key);
  } else {
    json::putJsonString(key, sink);
    // Written as it is, between its quotes.
    member.plainKey = sink.size() - textBegin == key.size() + 2;
    member.keyInText = member.plainKey;
    sink.put(':');
    if (member.keyInText) {
      ++member.keyBegin;
    } else {
      member.keyBegin = keys_.size();
      keys_.append(key);
    }
  }
  member.valueBegin = sink.size();
  if (member.keyInText) {
    // Room after the key's text, so that its prefix is read with one load.
    constexpr size_t kPrefixBytes = sizeof(uint64_t);
    sink.ensure(kPrefixBytes);
    member.prefix =
        json::keyPrefix(keyOf(member), member.valueBegin - member.keyBegin + kPrefixBytes);
  } else {
    member.prefix = json::keyPrefix(key, key.size());
  }
  members_.push_back(member);
}

std::string_view MetadataWriter::lastKey() const {
  return keyOf(members_.back());
}

bool MetadataWriter::setTruncatedMember(const OpenObject& object, uint64_t keysOmitted) {
  const std::string marker = masking::keysOmittedMarker(keysOmitted);
  const auto first = members_.begin() + object.firstMember;
  const auto named = std::find_if(first, members_.end(), [&](const Member& member) {
    return keyOf(member) == masking::kTruncatedKey;
  });
  if (named == members_.end()) {
    beginMember(object, masking::kTruncatedKey);
    json::putJsonPlainString(marker, *sink_);
    endLastMember(object);
    return false;
  }
  // The member's text is written anew at the end; its old text is left out when the object
  // is written again.
  named->textBegin = sink_->size();
  json::putJsonPlainString(masking::kTruncatedKey, *sink_);
  named->keyBegin = named->textBegin + 1;
  named->plainKey = true;
  named->keyInText = true;
  if (!object.isMetadata) sink_->put(':');
  named->valueBegin = sink_->size();
  json::putJsonPlainString(marker, *sink_);
  named->end = sink_->size();
  return true;
}

void MetadataWriter::rewriteMembers(const OpenObject& object) {
  // Never longer than what it replaces: the same members and commas, less any replaced text.
  // The copy's buffer only grows, so it is cleared only where it grows.
  const size_t regionSize = sink_->size() - (object.textBegin + 1);
  if (rewritten_.size() < regionSize)
    rewritten_.resize(std::max(regionSize, 2 * rewritten_.size()));
  const char* text = text_.data();
  char* o = rewritten_.data();
  for (size_t i = object.firstMember; i < members_.size(); ++i) {
    if (i > object.firstMember) *o++ = ',';
    const Member& member = members_[i];
    copyBytes(o, text + member.textBegin, member.end - member.textBegin);
    o += member.end - member.textBegin;
  }
  sink_->advanceTo(text_.data() + object.textBegin + 1);
  sink_->put(rewritten_.data(), static_cast<size_t>(o - rewritten_.data()));
}

bool MetadataWriter::closeObject(const OpenObject& object, uint64_t keysOmitted) {
  endLastMember(object);
  const bool scattered = keysOmitted > 0 && setTruncatedMember(object, keysOmitted);
  const auto first = members_.begin() + object.firstMember;
  const auto notAscending = [&](const Member& a, const Member& b) { return !before(a, b); };
  if (scattered || std::adjacent_find(first, members_.end(), notAscending) != members_.end()) {
    std::sort(first, members_.end(),
              [&](const Member& a, const Member& b) { return before(a, b); });
    const auto same = [&](const Member& a, const Member& b) {
      return a.prefix == b.prefix && keyOf(a) == keyOf(b);
    };
    if (std::adjacent_find(first, members_.end(), same) != members_.end()) return false;
    if (!object.isMetadata) rewriteMembers(object);
  }
  if (!object.isMetadata) {
    sink_->put('}');
    members_.resize(object.firstMember);
    keys_.resize(object.keysBegin);
  }
  return true;
}

void MetadataWriter::releaseLargeBuffers() {
  sink_.reset();  // a call that ended by an exception left it open
  keepRoom(text_, kKeptRoom, text_.size());
  keepRoom(keys_, kKeptRoom, keys_.size());
  keepRoom(members_, kKeptRoom, members_.size());
  keepRoom(rewritten_, kKeptRoom, rewritten_.size());
}

EntryBuffers::EntryBuffers() {
  EntryBufferSet& shared = threadBuffers();
  if (shared.held) {
    buffers_ = &ownBuffers_.emplace();
  } else {
    shared.held = true;
    buffers_ = &shared;
  }
}

EntryBuffers::~EntryBuffers() {
  if (ownBuffers_) return;
  buffers_->metadata.releaseLargeBuffers();
  keepRoom(buffers_->entry, kKeptRoom, buffers_->entry.size());
  buffers_->held = false;
}

}  // namespace tv::serialize
