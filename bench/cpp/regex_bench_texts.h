#pragma once
// The patterns and log-like texts that the regex benchmarks share.

#include <string>

namespace tv::bench {

inline const char* const kEmail = "[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}";
inline const char* const kCard = "\\b\\d{4}(?:[ -]?\\d{4}){3}\\b";
inline const char* const kSsn = "\\b\\d{3}-\\d{2}-\\d{4}\\b";
inline const char* const kBearer = "(?i)bearer\\s+[a-z0-9._-]+";

// Log-like text of exactly `length` bytes with digits, dashes and words but no secret.
inline std::string plainText(size_t length) {
  const std::string filler =
      "GET /api/v1/users/12345/orders?limit=20 status=200 took 15ms region=eu-west-1 "
      "request-id=7f3a-19 user agent Mozilla/5.0 (X11; Linux x86_64) retry=3 cache=miss ";
  std::string text;
  while (text.size() < length) text += filler;
  text.resize(length);
  return text;
}

// The plain text with " secret " written over its end.
inline std::string textWith(size_t length, const std::string& secret) {
  std::string text = plainText(length);
  text.replace(length - secret.size() - 2, secret.size() + 2, " " + secret + " ");
  return text;
}

}  // namespace tv::bench
