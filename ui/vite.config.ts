import { resolve } from 'node:path';
import { defineConfig } from 'vitest/config';
import { withoutBlueprintIconLoader } from './bundling/blueprint_icon_loader.ts';
import { prerenderedFirstFrame } from './bundling/first_frame.ts';
import { leftOutBlueprintPartsGuard, trimBlueprintStylesheet } from './bundling/blueprint_stylesheet.ts';

const pages = resolve(import.meta.dirname, 'pages');

// Each page has its own first module; the three share the views' chunks and one stylesheet. The
// host packs the output.
export default defineConfig({
  plugins: [
    withoutBlueprintIconLoader(),
    leftOutBlueprintPartsGuard(),
    prerenderedFirstFrame('index.html', resolve(import.meta.dirname, 'main_window/first_frame.tsx')),
  ],
  css: { postcss: { plugins: [trimBlueprintStylesheet()] } },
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
