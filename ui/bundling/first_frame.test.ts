import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, describe, expect, it } from 'vitest';
import { FIRST_FRAME_MARK, prerenderedFirstFrame } from './first_frame';

const folder = mkdtempSync(join(tmpdir(), 'first-frame-'));
const views = join(folder, 'views.ts');
writeFileSync(views, "export const firstFrameHtml = () => '<div class=\"topbar\">$&</div>';\n");

type Transform = (html: string, context: { filename: string }) => Promise<string>;
const transform = (prerenderedFirstFrame('index.html', views).transformIndexHtml as { handler: Transform }).handler;
const page = (body: string) => `<body><div id="root">${body}</div></body>`;

describe('prerenderedFirstFrame', () => {
  afterAll(() => rmSync(folder, { recursive: true, force: true }));

  it("writes the module's frame at the mark, as it is (a $ pattern stays text)", async () => {
    const html = await transform(page(FIRST_FRAME_MARK), { filename: '/pages/index.html' });
    expect(html).toBe(page('<div class="topbar">$&</div>'));
  });

  it('leaves the other pages alone', async () => {
    expect(await transform(page(''), { filename: '/pages/win-export.html' })).toBe(page(''));
  });

  it('fails the build when the page has lost its mark', async () => {
    await expect(transform(page(''), { filename: '/pages/index.html' })).rejects.toThrow(FIRST_FRAME_MARK);
  });
});
