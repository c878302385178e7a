'use strict';
// An unknown configuration key is skipped together with its value, whatever the depth of that
// value, as long as the value is well-formed JSON. Each text is tried in a fresh process
// because the first accepted text is installed for good.
const test = require('node:test');
const assert = require('node:assert/strict');
const { runInChild } = require('./helpers/run_in_child');

// The texts are built inside the child: a very deep one is too long for a command line.
function answerInChild(textExpression) {
  const child = runInChild(`
    const nestedArrays = (n) => '['.repeat(n) + ']'.repeat(n);
    const nestedObjects = (n) => '{"a":'.repeat(n) + '0' + '}'.repeat(n);
    console.log(JSON.stringify(addon.configureNative(${textExpression})));`);
  assert.equal(child.status, 0, child.stderr);
  return JSON.parse(child.stdout);
}

test('an unknown key holding values nested beyond a thousand levels is skipped', () => {
  const cases = [
    ['arrays under a top-level key', '`{"extra":${nestedArrays(1000)},"maxDepth":2}`'],
    ['objects under a top-level key', '`{"extra":${nestedObjects(1000)}}`'],
    ['arrays under a rule key', '`{"maskingRules":[{"pattern":"a","extra":${nestedArrays(2000)}}]}`'],
    ['a hundred thousand levels', '`{"extra":${nestedArrays(100000)}}`'],
  ];
  for (const [name, expression] of cases) {
    assert.equal(answerInChild(expression), true, name);
  }
});

test('an unclosed deep value still makes the text unreadable', () => {
  assert.equal(answerInChild(`'{"extra":' + '['.repeat(100000) + '}'`), false);
});
