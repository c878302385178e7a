'use strict';
// The same masking and limits in plain JavaScript: the yardstick the add-on has to beat.
// Sensitive-name substrings, masking rules, redaction patterns, escape removal, the length cut,
// depth/item/member limits and keys in ascending order, from an object or from JSON text.

const ESCAPES = /[\x1b\x9b]\[[()#;?]*(?:[0-9]{1,4}(?:;[0-9]{0,4})*)?[0-9A-ORZcf-nqry=><]/g;
const MAX_ITEMS = 1000;
const MAX_MEMBERS = 500;
const encoder = new TextEncoder();
const decoder = new TextDecoder();
const hasEscapeIntroducer = (text) => text.includes('\x1b') || text.includes('\x9b');

function ruleFlags(flags = '') {
  return ['i', 'm', 's'].filter((f) => flags.includes(f)).join('') + 'u';
}

// A character that every match of `pattern` contains, or undefined: a plain literal outside
// groups and classes, not made optional by a quantifier, in a pattern without a top-level
// alternation. A text without it is not searched (the search would fail at every start).
function requiredChar(pattern) {
  let depth = 0;
  let found;
  for (let i = 0; i < pattern.length; i++) {
    const c = pattern[i];
    if (c === '\\') {
      i++;
      continue;
    }
    if (c === '[') {
      for (i++; i < pattern.length && pattern[i] !== ']'; i++) if (pattern[i] === '\\') i++;
      continue;
    }
    if (c === '{') {
      i = pattern.indexOf('}', i);
      if (i < 0) return undefined;
      continue;
    }
    if (c === '(') depth++;
    else if (c === ')') depth--;
    else if (c === '|' && depth === 0) return undefined;
    else if (depth === 0 && found === undefined && !'.^$*+?{}'.includes(c)) {
      const next = pattern[i + 1];
      if (next !== '?' && next !== '*' && next !== '{') found = c;
    }
  }
  return found;
}

// The entry's timestamp as the add-on writes it: whole seconds without a fraction, UTC as +00:00.
const isoTimestamp = (timestamp) => new Date(timestamp).toISOString().replace('Z', '+00:00').replace('.000+', '+');

function createReference(config) {
  const settings = {
    sensitiveFields: [],
    redactPatterns: [],
    maskingRules: [],
    maxDepth: 10,
    maxStringLength: 300,
    sanitize: true,
    ...config,
  };
  const names = [...new Set(settings.sensitiveFields.map((n) => n.toLowerCase()))];
  const patterns = settings.redactPatterns.map((p) => ({ regex: new RegExp(p, 'gu'), required: requiredChar(p) }));
  const rules = settings.maskingRules.map((rule) => ({
    regex: new RegExp(rule.pattern, ruleFlags(rule.flags)),
    spec: rule.spec
      ? { redact: false, unmaskStart: 0, unmaskEnd: 0, maskChar: '*', preserveLength: true, ...rule.spec }
      : { redact: false, unmaskStart: 0, unmaskEnd: 0, maskChar: '', preserveLength: false },
  }));
  const { maxDepth, maxStringLength, sanitize } = settings;

  // Host numbers in the floating form: integers keep a fractional part ("42.0", "-0.0").
  function floatText(value) {
    if (!Number.isFinite(value)) return 'null';
    if (Number.isInteger(value) && Math.abs(value) < 2 ** 53) return Object.is(value, -0) ? '-0.0' : `${value}.0`;
    return JSON.stringify(value);
  }

  function cut(text) {
    if (text.length * 3 <= maxStringLength) return text;
    const bytes = encoder.encode(text);
    if (bytes.length <= maxStringLength) return text;
    let keep = maxStringLength >= 3 ? maxStringLength - 3 : 0;
    while (keep > 0 && (bytes[keep] & 0xc0) === 0x80) keep--;
    return decoder.decode(bytes.subarray(0, keep)) + '...';
  }

  function processString(text) {
    let out = hasEscapeIntroducer(text) ? text.replace(ESCAPES, '') : text;
    if (sanitize) {
      for (const { regex, required } of patterns) {
        if (required === undefined || out.includes(required)) out = out.replace(regex, '[REDACTED]');
      }
    }
    return cut(out);
  }

  function applyMask(value, spec) {
    if (spec.redact) return '[REDACTED]';
    let head = value;
    let tail = '';
    if (spec.keepAfter != null) {
      const at = value.indexOf(spec.keepAfter);
      if (at >= 0) {
        head = value.slice(0, at);
        tail = value.slice(at);
      }
    }
    const chars = Array.from(head);
    if (spec.scope === 'digits') {
      const digits = chars.filter((c) => c >= '0' && c <= '9').length;
      const start = Math.min(spec.unmaskStart, digits);
      const end = Math.min(spec.unmaskEnd, digits - start);
      let seen = 0;
      const masked = chars.map((c) => {
        if (c < '0' || c > '9') return c;
        const hidden = seen >= start && seen < digits - end;
        seen++;
        return hidden ? spec.maskChar : c;
      });
      return masked.join('') + tail;
    }
    const n = chars.length;
    const start = Math.min(spec.unmaskStart, n);
    const end = Math.min(spec.unmaskEnd, n - start);
    const hidden = n - start - end;
    const copies = spec.preserveLength ? hidden : Math.min(hidden, 8);
    return chars.slice(0, start).join('') + spec.maskChar.repeat(copies) + chars.slice(n - end).join('') + tail;
  }

  function classify(key) {
    for (const rule of rules) if (rule.regex.test(key)) return rule;
    if (!sanitize) return null;
    const lowered = key.toLowerCase();
    for (const name of names) if (lowered.includes(name)) return 'sensitive';
    return null;
  }

  function ruleValue(value, rule) {
    if (typeof value !== 'string') return '[REDACTED]';
    return applyMask(hasEscapeIntroducer(value) ? value.replace(ESCAPES, '') : value, rule.spec);
  }

  // Host values: the first 500 names in enumeration order, markers added after masking.
  function fromValue(value, depth, path) {
    if (depth > maxDepth) return '"[MAX_DEPTH]"';
    switch (typeof value) {
      case 'string':
        return JSON.stringify(processString(value));
      case 'number':
        return floatText(value);
      case 'boolean':
        return value ? 'true' : 'false';
      case 'object':
        break;
      case 'undefined':
      case 'bigint':
        return 'null';
      default:
        return '"[Unsupported]"';
    }
    if (value === null) return 'null';
    if (path.has(value)) return '"[Circular]"';
    path.add(value);
    let out;
    if (Array.isArray(value)) {
      const count = Math.min(value.length, MAX_ITEMS);
      out = '[';
      for (let i = 0; i < count; i++) out += (i ? ',' : '') + fromValue(value[i], depth + 1, path);
      if (value.length > MAX_ITEMS) out += `,"[${value.length - MAX_ITEMS} items omitted]"`;
      out += ']';
    } else {
      const members = new Map();
      let seen = 0;
      for (const key in value) {
        if (++seen > MAX_MEMBERS) continue;
        const found = classify(key);
        if (found === 'sensitive') members.set(key, '"[REDACTED]"');
        else if (found) members.set(key, JSON.stringify(ruleValue(value[key], found)));
        else members.set(key, fromValue(value[key], depth + 1, path));
      }
      if (seen > MAX_MEMBERS) members.set('_truncated', `"${seen - MAX_MEMBERS} keys omitted"`);
      out = depth === 0 ? members : writeMembers(members);
    }
    path.delete(value);
    return out;
  }

  // Parsed JSON: limits first (the 500 smallest keys), then masking, markers included.
  function fromParsed(value, depth) {
    if (depth > maxDepth) return '"[MAX_DEPTH]"';
    if (typeof value === 'string') return JSON.stringify(processString(value));
    if (value === null || typeof value !== 'object') return JSON.stringify(value);
    if (Array.isArray(value)) {
      const count = Math.min(value.length, MAX_ITEMS);
      let out = '[';
      for (let i = 0; i < count; i++) out += (i ? ',' : '') + fromParsed(value[i], depth + 1);
      if (value.length > MAX_ITEMS) out += `,${fromParsed(`[${value.length - MAX_ITEMS} items omitted]`, depth + 1)}`;
      return out + ']';
    }
    // Keys sorted once; the kept ones are written in that order (the marker, when there is
    // one, is merged into it).
    let keys = Object.keys(value).sort();
    let marker;
    if (keys.length > MAX_MEMBERS) {
      marker = `${keys.length - MAX_MEMBERS} keys omitted`;
      keys = keys.slice(0, MAX_MEMBERS);
      if (!keys.includes('_truncated')) keys = [...keys, '_truncated'].sort();
    }
    const memberText = (key) => {
      const member = marker !== undefined && key === '_truncated' ? marker : value[key];
      const found = classify(key);
      if (found === 'sensitive') return '"[REDACTED]"';
      if (found) return JSON.stringify(ruleValue(member, found));
      return fromParsed(member, depth + 1);
    };
    if (depth === 0) return new Map(keys.map((key) => [key, memberText(key)]));
    let out = '{';
    for (let i = 0; i < keys.length; i++) out += `${i ? ',' : ''}${JSON.stringify(keys[i])}:${memberText(keys[i])}`;
    return out + '}';
  }

  function writeMembers(members) {
    const keys = [...members.keys()].sort();
    let out = '{';
    for (let i = 0; i < keys.length; i++) out += `${i ? ',' : ''}${JSON.stringify(keys[i])}:${members.get(keys[i])}`;
    return out + '}';
  }

  // The top-level conversion gives a Map for an object (merged beside the entry's own keys,
  // which win) or the text of any other value (written under "metadata").
  function entryText(level, message, timestamp, service, metadata) {
    const members = metadata instanceof Map ? metadata : new Map();
    if (typeof metadata === 'string') members.set('metadata', metadata);
    members.set('level', JSON.stringify(level));
    members.set('message', JSON.stringify(message));
    members.set('service', JSON.stringify(service));
    members.set('timestamp', JSON.stringify(isoTimestamp(timestamp)));
    return writeMembers(members);
  }

  return {
    serialize(level, message, timestamp, service, metadata) {
      const text = metadata == null ? undefined : fromValue(metadata, 0, new Set());
      return entryText(level, message, timestamp, service, text);
    },
    serializeFromJson(level, message, timestamp, service, metadataJson) {
      const parsed = JSON.parse(metadataJson);
      const text = parsed === null ? undefined : fromParsed(parsed, 0);
      return entryText(level, message, timestamp, service, text);
    },
  };
}

// The plain JavaScript way of redacting with a list of patterns: JSON.parse, every string
// through each pattern's global RegExp in turn, JSON.stringify with the entry's own members.
function createRegexPipeline(regexes) {
  const globals = regexes.map((r) => new RegExp(r.source, r.flags.includes('g') ? r.flags : `${r.flags}g`));
  const redact = (key, value) => {
    if (typeof value !== 'string') return value;
    for (const regex of globals) value = value.replace(regex, '[REDACTED]');
    return value;
  };
  return (level, message, timestamp, service, metadataJson) =>
    JSON.stringify({ ...JSON.parse(metadataJson, redact), level, message, service, timestamp: isoTimestamp(timestamp) });
}

module.exports = { createReference, createRegexPipeline };
