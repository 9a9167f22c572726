import { runnerImport, type Plugin } from 'vite';
import { withoutBlueprintIconLoader } from './blueprint_icon_loader.ts';

/** Where a page takes its prerendered frame. */
export const FIRST_FRAME_MARK = '<!-- first frame -->';

interface FirstFrameModule {
  firstFrameHtml: () => string;
}

/**
 * Draws a window's first frame at build time into its page (at `FIRST_FRAME_MARK`), from the
 * module's `firstFrameHtml`, run in Node with the same views the page loads. A page that asks for
 * a frame it does not get fails the build.
 */
export function prerenderedFirstFrame(page: string, module: string): Plugin {
  return {
    name: 'prerendered-first-frame',
    apply: 'build',
    transformIndexHtml: {
      order: 'pre',
      async handler(html, context) {
        if (!context.filename.endsWith(page)) return html;
        if (!html.includes(FIRST_FRAME_MARK)) throw new Error(`${page} has no ${FIRST_FRAME_MARK}`);
        const { module: views } = await runnerImport<FirstFrameModule>(module, {
          configFile: false,
          logLevel: 'error',
          plugins: [withoutBlueprintIconLoader()],
        });
        return html.replace(FIRST_FRAME_MARK, () => views.firstFrameHtml());
      },
    },
  };
}
