// Loads the installed package with a default import and with named imports.
import assert from 'node:assert/strict';
import native, {
  ping,
  fastSerialize,
  configureNative,
  fastSerializeFromJson,
  fastSerializeFromJsonDual,
} from 'tambervelle-native';
import checkExports from './check_exports.cjs';

const named = { ping, fastSerialize, configureNative, fastSerializeFromJson, fastSerializeFromJsonDual };
for (const [name, value] of Object.entries(named)) assert.equal(value, native[name], name);
checkExports(native, 'default import');
checkExports(named, 'named imports');
console.log('default and named imports: five functions');
