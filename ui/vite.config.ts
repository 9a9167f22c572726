import { resolve } from 'node:path';
import type { Plugin } from 'vite';
import { defineConfig } from 'vitest/config';

const pages = resolve(import.meta.dirname, 'pages');

const ICON_LOADER_STUB = '\0blueprint-icon-loader-stub';

/**
 * Blueprint's icon loader converts every icon name at load and brings two large chunks of icon
 * paths; the views draw their pictograms themselves and Blueprint's own components use its icon
 * elements, so the loader is replaced by one that loads nothing. A path chunk in the output fails the build.
 */
function withoutBlueprintIconLoader(): Plugin {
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

// Each page has its own first module; the three share the views' chunks and one stylesheet. The
// host packs the output.
export default defineConfig({
  plugins: [withoutBlueprintIconLoader()],
  root: pages,
  base: '/',
  build: {
    outDir: resolve(import.meta.dirname, 'dist'),
    emptyOutDir: true,
    // Qt WebEngine 6.4 runs Chromium 102.
    target: 'chrome102',
    cssCodeSplit: false,
    // The bundle is read from the program's own content table, never over a network.
    chunkSizeWarningLimit: 2000,
    modulePreload: false,
    rollupOptions: {
      output: {
        assetFileNames: (asset) =>
          asset.names.some((name) => name.endsWith('.css'))
            ? 'assets/main-[hash][extname]'
            : 'assets/[name]-[hash][extname]',
      },
      input: {
        index: resolve(pages, 'index.html'),
        'win-settings': resolve(pages, 'win-settings.html'),
        'win-export': resolve(pages, 'win-export.html'),
      },
    },
  },
  test: {
    root: import.meta.dirname,
    environment: 'jsdom',
    include: ['**/*.test.ts', '**/*.test.tsx'],
    exclude: ['node_modules/**', 'dist/**'],
  },
});
