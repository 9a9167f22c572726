import { lazy, type ComponentType } from 'react';

/**
 * A view that loads with its first drawing: `load` imports its module (a literal `import()`, so that
 * the build gives it a chunk of its own) and `name` is the view's export there.
 */
export function lazyView<Name extends string, Props extends object>(
  load: () => Promise<{ [Key in Name]: ComponentType<Props> }>,
  name: Name,
) {
  return lazy(async () => ({ default: (await load())[name] }));
}
