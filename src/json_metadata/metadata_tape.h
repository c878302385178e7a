#pragma once
// The metadata text read once into a flat list of nodes, with the item and member limits worked
// out: what the renderings of a JSON-metadata call are written from. Nothing is copied that
// need not be: a string without escapes is a view into the text, and objects keep their member
// order as a list of node indices.

#include <cstdint>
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
    size_t textOffset;    // String and Key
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

  // A key being ordered: its json::keyPrefix, whose order is the byte order of the keys
  // wherever the two numbers differ.
  struct SortKey {
    uint64_t prefix;
    uint32_t node;
  };

  bool readValues(uint32_t maxMembers, uint32_t maxItems);
  const char* readKey(const char* p, const char* end);
  const char* readString(const char* p, const char* end, Kind kind, std::string_view& decoded);
  Node& push(Kind kind);
  void closeObject(uint32_t maxMembers);
  void closeArray(uint32_t maxItems);
  void sortKeys(SortKey* keys, size_t count) const;
  // Keys mostly differ in their first eight bytes, which are compared before the texts are.
  bool keyLess(const SortKey& a, const SortKey& b) const {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    return text(nodes_[a.node]) < text(nodes_[b.node]);
  }
  bool sameKey(const SortKey& a, const SortKey& b) const {
    return a.prefix == b.prefix && text(nodes_[a.node]) == text(nodes_[b.node]);
  }

  std::string_view input_;
  std::vector<Node> nodes_;
  std::string arena_;  // decoded texts of strings with escapes
  std::vector<uint32_t> order_;
  std::vector<SortKey> keyRun_;  // keys of the open objects, innermost last
  std::vector<OpenContainer> open_;
};

}  // namespace tv::json_metadata
