/*
 * Walks the text once with a state machine: state_ holds what may come next, and open_ holds the
 * kinds of the open containers, which decide whether a comma leads to a key or an item. Each call
 * of next() dispatches on the state, moves cur_ past what it accepts and sets the state for the
 * following call. A failed step leaves a state that only reset() ends.
 */
#include "json/json_pull_reader.h"

#include <algorithm>

#include "json/json_string_reader.h"

namespace tv::json {

namespace {

constexpr uint8_t kObject = 0;
constexpr uint8_t kArray = 1;

bool isWhitespace(char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

}  // namespace

JsonPullReader::JsonPullReader(std::string_view text, uint32_t maxNesting)
    : begin_(text.data()),
      cur_(text.data()),
      end_(text.data() + text.size()),
      maxNesting_(maxNesting) {
  // The cap keeps a huge nesting limit from reserving memory up front; deeper text just grows the
  // vector.
  open_.reserve(std::min<uint32_t>(maxNesting, 128));
}

void JsonPullReader::reset(std::string_view text) {
  begin_ = cur_ = text.data();
  end_ = text.data() + text.size();
  state_ = State::Value;
  open_.clear();
  // The old view may point into the previous text, which need not outlive this call.
  string_ = {};
  bool_ = false;
}

// Compact text has no whitespace at all, so the first test usually ends the call.
inline void JsonPullReader::skipWhitespace() {
  while (cur_ < end_ && static_cast<unsigned char>(*cur_) <= ' ' && isWhitespace(*cur_)) ++cur_;
}

JsonEvent JsonPullReader::fail() {
  state_ = State::Failed;
  return JsonEvent::Error;
}

JsonEvent JsonPullReader::next() {
  switch (state_) {
    case State::Value:
      return readValue();
    // An end bracket is accepted here only right after the opening one. After a comma
    // readAfterValue goes straight to readValue, so "[1,]" fails at the bracket.
    case State::FirstItemOrEnd:
      skipWhitespace();
      if (cur_ < end_ && *cur_ == ']') return close();
      return readValue();
    case State::FirstKeyOrEnd:
      skipWhitespace();
      if (cur_ < end_ && *cur_ == '}') return close();
      return readKey();
    case State::AfterValue:
      return readAfterValue();
    case State::Done:
      return JsonEvent::End;
    case State::Failed:
      break;
  }
  return JsonEvent::Error;
}

JsonEvent JsonPullReader::readValue() {
  skipWhitespace();
  if (cur_ == end_) return fail();
  switch (*cur_) {
    case '{':
      return open(kObject, State::FirstKeyOrEnd, JsonEvent::BeginObject);
    case '[':
      return open(kArray, State::FirstItemOrEnd, JsonEvent::BeginArray);
    case '"':
      ++cur_;
      scratch_.clear();
      if (!readJsonString(cur_, end_, scratch_, string_)) return fail();
      state_ = State::AfterValue;
      return JsonEvent::String;
    case 't':
      bool_ = true;
      return readLiteral("true", JsonEvent::Bool);
    case 'f':
      bool_ = false;
      return readLiteral("false", JsonEvent::Bool);
    case 'n':
      return readLiteral("null", JsonEvent::Null);
    default:
      return readNumber();
  }
}

JsonEvent JsonPullReader::readKey() {
  if (cur_ == end_ || *cur_ != '"') return fail();
  ++cur_;
  scratch_.clear();
  if (!readJsonString(cur_, end_, scratch_, string_)) return fail();
  skipWhitespace();
  if (cur_ == end_ || *cur_ != ':') return fail();
  ++cur_;
  state_ = State::Value;
  return JsonEvent::Key;
}

JsonEvent JsonPullReader::readAfterValue() {
  skipWhitespace();
  if (open_.empty()) {
    if (cur_ != end_) return fail();
    state_ = State::Done;
    return JsonEvent::End;
  }
  if (cur_ == end_) return fail();
  const char c = *cur_;
  const bool inObject = open_.back() == kObject;
  if (c == ',') {
    ++cur_;
    if (!inObject) return readValue();
    skipWhitespace();
    return readKey();
  }
  if (c == (inObject ? '}' : ']')) return close();
  return fail();
}

JsonEvent JsonPullReader::open(uint8_t container, State state, JsonEvent event) {
  // With a limit of 2, "[[[" fails at the third bracket, when two are already open; a limit of 0
  // admits scalars only.
  if (open_.size() >= maxNesting_) return fail();
  open_.push_back(container);
  ++cur_;
  state_ = state;
  return event;
}

// Needs an open container: either open() has just pushed it or readAfterValue has found open_
// non-empty.
JsonEvent JsonPullReader::close() {
  const bool wasObject = open_.back() == kObject;
  open_.pop_back();
  ++cur_;
  state_ = State::AfterValue;
  return wasObject ? JsonEvent::EndObject : JsonEvent::EndArray;
}

JsonEvent JsonPullReader::readLiteral(std::string_view word, JsonEvent event) {
  // The length test comes first so that the view stays inside the text. What follows the word is
  // left to the next call: "truex" gives Bool, then Error.
  if (static_cast<size_t>(end_ - cur_) < word.size() ||
      std::string_view(cur_, word.size()) != word) {
    return fail();
  }
  cur_ += word.size();
  state_ = State::AfterValue;
  return event;
}

// A character that starts no other value also arrives here and fails as malformed. For "01" the
// literal read is 0, and the next call fails on the 1.
JsonEvent JsonPullReader::readNumber() {
  if (readJsonNumber(cur_, end_, number_) != NumberStatus::Ok) return fail();
  state_ = State::AfterValue;
  return JsonEvent::Number;
}

bool JsonPullReader::skipValue(JsonEvent first) {
  switch (first) {
    case JsonEvent::String:
    case JsonEvent::Number:
    case JsonEvent::Bool:
    case JsonEvent::Null:
      return true;
    case JsonEvent::BeginObject:
    case JsonEvent::BeginArray:
      break;
    default:
      return false;  // not the first event of a value
  }
  // The opening event is already consumed, hence 1. In [1,{"a":2}] depth rises to 2 at the brace,
  // falls back to 1 at its end and reaches 0 at the last bracket.
  size_t depth = 1;
  while (depth > 0) {
    switch (next()) {
      case JsonEvent::BeginObject:
      case JsonEvent::BeginArray:
        ++depth;
        break;
      case JsonEvent::EndObject:
      case JsonEvent::EndArray:
        --depth;
        break;
      case JsonEvent::Error:
      case JsonEvent::End:
        return false;
      default:
        break;
    }
  }
  return true;
}

}  // namespace tv::json
