'use strict';
// The same masking and limits in plain JavaScript: the yardstick the add-on has to beat.
// Sensitive-name substrings, masking rules, redaction patterns, escape removal, the length cut,
// depth/item/member limits and keys in ascending order, from an object or from JSON text.

const ESCAPES = /[\x1b\x9b]\[[()#;?]*(?:[0-9]{1,4}(?:;[0-9]{0,4})*)?[0-9A-ORZcf-nqry=><]/g;
const MAX_ITEMS = 1000;
const MAX_MEMBERS = 500;
const encoder = new TextEncoder();
const decoder = new TextDecoder();

function ruleFlags(flags = '') {
  return ['i', 'm', 's'].filter((f) => flags.includes(f)).join('') + 'u';
}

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
  const patterns = settings.redactPatterns.map((p) => new RegExp(p, 'gu'));
  const rules = settings.maskingRules.map((rule) => ({
    regex: new RegExp(rule.pattern, ruleFlags(rule.flags)),
    spec: rule.spec
      ? { redact: false, unmaskStart: 0, unmaskEnd: 0, maskChar: '*', preserveLength: true, ...rule.spec }
      : { redact: false, unmaskStart: 0, unmaskEnd: 0, maskChar: '', preserveLength: false },
  }));
  const { maxDepth, maxStringLength, sanitize } = settings;

  function cut(text) {
    if (text.length * 3 <= maxStringLength) return text;
    const bytes = encoder.encode(text);
    if (bytes.length <= maxStringLength) return text;
    let keep = maxStringLength >= 3 ? maxStringLength - 3 : 0;
    while (keep > 0 && (bytes[keep] & 0xc0) === 0x80) keep--;
    return decoder.decode(bytes.subarray(0, keep)) + '...';
  }

  function processString(text) {
    let out = text.replace(ESCAPES, '');
    if (sanitize) for (const pattern of patterns) out = out.replace(pattern, '[REDACTED]');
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
    return typeof value === 'string' ? applyMask(value.replace(ESCAPES, ''), rule.spec) : '[REDACTED]';
  }

  // Host values: the first 500 names in enumeration order, markers added after masking.
  function fromValue(value, depth, path) {
    if (depth > maxDepth) return '"[MAX_DEPTH]"';
    switch (typeof value) {
      case 'string':
        return JSON.stringify(processString(value));
      case 'number':
        return Number.isFinite(value) ? JSON.stringify(value) : 'null';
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
      const parts = [];
      const count = Math.min(value.length, MAX_ITEMS);
      for (let i = 0; i < count; i++) parts.push(fromValue(value[i], depth + 1, path));
      if (value.length > MAX_ITEMS) parts.push(`"[${value.length - MAX_ITEMS} items omitted]"`);
      out = `[${parts.join(',')}]`;
    } else {
      const keys = [];
      for (const key in value) keys.push(key);
      const members = new Map();
      const count = Math.min(keys.length, MAX_MEMBERS);
      for (let i = 0; i < count; i++) {
        const key = keys[i];
        const found = classify(key);
        if (found === 'sensitive') members.set(key, '"[REDACTED]"');
        else if (found) members.set(key, JSON.stringify(ruleValue(value[key], found)));
        else members.set(key, fromValue(value[key], depth + 1, path));
      }
      if (keys.length > MAX_MEMBERS) members.set('_truncated', `"${keys.length - MAX_MEMBERS} keys omitted"`);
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
      const items = value.slice(0, MAX_ITEMS);
      if (value.length > MAX_ITEMS) items.push(`[${value.length - MAX_ITEMS} items omitted]`);
      return `[${items.map((item) => fromParsed(item, depth + 1)).join(',')}]`;
    }
    const keys = Object.keys(value).sort();
    const kept = new Map(keys.slice(0, MAX_MEMBERS).map((k) => [k, value[k]]));
    if (keys.length > MAX_MEMBERS) kept.set('_truncated', `${keys.length - MAX_MEMBERS} keys omitted`);
    const members = new Map();
    for (const [key, member] of kept) {
      const found = classify(key);
      if (found === 'sensitive') members.set(key, '"[REDACTED]"');
      else if (found) members.set(key, JSON.stringify(ruleValue(member, found)));
      else members.set(key, fromParsed(member, depth + 1));
    }
    return depth === 0 ? members : writeMembers(members);
  }

  function writeMembers(members) {
    const keys = [...members.keys()].sort();
    return `{${keys.map((k) => `${JSON.stringify(k)}:${members.get(k)}`).join(',')}}`;
  }

  // The top-level conversion gives a Map for an object (merged beside the entry's own keys,
  // which win) or the text of any other value (written under "metadata").
  function entryText(level, message, timestamp, service, metadata) {
    const members = metadata instanceof Map ? metadata : new Map();
    if (typeof metadata === 'string') members.set('metadata', metadata);
    const iso = new Date(timestamp).toISOString().replace('Z', '+00:00').replace('.000+', '+');
    members.set('level', JSON.stringify(level));
    members.set('message', JSON.stringify(message));
    members.set('service', JSON.stringify(service));
    members.set('timestamp', JSON.stringify(iso));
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

module.exports = { createReference };
