// Metadata written while it is walked, members in the order a host lists them, against the
// same metadata built as a tree and written by serializeLogEntry: seeded random objects whose
// keys share long prefixes, need escapes (which sort by their raw bytes, not their escaped
// text), collide with the entry's own keys or with "_truncated", at several levels.

#include "serialize/metadata_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "masking/size_limits.h"
#include "serialize/log_entry.h"

namespace tv::serialize {
namespace {

using json::JsonValue;

// A value as a host walk meets it: object members in host order, with the number of names
// the member cap left out.
struct HostNode {
  // Selects the fields in use: scalar for Scalar, items for Array, and keys with items for Object.
  enum class Kind { Scalar, Array, Object } kind = Kind::Scalar;
  JsonValue scalar;
  // In an object, items[i] is the value of keys[i], so both vectors must grow together.
  std::vector<HostNode> items;  // array items, or object member values
  std::vector<std::string> keys;
  uint64_t keysOmitted = 0;
};

// The keys must stay distinct, since an object takes its members from a shuffled copy and
// closeObject refuses duplicates. Raw and escaped order differ for some: the quote (0x22) sorts
// before "#" (0x23), but its escaped form starts with a backslash (0x5C), which would sort after
// it.
const std::vector<std::string>& keyPool() {
  static const std::vector<std::string> pool = {"a",
                                                "b",
                                                "abcdefgh",
                                                "abcdefghA",
                                                "abcdefghZ",
                                                "abcdefgh\x01",
                                                "\"",
                                                "#",
                                                "\\",
                                                "key\nline",
                                                "",
                                                "_truncated",
                                                "level",
                                                "message",
                                                "service",
                                                "timestamp",
                                                "metadata",
                                                "Level",
                                                "gr\xc3\xb6\xc3\x9f"
                                                "e",
                                                "zz\xe2\x82\xac",
                                                "0",
                                                "10",
                                                "9",
                                                "ab\"d",
                                                "abcdef\\",
                                                "\x1f"
                                                "bcdefgh",
                                                "0123456789abcdef\t",
                                                "0123456789abcdefg"};
  return pool;
}

class Generator {
 public:
  explicit Generator(uint32_t seed) : random_(seed) {}

  // Choices 0 to 2 are scalars, 3 is an array, and 4 and 5 are objects. Below depth 2 only scalars
  // can be drawn, which ends the recursion: from a root at depth 0, at most three containers nest.
  HostNode node(int depth) {
    const int choice = pick(depth > 2 ? 3 : 6);
    HostNode node;
    if (choice < 3) {
      node.scalar = scalar(choice);
      return node;
    }
    if (choice == 3) {
      // The count is drawn once, in the loop's initializer, giving 0 to 3 items.
      node.kind = HostNode::Kind::Array;
      for (int i = pick(4); i > 0; --i) node.items.push_back(this->node(depth + 1));
      return node;
    }
    node.kind = HostNode::Kind::Object;
    std::vector<std::string> keys = keyPool();
    std::shuffle(keys.begin(), keys.end(), random_);
    // Keeps 0 to 6 keys of the shuffled copy.
    keys.resize(static_cast<size_t>(pick(7)));
    if (pick(2) == 0) std::sort(keys.begin(), keys.end());  // members that come in order
    for (std::string& key : keys) {
      node.keys.push_back(std::move(key));
      node.items.push_back(this->node(depth + 1));
    }
    // About one object in four reports 1 to 3 omitted names. The pool also holds "_truncated", so
    // the marker can meet a member of the same name.
    if (pick(4) == 0) node.keysOmitted = static_cast<uint64_t>(pick(3) + 1);
    return node;
  }

 private:
  // Gives 0 to n - 1, so n must be at least 1. Every call advances the shared random state, so
  // adding or reordering draws changes the tree that a seed stands for.
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  JsonValue scalar(int choice) {
    switch (choice) {
      case 0:
        // Multiples of 0.25, from 0 to 24.75, are exact in binary.
        return JsonValue::number(pick(100) * 0.25);
      case 1:
        // The first eight pool entries include a control byte and a quote, so string values need
        // escapes too.
        return JsonValue::string(keyPool()[static_cast<size_t>(pick(8))]);
      default:
        return pick(2) ? JsonValue::boolean(true) : JsonValue::null();
    }
  }

