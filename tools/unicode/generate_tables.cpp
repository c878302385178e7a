// Writes the committed Unicode tables of src/unicode/ from ICU's character data.
// ICU is used here only; the engine itself carries the generated tables.
//
// Usage: generate_tables <output directory>

#include <unicode/uchar.h>
#include <unicode/uniset.h>
#include <unicode/uscript.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr UChar32 kCodeSpaceEnd = 0x110000;

struct Range {
  UChar32 first;
  UChar32 last;
};

using Ranges = std::vector<Range>;
using Predicate = std::function<bool(UChar32)>;

Ranges rangesOf(const Predicate& has) {
  Ranges ranges;
  for (UChar32 c = 0; c < kCodeSpaceEnd; ++c) {
    if (!has(c)) continue;
    if (!ranges.empty() && ranges.back().last == c - 1) {
      ranges.back().last = c;
    } else {
      ranges.push_back({c, c});
    }
  }
  return ranges;
}

// The loose form in which names are stored and looked up.
std::string looseName(std::string_view name) {
  std::string key;
  for (char ch : name) {
    if (ch == ' ' || ch == '_' || ch == '-') continue;
    key.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(ch))));
  }
  return key;
}

// In the order of PropertyKind in src/unicode/unicode_tables.h.
enum Kind {
  GeneralCategory,
  Binary,
  Script,
  ScriptExtensions,
  Age,
  GraphemeClusterBreak,
  WordBreak,
  SentenceBreak,
};
const char* const kKindNames[] = {"GeneralCategory",  "Binary",       "Script",
                                  "ScriptExtensions", "Age",          "GraphemeClusterBreak",
                                  "WordBreak",        "SentenceBreak"};
// Kinds whose values are also accepted without a "name=" prefix.
constexpr bool acceptsBareNames(Kind kind) {
  return kind == GeneralCategory || kind == Binary || kind == Script;
}

struct Property {
  std::vector<std::string> names;
  Kind kind;
  Ranges ranges;
  // Where the name points in the written ranges; its own ranges unless it is an age.
  uint32_t offset = 0;
  uint32_t count = 0;
};

std::vector<std::string> valueNames(UProperty property, int32_t value) {
  std::vector<std::string> names;
  for (int choice = 0;; ++choice) {
    const char* name =
        u_getPropertyValueName(property, value, static_cast<UPropertyNameChoice>(choice));
    if (name == nullptr) {
      if (choice == 0) continue;  // some values have no short name
      break;
    }
    names.emplace_back(name);
  }
  return names;
}

std::vector<std::string> propertyNames(UProperty property) {
  std::vector<std::string> names;
  for (int choice = 0;; ++choice) {
    const char* name = u_getPropertyName(property, static_cast<UPropertyNameChoice>(choice));
    if (name == nullptr) {
      if (choice == 0) continue;
      break;
    }
    names.emplace_back(name);
  }
  return names;
}

uint32_t categoryMask(UChar32 c) {
  return U_MASK(u_charType(c));
}

void addGeneralCategories(std::vector<Property>& out) {
  std::vector<uint32_t> masks;
  for (int32_t gc = 0; gc < U_CHAR_CATEGORY_COUNT; ++gc) masks.push_back(U_MASK(gc));
  for (uint32_t mask : {U_GC_L_MASK, U_GC_LC_MASK, U_GC_M_MASK, U_GC_N_MASK, U_GC_P_MASK,
                        U_GC_S_MASK, U_GC_Z_MASK, U_GC_C_MASK}) {
    masks.push_back(mask);
  }
  for (uint32_t mask : masks) {
    Property property{valueNames(UCHAR_GENERAL_CATEGORY_MASK, static_cast<int32_t>(mask)),
                      GeneralCategory,
                      rangesOf([mask](UChar32 c) { return (categoryMask(c) & mask) != 0; })};
    if (mask == U_GC_LC_MASK) property.names.emplace_back("L&");
    out.push_back(std::move(property));
  }
}

void addScripts(std::vector<Property>& out) {
  std::vector<int32_t> scriptOf(kCodeSpaceEnd);
  UErrorCode status = U_ZERO_ERROR;
  for (UChar32 c = 0; c < kCodeSpaceEnd; ++c) scriptOf[c] = uscript_getScript(c, &status);
  if (U_FAILURE(status)) {
    std::cerr << "uscript_getScript failed\n";
    std::exit(1);
  }
  for (int32_t script = 0; script < USCRIPT_CODE_LIMIT; ++script) {
    Ranges ranges = rangesOf([&](UChar32 c) { return scriptOf[c] == script; });
    if (ranges.empty()) continue;  // codes that no Unicode character carries
    out.push_back({valueNames(UCHAR_SCRIPT, script), Script, std::move(ranges)});
  }
}

