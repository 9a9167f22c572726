export type Modifier = 'Shift' | 'Alt' | 'Control' | 'Meta';
/** Which desktop's key conventions a binding belongs to. */
export type OsFamily = 'mac' | 'windows';

export interface KeyBinding {
  /** A key name ("Escape", "ArrowUp", "Space") or a single character. */
  key: string;
  /** Exactly these modifiers must be held. @default none */
  modifiers?: Modifier[];
  /** Match by the key's position only, never by the character it produces. @default false */
  byPositionOnly?: boolean;
  /** Fires only on this family's systems; the OS type is asked at each press. */
  os?: OsFamily;
  run: () => void;
}

const MODIFIER_FLAGS: Record<Modifier, keyof KeyboardEvent> = {
  Shift: 'shiftKey',
  Alt: 'altKey',
  Control: 'ctrlKey',
  Meta: 'metaKey',
};

const CODE_PREFIX = /^(Key|Digit|Numpad|Arrow)/;

/** The key's physical code without its "Key", "Digit", "Numpad" or "Arrow" prefix. */
function position(code: string): string {
  return code.replace(CODE_PREFIX, '');
}

function sameName(a: string, b: string): boolean {
  return a.toLowerCase() === b.toLowerCase();
}

/** Whether the event is the binding's key with exactly its modifiers. */
export function matchesKey(binding: KeyBinding, event: KeyboardEvent): boolean {
  const wanted = binding.modifiers ?? [];
  for (const [modifier, flag] of Object.entries(MODIFIER_FLAGS) as [Modifier, keyof KeyboardEvent][])
    if (Boolean(event[flag]) !== wanted.includes(modifier)) return false;
  const byPosition = sameName(position(event.code), position(binding.key)) || sameName(event.code, binding.key);
  if (binding.byPositionOnly) return byPosition;
  const character = event.key === ' ' ? 'Space' : event.key;
  return byPosition || sameName(character, binding.key);
}

/** Keys typed into a field are the field's, never the map's. */
export function isTypingTarget(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  return target.isContentEditable || ['INPUT', 'TEXTAREA', 'SELECT'].includes(target.tagName);
}

const ACTIVATION_KEYS = new Set([' ', 'Enter']);

/** Space and Enter on a focused button are the button's own: the map acting too would act twice. */
function isButtonActivation(event: KeyboardEvent): boolean {
  const target = event.target;
  if (!(target instanceof HTMLElement) || !ACTIVATION_KEYS.has(event.key)) return false;
  return target.closest('button, a[href], [role="button"], [role="menuitem"]') !== null;
}

/** The key conventions of an OS type; Linux follows Windows' (Ctrl, Delete). Unknown types have none. */
export function osFamily(osType: string): OsFamily | null {
  if (osType === 'Darwin') return 'mac';
  if (osType === 'Windows_NT' || osType === 'Linux') return 'windows';
  return null;
}

/**
 * Runs the bindings that match each key-down on the document, without cancelling the key's default
 * action. Answers the way to stop.
 */
export function bindKeys(doc: Document, bindings: KeyBinding[], askOsType: () => Promise<string>): () => void {
  const onKeyDown = (event: KeyboardEvent) => {
    if (isTypingTarget(event.target) || isButtonActivation(event)) return;
    for (const binding of bindings) {
      if (!matchesKey(binding, event)) continue;
      if (!binding.os) binding.run();
      else
        void askOsType().then((type) => {
          if (osFamily(type) === binding.os) binding.run();
        });
    }
  };
  doc.addEventListener('keydown', onKeyDown);
  return () => doc.removeEventListener('keydown', onKeyDown);
}
