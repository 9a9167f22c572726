import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import postcss from 'postcss';
import { describe, expect, it } from 'vitest';
import { leftOutPartsUsedBy, matchesNothingDrawn, trimBlueprintStylesheet } from './blueprint_stylesheet';

const BLUEPRINT_SHEET = createRequire(import.meta.url).resolve('@blueprintjs/core/lib/css/blueprint.css');

function trim(css: string, from = BLUEPRINT_SHEET): string {
  return postcss([trimBlueprintStylesheet()]).process(css, { from }).css;
}

function selectorsOf(css: string): string[] {
  const selectors: string[] = [];
  postcss.parse(css).walkRules((rule) => void selectors.push(...rule.selectors));
  return selectors;
}

describe('matchesNothingDrawn', () => {
  it.each([
    ['.bp6-tree-node-content', true],
    ['.bp6-dark .bp6-tab', true],
    ['.bp6-tabs.bp6-vertical > .bp6-tab-list', true],
    ['.bp6-control.bp6-switch input', true],
    ['.bp6-control-group .bp6-input', true],
    ['.bp6-select::after', true],
    ['.bp6-icon-add::before', true],
    ['.bp6-button', false],
    ['.bp6-html-select select', false],
    ['.bp6-menu-item.bp6-selected', false],
    ['.bp6-control.bp6-checkbox .bp6-control-indicator', false],
    ['.bp6-button:not(.bp6-tree)', false],
    ['.bp6-dialog:is(.bp6-dark, .bp6-tab) .bp6-heading', false],
    ['span.bp6-icon-standard', false],
    ['.bp6-icon:not(:empty)::before', false],
  ])('%s → %s', (selector, nothing) => {
    expect(matchesNothingDrawn(selector)).toBe(nothing);
  });
});

describe('trimBlueprintStylesheet', () => {
  it('keeps the selectors of a rule that can still match and drops emptied rules and blocks', () => {
    const css = `.bp6-button, .bp6-tab { color: red; }
      .bp6-slider { width: 1px; }
      @media (hover: hover) { .bp6-tree { margin: 0; } }
      @media print { .bp6-menu { display: none; } }`;
    const trimmed = postcss.parse(trim(css));

    expect(selectorsOf(trimmed.toString())).toEqual(['.bp6-button', '.bp6-menu']);
    const media: string[] = [];
    trimmed.walkAtRules((atRule) => void media.push(atRule.params));
    expect(media).toEqual(['print']);
  });

  it('leaves a stylesheet other than Blueprint alone', () => {
    const css = '.bp6-tab { color: red; }';
    expect(trim(css, '/views/pages/main.css')).toBe(css);
  });

  it('keeps every selector of the parts the views draw in the real stylesheet', () => {
    const original = readFileSync(BLUEPRINT_SHEET, 'utf8');
    const kept = selectorsOf(trim(original));
    const drawn = /\.bp6-(button|dialog|menu-item|toast|html-select|control|input-group|tag|spinner|progress-bar|popover|overlay)\b/;

    expect(kept.filter((selector) => matchesNothingDrawn(selector))).toEqual([]);
    expect(kept.length).toBeLessThan(selectorsOf(original).length);
    const drawnSelectors = (selectors: string[]) => selectors.filter((s) => drawn.test(s) && !matchesNothingDrawn(s));
    expect(drawnSelectors(kept)).toEqual(drawnSelectors(selectorsOf(original)));
  });
});

describe('leftOutPartsUsedBy', () => {
  it.each([
    ["import { Button, Tabs } from '@blueprintjs/core';", ['Tabs']],
    ["import { type Toaster, Tree as Outline } from '@blueprintjs/core';", ['Tree']],
    ["import { Classes } from '@blueprintjs/core';\nconst c = Classes.SKELETON;", ['Classes.SKELETON']],
    ["import { Classes } from '@blueprintjs/core';\nconst c = Classes.SELECTED;", []],
    ["import { Tabs } from './tabs';", []],
    ["import { Button, Dialog, Spinner } from '@blueprintjs/core';", []],
  ])('%s', (source, used) => {
    expect(leftOutPartsUsedBy(source)).toEqual(used);
  });
});