// scx=X holds the characters whose Script_Extensions contain X; for most scripts that is
// exactly sc=X, and the two then share their ranges when written.
void addScriptExtensions(std::vector<Property>& out) {
  for (int32_t script = 0; script < USCRIPT_CODE_LIMIT; ++script) {
    const auto code = static_cast<UScriptCode>(script);
    Ranges ranges = rangesOf([code](UChar32 c) { return uscript_hasScript(c, code) != 0; });
    if (ranges.empty()) continue;
    out.push_back({valueNames(UCHAR_SCRIPT, script), ScriptExtensions, std::move(ranges)});
  }
}

// Age as regular expressions read it: age=V holds every code point assigned in version V or
// earlier. Each version's own code points are written once, in version order, and age=V names
// the run from the first version to V (the lookup sorts and merges it). age=NA (Unassigned)
// holds the code points no version assigned.
void addAges(std::vector<Property>& out) {
  std::vector<int> versionOf(kCodeSpaceEnd);
  std::set<int> versions;
  for (UChar32 c = 0; c < kCodeSpaceEnd; ++c) {
    UVersionInfo age;
    u_charAge(c, age);
    versionOf[c] = (age[0] << 8) | age[1];
    if (versionOf[c] != 0) versions.insert(versionOf[c]);
  }
  for (const int version : versions) {
    const std::string major = std::to_string(version >> 8);
    const std::string minor = std::to_string(version & 0xFF);
    out.push_back({{major + "." + minor, "V" + major + "_" + minor}, Age, rangesOf([&](UChar32 c) {
                     return versionOf[c] == version;
                   })});
  }
  out.push_back(
      {{"NA", "Unassigned"}, Age, rangesOf([&](UChar32 c) { return versionOf[c] == 0; })});
}

// Every value of an enumerated property, empty ones included: they are valid names.
void addEnumerated(std::vector<Property>& out, UProperty property, Kind kind) {
  const int32_t last = u_getIntPropertyMaxValue(property);
  for (int32_t value = 0; value <= last; ++value) {
    out.push_back({valueNames(property, value), kind, rangesOf([&](UChar32 c) {
                     return u_getIntPropertyValue(c, property) == value;
                   })});
  }
}

// The binary properties that regular expressions commonly accept by name.
const char* const kBinaryProperties[] = {
    "ASCII_Hex_Digit",
    "Alphabetic",
    "Bidi_Control",
    "Bidi_Mirrored",
    "Case_Ignorable",
    "Cased",
    "Changes_When_Casefolded",
    "Changes_When_Casemapped",
    "Changes_When_Lowercased",
    "Changes_When_NFKC_Casefolded",
    "Changes_When_Titlecased",
    "Changes_When_Uppercased",
    "Dash",
    "Default_Ignorable_Code_Point",
    "Deprecated",
    "Diacritic",
    "Emoji",
    "Emoji_Component",
    "Emoji_Modifier",
    "Emoji_Modifier_Base",
    "Emoji_Presentation",
    "Extended_Pictographic",
    "Extender",
    "Grapheme_Base",
    "Grapheme_Extend",
    "Hex_Digit",
    "IDS_Binary_Operator",
    "IDS_Trinary_Operator",
    "ID_Continue",
    "ID_Start",
    "Ideographic",
    "Join_Control",
    "Logical_Order_Exception",
    "Lowercase",
    "Math",
    "Noncharacter_Code_Point",
    "Pattern_Syntax",
    "Pattern_White_Space",
    "Quotation_Mark",
    "Radical",
    "Regional_Indicator",
    "Sentence_Terminal",
    "Soft_Dotted",
    "Terminal_Punctuation",
    "Unified_Ideograph",
    "Uppercase",
    "Variation_Selector",
    "White_Space",
    "XID_Continue",
    "XID_Start",
};

UProperty binaryProperty(const char* name) {
  const UProperty property = u_getPropertyEnum(name);
  if (property < UCHAR_BINARY_START || property >= UCHAR_BINARY_LIMIT) {
    std::cerr << "not a binary property: " << name << "\n";
    std::exit(1);
  }
  return property;
}

