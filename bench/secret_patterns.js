'use strict';
// A secret scanner's rule set as `redactPatterns`: about 200 rules for provider tokens with a
// fixed prefix, keyword assignments (a keyword, an assignment operator, a value of a given
// class), private-key blocks, JWTs, URLs with credentials and a few rules with no literal at all.
// Each rule keeps its pattern in the add-on's syntax, a JavaScript RegExp (`u` flag) that means
// the same on ASCII text, and a sample that it redacts. The rules are in the scanner's order:
// by name, the generic keyword rules last, so that each sample is first redacted by its own
// rule (test/node/secret_patterns.test.js holds both forms to that).
//   node bench/secret_patterns.js [count]   prints the configuration with the first count rules
const { seededRandom } = require('../test/node/helpers/seeded_random');

const DIGITS = '0123456789';
const LOWER = 'abcdefghijklmnopqrstuvwxyz';
const UPPER = LOWER.toUpperCase();
const HEX = '0123456789abcdef';
const ALNUM = UPPER + LOWER + DIGITS;

// The characters of a class written as in a pattern ("a-z0-9_-"): ranges and single characters.
function classChars(spec) {
  let chars = '';
  for (let i = 0; i < spec.length; i++) {
    if (spec[i + 1] === '-' && i + 2 < spec.length) {
      for (let c = spec.charCodeAt(i); c <= spec.charCodeAt(i + 2); c++) chars += String.fromCharCode(c);
      i += 2;
    } else {
      chars += spec[i];
    }
  }
  return chars;
}

// A sample token: literal texts, and [class, length] parts drawn from a generator seeded by
// the rule's name, so samples are the same on every run.
function token(name, ...parts) {
  let seed = 0;
  for (const c of name) seed = (Math.imul(seed, 31) + c.charCodeAt(0)) >>> 0;
  const random = seededRandom(seed);
  return parts
    .map((part) => {
      if (typeof part === 'string') return part;
      const chars = classChars(part[0]);
      let text = '';
      for (let i = 0; i < part[1]; i++) text += chars[random.below(chars.length)];
      return text;
    })
    .join('');
}

// The JavaScript form of a pattern that differs from it only by a leading "(?i)".
function jsForm(pattern) {
  if (pattern.startsWith('(?i)')) return new RegExp(pattern.slice(4), 'iu');
  return new RegExp(pattern, 'u');
}

const rules = [];
// A rule whose JavaScript form is its pattern (a leading "(?i)" as the i flag) unless `js` is
// given: a pattern with a flag group inside, or a "." (which in JavaScript also stops at "\r").
function rule(id, pattern, sample, js = jsForm(pattern)) {
  rules.push({ id, pattern, js, sample });
}

// What ends a token that stands alone, as the scanners write it.
const END = String.raw`(?:[\x60'"\s;]|\\[nr]|$)`;
const ASSIGN = String.raw`(?:[ \t\w.-]{0,20})[\s'"]{0,3}(?:=|>|:{1,3}=|\|\||:|=>|\?=|,)[\x60'"\s=]{0,5}`;

// The ways a sample writes a key and its value, taken in turn by the keyword rules.
const ASSIGNMENTS = [
  (key, value) => `export ${key.toUpperCase()}="${value}"`,
  (key, value) => `"${key}": "${value}",`,
  (key, value) => `${key} = '${value}'`,
  (key, value) => `config.${key}: ${value}`,
  (key, value) => `${key} := "${value}"`,
  (key, value) => `--${key}=${value} --verbose`,
  (key, value) => `{:${key} => "${value}"}`,
];
let keywordRules = 0;

// A keyword-assignment rule: the keyword (an alternation is allowed), then the value pattern
// as a group. `value` is [pattern, ...token parts of a sample value]; the sample key is
// `sampleKey` or the first keyword with `_key` after it.
function keywordRule(id, keywords, value, sampleKey = `${keywords.split('|')[0].replace(/[^\w]/g, '')}_key`) {
  const [valuePattern, ...parts] = value;
  const pattern = `(?i)[\\w.-]{0,50}?(?:${keywords})${ASSIGN}(${valuePattern})${END}`;
  const write = ASSIGNMENTS[keywordRules++ % ASSIGNMENTS.length];
  rule(id, pattern, write(sampleKey, token(id, ...parts)));
}

// Value classes of the keyword rules: the pattern and how a sample value is drawn.
const chars = (spec, length) => [`[${spec}]{${length}}`, [spec, length]];
const between = (spec, min, max) => [`[${spec}]{${min},${max}}`, [spec, Math.ceil((min + max) / 2)]];
const uuid = (spec = '0-9a-f') => [
  `[${spec}]{8}-[${spec}]{4}-[${spec}]{4}-[${spec}]{4}-[${spec}]{12}`,
  [spec, 8], '-', [spec, 4], '-', [spec, 4], '-', [spec, 4], '-', [spec, 12],
];
const prefixed = (prefix, samplePrefix, [pattern, ...parts]) => [`${prefix}${pattern}`, samplePrefix, ...parts];

// A token alone in a line of log text.
const inText = (text) => `request failed with ${text} in the header`;

rule('1password-secret-key', String.raw`\bA3-[A-Z0-9]{6}-(?:[A-Z0-9]{11}|[A-Z0-9]{6}-[A-Z0-9]{5})-[A-Z0-9]{5}-[A-Z0-9]{5}-[A-Z0-9]{5}\b`,
  inText(token('1p', 'A3-', ['A-Z0-9', 6], '-', ['A-Z0-9', 11], '-', ['A-Z0-9', 5], '-', ['A-Z0-9', 5], '-', ['A-Z0-9', 5])));
keywordRule('adafruit-api-key', 'adafruit', chars('a-z0-9_-', 32));
rule('adobe-client-secret', String.raw`(?i)\b(p8e-[a-z0-9]{32})${END}`, inText(token('adobe', 'p8e-', ['a-z0-9', 32])));
keywordRule('adobe-client-id', 'adobe', chars('a-f0-9', 32));
rule('age-secret-key', String.raw`AGE-SECRET-KEY-1[QPZRY9X8GF2TVDW0S3JN54KHCE6MUA7L]{58}`,
  inText(token('age', 'AGE-SECRET-KEY-1', ['QPZRY9X8GF2TVDW0S3JN54KHCE6MUA7L', 58])));
