import type { Plugin as PostCssPlugin, Root } from 'postcss';
import type { Plugin } from 'vite';

/**
 * Blueprint's class families that no component of the views draws, each with the Blueprint
 * components that would draw it. Their rules are a third of Blueprint's stylesheet, which the page
 * must read before its first module runs.
 */
export const LEFT_OUT_BLUEPRINT_PARTS: readonly { families: readonly string[]; drawnBy: readonly string[] }[] = [
  { families: ['alert'], drawnBy: ['Alert'] },
  { families: ['blockquote'], drawnBy: ['Blockquote'] },
  { families: ['breadcrumbs', 'breadcrumb', 'overflow-list'], drawnBy: ['Breadcrumbs', 'Breadcrumb', 'OverflowList'] },
  { families: ['callout'], drawnBy: ['Callout'] },
  {
    families: ['card', 'card-list', 'control-card', 'section', 'collapse', 'entity-title'],
    drawnBy: ['Card', 'CardList', 'CheckboxCard', 'RadioCard', 'SwitchCard', 'Section', 'SectionCard', 'Collapse', 'EntityTitle'],
  },
  { families: ['code-block'], drawnBy: ['Pre'] },
  { families: ['compound-tag'], drawnBy: ['CompoundTag'] },
  { families: ['control-group', 'numeric-input'], drawnBy: ['ControlGroup', 'NumericInput'] },
  { families: ['divider'], drawnBy: ['Divider'] },
  { families: ['drawer'], drawnBy: ['Drawer'] },
  { families: ['editable-text'], drawnBy: ['EditableText'] },
  { families: ['file-input', 'file-upload-input'], drawnBy: ['FileInput'] },
  { families: ['form-group'], drawnBy: ['FormGroup'] },
  {
    families: ['hotkey', 'key', 'key-combo'],
    drawnBy: ['Hotkey', 'Hotkeys', 'HotkeysDialog2', 'HotkeysProvider', 'HotkeysTarget2', 'KeyComboTag'],
  },
  { families: ['html-table'], drawnBy: ['HTMLTable'] },
  { families: ['multistep-dialog', 'dialog-step'], drawnBy: ['MultistepDialog', 'DialogStep'] },
  { families: ['navbar'], drawnBy: ['Navbar', 'NavbarDivider', 'NavbarGroup', 'NavbarHeading'] },
  { families: ['non-ideal-state'], drawnBy: ['NonIdealState'] },
  { families: ['panel-stack', 'panel-stack2'], drawnBy: ['PanelStack', 'PanelStack2'] },
  { families: ['running-text'], drawnBy: ['Classes.RUNNING_TEXT'] },
  { families: ['segmented-control'], drawnBy: ['SegmentedControl'] },
  { families: ['select'], drawnBy: ['Classes.SELECT'] },
  { families: ['skeleton'], drawnBy: ['Classes.SKELETON'] },
  { families: ['slider'], drawnBy: ['Slider', 'RangeSlider', 'MultiSlider'] },
  { families: ['switch'], drawnBy: ['Switch'] },
  { families: ['tab', 'tabs'], drawnBy: ['Tabs', 'Tab', 'TabPanel', 'TabsExpander'] },
  { families: ['tag-input', 'input-ghost', 'resizable-input-span'], drawnBy: ['TagInput'] },
  { families: ['text-area'], drawnBy: ['TextArea'] },
  { families: ['tooltip'], drawnBy: ['Tooltip'] },
  { families: ['tree'], drawnBy: ['Tree', 'TreeNode'] },
];

const LEFT_OUT_FAMILY = new RegExp(
  `\\.bp6-(${LEFT_OUT_BLUEPRINT_PARTS.flatMap((part) => part.families).join('|')})(?![a-z0-9])`,
);

// The icon font is never loaded, and every Blueprint icon here is an SVG element, which unsets these
// glyphs anyway.
const ICON_FONT_GLYPH = /^\.bp6-icon-[a-z0-9-]+::before$/;

const FUNCTIONAL_PSEUDO_CLASS = /:(not|is|where|has|matches)\([^()]*\)/g;

/** Whether no element of the views can match the selector. */
export function matchesNothingDrawn(selector: string): boolean {
  let positive = selector;
  // A class inside :not() (or a selector list) says nothing about the element that matches.
  for (let inner = ''; inner !== positive; ) {
    inner = positive;
    positive = positive.replace(FUNCTIONAL_PSEUDO_CLASS, '');
  }
  return LEFT_OUT_FAMILY.test(positive) || ICON_FONT_GLYPH.test(selector.trim());
}

/** Leaves out of Blueprint's stylesheet the selectors that can match nothing the views draw. */
export function trimBlueprintStylesheet(): PostCssPlugin {
  return {
    postcssPlugin: 'trim-blueprint-stylesheet',
    Once(root: Root, { result }) {
      if (!result.opts.from?.includes('/@blueprintjs/core/')) return;
      root.walkRules((rule) => {
        const kept = rule.selectors.filter((selector) => !matchesNothingDrawn(selector));
        if (kept.length === 0) rule.remove();
        else if (kept.length < rule.selectors.length) rule.selectors = kept;
      });
      root.walkAtRules((atRule) => {
        if (atRule.nodes?.length === 0) atRule.remove();
      });
    },
  };
}

const BLUEPRINT_IMPORT = /import\s*\{([^}]*)\}\s*from\s*'@blueprintjs\/core'/g;

/** The left-out parts a view's source would draw: the components it imports, the classes it names. */
export function leftOutPartsUsedBy(source: string): string[] {
  const imported = [...source.matchAll(BLUEPRINT_IMPORT)].flatMap((match) =>
    match[1].split(',').map((name) => name.trim().replace(/^type\s+/, '').split(/\s+as\s+/)[0]),
  );
  return LEFT_OUT_BLUEPRINT_PARTS.flatMap((part) => part.drawnBy).filter((name) =>
    name.startsWith('Classes.') ? new RegExp(`\\b${name.replace('.', '\\.')}\\b`).test(source) : imported.includes(name),
  );
}

/** Fails the build when a view starts to draw a part whose rules the stylesheet leaves out. */
export function leftOutBlueprintPartsGuard(): Plugin {
  return {
    name: 'left-out-blueprint-parts-guard',
    apply: 'build',
    enforce: 'pre',
    transform(code, id) {
      if (id.includes('/node_modules/') || !/\.tsx?$/.test(id)) return null;
      const used = leftOutPartsUsedBy(code);
      if (used.length) {
        this.error(`${used.join(', ')}: its styles are left out of the stylesheet (ui/bundling/blueprint_stylesheet.ts)`);
      }
      return null;
    },
  };
}
