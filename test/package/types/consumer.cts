// A CommonJS TypeScript consumer: named imports and the whole module, as the declarations
// describe them. Compiled with --strict; the emitted file runs against the installed package.
import {
  configureNative,
  fastSerialize,
  fastSerializeFromJson,
  fastSerializeFromJsonDual,
  ping,
} from 'tambervelle-native';
import native = require('tambervelle-native');
import type { NativeConfig } from 'tambervelle-native';

const config: NativeConfig = { sensitiveFields: ['password'], maxDepth: 4 };
const pong: 'pong' = ping();
const installed: boolean = configureNative(JSON.stringify(config));
const line: string = fastSerialize('info', 'cts', 1700000000000, 'api', { password: 'p' });
const fromJson: string = native.fastSerializeFromJson('info', 'cts', 0, 'api', '{}');
const { masked, raw }: { masked: string; raw: string } = fastSerializeFromJsonDual(
  'info', 'cts', 0, 'api', '{"password":"p"}');
// Mistakes the declarations reject; never called.
export function rejected(): void {
  // @ts-expect-error the metadata of fastSerializeFromJson is JSON text
  fastSerializeFromJson('info', 'cts', 0, 'api', { password: 'p' });
}

if (pong !== 'pong' || !installed || !line.includes('[REDACTED]') || !fromJson.startsWith('{') ||
    !masked.includes('[REDACTED]') || raw.includes('[REDACTED]')) {
  throw new Error('the CommonJS consumer got unexpected results');
}