keywordRule('airtable-api-key', 'airtable', chars('a-z0-9', 17));
rule('airtable-personal-access-token', String.raw`\b(pat[a-zA-Z0-9]{14}\.[a-f0-9]{64})\b`,
  inText(token('airtable-pat', 'pat', ['a-zA-Z0-9', 14], '.', ['a-f0-9', 64])));
keywordRule('algolia-api-key', 'algolia', chars('a-z0-9', 32));
rule('alibaba-access-key-id', String.raw`(?i)\b(LTAI[a-z0-9]{20})${END}`, inText(token('alibaba', 'LTAI', ['a-z0-9', 20])));
keywordRule('alibaba-secret-key', 'alibaba', chars('a-z0-9', 30));
rule('anthropic-admin-api-key', String.raw`\b(sk-ant-admin01-[a-zA-Z0-9_-]{93}AA)${END}`,
  inText(token('anthropic-admin', 'sk-ant-admin01-', ['a-zA-Z0-9_-', 93], 'AA')));
rule('anthropic-api-key', String.raw`\b(sk-ant-api03-[a-zA-Z0-9_-]{93}AA)${END}`,
  inText(token('anthropic', 'sk-ant-api03-', ['a-zA-Z0-9_-', 93], 'AA')));
rule('artifactory-api-key', String.raw`\bAKCp[A-Za-z0-9]{69}\b`, inText(token('artifactory', 'AKCp', ['A-Za-z0-9', 69])));
rule('artifactory-reference-token', String.raw`\bcmVmdGtu[A-Za-z0-9]{56}\b`,
  inText(token('artifactory-ref', 'cmVmdGtu', ['A-Za-z0-9', 56])));
keywordRule('asana-client-id', 'asana', chars('0-9', 16));
keywordRule('asana-client-secret', 'asana', chars('a-z0-9', 32), 'asana_secret');
rule('atlassian-api-token', String.raw`\bATATT3[A-Za-z0-9_\-=]{186}\b`, inText(token('atlassian', 'ATATT3', ['A-Za-z0-9_=', 186])));
keywordRule('atlassian-api-key', 'atlassian|confluence|jira', chars('a-z0-9', 24));
rule('authress-service-client-access-key',
  String.raw`(?i)\b((?:sc|ext|scauth|authress)_[a-z0-9]{5,30}\.[a-z0-9]{4,6}\.acc[_-][a-z0-9-]{10,32}\.[a-z0-9+/_=-]{30,120})${END}`,
  inText(token('authress', 'sc_', ['a-z0-9', 12], '.', ['a-z0-9', 5], '.acc_', ['a-z0-9', 16], '.', ['a-z0-9+/', 44])));
rule('aws-access-token', String.raw`\b((?:A3T[A-Z0-9]|AKIA|ASIA|ABIA|ACCA)[A-Z2-7]{16})\b`, inText(token('aws', 'AKIA', ['A-Z2-7', 16])));
keywordRule('aws-secret-access-key', 'aws', chars('a-z0-9/+=', 40), 'aws_secret_access_key');
rule('azure-ad-client-secret', String.raw`(?:^|[\\'"\x60\s>=:(,)])([a-zA-Z0-9_~.]{3}\dQ~[a-zA-Z0-9_~.-]{31,34})(?:$|[\\'"\x60\s<),])`,
  inText(token('azure', ['a-zA-Z0-9', 3], '8Q~', ['a-zA-Z0-9_~', 32])));
keywordRule('beamer-api-token', 'beamer', prefixed('b_', 'b_', chars('a-z0-9=_-', 44)));
keywordRule('bitbucket-client-id', 'bitbucket', chars('a-z0-9', 32));
keywordRule('bitbucket-client-secret', 'bitbucket', chars('a-z0-9=_-', 64), 'bitbucket_secret');
keywordRule('bittrex-access-key', 'bittrex', chars('a-z0-9', 32));
rule('buildkite-api-token', String.raw`\b(bkua_[a-f0-9]{40})${END}`, inText(token('buildkite', 'bkua_', ['a-f0-9', 40])));
rule('circleci-personal-token', String.raw`\b(CCIPAT_[a-zA-Z0-9]{22}_[a-f0-9]{40})${END}`,
  inText(token('circleci', 'CCIPAT_', ['a-zA-Z0-9', 22], '_', ['a-f0-9', 40])));
rule('clojars-api-token', String.raw`(?i)CLOJARS_[a-z0-9]{60}`, inText(token('clojars', 'CLOJARS_', ['a-z0-9', 60])));
rule('cloudflare-origin-ca-key', String.raw`\b(v1\.0-[a-f0-9]{24}-[a-f0-9]{146})${END}`,
  inText(token('cloudflare-ca', 'v1.0-', ['a-f0-9', 24], '-', ['a-f0-9', 146])));
keywordRule('cloudflare-api-key', 'cloudflare', chars('a-z0-9_-', 40));
keywordRule('cloudflare-global-api-key', 'cloudflare', chars('a-f0-9', 37), 'cloudflare_global');
keywordRule('codecov-access-token', 'codecov', chars('a-z0-9', 32));
keywordRule('cohere-api-token', 'cohere|co_api_key', chars('a-zA-Z0-9', 40));
keywordRule('coinbase-access-token', 'coinbase', chars('a-z0-9_-', 64));
keywordRule('confluent-access-token', 'confluent', chars('a-z0-9', 16));
keywordRule('confluent-secret-key', 'confluent', chars('a-z0-9', 64), 'confluent_secret');
keywordRule('contentful-delivery-api-token', 'contentful', chars('a-z0-9=_-', 43));
rule('credit-card-number', String.raw`\b(?:4[0-9]{3}|5[1-5][0-9]{2}|3[47][0-9]{2}|6(?:011|5[0-9]{2}))(?:[ -]?[0-9]{4}){3}\b`,
  inText(token('card', '4', ['0-9', 3], ' ', ['0-9', 4], ' ', ['0-9', 4], ' ', ['0-9', 4])));
