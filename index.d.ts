// Types of the native serialization engine. Every function runs synchronously on the
// calling thread; bad arguments throw an Error whose `code` names the failing conversion
// (for example "StringExpected" or "NumberExpected").

/** How a value under a masking rule is hidden. */
export interface MaskSpec {
  /** Replace the whole value with "[REDACTED]". */
  redact?: boolean;
  /** Characters left visible at the start. */
  unmaskStart?: number;
  /** Characters left visible at the end. */
  unmaskEnd?: number;
  /** "digits" masks only the digits; anything else (or none) masks the hidden run. */
  scope?: string | null;
  /** From the first occurrence of this text on, the value stays visible. */
  keepAfter?: string | null;
  /** The mask text put in place of hidden characters (any length). */
  maskChar?: string;
  /** Keep the masked value as long as the original. */
  preserveLength?: boolean;
}

/** A member whose key matches `pattern` has its string value masked by `spec`. */
export interface MaskingRule {
  pattern: string;
  /** Pattern flags; "i", "m" and "s" have an effect. */
  flags?: string;
  spec?: MaskSpec;
}

/** The configuration, passed to configureNative as JSON text. */
export interface NativeConfig {
  /** Members whose key contains one of these names (any case) become "[REDACTED]". */
  sensitiveFields?: string[];
  /** Every match of these patterns in an ordinary string becomes "[REDACTED]". */
  redactPatterns?: string[];
  maskingRules?: MaskingRule[];
  /** Nesting depth beyond which values become "[MAX_DEPTH]". */
  maxDepth?: number;
  /** Byte length beyond which strings are cut and end in "...". */
  maxStringLength?: number;
  /** Remove terminal escape sequences from strings. */
  sanitize?: boolean;
}

/** Answers "pong"; arguments are ignored. */
export function ping(...ignored: unknown[]): 'pong';

/**
 * One log entry as one line of compact JSON. The metadata may be any value: an object's
 * members join the entry (the fixed keys level, message, service and timestamp win);
 * undefined and null add nothing; anything else goes under "metadata".
 */
export function fastSerialize(
  level: string,
  message: string,
  timestamp: number,
  service: string,
  metadata?: unknown,
): string;

/**
 * Installs the process-wide configuration once, from `JSON.stringify(config)` of a
 * NativeConfig. True when this text is (or already was) the installed one; false for bad
 * content or for a different text after the first success.
 */
export function configureNative(configJson: string): boolean;

/**
 * As fastSerialize, with the metadata given as JSON text. Answers
 * "[TAMBERVELLE_NATIVE_ERROR]: invalid metadata json" when that text is not valid JSON.
 */
export function fastSerializeFromJson(
  level: string,
  message: string,
  timestamp: number,
  service: string,
  metadataJson: string,
): string;

/** As fastSerializeFromJson, rendered both with the configured masking and without it. */
export function fastSerializeFromJsonDual(
  level: string,
  message: string,
  timestamp: number,
  service: string,
  metadataJson: string,
): { masked: string; raw: string };