void addBinaryProperties(std::vector<Property>& out) {
  for (const char* name : kBinaryProperties) {
    const UProperty property = binaryProperty(name);
    out.push_back({propertyNames(property), Binary,
                   rangesOf([property](UChar32 c) { return u_hasBinaryProperty(c, property); })});
  }
  out.push_back({{"Any"}, Binary, {{0, kCodeSpaceEnd - 1}}});
  out.push_back({{"ASCII"}, Binary, {{0, 0x7F}}});
  out.push_back(
      {{"Assigned"}, Binary, rangesOf([](UChar32 c) { return u_charType(c) != U_UNASSIGNED; })});
}

const Property& findByName(const std::vector<Property>& properties, Kind kind,
                           const std::string& name) {
  for (const Property& property : properties) {
    if (property.kind != kind) continue;
    for (const std::string& candidate : property.names) {
      if (candidate == name) return property;
    }
  }
  std::cerr << "missing property " << name << "\n";
  std::exit(1);
}

std::string hex(UChar32 c) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%04X", static_cast<unsigned>(c));
  return buffer;
}

std::string slice(const Property& property) {
  return "{" + std::to_string(property.offset) + ", " + std::to_string(property.count) + "}";
}

const char* const kPreamble = "// Generated by tools/unicode/generate.sh from ICU " U_ICU_VERSION
                              " (Unicode %s). Do not edit.\n\n"
                              "#include \"unicode/unicode_tables.h\"\n\n"
                              "namespace tv::unicode::tables {\n\nnamespace {\n\n";

std::string preamble() {
  UVersionInfo version;
  u_getUnicodeVersion(version);
  char unicode[U_MAX_VERSION_STRING_LENGTH];
  u_versionToString(version, unicode);
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, kPreamble, unicode);
  return buffer;
}

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream file(path);
  file << text;
  if (!file) {
    std::cerr << "cannot write " << path << "\n";
    std::exit(1);
  }
}

