#pragma once
// The JSON text of converted metadata, written while the metadata is walked. Values are written
// where they come; an object's members are written in the order they are met, each one's key
// and text span recorded, and an object whose members did not come in ascending byte order of
// their keys is put in order from those spans once it is complete. The metadata object itself
// is left as its sorted spans, for the entry writer to merge with the entry's own members.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/json_writer.h"

namespace tv::serialize {

class MetadataWriter {
 public:
  // What the metadata came to: nothing (null), an object (whose members join the entry's),
  // or any other value (which the entry holds under "metadata").
  enum class Shape : uint8_t { Null, Object, Value };

  // An object whose members are being written.
  struct OpenObject {
    size_t textBegin;      // its '{' (the metadata object has none)
    uint32_t firstMember;  // its first entry in the member list
    size_t keysBegin;      // its first key in `keys_`
    bool isMetadata;       // the metadata object itself
  };

  MetadataWriter() = default;
  MetadataWriter(const MetadataWriter&) = delete;
  MetadataWriter& operator=(const MetadataWriter&) = delete;

  // Starts the text of one metadata value; what an earlier one left is dropped.
  void begin();
  // Ends it. A text that is just "null" (undefined, null, a number that is not finite) adds
  // nothing to the entry, like no metadata at all.
  void end();
  // The walk failed: the entry gets no metadata.
  void abandon();

  // Where values are written while the text is open.
  json::JsonSink& sink() { return *sink_; }

  // Writes '{' (nothing for the metadata object) and starts recording members.
  OpenObject openObject(bool isMetadata);
  // Starts a member: the previous one ends here, then a comma, the key and a colon are
  // written (for the metadata object only the key, as it is); the value comes next.
  void beginMember(const OpenObject& object, std::string_view key);
  // The key of the member begun last, valid until the next beginMember.
  std::string_view lastKey() const;
  // Ends the object: the "_truncated" member with keysOmittedMarker when `keysOmitted` is not
  // zero (replacing a member of that name), members in key order, '}' (the metadata object:
  // its members stay recorded, in order). False when a key was given twice.
  bool closeObject(const OpenObject& object, uint64_t keysOmitted);

  Shape shape() const { return shape_; }
  // Shape::Value: the value's text.
  std::string_view valueText() const { return text_; }
  // Shape::Object: each member as `emit(key, plainKey, valueText)`, in ascending byte order of
  // keys; `plainKey` tells that the key holds no byte that needs an escape.
  template <typename Emit>
  void forEachMetadataMember(Emit&& emit) const {
    for (const Member& member : members_) {
      emit(keyOf(member), member.plainKey,
           std::string_view(text_).substr(member.valueBegin, member.end - member.valueBegin));
    }
  }

  // Drops room grown far beyond what the last text needed, so that one huge call does not
  // make later ones pay for it.
  void releaseLargeBuffers();

 private:
  // One member in the text: [textBegin, end) is `"key":value`, [valueBegin, end) its value.
  // The metadata object's members are `keyvalue`, the key as it is: only their values are
  // used, and the entry writer writes their keys. A key in the text (a plain one, or one of
  // the metadata object) is read from there; any other is kept in `keys_`.
  struct Member {
    uint64_t prefix;  // json::keyPrefix of the key
    size_t keyBegin;
    size_t textBegin;
    size_t valueBegin;
    size_t end;
    uint32_t keySize;
    bool plainKey;  // holds no byte that needs an escape
    bool keyInText;
  };

  std::string_view keyOf(const Member& member) const {
    const char* store = member.keyInText ? text_.data() : keys_.data();
    return std::string_view(store + member.keyBegin, member.keySize);
  }
  bool before(const Member& a, const Member& b) const {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    return keyOf(a) < keyOf(b);
  }
  void endLastMember(const OpenObject& object);
  // Gives the "_truncated" member the marker; true when the spans no longer lie in order.
  bool setTruncatedMember(const OpenObject& object, uint64_t keysOmitted);
  // Writes the object's members again from `textBegin` + 1, in the order of their entries.
  void rewriteMembers(const OpenObject& object);

  std::string text_;
  std::optional<json::JsonSink> sink_;
  std::string keys_;
  std::vector<Member> members_;
  std::string rewritten_;
  Shape shape_ = Shape::Null;
};

// The buffers a fastSerialize call writes into. (Declared outside EntryBuffers so that it is
// complete, with its default member initializer, where std::optional needs it.)
struct EntryBufferSet {
  MetadataWriter metadata;
  std::string entry;
  bool held = false;  // by a call in progress
};

// The buffers of one fastSerialize call: the thread's own, which keep their room from call to
// call, unless a call on this thread already holds them (a getter met by its walk called
// fastSerialize again); that inner call gets buffers of its own.
class EntryBuffers {
 public:
  EntryBuffers();
  ~EntryBuffers();
  EntryBuffers(const EntryBuffers&) = delete;
  EntryBuffers& operator=(const EntryBuffers&) = delete;

  MetadataWriter& metadata() { return buffers_->metadata; }
  std::string& entry() { return buffers_->entry; }

 private:
  EntryBufferSet* buffers_;
  std::optional<EntryBufferSet> ownBuffers_;
};

}  // namespace tv::serialize
