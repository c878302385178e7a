// The screen of many redaction patterns: one pass over a text for every pattern, and the whole
// pattern loop of a string value with two patterns against about two hundred in the style of a
// secret scanner's rule set (prefix tokens, keyword assignments, key blocks, tokens, URLs with
// credentials, and a few rules without any literal).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "config/compiled_config.h"
#include "masking/string_treatment.h"
#include "regex/pattern_screen.h"
#include "regex_bench_texts.h"

namespace {

using namespace tv;

std::vector<std::string> scannerPatterns() {
  std::vector<std::string> out = {
      "ghp_[0-9a-zA-Z]{36}",
      "gho_[0-9a-zA-Z]{36}",
      "ghu_[0-9a-zA-Z]{36}",
      "ghs_[0-9a-zA-Z]{36}",
      "ghr_[0-9a-zA-Z]{36}",
      "github_pat_[0-9a-zA-Z_]{82}",
      "glpat-[0-9a-zA-Z\\-_]{20}",
      "xox[baprs]-[0-9a-zA-Z]{10,48}",
      "xapp-\\d-[A-Z0-9]+-\\d+-[a-z0-9]+",
      "(?:A3T[A-Z0-9]|AKIA|AGPA|AIDA|AROA|AIPA|ANPA|ANVA|ASIA)[A-Z2-7]{16}",
      "sk_live_[0-9a-zA-Z]{24}",
      "rk_live_[0-9a-zA-Z]{24}",
      "pk_live_[0-9a-zA-Z]{24}",
      "sk-[a-zA-Z0-9]{20}T3BlbkFJ[a-zA-Z0-9]{20}",
      "AIza[0-9A-Za-z\\-_]{35}",
      "ya29\\.[0-9A-Za-z\\-_]+",
      "SG\\.[a-zA-Z0-9_-]{22}\\.[a-zA-Z0-9_-]{43}",
      "key-[0-9a-zA-Z]{32}",
      "sq0atp-[0-9A-Za-z\\-_]{22}",
      "sq0csp-[0-9A-Za-z\\-_]{43}",
      "shpat_[a-fA-F0-9]{32}",
      "shpss_[a-fA-F0-9]{32}",
      "npm_[a-zA-Z0-9]{36}",
      "pypi-AgEIcHlwaS5vcmc[A-Za-z0-9\\-_]{50,}",
      "dop_v1_[a-f0-9]{64}",
      "hvs\\.[a-zA-Z0-9_-]{90,}",
      "EAACEdEose0cBA[0-9A-Za-z]+",
      "AC[a-z0-9]{32}",
      "SK[0-9a-fA-F]{32}",
      "-----BEGIN[ A-Z0-9_-]{0,100}PRIVATE KEY(?: BLOCK)?-----[\\s\\S-]*?KEY(?: BLOCK)?-----",
      "\\beyJ[A-Za-z0-9_-]{10,}\\.eyJ[A-Za-z0-9_-]{10,}\\.[A-Za-z0-9_-]{10,}",
      "[a-zA-Z][a-zA-Z0-9+.-]*://[^:/\\s@]+:[^@/\\s]+@[^/\\s]+",
      "(?i)bearer\\s+[a-z0-9._~+/-]{20,}=*",
      "(?i)basic\\s+[a-z0-9+/]{16,}={0,2}",
      "\\b[a-f0-9]{64}\\b",
      "\\b(?:\\d[ -]*?){13,16}\\b",
      "\\b\\d{3}-\\d{2}-\\d{4}\\b",
      "[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}",
  };
  const char* keywords[] = {
      "adafruit", "adobe", "age", "airtable", "algolia", "alibaba", "asana", "atlassian",
      "authress", "aws", "azure", "beamer", "bitbucket", "bittrex", "clojars", "cloudflare",
      "codecov", "coinbase", "confluent", "contentful", "databricks", "datadog", "defined",
      "digitalocean", "discord", "doppler", "droneci", "dropbox", "duffel", "dynatrace",
      "easypost", "etsy", "facebook", "fastly", "finicity", "finnhub", "flickr", "flutterwave",
      "frameio", "freshbooks", "gitter", "gocardless", "grafana", "harness", "hashicorp",
      "heroku", "hubspot", "huggingface", "intercom", "jfrog", "kraken", "kucoin", "launchdarkly",
      "linear", "linkedin", "lob", "mailchimp", "mailgun", "mapbox", "mattermost", "messagebird",
      "netlify", "newrelic", "nytimes", "okta", "openai", "plaid", "planetscale", "postman",
      "prefect", "pulumi", "rapidapi", "readme", "rubygems", "scalingo", "sendbird", "sendgrid",
      "sentry", "shippo", "sidekiq", "slack", "snyk", "squarespace", "stripe", "sumologic",
      "telegram", "travisci", "trello", "twilio", "twitch", "twitter", "typeform", "vault",
      "yandex", "zendesk", "api_key|apikey|api-key", "secret|secret_key", "token|access_token",
      "password|passwd|pwd", "auth|authorization", "client_secret", "private_key", "credential",
  };
  const char* values[] = {"[a-z0-9]{32}", "[a-f0-9]{40}", "[a-z0-9_-]{20,64}",
                          "[A-Za-z0-9+/]{40}", "[0-9]{8,12}"};
  int v = 0;
  for (const char* keyword : keywords) {
    out.push_back(std::string("(?i)[\\w.-]{0,50}?(?:") + keyword +
                  ")(?:[ \\t\\w.-]{0,20})[\\s'\"]{0,3}(?:=|>|:{1,3}=|\\|\\||:|=>|\\?=|,)"
                  "[\\x60'\"\\s=]{0,5}(" +
                  values[v++ % std::size(values)] + ")(?:[\\x60'\"\\s;]|\\\\[nr]|$)");
  }
  // Second rules for some services: a prefix of their own before the value.
  for (int i = 0; out.size() < 200; ++i) {
    out.push_back("\\b" + std::string(keywords[i]).substr(0, 4) + "_[a-z]{2}_[0-9a-f]{" +
                  std::to_string(24 + i % 16) + "}\\b");
  }
  return out;
}

config::CompiledConfig configOf(std::vector<std::string> patterns) {
  config::CompiledConfig config;
  config.settings.sanitize = true;
  config.settings.maxStringLength = 1 << 20;
  for (const std::string& pattern : patterns) {
    config.redactRegexes.push_back(regex::Regex::compile(pattern).value());
  }
  config.settings.redactPatterns = std::move(patterns);
  config.redactScreen = regex::PatternScreen::of(config.redactRegexes);
  return config;
}

const config::CompiledConfig& allPatterns() {
  static const config::CompiledConfig config = configOf(scannerPatterns());
  return config;
}

const config::CompiledConfig& twoPatterns() {
  static const config::CompiledConfig config = configOf(
      {"\\b\\d{3}-\\d{2}-\\d{4}\\b", "[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}"});
  return config;
}

// One pass of the screen alone over log text with no secret.
void screenPass(benchmark::State& state, const config::CompiledConfig& config) {
  const std::string text = bench::plainText(state.range(0));
  regex::PatternScreen::Candidates candidates;
  for (auto _ : state) {
    config.redactScreen.scan(text, 0, candidates);
    benchmark::DoNotOptimize(candidates.size());
  }
  state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK_CAPTURE(screenPass, all, allPatterns())->Arg(64)->Arg(1024);
BENCHMARK_CAPTURE(screenPass, two, twoPatterns())->Arg(64)->Arg(1024);

// The whole pattern loop of one string value, as the serializers run it: with no secret, and
// with one (a token of the first kind, in the middle).
void redactString(benchmark::State& state, const config::CompiledConfig& config) {
  std::string text = bench::plainText(state.range(0));
  if (state.range(1) == 1) {
    text.replace(text.size() / 2, 41, " ghp_0123456789abcdefghijABCDEFGHIJ012345 ");
  }
  const masking::MaskingContext context = masking::MaskingContext::masked(config);
  masking::StringScratch scratch;
  for (auto _ : state) {
    benchmark::DoNotOptimize(masking::applyRedactPatterns(text, context, scratch));
  }
  state.SetBytesProcessed(state.iterations() * text.size());
}
// Second argument: 0 no secret, 1 one token.
BENCHMARK_CAPTURE(redactString, all, allPatterns())->ArgsProduct({{64, 300, 1024}, {0, 1}});
BENCHMARK_CAPTURE(redactString, two, twoPatterns())->ArgsProduct({{64, 300, 1024}, {0, 1}});

}  // namespace