void writeProperties(const std::string& directory) {
  std::vector<Property> properties;
  addGeneralCategories(properties);
  addBinaryProperties(properties);
  addScripts(properties);
  addScriptExtensions(properties);
  addAges(properties);
  addEnumerated(properties, UCHAR_GRAPHEME_CLUSTER_BREAK, GraphemeClusterBreak);
  addEnumerated(properties, UCHAR_WORD_BREAK, WordBreak);
  addEnumerated(properties, UCHAR_SENTENCE_BREAK, SentenceBreak);

  // Perl classes that are not properties of their own.
  const UProperty alphabeticProperty = binaryProperty("Alphabetic");
  const UProperty joinControl = binaryProperty("Join_Control");
  Property word{{}, Binary, rangesOf([&](UChar32 c) {
                  return u_hasBinaryProperty(c, alphabeticProperty) ||
                         (categoryMask(c) & (U_GC_M_MASK | U_GC_ND_MASK | U_GC_PC_MASK)) != 0 ||
                         u_hasBinaryProperty(c, joinControl);
                })};

  // Properties with the same code points (scx and sc of most scripts, break values that
  // equal a binary property, ...) share one copy of their ranges.
  std::ostringstream ranges;
  uint32_t offset = 0;
  std::map<std::vector<std::pair<UChar32, UChar32>>, uint32_t> offsetOf;
  auto emitRanges = [&](Property& property) {
    std::vector<std::pair<UChar32, UChar32>> content;
    for (const Range& range : property.ranges) content.emplace_back(range.first, range.last);
    property.count = static_cast<uint32_t>(property.ranges.size());
    // The versions of age must follow one another, so they are never shared.
    const bool shared = property.kind != Age;
    auto [it, added] =
        shared ? offsetOf.try_emplace(std::move(content), offset) : std::pair{offsetOf.end(), true};
    property.offset = added ? offset : it->second;
    if (!added) return;
    for (const Range& range : property.ranges) {
      ranges << "{" << hex(range.first) << ", " << hex(range.last) << "},";
    }
    ranges << "\n";
    offset += property.ranges.size();
  };
  for (Property& property : properties) emitRanges(property);
  emitRanges(word);
  std::optional<uint32_t> firstAge;
  for (Property& property : properties) {
    if (property.kind != Age || property.names.front() == "NA") continue;
    if (!firstAge) firstAge = property.offset;
    property.count += property.offset - *firstAge;
    property.offset = *firstAge;
  }

  struct Name {
    std::string key;
    Kind kind;
    const Property* property;
  };
  std::vector<Name> names;
  for (const Property& property : properties) {
    std::set<std::string> keys;
    for (const std::string& name : property.names) keys.insert(looseName(name));
    for (const std::string& key : keys) names.push_back({key, property.kind, &property});
  }
  std::sort(names.begin(), names.end(), [](const Name& a, const Name& b) {
    return a.key != b.key ? a.key < b.key : a.kind < b.kind;
  });
  for (size_t i = 1; i < names.size(); ++i) {
    if (names[i].key != names[i - 1].key) continue;
    if (names[i].kind == names[i - 1].kind) {
      std::cerr << "duplicate name " << names[i].key << "\n";
      std::exit(1);
    }
    if (acceptsBareNames(names[i].kind)) {
      std::cerr << "note: bare '" << names[i].key << "' means the " << kKindNames[names[i - 1].kind]
                << " value, not the " << kKindNames[names[i].kind] << " one\n";
    }
  }

  std::ostringstream out;
  out << preamble();
  out << "constexpr CodePointRange kRanges[] = {\n" << ranges.str() << "};\n\n";
  out << "constexpr PropertyName kNames[] = {\n";
  for (const Name& name : names) {
    out << "{\"" << name.key << "\", PropertyKind::" << kKindNames[name.kind] << ", "
        << slice(*name.property) << "},\n";
  }
  out << "};\n\n}  // namespace\n\n";
  out << "constinit const std::span<const CodePointRange> kPropertyRanges = kRanges;\n";
  out << "constinit const std::span<const PropertyName> kPropertyNames = kNames;\n\n";
  out << "constinit const RangeSlice kDigitSlice = "
      << slice(findByName(properties, GeneralCategory, "Nd")) << ";\n";
  out << "constinit const RangeSlice kSpaceSlice = "
      << slice(findByName(properties, Binary, "White_Space")) << ";\n";
  out << "constinit const RangeSlice kWordSlice = " << slice(word) << ";\n";
  out << "constinit const RangeSlice kCasedSlice = "
      << slice(findByName(properties, Binary, "Cased")) << ";\n";
  out << "constinit const RangeSlice kCaseIgnorableSlice = "
      << slice(findByName(properties, Binary, "Case_Ignorable")) << ";\n";
  out << "\n}  // namespace tv::unicode::tables\n";
  writeFile(directory + "/unicode_tables_properties.cpp", out.str());
}

// Simple case folding (statuses C and S): code points with the same folding form an orbit.
void emitCaseOrbits(std::ostringstream& out) {
  std::map<UChar32, std::vector<UChar32>> orbits;
  for (UChar32 c = 0; c < kCodeSpaceEnd; ++c) {
    orbits[u_foldCase(c, U_FOLD_CASE_DEFAULT)].push_back(c);
  }
  std::map<UChar32, std::vector<UChar32>> others;
  for (const auto& [fold, members] : orbits) {
    if (members.size() < 2) continue;
    for (UChar32 c : members) {
      for (UChar32 other : members) {
        if (other != c) others[c].push_back(other);
      }
    }
  }
  std::ostringstream entries;
  std::ostringstream memberList;
  size_t offset = 0;
  for (const auto& [c, list] : others) {
    entries << "{" << hex(c) << ", " << offset << ", " << list.size() << "},";
    for (UChar32 other : list) memberList << hex(other) << ",";
    offset += list.size();
  }
  if (offset > 0xFFFF) {
    std::cerr << "case orbit members overflow 16-bit offsets\n";
    std::exit(1);
  }
  out << "constexpr CaseOrbitEntry kOrbits[] = {\n" << entries.str() << "\n};\n\n";
  out << "constexpr char32_t kOrbitMembers[] = {\n" << memberList.str() << "\n};\n\n";
}