rule('databricks-api-token', String.raw`(?i)\b(dapi[a-f0-9]{32}(?:-\d)?)${END}`, inText(token('databricks', 'dapi', ['a-f0-9', 32])));
keywordRule('datadog-access-token', 'datadog', chars('a-z0-9', 40));
keywordRule('defined-networking-api-token', 'dnkey', prefixed('dnkey-[a-z0-9=_-]{26}-', 'dnkey-abcdefghijklmnopqrstuvwxyz-', chars('a-z0-9=_-', 52)));
rule('digitalocean-access-token', String.raw`(?i)\b(doo_v1_[a-f0-9]{64})${END}`, inText(token('do-access', 'doo_v1_', ['a-f0-9', 64])));
rule('digitalocean-pat', String.raw`(?i)\b(dop_v1_[a-f0-9]{64})${END}`, inText(token('do-pat', 'dop_v1_', ['a-f0-9', 64])));
rule('digitalocean-refresh-token', String.raw`(?i)\b(dor_v1_[a-f0-9]{64})${END}`, inText(token('do-refresh', 'dor_v1_', ['a-f0-9', 64])));
keywordRule('discord-api-token', 'discord', chars('a-f0-9', 64));
keywordRule('discord-client-id', 'discord', chars('0-9', 18), 'discord_client');
keywordRule('discord-client-secret', 'discord', chars('a-z0-9=_-', 32), 'discord_secret');
rule('discord-webhook', String.raw`https://discord(?:app)?\.com/api/webhooks/[0-9]{17,20}/[A-Za-z0-9_-]{60,68}`,
  inText(token('discord-hook', 'https://discord.com/api/webhooks/', ['0-9', 18], '/', ['A-Za-z0-9_-', 64])));
rule('doppler-api-token', String.raw`(?i)dp\.pt\.[a-z0-9]{43}`, inText(token('doppler', 'dp.pt.', ['a-z0-9', 43])));
keywordRule('droneci-access-token', 'droneci|drone_ci', chars('a-z0-9', 32));
keywordRule('dropbox-api-token', 'dropbox', chars('a-z0-9', 15));
keywordRule('dropbox-long-lived-api-token', 'dropbox', prefixed('[a-z0-9]{11}AAAAAAAAAA', 'abcdefghijkAAAAAAAAAA', chars('a-z0-9_=-', 43)), 'dropbox_long');
rule('duffel-api-token', String.raw`(?i)duffel_(?:test|live)_[a-z0-9_=-]{43}`, inText(token('duffel', 'duffel_live_', ['a-z0-9_', 43])));
rule('dynatrace-api-token', String.raw`(?i)dt0c01\.[a-z0-9]{24}\.[a-z0-9]{64}`,
  inText(token('dynatrace', 'dt0c01.', ['A-Z0-9', 24], '.', ['A-Z0-9', 64])));
rule('easypost-api-token', String.raw`(?i)\bEZAK[a-z0-9]{54}\b`, inText(token('easypost', 'EZAK', ['a-z0-9', 54])));
rule('easypost-test-api-token', String.raw`(?i)\bEZTK[a-z0-9]{54}\b`, inText(token('easypost-test', 'EZTK', ['a-z0-9', 54])));
keywordRule('etsy-access-token', 'etsy', chars('a-z0-9', 24));
keywordRule('facebook-secret', 'facebook', chars('a-f0-9', 32));
rule('facebook-page-access-token', String.raw`(?i)\b(EAA[MC][a-z0-9]{100,})${END}`, inText(token('facebook-page', 'EAAM', ['a-z0-9', 120])));
keywordRule('fastly-api-token', 'fastly', chars('a-z0-9=_-', 32));
keywordRule('finicity-api-token', 'finicity', chars('a-f0-9', 32));
keywordRule('finicity-client-secret', 'finicity', chars('a-z0-9', 20), 'finicity_secret');
keywordRule('finnhub-access-token', 'finnhub', chars('a-z0-9', 20));
keywordRule('flickr-access-token', 'flickr', chars('a-z0-9', 32));
rule('flutterwave-public-key', String.raw`(?i)FLWPUBK_TEST-[a-h0-9]{32}-X`, inText(token('flw-pub', 'FLWPUBK_TEST-', ['a-h0-9', 32], '-X')));
rule('flutterwave-secret-key', String.raw`(?i)FLWSECK_TEST-[a-h0-9]{32}-X`, inText(token('flw-sec', 'FLWSECK_TEST-', ['a-h0-9', 32], '-X')));
rule('fly-io-access-token', String.raw`\b((?:fo1_[\w-]{43}|fm1[ar]_[a-zA-Z0-9+/]{100,}={0,3}|fm2_[a-zA-Z0-9+/]{100,}={0,3}))${END}`,
  inText(token('fly', 'fo1_', ['a-zA-Z0-9_-', 43])));
