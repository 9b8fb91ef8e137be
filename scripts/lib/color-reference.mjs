// SPDX-License-Identifier: MIT

// Prints the Material 3 reference values that tests/color compares the colour maths with: for each
// seed, its HCT, every role of its light tonal spot scheme at standard contrast, and the scheme's
// tonal palettes with tones 0..100. Run by scripts/make-color-reference, which installs the library
// into a scratch folder and passes that folder as the first argument.
import {register} from 'node:module';
import {readFileSync} from 'node:fs';
import path from 'node:path';
import {pathToFileURL} from 'node:url';

// Release 0.4.0 imports some of its own modules without the ".js" that Node's ES module loader
// insists on; the hook tries the specifier once more with it.
const addJsExtension = `
export async function resolve(specifier, context, nextResolve) {
  try {
    return await nextResolve(specifier, context);
  } catch (error) {
    if (error?.code !== 'ERR_MODULE_NOT_FOUND' || !specifier.startsWith('.') || specifier.endsWith('.js'))
      throw error;
    return nextResolve(specifier + '.js', context);
  }
}`;
register('data:text/javascript,' + encodeURIComponent(addJsExtension), import.meta.url);

const libraryFolder = path.join(process.argv[2], 'node_modules', '@material', 'material-color-utilities');
const library = JSON.parse(readFileSync(path.join(libraryFolder, 'package.json'), 'utf8'));
const {Hct, SchemeTonalSpot} = await import(pathToFileURL(path.join(libraryFolder, library.main)).href);

// The app's own seed first, then colours whose hues sit far apart on the wheel.
const seeds = [0xFF2196F3, 0xFF6750A4, 0xFFFF5722, 0xFF4CAF50];

const roles = [
  'primaryPaletteKeyColor', 'secondaryPaletteKeyColor', 'tertiaryPaletteKeyColor',
  'neutralPaletteKeyColor', 'neutralVariantPaletteKeyColor', 'errorPaletteKeyColor',
  'background', 'onBackground', 'surface', 'surfaceDim', 'surfaceBright',
  'surfaceContainerLowest', 'surfaceContainerLow', 'surfaceContainer', 'surfaceContainerHigh',
  'surfaceContainerHighest', 'onSurface', 'surfaceVariant', 'onSurfaceVariant', 'inverseSurface',
  'inverseOnSurface', 'outline', 'outlineVariant', 'shadow', 'scrim', 'surfaceTint',
  'primary', 'onPrimary', 'primaryContainer', 'onPrimaryContainer', 'inversePrimary',
  'primaryFixed', 'primaryFixedDim', 'onPrimaryFixed', 'onPrimaryFixedVariant',
  'secondary', 'onSecondary', 'secondaryContainer', 'onSecondaryContainer',
  'secondaryFixed', 'secondaryFixedDim', 'onSecondaryFixed', 'onSecondaryFixedVariant',
  'tertiary', 'onTertiary', 'tertiaryContainer', 'onTertiaryContainer',
  'tertiaryFixed', 'tertiaryFixedDim', 'onTertiaryFixed', 'onTertiaryFixedVariant',
  'error', 'onError', 'errorContainer', 'onErrorContainer',
];
const palettes = ['primary', 'secondary', 'tertiary', 'neutral', 'neutralVariant', 'error'];

const argb = (value) => '0x' + (value >>> 0).toString(16).toUpperCase().padStart(8, '0');
// Three decimals, as the tests compare them: the colour maths need not agree beyond that.
const decimals = (value) => value.toFixed(3);

const lines = [
  `# Material 3 light tonal spot schemes at standard contrast, from ${library.name} ${library.version}.`,
  '# Made by scripts/make-color-reference: do not edit. Colours are 0xAARRGGBB.',
  '#   seed <colour> <hue> <chroma> <tone>     a seed and its HCT; the lines up to the next seed are its',
  '#   role <name> <colour>                    a role of the seed\'s scheme',
  '#   palette <name> <hue> <chroma> <key>     a tonal palette: the hue and chroma it was asked for, its key colour',
  '#   tone <tone> <colour> ...                that tone of each palette, in the order of the palette lines',
];
for (const seed of seeds) {
  const source = Hct.fromInt(seed);
  const scheme = new SchemeTonalSpot(source, false, 0.0);
  lines.push(`seed ${argb(seed)} ${decimals(source.hue)} ${decimals(source.chroma)} ${decimals(source.tone)}`);
  for (const role of roles)
    lines.push(`role ${role} ${argb(scheme.colors[role]().getArgb(scheme))}`);
  for (const name of palettes) {
    const palette = scheme[name + 'Palette'];
    lines.push(`palette ${name} ${decimals(palette.hue)} ${decimals(palette.chroma)} ${argb(palette.keyColor.toInt())}`);
  }
  for (let tone = 0; tone <= 100; ++tone)
    lines.push(`tone ${tone} ` + palettes.map((name) => argb(scheme[name + 'Palette'].tone(tone))).join(' '));
}
process.stdout.write(lines.join('\n') + '\n');
