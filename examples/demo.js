'use strict';
// A tour of the engine: a few log entries as the JSON lines it writes, then a masking
// configuration and the same kind of entry with its sensitive data hidden.
const native = require('..');

const at = Date.UTC(2024, 0, 15, 9, 30, 0, 250);

// Prints what a call returns, or why it could not run, so the tour always finishes.
function show(label, call) {
  try {
    const result = call();
    const text = typeof result === 'string' ? result : JSON.stringify(result, null, 2);
    console.log(`${label}\n  ${text.replace(/\n/g, '\n  ')}`);
  } catch (error) {
    console.log(`${label}\n  (not available: ${error.message})`);
  }
}

show('ping', () => native.ping());
show('plain entry', () => native.fastSerialize('info', 'service started', at, 'checkout'));
show('object metadata', () =>
  native.fastSerialize('warn', 'slow request', at, 'checkout', {
    route: '/cart',
    durationMs: 812,
    level: 'ignored: the entry keeps its own level',
  }),
);
show('string metadata', () => native.fastSerialize('debug', 'note', at, 'checkout', 'cache warm'));
show('array metadata', () => native.fastSerialize('debug', 'batch', at, 'checkout', [1, 2, 3]));

const config = {
  sensitiveFields: ['password', 'token'],
  redactPatterns: ['\\b\\d{4}-\\d{4}-\\d{4}-\\d{4}\\b'],
  maskingRules: [{ pattern: '^email$', flags: 'i', spec: { unmaskStart: 2, keepAfter: '@' } }],
  maxDepth: 8,
  maxStringLength: 120,
  sanitize: true,
};
show('configureNative', () => native.configureNative(JSON.stringify(config)));

const customer = {
  email: 'ada.lovelace@example.com',
  password: 'hunter2',
  note: 'paid with 4111-1111-1111-1111',
};
show('masked entry', () => native.fastSerialize('info', 'order placed', at, 'checkout', customer));
show('masked entry from JSON metadata', () =>
  native.fastSerializeFromJson('info', 'order placed', at, 'checkout', JSON.stringify(customer)),
);
show('masked and raw together', () =>
  native.fastSerializeFromJsonDual('info', 'order placed', at, 'checkout', JSON.stringify(customer)),
);
