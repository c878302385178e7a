#pragma once
// The metadata text read once into a flat list of nodes, with the item and member limits worked
// out: what the renderings of a JSON-metadata call are written from. Nothing is copied that
// need not be: a string without escapes is a view into the text, and objects keep their member
// order as a list of node indices.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace tv::json_metadata {

// At most this many arrays and objects may be open at once in metadata text; opening one more
// makes the text invalid.
inline constexpr uint32_t kMaxMetadataNesting = 127;

class MetadataTape {
 public:
  enum class Kind : uint8_t { Null, Bool, Int, Uint, Double, String, Array, Object, Key };

  // One value, or one member key (a key node is directly followed by its value's nodes).
  struct Node {
    Kind kind;
    bool boolValue;
    bool inArena;         // String and Key: the text lies in the arena rather than the input
    uint32_t end;         // index one past the last node of this value
    uint32_t count;       // Array: items in the text; Object: entries in the member order
    uint32_t orderStart;  // Object: its first entry in the member order
    union {
      size_t textOffset;  // String and Key
      // Object: the shape of its keys, the same for objects (of any text read by this tape)
      // with the same keys in the same text order, so the same member order; kNoShape where
      // that was not looked for.
      uint64_t shape;
    };
    size_t textSize;
    union {
      int64_t intValue;
      uint64_t uintValue;
      double doubleValue;
      uint64_t omitted;  // Array: items beyond the limit; Object: keys beyond the limit
    };
  };

  // The member-order entry that stands for the "_truncated" member the limit adds.
  static constexpr uint32_t kTruncatedEntry = UINT32_MAX;

  // Arrays of records repeat one key sequence, and so do the metadata of one call site from
  // call to call: objects of 1 to kMaxShapeKeys keys at the first kShapeLevels nesting levels
  // (the root at level 0) have their keys compared with those of the last object closed at
  // their level, in this text or an earlier one. When they are the same, they take its member
  // order without a sort, and its shape; otherwise their keys become a new shape.
  static constexpr uint32_t kShapeLevels = 4;
  static constexpr uint32_t kMaxShapeKeys = 1024;
  static constexpr uint64_t kNoShape = 0;

  // Reads `text`: trimmed of White_Space, an empty text or exactly "null" is null metadata
  // (nothing is parsed); anything else must be one strict JSON value of at most
  // kMaxMetadataNesting levels, whose arrays keep their first `maxItems` items and objects
  // their first `maxMembers` members in key order (the size limits). False when the text is
  // invalid. `text` must outlive the tape's use.
  bool read(std::string_view text, uint32_t maxMembers, uint32_t maxItems);

  // Drops buffers grown far beyond a typical call, so one huge call does not pin its memory.
  void releaseLargeBuffers();

  bool isNull() const { return nodes_.empty(); }
  const Node& node(uint32_t index) const { return nodes_[index]; }
  std::string_view text(const Node& node) const {
    return {(node.inArena ? arena_.data() : input_.data()) + node.textOffset, node.textSize};
  }
  // An object's member order: key node indices (or kTruncatedEntry), ascending by key.
  const uint32_t* memberOrder(const Node& object) const {
    return order_.data() + object.orderStart;
  }

 private:
  struct OpenContainer {
    uint32_t node;
    uint32_t keyRunStart;  // objects: where their keys start in keyRun_
    uint32_t items;        // arrays: items read so far
    bool isObject;
  };

  // A key being ordered: the json::keyPrefix of its first eight bytes and of the eight after
  // them, whose order is the byte order of the keys wherever the numbers differ.
  struct SortKey {
    uint64_t prefix;
    uint64_t suffix;
    uint32_t node;
    uint32_t size;  // of the key's text
  };
  static constexpr uint32_t kSortKeyBytes = 16;  // what prefix and suffix hold

  bool readValues(uint32_t maxMembers, uint32_t maxItems);
  const char* readKey(const char* p, const char* end);
  const char* readString(const char* p, const char* end, Kind kind, std::string_view& decoded);
  Node& push(Kind kind);
  void closeObject(uint32_t maxMembers);
  void closeArray(uint32_t maxItems);
  void sortKeys(SortKey* keys, size_t count) const;
  // Keys mostly differ in their first sixteen bytes, which are compared before the texts are.
  // Those bytes are zero after a shorter key, so where they tie, of two keys no longer than
  // that the shorter comes first.
  bool keyLess(const SortKey& a, const SortKey& b) const {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    if (a.suffix != b.suffix) return a.suffix < b.suffix;
    if (a.size <= kSortKeyBytes && b.size <= kSortKeyBytes) return a.size < b.size;
    return text(nodes_[a.node]) < text(nodes_[b.node]);
  }
  // Equal words and sizes leave only the bytes after the sixteenth to compare.
  bool sameKey(const SortKey& a, const SortKey& b) const {
    if (a.prefix != b.prefix || a.suffix != b.suffix || a.size != b.size) return false;
    return a.size <= kSortKeyBytes ||
           std::memcmp(text(nodes_[a.node]).data() + kSortKeyBytes,
                       text(nodes_[b.node]).data() + kSortKeyBytes, a.size - kSortKeyBytes) == 0;
  }
  // The keys (in text order, their bytes after the sixteenth in `tails`) and member order (as
  // positions among the keys) of the last object closed at one level, and their shape. Kept
  // from text to text, so they hold no node.
  struct KeyShape {
    struct Key {
      uint64_t prefix;
      uint64_t suffix;
      uint32_t size;
      uint32_t tailOffset;
    };
    std::vector<Key> keys;
    std::string tails;
    std::vector<uint32_t> order;
    uint64_t shape = kNoShape;
  };
  bool sameKeys(const KeyShape& shape, const SortKey* keys, size_t count) const;
  void rememberKeys(KeyShape& shape, const SortKey* keys, size_t count);
  uint64_t orderKeys(SortKey* keys, size_t count, size_t level);
  void sortPositions(const SortKey* keys, size_t count, std::vector<uint32_t>& order) const;

  std::string_view input_;
  std::vector<Node> nodes_;
  std::string arena_;  // decoded texts of strings with escapes
  std::vector<uint32_t> order_;
  std::vector<SortKey> keyRun_;    // keys of the open objects, innermost last
  KeyShape shapes_[kShapeLevels];  // by nesting level
  uint64_t lastShape_ = kNoShape;  // the shapes made so far are numbered from 1
  std::vector<uint32_t> textOrderNodes_;
  std::vector<OpenContainer> open_;
};

}  // namespace tv::json_metadata
