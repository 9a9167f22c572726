import type { Plugin } from 'vite';

const ICON_LOADER_STUB = '\0blueprint-icon-loader-stub';

/**
 * Blueprint's icon loader converts every icon name at load and brings two large chunks of icon
 * paths; the views draw their pictograms themselves and Blueprint's own components use its icon
 * elements, so the loader is replaced by one that loads nothing. A path chunk in the output fails the build.
 */
export function withoutBlueprintIconLoader(): Plugin {
  return {
    name: 'without-blueprint-icon-loader',
    enforce: 'pre',
    resolveId(source, importer) {
      const fromIcons = importer?.includes('/@blueprintjs/icons/') ?? false;
      return fromIcons && /^\.\/iconLoader(\.js)?$/.test(source) ? ICON_LOADER_STUB : null;
    },
    load(id) {
      if (id !== ICON_LOADER_STUB) return null;
      return `export class Icons {
        static setLoaderOptions() {}
        static async load() {}
        static async loadAll() {}
        static getPaths() { return undefined; }
        static isValidIconName() { return false; }
      }`;
    },
    generateBundle(_, bundle) {
      const paths = Object.keys(bundle).filter((name) => /(^|\/)(all)?[pP]aths/.test(name));
      if (paths.length) this.error(`icon path chunks are in the output: ${paths.join(', ')}`);
    },
  };
}