// Full lower-case mapping of each code point on its own, in the root locale: UnicodeData's
// simple mapping overridden by SpecialCasing's unconditional entries. The Final_Sigma context
// of U+03A3 is applied at run time.
std::vector<UChar32> lowerFull(UChar32 c) {
  UChar source[2];
  int32_t length = 0;
  U16_APPEND_UNSAFE(source, length, c);
  UChar lowered[8];
  UErrorCode status = U_ZERO_ERROR;
  const int32_t loweredLength = u_strToLower(lowered, 8, source, length, "", &status);
  if (U_FAILURE(status)) {
    std::cerr << "u_strToLower failed for " << hex(c) << "\n";
    std::exit(1);
  }
  std::vector<UChar32> result;
  for (int32_t i = 0; i < loweredLength;) {
    UChar32 cp;
    U16_NEXT(lowered, i, loweredLength, cp);
    result.push_back(cp);
  }
  return result;
}

void emitLowerCase(std::ostringstream& out) {
  struct Run {
    UChar32 first;
    UChar32 last;
    int stride;
    int32_t delta;
    int count;
  };
  std::vector<Run> runs;
  std::ostringstream expansions;
  std::vector<bool> mapped(kCodeSpaceEnd);
  std::vector<int32_t> deltas(kCodeSpaceEnd);
  for (UChar32 c = 0; c < kCodeSpaceEnd; ++c) {
    if (U_IS_SURROGATE(c)) continue;
    const std::vector<UChar32> lowered = lowerFull(c);
    if (lowered.size() == 1 && lowered[0] == c) continue;
    if (lowered.size() == 1) {
      mapped[c] = true;
      deltas[c] = lowered[0] - c;
      continue;
    }
    if (lowered.size() > 3) {
      std::cerr << "lower-case expansion too long for " << hex(c) << "\n";
      std::exit(1);
    }
    expansions << "{" << hex(c) << ", {";
    for (size_t i = 0; i < lowered.size(); ++i) expansions << (i ? ", " : "") << hex(lowered[i]);
    expansions << "}},";
  }
  for (UChar32 c = 0; c < kCodeSpaceEnd; ++c) {
    if (!mapped[c]) continue;
    if (!runs.empty()) {
      Run& run = runs.back();
      const int32_t gap = c - run.last;
      const bool extends = run.delta == deltas[c] && run.count < 0xFFFF &&
                           ((run.count == 1 && (gap == 1 || (gap == 2 && !mapped[c - 1]))) ||
                            (run.count > 1 && gap == run.stride));
      if (extends) {
        run.stride = gap;
        run.last = c;
        ++run.count;
        continue;
      }
    }
    runs.push_back({c, c, 1, deltas[c], 1});
  }
  // Must match kLowerCaseBlockShift in src/unicode/unicode_tables.h.
  constexpr int kBlockShift = 7;
  const UChar32 lastMapped = runs.back().last;
  const size_t blocks = (lastMapped >> kBlockShift) + 2;  // one past the last used block
  out << "constexpr uint16_t kBlockRuns[] = {\n";
  size_t first = 0;
  for (size_t block = 0; block < blocks; ++block) {
    const UChar32 start = static_cast<UChar32>(block << kBlockShift);
    while (first < runs.size() && runs[first].last < start) ++first;
    out << first << ",";
  }
  out << "\n};\n\n";
  out << "constexpr LowerCaseRun kRuns[] = {\n";
  for (const Run& run : runs) {
    out << "{" << hex(run.first) << ", " << run.count << ", " << run.stride << ", " << run.delta
        << "},";
  }
  out << "\n};\n\n";
  out << "constexpr LowerCaseExpansion kExpansions[] = {\n" << expansions.str() << "\n};\n\n";
}

void writeCase(const std::string& directory) {
  std::ostringstream out;
  out << preamble();
  emitCaseOrbits(out);
  emitLowerCase(out);
  out << "}  // namespace\n\n";
  out << "constinit const std::span<const CaseOrbitEntry> kCaseOrbits = kOrbits;\n";
  out << "constinit const std::span<const char32_t> kCaseOrbitMembers = kOrbitMembers;\n";
  out << "constinit const std::span<const LowerCaseRun> kLowerCaseRuns = kRuns;\n";
  out << "constinit const std::span<const LowerCaseExpansion> kLowerCaseExpansions = "
         "kExpansions;\n";
  out << "constinit const std::span<const uint16_t> kLowerCaseBlockRuns = kBlockRuns;\n";
  out << "\n}  // namespace tv::unicode::tables\n";
  writeFile(directory + "/unicode_tables_case.cpp", out.str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: " << argv[0] << " <output directory>\n";
    return 2;
  }
  writeProperties(argv[1]);
  writeCase(argv[1]);
  return 0;
}
