// An ES module TypeScript consumer: named imports and the default import. Compiled with
// --strict; the emitted file runs against the installed package.
import native, {
  configureNative,
  fastSerialize,
  fastSerializeFromJson,
  fastSerializeFromJsonDual,
  ping,
  type MaskingRule,
} from 'tambervelle-native';

const rules: MaskingRule[] = [{ pattern: '^card', spec: { unmaskEnd: 4 } }];
const pong: 'pong' = ping();
const installed: boolean = configureNative(JSON.stringify({ maskingRules: rules }));
const line: string = fastSerialize('info', 'mts', 1700000000000, 'api', { card: '4111222233334444' });
const fromJson: string = fastSerializeFromJson('info', 'mts', 0, 'api', '{}');
const dual: { masked: string; raw: string } = native.fastSerializeFromJsonDual(
  'info', 'mts', 0, 'api', '{"card":"4111222233334444"}');
// Mistakes the declarations reject; never called.
export function rejected(): void {
  // @ts-expect-error the package has no export of this name
  native.fastSerialise('info', 'mts', 0, 'api');
  // @ts-expect-error the timestamp is a number
  fastSerialize('info', 'mts', '2024-01-01', 'api');
}

if (pong !== 'pong' || !installed || !line.includes('************4444') ||
    !fromJson.startsWith('{') || dual.masked === dual.raw) {
  throw new Error('the ES module consumer got unexpected results');
}
