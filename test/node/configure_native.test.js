'use strict';
// configureNative installs the configuration once per process, so each case runs in a child
// process of its own.
const test = require('node:test');
const assert = require('node:assert/strict');
const { runInChild } = require('./helpers/run_in_child');

function answersInChild(script) {
  const child = runInChild(script);
  assert.equal(child.status, 0, child.stderr);
  return JSON.parse(child.stdout);
}

test('bad content answers false and installs nothing; a later good text installs', () => {
  const answers = answersInChild(`
    const texts = ['', 'not json', '{"maxDepth": -1}', '{"redactPatterns": ["("]}',
                   '{"maskingRules": [{"pattern": "(", "flags": "i"}]}', '{}'];
    console.log(JSON.stringify(texts.map((text) => addon.configureNative(text))));
  `);
  assert.deepEqual(answers, [false, false, false, false, false, true]);
});

test('once installed, only the byte-identical text is confirmed', () => {
  const answers = answersInChild(`
    const text = '{"maxDepth": 5}';
    console.log(JSON.stringify([
      addon.configureNative(text),
      addon.configureNative(text),
      addon.configureNative('{ "maxDepth": 5 }'),
      addon.configureNative('{}'),
      addon.configureNative('not json'),
      addon.configureNative(text),
    ]));
  `);
  assert.deepEqual(answers, [true, true, false, false, false, true]);
});

test('serializing calls use the all-zero default until a configuration is installed', () => {
  const [before, failed, after] = answersInChild(`
    const metadata = ['"\\\\u001b[31m\\\\u001b[0m"', '"hunter2"',
                      '{"password": "hunter2", "note": "\\\\u001b[31mred\\\\u001b[0m 123"}'];
    const lines = () => metadata.map((text) =>
        JSON.parse(addon.fastSerializeFromJson('info', 'm', 0, 'svc', text)));
    const before = lines();
    addon.configureNative('{"sensitiveFields": ["password"], "redactPatterns": ["("]}');
    const failed = lines();
    addon.configureNative('{"sensitiveFields": ["PassWord"], "redactPatterns": ["\\\\\\\\d+"]}');
    console.log(JSON.stringify([before, failed, lines()]));
  `);
  // maxStringLength 0: escapes go, and every non-empty string is cut to "..."; maxDepth 0: the
  // members of an object are beyond the depth limit.
  assert.equal(before[0].metadata, '');
  assert.equal(before[1].metadata, '...');
  assert.equal(before[2].password, '[MAX_DEPTH]');
  assert.deepEqual(failed, before);
  assert.equal(after[1].metadata, 'hunter[REDACTED]');
  assert.equal(after[2].password, '[REDACTED]');
  assert.equal(after[2].note, 'red [REDACTED]');
});
