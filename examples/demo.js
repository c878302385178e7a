'use strict';
// A tour of the engine: a few log entries as the JSON lines it writes, then a masking
// configuration and entries with their sensitive data hidden.
const native = require('..');

const at = Date.UTC(2024, 0, 15, 9, 30, 0, 250);

// Prints what a call returns, or why it could not run, so the tour always finishes.
function show(label, call) {
  try {
    const result = call();
    // The dual result is an object of two lines; print each under its name.
    const lines =
      typeof result === 'object'
        ? Object.entries(result).map(([name, line]) => `${name}: ${line}`)
        : [String(result)];
    console.log(`${label}\n  ${lines.join('\n  ')}`);
  } catch (error) {
    console.log(`${label}\n  (not available: ${error.message})`);
  }
}

const request = { route: '/cart', durationMs: 812, level: 'dropped: the entry keeps its own' };

show('ping', () => native.ping());
show('plain entry', () => native.fastSerialize('info', 'service started', at, 'checkout'));
// Until a configuration is installed every limit is zero: no nesting, no string content.
show('object metadata, nothing configured yet', () =>
  native.fastSerialize('warn', 'slow request', at, 'checkout', request),
);

const config = {
  sensitiveFields: ['password', 'token'],
  redactPatterns: ['\\b\\d{4}-\\d{4}-\\d{4}-\\d{4}\\b'],
  maskingRules: [{ pattern: '^email$', flags: 'i', spec: { unmaskStart: 2, keepAfter: '@' } }],
  maxDepth: 8,
  maxStringLength: 120,
  sanitize: true,
};
show('configureNative', () => native.configureNative(JSON.stringify(config)));

show('object metadata', () => native.fastSerialize('warn', 'slow request', at, 'checkout', request));
show('string metadata', () => native.fastSerialize('debug', 'note', at, 'checkout', 'cache warm'));
show('array metadata', () => native.fastSerialize('debug', 'batch', at, 'checkout', [1, 'two', null]));

const customer = {
  email: 'ada.lovelace@example.com',
  password: 'hunter2',
  note: 'paid with 4111-1111-1111-1111',
  session: { token: 'abc123', started: at },
};
show('masked entry', () => native.fastSerialize('info', 'order placed', at, 'checkout', customer));
show('masked entry from JSON metadata', () =>
  native.fastSerializeFromJson('info', 'order placed', at, 'checkout', JSON.stringify(customer)),
);
show('masked and raw together', () =>
  native.fastSerializeFromJsonDual('info', 'order placed', at, 'checkout', JSON.stringify(customer)),
);