  // The standard fixes this engine's sequence but not the results of uniform_int_distribution or
  // std::shuffle, so a failing seed is sure to replay only with the same standard library.
  std::mt19937 random_;
};

// Plays the part of the host walk. Scalars and array punctuation go straight to the sink, while
// object members are announced through beginMember, which leaves their separators and order to the
// writer. Only the root call passes isMetadata as true; the recursive calls fall back to false.
void writeNode(const HostNode& node, MetadataWriter& out, bool isMetadata = false) {
  switch (node.kind) {
    case HostNode::Kind::Scalar:
      json::putJsonValue(node.scalar, out.sink());
      return;
    case HostNode::Kind::Array:
      out.sink().put('[');
      for (size_t i = 0; i < node.items.size(); ++i) {
        if (i > 0) out.sink().put(',');
        writeNode(node.items[i], out);
      }
      out.sink().put(']');
      return;
    case HostNode::Kind::Object: {
      const MetadataWriter::OpenObject object = out.openObject(isMetadata);
      for (size_t i = 0; i < node.keys.size(); ++i) {
        out.beginMember(object, node.keys[i]);
        // Checked before the value is written, because a nested object would begin members of its
        // own. The key is compared in its raw form, not as escaped text.
        EXPECT_EQ(out.lastKey(), node.keys[i]);
        writeNode(node.items[i], out);
      }
      // The omitted count is handed over only here, after the last member. A failed ASSERT leaves
      // just this call, so the callers up the recursion carry on.
      ASSERT_TRUE(out.closeObject(object, node.keysOmitted));
      return;
    }
  }
}

JsonValue asTree(const HostNode& node) {
  switch (node.kind) {
    case HostNode::Kind::Scalar:
      return node.scalar;
    case HostNode::Kind::Array: {
      json::JsonArray items;
      for (const HostNode& item : node.items) items.push_back(asTree(item));
      return JsonValue::array(std::move(items));
    }
    case HostNode::Kind::Object:
      break;
  }
  json::JsonObject object;
  for (size_t i = 0; i < node.keys.size(); ++i) {
    object.insertOrAssign(node.keys[i], asTree(node.items[i]));
  }
  // Inserted after the members, so the marker replaces a member already named "_truncated". The
  // streamed text has to give the same result.
  if (node.keysOmitted > 0) {
    object.insertOrAssign(std::string(masking::kTruncatedKey),
                          JsonValue::string(masking::keysOmittedMarker(node.keysOmitted)));
  }
  return JsonValue::object(std::move(object));
}

// The level, message, timestamp and service must equal those given to serializeLogEntry in the
// tests below, or the texts could not match. The tests call end() or abandon() on the writer
// first.
std::string written(MetadataWriter& out) {
  std::string entry;
  writeLogEntry("info", "m\"x", 1.7e12, "svc", out, entry);
  return entry;
}

TEST(MetadataWriter, WritesWhatTheSortedTreeWrites) {
  MetadataWriter out;  // one for all cases: each text starts from what the last one left
  for (uint32_t seed = 0; seed < 3000; ++seed) {
    Generator generator(seed);
    const HostNode metadata = generator.node(0);
    out.begin();
    // The root may also be a scalar or an array, so metadata that is not an object is compared as
    // well.
    writeNode(metadata, out, true);
    out.end();
    const std::string expected = serializeLogEntry("info", "m\"x", 1.7e12, "svc", asTree(metadata));
    // Stops at the first mismatch and names the seed, which is enough to rebuild the tree.
    ASSERT_EQ(written(out), expected) << "seed " << seed;
  }
}

TEST(MetadataWriter, AKeyGivenTwiceIsRefused) {
  for (bool isMetadata : {true, false}) {
    MetadataWriter out;
    out.begin();
    const MetadataWriter::OpenObject object = out.openObject(isMetadata);
    // The two "b" keys are not neighbours in the order given, so comparing each key only with the
    // one before it would miss the repeat.
    for (const char* key : {"b", "a", "b"}) {
      out.beginMember(object, key);
      out.sink().put("1", 1);
    }
    EXPECT_FALSE(out.closeObject(object, 0)) << isMetadata;
  }
}

TEST(MetadataWriter, NullAndFailedMetadataAddNothing) {
  const std::string bare = serializeLogEntry("info", "m\"x", 1.7e12, "svc", JsonValue::null());
  MetadataWriter out;
  out.begin();
  // Null arrives as plain text in the sink, yet shape() must report it so that the entry gets no
  // "metadata" key.
  out.sink().put("null", 4);
  out.end();
  EXPECT_EQ(out.shape(), MetadataWriter::Shape::Null);
  EXPECT_EQ(written(out), bare);

  out.begin();
  const MetadataWriter::OpenObject object = out.openObject(true);
  out.beginMember(object, "user");
  // Five characters: the opening quote and four letters. The string and the object around it are
  // both left open, and abandon() must drop all of it, leaving the same entry as null metadata.
  out.sink().put("\"half", 5);
  out.abandon();
  EXPECT_EQ(written(out), bare);
}

TEST(EntryBuffers, AnInnerCallGetsBuffersOfItsOwn) {
  EntryBuffers outer;
  MetadataWriter* outerText = &outer.metadata();
  {
    // Created while `outer` is alive, as when logging one entry triggers another on the same
    // thread. Sharing buffers would let the inner call overwrite the outer one's text.
    EntryBuffers inner;
    EXPECT_NE(&inner.metadata(), outerText);
    EXPECT_NE(&inner.entry(), &outer.entry());
  }
  // The inner object's end must not release what `outer` holds, so this one also needs a different
  // writer.
  EntryBuffers again;  // while `outer` still holds the thread's
  EXPECT_NE(&again.metadata(), outerText);
}

TEST(EntryBuffers, TheThreadsBuffersAreTakenAgainOnceGivenBack) {
  MetadataWriter* first = nullptr;
  {
    EntryBuffers call;
    // Kept past the scope only to compare addresses; it is not dereferenced after `call` ends.
    first = &call.metadata();
  }
  EntryBuffers next;
  EXPECT_EQ(&next.metadata(), first);
}

}  // namespace
}  // namespace tv::serialize