rule('frameio-api-token', String.raw`(?i)fio-u-[a-z0-9_=-]{64}`, inText(token('frameio', 'fio-u-', ['a-z0-9_', 64])));
keywordRule('freshbooks-access-token', 'freshbooks', chars('a-z0-9', 64));
rule('gcp-api-key', String.raw`\b(AIza[\w-]{35})${END}`, inText(token('gcp', 'AIza', ['a-zA-Z0-9_-', 35])));
rule('github-app-token', String.raw`(?:ghu|ghs)_[0-9a-zA-Z]{36}`, inText(token('gh-app', 'ghs_', ['0-9a-zA-Z', 36])));
rule('github-fine-grained-pat', String.raw`github_pat_\w{82}`, inText(token('gh-fine', 'github_pat_', ['0-9a-zA-Z_', 82])));
rule('github-oauth', String.raw`gho_[0-9a-zA-Z]{36}`, inText(token('gh-oauth', 'gho_', ['0-9a-zA-Z', 36])));
rule('github-pat', String.raw`ghp_[0-9a-zA-Z]{36}`, inText(token('gh-pat', 'ghp_', ['0-9a-zA-Z', 36])));
rule('github-refresh-token', String.raw`ghr_[0-9a-zA-Z]{36}`, inText(token('gh-refresh', 'ghr_', ['0-9a-zA-Z', 36])));
rule('gitlab-cicd-job-token', String.raw`glcbt-[0-9a-zA-Z]{1,5}_[0-9a-zA-Z_-]{20}`, inText(token('gl-job', 'glcbt-', ['0-9a-z', 3], '_', ['0-9a-zA-Z', 20])));
rule('gitlab-deploy-token', String.raw`gldt-[0-9a-zA-Z_-]{20}`, inText(token('gl-deploy', 'gldt-', ['0-9a-zA-Z', 20])));
rule('gitlab-feed-token', String.raw`glft-[0-9a-zA-Z_-]{20}`, inText(token('gl-feed', 'glft-', ['0-9a-zA-Z', 20])));
rule('gitlab-incoming-mail-token', String.raw`glimt-[0-9a-zA-Z_-]{25}`, inText(token('gl-mail', 'glimt-', ['0-9a-zA-Z', 25])));
rule('gitlab-kubernetes-agent-token', String.raw`glagent-[0-9a-zA-Z_-]{50}`, inText(token('gl-agent', 'glagent-', ['0-9a-zA-Z', 50])));
rule('gitlab-oauth-app-secret', String.raw`gloas-[0-9a-zA-Z_-]{64}`, inText(token('gl-oauth', 'gloas-', ['0-9a-zA-Z', 64])));
rule('gitlab-pat', String.raw`glpat-[\w-]{20}`, inText(token('gl-pat', 'glpat-', ['0-9a-zA-Z', 20])));
rule('gitlab-ptt', String.raw`glptt-[0-9a-f]{40}`, inText(token('gl-ptt', 'glptt-', ['0-9a-f', 40])));
rule('gitlab-rrt', String.raw`GR1348941[\w-]{20}`, inText(token('gl-rrt', 'GR1348941', ['0-9a-zA-Z', 20])));
rule('gitlab-runner-authentication-token', String.raw`glrt-[0-9a-zA-Z_-]{20}`, inText(token('gl-runner', 'glrt-', ['0-9a-zA-Z', 20])));
rule('gitlab-scim-token', String.raw`glsoat-[0-9a-zA-Z_-]{20}`, inText(token('gl-scim', 'glsoat-', ['0-9a-zA-Z', 20])));
keywordRule('gitter-access-token', 'gitter', chars('a-z0-9_-', 40));
keywordRule('gocardless-api-token', 'gocardless', prefixed('live_', 'live_', chars('a-z0-9_=-', 40)));
rule('google-oauth-client-secret', String.raw`\b(GOCSPX-[a-zA-Z0-9_-]{28})${END}`, inText(token('google-oauth', 'GOCSPX-', ['a-zA-Z0-9_-', 28])));
rule('grafana-api-key', String.raw`(?i)\b(eyJrIjoi[A-Za-z0-9]{70,400}={0,3})${END}`, inText(token('grafana-key', 'eyJrIjoi', ['A-Za-z0-9', 80])));
rule('grafana-cloud-api-token', String.raw`(?i)\b(glc_[A-Za-z0-9+/]{32,400}={0,3})${END}`, inText(token('grafana-cloud', 'glc_', ['A-Za-z0-9', 48])));
rule('grafana-service-account-token', String.raw`(?i)\b(glsa_[A-Za-z0-9]{32}_[A-Fa-f0-9]{8})${END}`,
  inText(token('grafana-sa', 'glsa_', ['A-Za-z0-9', 32], '_', ['a-f0-9', 8])));
rule('groq-api-key', String.raw`\b(gsk_[a-zA-Z0-9]{52})\b`, inText(token('groq', 'gsk_', ['a-zA-Z0-9', 52])));
rule('harness-api-key', String.raw`(?:pat|sat)\.[a-zA-Z0-9_-]{22}\.[a-zA-Z0-9]{24}\.[a-zA-Z0-9]{20}`,
  inText(token('harness', 'pat.', ['a-zA-Z0-9', 22], '.', ['a-zA-Z0-9', 24], '.', ['a-zA-Z0-9', 20])));
rule('hashicorp-tf-api-token', String.raw`(?i)[a-z0-9]{14}\.atlasv1\.[a-z0-9=_-]{60,70}`,
  inText(token('terraform', ['a-z0-9', 14], '.atlasv1.', ['a-z0-9', 64])));
keywordRule('heroku-api-key', 'heroku', uuid('0-9a-f'));
keywordRule('hubspot-api-key', 'hubspot', uuid('0-9a-f'));
// The scanners' own forms put a flag group after the prefix, which JavaScript cannot write.
rule('huggingface-access-token', String.raw`(?:^|[\\'"\x60\s>=:(,)])(hf_(?i:[a-z]{34}))(?:$|[\\'"\x60\s<),])`,
  inText(token('hf', 'hf_', ['a-zA-Z', 34])), /(?:^|[\\'"\x60\s>=:(,)])(hf_[a-zA-Z]{34})(?:$|[\\'"\x60\s<),])/u);
rule('huggingface-organization-api-token', String.raw`(?:^|[\\'"\x60\s>=:(,)])(api_org_(?i:[a-z]{34}))(?:$|[\\'"\x60\s<),])`,
  inText(token('hf-org', 'api_org_', ['a-zA-Z', 34])), /(?:^|[\\'"\x60\s>=:(,)])(api_org_[a-zA-Z]{34})(?:$|[\\'"\x60\s<),])/u);
rule('iban', String.raw`\b[A-Z]{2}[0-9]{2}(?:[ ]?[A-Z0-9]{4}){3,7}(?:[ ]?[A-Z0-9]{1,3})?\b`,
  inText(token('iban', 'DE', ['0-9', 2], ' ', ['0-9', 4], ' ', ['0-9', 4], ' ', ['0-9', 4], ' ', ['0-9', 4], ' ', ['0-9', 2])));
rule('infracost-api-token', String.raw`\b(ico-[a-zA-Z0-9]{32})${END}`, inText(token('infracost', 'ico-', ['a-zA-Z0-9', 32])));
keywordRule('intercom-api-key', 'intercom', chars('a-z0-9=_-', 60));
rule('intra42-client-secret', String.raw`\b(s-s4t2(?:ud|af)-[abcdef0123456789]{64})${END}`, inText(token('intra42', 's-s4t2ud-', ['a-f0-9', 64])));
keywordRule('jfrog-api-key', 'jfrog|artifactory|bintray|xray', chars('a-z0-9', 73));
rule('jwt', String.raw`\b(ey[a-zA-Z0-9]{17,}\.ey[a-zA-Z0-9/\\_-]{17,}\.(?:[a-zA-Z0-9/\\_-]{10,}={0,2})?)${END}`,
  inText(token('jwt', 'eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9.eyJ', ['a-zA-Z0-9', 40], '.', ['a-zA-Z0-9_-', 43])));
keywordRule('kraken-access-token', 'kraken', chars('a-z0-9/=_+-', 86));
keywordRule('kucoin-access-token', 'kucoin', chars('a-f0-9', 24));
keywordRule('kucoin-secret-key', 'kucoin', uuid('0-9a-f'), 'kucoin_secret');
keywordRule('launchdarkly-access-token', 'launchdarkly', chars('a-z0-9=_-', 40));
rule('linear-api-key', String.raw`lin_api_(?i)[a-z0-9]{40}`, inText(token('linear', 'lin_api_', ['a-zA-Z0-9', 40])), /lin_api_[a-zA-Z0-9]{40}/u);
keywordRule('linear-client-secret', 'linear', chars('a-f0-9', 32));
keywordRule('linkedin-client-id', 'linkedin|linked-in', chars('a-z0-9', 14));
keywordRule('linkedin-client-secret', 'linkedin|linked-in', chars('a-z0-9', 16), 'linkedin_secret');
keywordRule('lob-api-key', 'lob', prefixed('(?:live|test)_', 'live_', chars('a-f0-9', 35)));
keywordRule('lob-pub-api-key', 'lob', prefixed('(?:test|live)_pub_', 'test_pub_', chars('a-f0-9', 31)), 'lob_pub');
keywordRule('looker-client-id', 'looker', chars('a-z0-9', 20));
keywordRule('looker-client-secret', 'looker', chars('a-z0-9', 24), 'looker_secret');
keywordRule('mailchimp-api-key', 'mailchimp|mc', ['[a-f0-9]{32}-us[0-9]{1,2}', ['a-f0-9', 32], '-us20']);
keywordRule('mailgun-private-api-token', 'mailgun', prefixed('key-', 'key-', chars('a-f0-9', 32)));
keywordRule('mailgun-pub-key', 'mailgun', prefixed('pubkey-', 'pubkey-', chars('a-f0-9', 32)), 'mailgun_pub');
keywordRule('mailgun-signing-key', 'mailgun', ['[a-h0-9]{32}-[a-h0-9]{8}-[a-h0-9]{8}', ['a-h0-9', 32], '-', ['a-h0-9', 8], '-', ['a-h0-9', 8]], 'mailgun_signing');
keywordRule('mapbox-api-token', 'mapbox', prefixed('pk\\.[a-z0-9]{60}\\.', `pk.${'a'.repeat(60)}.`, chars('a-z0-9', 22)));
keywordRule('mattermost-access-token', 'mattermost', chars('a-z0-9', 26));
keywordRule('messagebird-api-token', 'messagebird|message-bird|message_bird', chars('a-z0-9', 25));
keywordRule('messagebird-client-id', 'messagebird|message-bird|message_bird', uuid('a-h0-9'), 'messagebird_client');
rule('microsoft-teams-webhook', String.raw`https://[a-z0-9]+\.webhook\.office\.com/webhookb2/[a-z0-9]{8}-(?:[a-z0-9]{4}-){3}[a-z0-9]{12}@[a-z0-9]{8}-(?:[a-z0-9]{4}-){3}[a-z0-9]{12}/IncomingWebhook/[a-z0-9]{32}/[a-z0-9]{8}-(?:[a-z0-9]{4}-){3}[a-z0-9]{12}`,
  inText(token('teams', 'https://contoso.webhook.office.com/webhookb2/', ['a-f0-9', 8], '-', ['a-f0-9', 4], '-', ['a-f0-9', 4], '-', ['a-f0-9', 4], '-', ['a-f0-9', 12], '@',
    ['a-f0-9', 8], '-', ['a-f0-9', 4], '-', ['a-f0-9', 4], '-', ['a-f0-9', 4], '-', ['a-f0-9', 12], '/IncomingWebhook/', ['a-f0-9', 32], '/',
    ['a-f0-9', 8], '-', ['a-f0-9', 4], '-', ['a-f0-9', 4], '-', ['a-f0-9', 4], '-', ['a-f0-9', 12])));
keywordRule('mistral-api-key', 'mistral', chars('a-z0-9', 32));
keywordRule('netlify-access-token', 'netlify', between('a-z0-9=_-', 40, 46));
rule('netlify-personal-token', String.raw`\b(nfp_[a-zA-Z0-9]{36})${END}`, inText(token('netlify-pat', 'nfp_', ['a-zA-Z0-9', 36])));
keywordRule('new-relic-browser-api-token', 'new-relic|newrelic|new_relic', prefixed('NRJS-', 'NRJS-', chars('a-f0-9', 19)));
keywordRule('new-relic-insert-key', 'new-relic|newrelic|new_relic', prefixed('NRII-', 'NRII-', chars('a-z0-9-', 32)), 'newrelic_insert');
keywordRule('new-relic-user-api-id', 'new-relic|newrelic|new_relic', chars('a-z0-9', 64), 'newrelic_user');
keywordRule('new-relic-user-api-key', 'new-relic|newrelic|new_relic', prefixed('NRAK-', 'NRAK-', chars('a-z0-9', 27)), 'newrelic_user');
keywordRule('ngrok-auth-token', 'ngrok', prefixed('[0-9a-z]{26,27}_', 'abcdefghijklmnopqrstuvwxyz_', chars('0-9a-z', 21)));
rule('notion-api-token', String.raw`\b(ntn_[0-9]{11}[A-Za-z0-9]{32}[A-Za-z0-9]{3})${END}`, inText(token('notion', 'ntn_', ['0-9', 11], ['A-Za-z0-9', 35])));
rule('npm-access-token', String.raw`(?i)\b(npm_[a-z0-9]{36})${END}`, inText(token('npm', 'npm_', ['a-z0-9', 36])));
keywordRule('nytimes-access-token', 'nytimes|new-york-times|newyorktimes', chars('a-z0-9=_-', 32));
rule('octopus-deploy-api-key', String.raw`\b(API-[A-Z0-9]{26})\b`, inText(token('octopus', 'API-', ['A-Z0-9', 26])));
keywordRule('okta-access-token', 'okta', prefixed('00', '00', chars('a-z0-9=_-', 40)));
rule('openai-api-key', String.raw`\b(sk-(?:proj|svcacct|admin)-(?:[A-Za-z0-9_-]{74}|[A-Za-z0-9_-]{58})T3BlbkFJ(?:[A-Za-z0-9_-]{74}|[A-Za-z0-9_-]{58})\b|sk-[a-zA-Z0-9]{20}T3BlbkFJ[a-zA-Z0-9]{20})${END}`,
  inText(token('openai', 'sk-proj-', ['A-Za-z0-9', 58], 'T3BlbkFJ', ['A-Za-z0-9', 58])));
rule('openrouter-api-key', String.raw`\b(sk-or-v1-[a-f0-9]{64})\b`, inText(token('openrouter', 'sk-or-v1-', ['a-f0-9', 64])));
rule('openshift-user-token', String.raw`\b(sha256~[\w-]{43})${END}`, inText(token('openshift', 'sha256~', ['a-zA-Z0-9_-', 43])));
rule('perplexity-api-key', String.raw`\b(pplx-[a-zA-Z0-9]{48})${END}`, inText(token('perplexity', 'pplx-', ['a-zA-Z0-9', 48])));
keywordRule('pinecone-api-key', 'pinecone', uuid('0-9a-f'));
keywordRule('plaid-api-token', 'plaid', prefixed('access-(?:sandbox|development|production)-', 'access-production-', uuid('a-z0-9')), 'plaid_access');
keywordRule('plaid-client-id', 'plaid', chars('a-z0-9', 24));
keywordRule('plaid-secret-key', 'plaid', chars('a-z0-9', 30), 'plaid_secret');
rule('planetscale-api-token', String.raw`(?i)\b(pscale_tkn_[\w=.-]{32,64})${END}`, inText(token('pscale-tkn', 'pscale_tkn_', ['a-zA-Z0-9_', 43])));
rule('planetscale-oauth-token', String.raw`(?i)\b(pscale_oauth_[\w=.-]{32,64})${END}`, inText(token('pscale-oauth', 'pscale_oauth_', ['a-zA-Z0-9_', 43])));
rule('planetscale-password', String.raw`(?i)\b(pscale_pw_[\w=.-]{32,64})${END}`, inText(token('pscale-pw', 'pscale_pw_', ['a-zA-Z0-9_', 43])));
rule('postman-api-token', String.raw`(?i)\b(PMAK-[a-f0-9]{24}-[a-f0-9]{34})${END}`, inText(token('postman', 'PMAK-', ['a-f0-9', 24], '-', ['a-f0-9', 34])));
rule('posthog-project-api-key', String.raw`\b(ph[cx]_[a-zA-Z0-9]{43})${END}`, inText(token('posthog', 'phc_', ['a-zA-Z0-9', 43])));
rule('prefect-api-token', String.raw`(?i)\b(pnu_[a-z0-9]{36})${END}`, inText(token('prefect', 'pnu_', ['a-z0-9', 36])));
rule('private-key', String.raw`(?i)-----BEGIN[ A-Z0-9_-]{0,100}PRIVATE KEY(?: BLOCK)?-----[\s\S-]{64,}?KEY(?: BLOCK)?-----`,
  `key material: -----BEGIN RSA PRIVATE KEY-----\n${token('pem', ['A-Za-z0-9+/', 64], '\n', ['A-Za-z0-9+/', 64], '\n', ['A-Za-z0-9+/', 32])}=\n-----END RSA PRIVATE KEY-----\n`);
keywordRule('privateai-api-token', 'private[_-]?ai', chars('a-z0-9', 32), 'private_ai_key');
rule('pulumi-api-token', String.raw`(?i)\b(pul-[a-f0-9]{40})${END}`, inText(token('pulumi', 'pul-', ['a-f0-9', 40])));
rule('pypi-upload-token', String.raw`pypi-AgEIcHlwaS5vcmc[\w-]{50,1000}`, inText(token('pypi', 'pypi-AgEIcHlwaS5vcmc', ['A-Za-z0-9_-', 70])));
keywordRule('rapidapi-access-token', 'rapidapi', chars('a-z0-9_-', 50));
rule('readme-api-token', String.raw`(?i)\b(rdme_[a-z0-9]{70})${END}`, inText(token('readme', 'rdme_', ['a-z0-9', 70])));
rule('render-api-key', String.raw`\b(rnd_[a-zA-Z0-9]{32})${END}`, inText(token('render', 'rnd_', ['a-zA-Z0-9', 32])));
rule('replicate-api-token', String.raw`\b(r8_[a-zA-Z0-9]{37})${END}`, inText(token('replicate', 'r8_', ['a-zA-Z0-9', 37])));
rule('rubygems-api-token', String.raw`(?i)\b(rubygems_[a-f0-9]{48})${END}`, inText(token('rubygems', 'rubygems_', ['a-f0-9', 48])));
rule('scalingo-api-token', String.raw`\b(tk-us-[\w-]{48})${END}`, inText(token('scalingo', 'tk-us-', ['a-zA-Z0-9_-', 48])));
keywordRule('sendbird-access-id', 'sendbird', uuid('0-9a-f'));
keywordRule('sendbird-access-token', 'sendbird', chars('a-f0-9', 40), 'sendbird_token');
rule('sendgrid-api-token', String.raw`(?i)\b(SG\.[a-z0-9=_.-]{66})${END}`, inText(token('sendgrid', 'SG.', ['a-zA-Z0-9_-', 22], '.', ['a-zA-Z0-9_-', 43])));
rule('sendinblue-api-token', String.raw`(?i)\b(xkeysib-[a-f0-9]{64}-[a-z0-9]{16})${END}`, inText(token('sendinblue', 'xkeysib-', ['a-f0-9', 64], '-', ['a-z0-9', 16])));
rule('sentry-org-token', String.raw`\bsntrys_eyJpYXQiO[a-zA-Z0-9+/]{10,200}(?:LCJyZWdpb25fdXJs|InJlZ2lvbl91cmwi|cmVnaW9uX3VybCI6)[a-zA-Z0-9+/]{10,200}={0,2}_[a-zA-Z0-9+/]{43}`,
  inText(token('sentry-org', 'sntrys_eyJpYXQiO', ['a-zA-Z0-9', 40], 'LCJyZWdpb25fdXJs', ['a-zA-Z0-9', 40], '_', ['a-zA-Z0-9', 43])));
rule('sentry-user-token', String.raw`\b(sntryu_[a-f0-9]{64})${END}`, inText(token('sentry-user', 'sntryu_', ['a-f0-9', 64])));
rule('settlemint-personal-access-token', String.raw`\b(sm_(?:pat|aat|sat)_[a-zA-Z0-9]{16})${END}`, inText(token('settlemint', 'sm_pat_', ['a-zA-Z0-9', 16])));
rule('shippo-api-token', String.raw`(?i)\b(shippo_(?:live|test)_[a-fA-F0-9]{40})${END}`, inText(token('shippo', 'shippo_live_', ['a-f0-9', 40])));
rule('shopify-access-token', String.raw`shpat_[a-fA-F0-9]{32}`, inText(token('shopify-at', 'shpat_', ['a-f0-9', 32])));
rule('shopify-custom-access-token', String.raw`shpca_[a-fA-F0-9]{32}`, inText(token('shopify-ca', 'shpca_', ['a-f0-9', 32])));
rule('shopify-private-app-access-token', String.raw`shppa_[a-fA-F0-9]{32}`, inText(token('shopify-pa', 'shppa_', ['a-f0-9', 32])));
rule('shopify-shared-secret', String.raw`shpss_[a-fA-F0-9]{32}`, inText(token('shopify-ss', 'shpss_', ['a-f0-9', 32])));
keywordRule('sidekiq-secret', 'BUNDLE_ENTERPRISE__CONTRIBSYS__COM|BUNDLE_GEMS__CONTRIBSYS__COM', ['[a-f0-9]{8}:[a-f0-9]{8}', ['a-f0-9', 8], ':', ['a-f0-9', 8]], 'BUNDLE_GEMS__CONTRIBSYS__COM');
rule('slack-app-token', String.raw`(?i)xapp-\d-[A-Z0-9]+-\d+-[a-z0-9]+`, inText(token('slack-app', 'xapp-1-', ['A-Z0-9', 11], '-', ['0-9', 13], '-', ['a-z0-9', 64])));
rule('slack-bot-token', String.raw`xoxb-[0-9]{10,13}-[0-9]{10,13}[a-zA-Z0-9-]*`, inText(token('slack-bot', 'xoxb-', ['0-9', 12], '-', ['0-9', 13], '-', ['a-zA-Z0-9', 24])));
// The scanners write the separator as "."; in JavaScript "." also stops at "\r", so its form
// spells out what the add-on's "." means.
rule('slack-config-access-token', String.raw`(?i)xoxe.xox[bp]-\d-[A-Z0-9]{163,166}`,
  inText(token('slack-config', 'xoxe.xoxp-1-', ['A-Z0-9', 164])), /xoxe[^\n]xox[bp]-\d-[A-Z0-9]{163,166}/iu);
rule('slack-config-refresh-token', String.raw`(?i)xoxe-\d-[A-Z0-9]{146}`, inText(token('slack-refresh', 'xoxe-1-', ['A-Z0-9', 146])));
rule('slack-legacy-bot-token', String.raw`xoxb-[0-9]{8,14}-[a-zA-Z0-9]{18,26}`, inText(token('slack-legacy-bot', 'xoxb-', ['0-9', 10], '-', ['a-zA-Z', 22])));
rule('slack-legacy-token', String.raw`xox[os]-\d+-\d+-\d+-[a-fA-F\d]+`, inText(token('slack-legacy', 'xoxs-', ['0-9', 10], '-', ['0-9', 10], '-', ['0-9', 12], '-', ['a-f0-9', 64])));
rule('slack-legacy-workspace-token', String.raw`xox[ar]-(?:\d-)?[0-9a-zA-Z]{8,48}`, inText(token('slack-workspace', 'xoxa-2-', ['0-9a-zA-Z', 40])));
rule('slack-user-token', String.raw`xox[pe](?:-[0-9]{10,13}){3}-[a-zA-Z0-9-]{28,34}`,
  inText(token('slack-user', 'xoxp-', ['0-9', 12], '-', ['0-9', 12], '-', ['0-9', 13], '-', ['a-zA-Z0-9', 32])));
rule('slack-webhook-url', String.raw`(?:https?://)?hooks\.slack\.com/(?:services|workflows|triggers)/[A-Za-z0-9+/]{43,56}`,
  inText(token('slack-hook', 'https://hooks.slack.com/services/', ['A-Z0-9', 9], '/', ['A-Z0-9', 11], '/', ['a-zA-Z0-9', 24])));
keywordRule('snyk-api-token', 'snyk[_.-]?(?:(?:api|oauth)[_.-]?)?(?:key|token)', uuid('a-f0-9'), 'snyk_token');
rule('sourcegraph-access-token', String.raw`\b(sgp_(?:[a-fA-F0-9]{16}|local)_[a-fA-F0-9]{40})\b`, inText(token('sourcegraph', 'sgp_', ['a-f0-9', 16], '_', ['a-f0-9', 40])));
rule('square-access-token', String.raw`\b((?:EAAA|sq0atp-)[\w-]{22,60})${END}`, inText(token('square', 'sq0atp-', ['a-zA-Z0-9_-', 22])));
rule('square-secret', String.raw`\b(sq0csp-[\w-]{43})${END}`, inText(token('square-secret', 'sq0csp-', ['a-zA-Z0-9_-', 43])));
keywordRule('squarespace-access-token', 'squarespace', uuid('0-9a-z'));
rule('stripe-access-token', String.raw`\b((?:sk|rk)_(?:test|live|prod)_[a-zA-Z0-9]{10,99})${END}`, inText(token('stripe', 'sk_live_', ['a-zA-Z0-9', 24])));
keywordRule('sumologic-access-id', 'sumo', prefixed('su', 'su', chars('a-zA-Z0-9', 12)));
keywordRule('sumologic-access-token', 'sumo', chars('a-z0-9', 64), 'sumo_token');
rule('supabase-access-token', String.raw`\b(sbp_[a-f0-9]{40})${END}`, inText(token('supabase', 'sbp_', ['a-f0-9', 40])));
rule('tailscale-api-key', String.raw`\btskey-(?:api|auth|client)-[a-zA-Z0-9]{7,}-[a-zA-Z0-9]{20,}\b`, inText(token('tailscale', 'tskey-api-', ['a-zA-Z0-9', 12], '-', ['a-zA-Z0-9', 32])));
keywordRule('telegram-bot-api-token', 'telegr', ['[0-9]{5,16}:A[a-z0-9_-]{34}', ['0-9', 10], ':A', ['a-z0-9_-', 34]], 'telegram_bot');
keywordRule('travisci-access-token', 'travis', chars('a-z0-9', 22));
keywordRule('trello-access-token', 'trello', chars('a-zA-Z0-9', 32));
keywordRule('twilio-api-key', 'twilio', prefixed('SK', 'SK', chars('0-9a-fA-F', 32)));
keywordRule('twitch-api-token', 'twitch', chars('a-z0-9', 30));
keywordRule('twitter-access-secret', 'twitter', chars('a-z0-9', 45), 'twitter_access_secret');
keywordRule('twitter-access-token', 'twitter', ['[0-9]{15,25}-[a-zA-Z0-9]{20,40}', ['0-9', 18], '-', ['a-zA-Z0-9', 30]], 'twitter_access');
keywordRule('twitter-api-key', 'twitter', chars('a-z0-9', 25), 'twitter_api');
keywordRule('twitter-api-secret', 'twitter', chars('a-z0-9', 50), 'twitter_api_secret');
keywordRule('twitter-bearer-token', 'twitter', ['A{22}[a-zA-Z0-9%]{80,100}', 'A'.repeat(22), ['a-zA-Z0-9%', 90]], 'twitter_bearer');
keywordRule('typeform-api-token', 'typeform', prefixed('tfp_', 'tfp_', chars('a-z0-9_.=-', 59)));
rule('us-social-security-number', String.raw`\b[0-9]{3}-[0-9]{2}-[0-9]{4}\b`, inText(token('ssn', ['1-6', 3], '-', ['1-9', 2], '-', ['1-9', 4])));
rule('vault-batch-token', String.raw`\b(hvb\.[\w-]{138,300})${END}`, inText(token('vault-batch', 'hvb.', ['a-zA-Z0-9_-', 150])));
rule('vault-service-token', String.raw`\b((?:hvs\.[\w-]{90,120}|s\.(?i:[a-z0-9]{24})))${END}`,
  inText(token('vault-service', 'hvs.', ['a-zA-Z0-9_-', 95])), /\b((?:hvs\.[\w-]{90,120}|s\.[a-zA-Z0-9]{24}))(?:[\x60'"\s;]|\\[nr]|$)/u);
keywordRule('vercel-api-token', 'vercel', chars('a-zA-Z0-9', 24));
keywordRule('yandex-access-token', 'yandex', ['t1\\.[A-Z0-9a-z_-]+={0,2}\\.[A-Z0-9a-z_-]{86}={0,2}', 't1.', ['A-Za-z0-9_-', 40], '.', ['A-Za-z0-9_-', 86]]);
keywordRule('yandex-api-key', 'yandex', prefixed('AQVN', 'AQVN', between('A-Za-z0-9_-', 35, 38)), 'yandex_api');
keywordRule('yandex-aws-access-token', 'yandex', prefixed('YC', 'YC', chars('a-zA-Z0-9_-', 38)), 'yandex_aws');
keywordRule('zendesk-secret-key', 'zendesk', chars('a-z0-9', 40));

// Rules with no literal of their own that the scanners keep for keys without a prefix.
rule('aws-secret-key-bare', String.raw`(?:^|[\s'"=:])([A-Za-z0-9/+]{40})(?:$|[\s'"])`, inText(token('aws-bare', ['A-Za-z0-9/+', 40])));
rule('private-ethereum-key', String.raw`\b(?:0x)?[a-fA-F0-9]{64}\b`, inText(token('eth', ['a-f0-9', 64])));
rule('base64-secret-64', String.raw`(?:^|[\s'"=:])([A-Za-z0-9+/]{64}={0,2})(?:$|[\s'"])`, inText(token('base64-64', ['A-Za-z0-9+/', 64], '==')));

// Credentials written into a URL, and the schemes of HTTP authorization.
rule('url-credentials', String.raw`\b[a-zA-Z][a-zA-Z0-9+.-]{1,20}://[^\s:@/]{1,64}:[^\s:@/]{1,64}@[^\s/]+`,
  inText(token('url', 'postgres://app:', ['a-zA-Z0-9', 16], '@db.internal:5432/orders')));
rule('authorization-basic', String.raw`(?i)\bbasic\s+[a-z0-9+/]{16,}={0,2}`, inText(token('basic', 'Authorization: Basic ', ['a-zA-Z0-9+/', 32], '=')));
rule('authorization-bearer', String.raw`(?i)\bbearer\s+[a-z0-9._~+/-]{20,}=*`, inText(token('bearer', 'Authorization: Bearer ', ['a-zA-Z0-9._-', 40])));

// The generic keyword rules, last: they catch what every named rule above let through.
keywordRule('generic-password', 'passw(?:or)?d|passwd|pwd', between('a-z0-9!@#%^&*_+=-', 8, 64), 'db_password');
keywordRule('generic-client-secret', 'client[_.-]?secret', between('a-z0-9_~.-', 16, 64), 'oauth_client_secret');
keywordRule('generic-private-token', 'private[_.-]?token', chars('a-z0-9_-', 20), 'gitlab_private_token');
keywordRule('generic-access-token', 'access[_.-]?token', between('a-z0-9._-', 16, 128), 'access_token');
keywordRule('generic-api-key', 'api[_.-]?key|apikey', between('a-z0-9_-', 16, 64), 'x_api_key');
keywordRule('generic-secret', 'secret', between('a-z0-9_=+/-', 16, 128), 'app_secret');
keywordRule('generic-token', 'token|auth', between('a-z0-9._=-', 20, 150), 'session_token');
keywordRule('generic-credential', 'credential|creds', between('a-z0-9_=+/-', 16, 128), 'service_credential');

function patternConfig(count = rules.length) {
  return { redactPatterns: rules.slice(0, count).map((r) => r.pattern), maxStringLength: 100000 };
}

module.exports = { rules, patternConfig };

if (require.main === module) {
  const count = process.argv[2] === undefined ? rules.length : Number(process.argv[2]);
  process.stdout.write(`${JSON.stringify(patternConfig(count))}\n`);
}
